// Where the focus goes and what shows it: the focus colour on exactly one edit,
// the focused one, across real message boxes (the window loses its activation
// while a box is up and gets it back a moment after), the county drop-down
// closing behind its edit, and keys typed without a pause after Enter.
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "AppFixture.h"
#include "controls/TODBListBox.h"
#include "framework/ui/Application.h"
#include "framework/ui/FocusColors.h"

namespace apptest {
namespace {

using State = app::TDecl::State;
using ui::Answer;

// The scripted boxes, each also shown as a real box over the window: the window
// is inactive while the box is up, what is pending runs in the box's own event
// loop, and the activation comes back to the window only after the code that
// showed the box has gone on (as the window manager gives it back).
class RealBoxes : public ui::ScriptedDialogs {
  public:
    void message(const QString& text) override {
        show(text);
        ScriptedDialogs::message(text);
    }
    void information(const QString& text, const QString& title) override {
        show(text);
        ScriptedDialogs::information(text, title);
    }
    Answer confirm(const QString& text, const QString& title) override {
        show(text);
        return ScriptedDialogs::confirm(text, title);
    }
    void error(const QString& text) override {
        show(text);
        ScriptedDialogs::error(text);
    }

  private:
    static void show(const QString& text) {
        QPointer<QWidget> behind = QApplication::activeWindow();
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("I.T.M."), text, QMessageBox::Ok, behind);
        QTimer::singleShot(0, &box, [&box] {
            QApplication::setActiveWindow(&box);
            QApplication::processEvents();
            box.accept();
        });
        box.exec();
        QTimer::singleShot(0, [behind] {
            if (behind) QApplication::setActiveWindow(behind);
        });
    }
};

class Focus : public AppFixture {
  protected:
    Focus() {
        programBoxes = &boxes;
        ui::Application::instance()->setDialogs(&boxes);
    }
    ~Focus() override {
        if (program) decl().hide();
        program.reset();
        settle();
    }

    // The edits of the window painted in the focus colour.
    QStringList yellow() {
        QStringList names;
        for (QLineEdit* e : decl().findChildren<QLineEdit*>())
            if (e->window() == &decl() && e->palette().color(QPalette::Base) == ui::infoBackgroundColor())
                names << e->objectName();
        return names;
    }
    // The lookup edits whose drop-down is on the screen ("?" for one no edit owns).
    QStringList dropDownsShown() {
        QStringList owners;
        for (controls::TODBListBox* b : decl().findChildren<controls::TODBListBox*>()) {
            if (!b->isVisible()) continue;
            QString owner = QStringLiteral("?");
            for (auto* e : {decl().cui, decl().jud, decl().judl})
                if (e->dropDown() == b) owner = e->objectName();
            owners << owner;
        }
        return owners;
    }
    // Empties an edit as the user would.
    void clear(QWidget* edit) {
        fill(edit, "");
        static_cast<QLineEdit*>(edit)->selectAll();
        press(Qt::Key_Backspace);
    }

    RealBoxes boxes;
};

TEST_F(Focus, ColourStaysOnTheFieldAFailedCheckPointsTo) {
    struct Case {
        const char* name;
        QString code;
        const char* emptied;  // the edit emptied before the registration
        const char* message;
        const char* pointed;  // the edit the message sends the focus to
    };
    const Case cases[] = {
        {"street", kAlfa, "str", "Va rugam sa completati campul 'strada'", "str"},
        {"representative", kAlfa, "frep", "Va rugam sa completati campul 'Functie reprezentant'", "frep"},
        {"liquidator's street", kFaliment, "lstr", "Va rugam sa completati campul 'strada'", "lstr"},
        {"liquidator's name", kFaliment, "denl", "Va rugam sa completati campul 'Denumire Lichidator'",
         "denl"},
    };
    start();
    app::TDecl& w = decl();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterCode(c.code);
        auto* emptied = w.findChild<QWidget*>(c.emptied);
        clear(emptied);
        // The e-mail has the colour when the button is clicked.
        fill(w.DBEdit9, "a@b.ro");
        boxes.expectMessage(c.message);
        w.Button1->click();
        settle();
        boxes.verify();
        EXPECT_EQ(focused()->objectName().toStdString(), c.pointed);
        EXPECT_EQ(yellow(), QStringList{c.pointed});

        // Back to code entry: the code box alone has the colour.
        boxes.expectConfirm("Renuntati la actualizarea datelor ?", Answer::Yes);
        press(Qt::Key_Escape);
        boxes.verify();
        EXPECT_EQ(w.state(), State::CodeEntry);
        EXPECT_EQ(yellow(), QStringList{"cui"});
    }
}

TEST_F(Focus, CountyBoxLeftBehindABoxClosesItsDropDown) {
    start();
    app::TDecl& w = decl();
    enterCode(kAlfa);
    dm().qryFirme.fieldByName("codjudet").setAsString("");
    ASSERT_EQ(w.jud->text(), QString());
    boxes.expectMessage("Va rugam sa completati campul 'Judet'");
    w.Button1->click();
    settle();
    boxes.verify();
    EXPECT_EQ(focused(), w.jud);
    EXPECT_EQ(yellow(), QStringList{"jud"});
    EXPECT_EQ(dropDownsShown(), QStringList{"jud"});

    // Esc, Yes: the code box has the focus, the colour and the only list.
    boxes.expectConfirm("Renuntati la actualizarea datelor ?", Answer::Yes);
    press(Qt::Key_Escape);
    boxes.verify();
    EXPECT_EQ(focused(), w.cui);
    EXPECT_EQ(yellow(), QStringList{"cui"});
    EXPECT_EQ(dropDownsShown(), QStringList{"cui"});

    // Nor does the next organisation open with it.
    enterCode(kFaliment);
    EXPECT_EQ(focused(), w.den);
    EXPECT_EQ(yellow(), QStringList{});
    EXPECT_EQ(dropDownsShown(), QStringList{});
    w.judl->setFocus();
    settle();
    EXPECT_EQ(yellow(), QStringList{"judl"});
    EXPECT_EQ(dropDownsShown(), QStringList{"judl"});
}

TEST_F(Focus, ColourFollowsTheLiquidatorCodeCheckAndTheComposer) {
    start();
    app::TDecl& w = decl();
    enterCode(kFaliment);
    fill(w.cuil, "18");
    boxes.expectMessage("CUI/CNP lichidator incorect!");
    press(Qt::Key_Return);  // leaves the code for the day of the date
    boxes.verify();
    EXPECT_EQ(focused(), w.cuil);
    EXPECT_EQ(yellow(), QStringList{"cuil"});
    fill(w.cuil, "19");

    boxes.expectModal(
        [](QDialog& d) {
            activate(d);
            d.reject();
        },
        "fDenumire");
    w.den->setFocus();
    settle();
    press(Qt::Key_Return);  // on den: the composer, then the county box
    activate(w);            // given back by the window manager
    boxes.verify();
    EXPECT_EQ(focused(), w.jud);
    EXPECT_EQ(yellow(), QStringList{"jud"});
}

// Keys sent in one burst, without an event processed between them: what a paste,
// a fast typist or a barcode reader gives.
TEST_F(Focus, KeysTypedAfterEnterWithoutAPauseLandInTheNextField) {
    struct Case {
        const char* name;
        QString code;
        const char* first;  // the edit typing starts in
        const char* keys;
        std::vector<std::pair<const char*, const char*>> shown;  // edit, text
    };
    const Case cases[] = {
        {"address",
         kAlfa,
         "loc",
         "loc1\rstr1\rnr1\rbl1",
         {{"loc", "LOC1"}, {"str", "STR1"}, {"snr", "NR1"}, {"DBEdit1", "BL1"}}},
        {"Bucharest county to its sector",
         kAlfa,
         "jud",
         "buc\r\b4\rstr2",
         {{"jud", "BUCURESTI"}, {"sec", "4"}, {"str", "STR2"}}},
        {"year penalty to the next year",
         kAlfa,
         "DBEdit19",
         "5\r6\r7",
         {{"DBEdit19", "5"}, {"c252001", "6"}, {"DBEdit21", "7"}}},
    };
    start();
    app::TDecl& w = decl();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterCode(c.code);
        auto* first = w.findChild<QLineEdit*>(c.first);
        w.pc->setCurrentIndex(0);
        fill(first, "");
        first->selectAll();
        // Each key to the control that has the focus as it arrives, nothing run in between.
        for (const char* k = c.keys; *k; ++k) {
            QTest::keyPress(focused(), *k);
            QTest::keyRelease(focused(), *k);
        }
        settle();
        for (const auto& [name, text] : c.shown)
            EXPECT_EQ(w.findChild<QLineEdit*>(name)->text().toStdString(), text) << name;
        boxes.expectConfirm("Renuntati la actualizarea datelor ?", Answer::Yes);
        press(Qt::Key_Escape);
        boxes.verify();
    }
}

}  // namespace
}  // namespace apptest
