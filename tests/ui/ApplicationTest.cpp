// Errors escaping an event handler: shown in the error box with their own text,
// and the event loop goes on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <string>

#include "framework/db/Errors.h"
#include "framework/ui/Application.h"
#include "framework/ui/testing/ScriptedDialogs.h"
#include "store/CodFiscal.h"

namespace {

// Collects the typed characters and checks them as a fiscal code on Enter, as
// the code box does.
class CodeBox : public QWidget {
  public:
    // The text of every key except Return, appended in the order the keys arrive.
    QString typed;
    // Counts the Enters whose check returned normally.
    int checked = 0;
    // The result of codFiscalValid is ignored; only an exception from it matters here.
    std::function<void(const QString&)> check = [](const QString& code) {
        store::codFiscalValid(code.toStdString());
    };

  protected:
    // Enter checks everything typed so far. checked is incremented after the check, so a throw
    // leaves it unchanged.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() != Qt::Key_Return) {
            typed += e->text();
            return;
        }
        check(typed);
        ++checked;
    }
};

class ApplicationTest : public ::testing::Test {
  protected:
    // The scripted dialogs are installed on the application singleton and removed in the
    // destructor, before the member is destroyed.
    ApplicationTest() { app()->setDialogs(&dialogs); }
    ~ApplicationTest() override { app()->setDialogs(nullptr); }
    static ui::Application* app() { return ui::Application::instance(); }

    // Posted events wait in the queue until sendPostedEvents delivers them, so the failure happens
    // during the event loop's delivery.
    void post(QWidget& w, Qt::Key key, const QString& text) {
        QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    }

    ui::ScriptedDialogs dialogs;
};

// '1' and 'A' are typed, then Enter checks "1A" and throws, so checked stays 0. The later '5' is
// still delivered.
TEST_F(ApplicationTest, ShowsTheConversionErrorAndProcessesTheNextEvent) {
    CodeBox box;
    dialogs.expectError("'A' is not a valid integer value");
    for (const QChar c : QString("1A"))
        post(box, Qt::Key(c.unicode()), c);
    post(box, Qt::Key_Return, "\r");
    post(box, Qt::Key_5, "5");
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(box.checked, 0);
    EXPECT_EQ(box.typed, "1A5") << "the key after the failed Enter is processed";
}

// name labels the test instance, raise throws the error, and shown is the text the error box must
// display.
struct ErrorCase {
    const char* name;
    std::function<void()> raise;
    QString shown;
};
// Lets gtest print a case by its name instead of by its function.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class ApplicationErrors : public ApplicationTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ApplicationErrors, ShowsTheMessageAsIs) {
    CodeBox box;
    // GetParam is static, so a lambda without captures can call it.
    box.check = [](const QString&) { GetParam().raise(); };
    dialogs.expectError(GetParam().shown);
    post(box, Qt::Key_Return, "\r");
    post(box, Qt::Key_1, "1");
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(box.typed, "1") << "the event after the failed one is processed";
}

const ErrorCase kErrors[] = {
    {"ConvertError", [] { throw db::ConvertError::notInteger("12A"); }, "'12A' is not a valid integer value"},
    {"DatabaseError", [] { throw db::DatabaseError("database is locked"); }, "database is locked"},
    {"OtherError", [] { throw std::runtime_error("Fisierul nu exista"); }, "Fisierul nu exista"},
};

// Each instance is named after its case, for example
// Cases/ApplicationErrors.ShowsTheMessageAsIs/DatabaseError.
INSTANTIATE_TEST_SUITE_P(Cases, ApplicationErrors, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// showStartupError shows the message through the dialogs and returns a nonzero status.
TEST_F(ApplicationTest, StartupErrorIsShownAndEndsWithAFailureStatus) {
    dialogs.expectError("unable to open database file");
    EXPECT_NE(ui::showStartupError(db::DatabaseError("unable to open database file")), 0);
}

}  // namespace
