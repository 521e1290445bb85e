// Errors escaping a handler: shown in the error box with their own text before
// they reach Qt's frames, whatever kind of handler raised them (an event
// override, a connected slot, a timer), and the event loop goes on. The
// application's notify catches only what a handler that is not ours lets out.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <string>

#include "SmallTable.h"
#include "framework/db/Errors.h"
#include "framework/ui/Application.h"
#include "framework/ui/Guard.h"
#include "framework/ui/TDBEdit.h"
#include "framework/ui/testing/ScriptedDialogs.h"

namespace {

// Each test gets a fresh table, the scripted boxes installed as the application's dialogs, and an
// edit bound to "sector" of row 3 with the record set already in edit. An error reaching the error
// box is therefore checked against `expectError` rather than shown on screen.
class ApplicationTest : public ::testing::Test {
  protected:
    ApplicationTest() {
        app()->setDialogs(&dialogs);
        // The person without a sector, edited: the edit starts empty.
        table.rs.setRecNo(3);
        table.rs.edit();
        edit.setDataSource(&table.source);
        edit.setDataField("sector");
    }
    // Members are destroyed after this body runs, so clearing the pointer here keeps the
    // application from holding the address of `dialogs` once it is gone.
    ~ApplicationTest() override { app()->setDialogs(nullptr); }
    static ui::Application* app() { return ui::Application::instance(); }

    // Qt takes ownership of the posted event, and nothing is delivered until `sendPostedEvents` or
    // `processEvents` runs. A test can therefore queue a key behind a failing one and then check
    // that the queue went on.
    void post(QWidget& w, Qt::Key key, const QString& text) {
        QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    }
    // Enter runs `onEnter`; any other key is typed.
    void onEnterKey(std::function<void()> onEnter) {
        // Keys other than Enter are not accepted and reach the edit as typing. An accepted key
        // does not reach the edit (see `KeyConsumedByOnKeyDownDoesNotReachTheEdit`).
        edit.onKeyDown = [onEnter = std::move(onEnter)](QKeyEvent* e) {
            if (e->key() != Qt::Key_Return) return;
            // The event is accepted before `onEnter` runs, so it is already marked consumed when
            // `onEnter` throws.
            e->accept();
            onEnter();
        };
    }

    uitest::SmallTable table;
    ui::ScriptedDialogs dialogs;
    ui::TDBEdit edit;
};

// "1" and "A" are typed into the empty edit, and Enter asks the integer column to take "1A", which
// throws. The box shows the message, `written` stays 0, the queued "5" still arrives, giving
// "1A5", and the field stays null.
TEST_F(ApplicationTest, ShowsTheConversionErrorAndProcessesTheNextEvent) {
    int written = 0;
    onEnterKey([&] {
        edit.updateRecord();  // the sector is an integer column
        ++written;
    });
    dialogs.expectError("'1A' is not a valid integer value");
    // For '1' and 'A', the character's Unicode value equals the `Qt::Key` code (0x31, 0x41), so
    // the cast gives the matching key.
    for (const QChar c : QString("1A"))
        post(edit, Qt::Key(c.unicode()), c);
    post(edit, Qt::Key_Return, "\r");
    post(edit, Qt::Key_5, "5");
    // All queued events are dispatched inside this one call, in order. The "5" can only arrive if
    // the exception from Enter was stopped before leaving the dispatch.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(written, 0);
    EXPECT_EQ(edit.text(), "1A5") << "the key after the failed Enter is processed";
    EXPECT_TRUE(table.rs.fieldByName("sector").isNull()) << "the refused text is not stored";
}

struct ErrorCase {
    const char* name;
    std::function<void()> raise;
    QString shown;
};
// gtest prints a parameter through this overload. Printing the name alone keeps a `std::function`
// member out of the failure output.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class ApplicationErrors : public ApplicationTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ApplicationErrors, ShowsTheMessageAsIs) {
    // `GetParam` is static, so a lambda with no capture can reach the case when Enter arrives.
    onEnterKey([] { GetParam().raise(); });
    dialogs.expectError(GetParam().shown);
    post(edit, Qt::Key_Return, "\r");
    post(edit, Qt::Key_1, "1");
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(edit.text(), "1") << "the event after the failed one is processed";
}

// Three kinds of exception, from the database layer or the standard library. Each must reach the
// box with its message unchanged, e.g. `notInteger("12A")` shows "'12A' is not a valid integer
// value".
const ErrorCase kErrors[] = {
    {"ConvertError", [] { throw db::ConvertError::notInteger("12A"); }, "'12A' is not a valid integer value"},
    {"DatabaseError", [] { throw db::DatabaseError("database is locked"); }, "database is locked"},
    {"OtherError", [] { throw std::runtime_error("Fisierul nu exista"); }, "Fisierul nu exista"},
};

// The generator turns each case's name into the test's suffix, e.g.
// `ApplicationErrors.ShowsTheMessageAsIs/ConvertError`.
INSTANTIATE_TEST_SUITE_P(Cases, ApplicationErrors, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// Each kind of handler raising once; the error box shows it and the next posted
// key is still typed.
struct RouteCase {
    const char* name;
    // `arm` receives the bound edit, a second line edit in the same window and the throwing
    // callback. It must set up exactly one call of `raise` through its kind of handler.
    std::function<void(ui::TDBEdit& edit, QLineEdit& other, std::function<void()> raise)> arm;
};
void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << c.name;
}

class HandlerRoutes : public ApplicationTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(HandlerRoutes, StopAtTheGuard) {
    // The FocusOut route needs real focus changes, so the edit is put in a shown, active window;
    // the ASSERT ends the case if activation never comes.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    edit.setParent(&window);
    layout->addWidget(&edit);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int raised = 0;
    dialogs.expectError("disk I/O error");
    GetParam().arm(edit, *other, [&] {
        ++raised;
        throw db::DatabaseError("disk I/O error");
    });
    // Runs what `arm` left queued, such as the zero timer or the queued call, so the handler has
    // raised before the key is posted.
    QCoreApplication::processEvents();
    post(edit, Qt::Key_7, "7");
    QCoreApplication::processEvents();
    // One raise proves the handler ran once; the trailing "7" proves the key after it was still
    // typed.
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(edit.text().endsWith("7"));
    // `window` is destroyed at the end of this test and QWidget deletes its children. Detaching
    // the fixture's own edit member keeps the window from deleting an object it does not own.
    edit.setParent(nullptr);
}

const RouteCase kRoutes[] = {
    {"FocusOut",
     [](ui::TDBEdit& edit, QLineEdit& other, std::function<void()> raise) {
         // Moving focus from the edit to `other` makes the edit lose focus and call `onExit`.
         edit.onExit = raise;
         edit.setFocus();
         other.setFocus();
     }},
    {"SignalWithArguments",
     [](ui::TDBEdit&, QLineEdit& other, std::function<void()> raise) {
         // The guarded slot takes the signal's `QString`, so `guard` must forward arguments. Only
         // "x" raises, so the single `setText` gives one raise.
         QObject::connect(&other, &QLineEdit::textChanged, &other, ui::guard([raise](const QString& text) {
             if (text == "x") raise();
         }));
         other.setText("x");
     }},
    {"SignalArgumentsLeftOut",
     [](ui::TDBEdit&, QLineEdit& other, std::function<void()> raise) {
         // The slot takes neither of the signal's two int arguments; Qt passes only what the
         // callable accepts. `setText("abc")` moves the caret once, to 3.
         QObject::connect(&other, &QLineEdit::cursorPositionChanged, &other, ui::guard([raise] { raise(); }));
         other.setText("abc");
     }},
    {"Timer", [](ui::TDBEdit&, QLineEdit& other,
                 std::function<void()> raise) { QTimer::singleShot(0, &other, ui::guard(raise)); }},
    {"QueuedCall",
     [](ui::TDBEdit&, QLineEdit& other, std::function<void()> raise) {
         // The queued call waits for the next loop turn, which is the first `processEvents` in the
         // test.
         QMetaObject::invokeMethod(&other, ui::guard(raise), Qt::QueuedConnection);
     }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, HandlerRoutes, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

// `guarded` runs the callable at once and returns `true` when it returns normally. It returns
// `false` when it throws, after the error box has shown the message, so only the second call
// consumes the scripted "locked".
TEST_F(ApplicationTest, GuardedReportsWhetherTheHandlerRaised) {
    dialogs.expectError("locked");
    EXPECT_TRUE(ui::guarded([] {}));
    EXPECT_FALSE(ui::guarded([] { throw db::DatabaseError("locked"); }));
}

// A handler that is not ours, raising from its own event: the application object
// still shows the error and the dispatch reports the event handled.
class Unguarded : public QObject {
  protected:
    // No guard here: the exception leaves this override and can only be caught by the
    // application's `notify`.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("Eroare neprevazuta");
        return QObject::event(e);
    }
};

TEST_F(ApplicationTest, NotifyIsTheLastResort) {
    Unguarded receiver;
    QEvent e(QEvent::User);
    dialogs.expectError("Eroare neprevazuta");
    // `sendEvent` returns what `notify` returns, so `true` shows the error was reported and the
    // event counted as handled.
    EXPECT_TRUE(QCoreApplication::sendEvent(&receiver, &e));
}

TEST_F(ApplicationTest, StartupErrorIsShownAndEndsWithAFailureStatus) {
    dialogs.expectError("unable to open database file");
    // The test requires only that the returned status is non-zero and that the message reached the
    // error box.
    EXPECT_NE(ui::showStartupError(db::DatabaseError("unable to open database file")), 0);
}

}  // namespace
