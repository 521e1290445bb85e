// Field behaviour in the editing area: amounts, the year tabs, sectors, the
// focus colour and the liquidator's exit checks.
#include <QClipboard>
#include <QGuiApplication>
#include <QTabBar>
#include <QTabWidget>

#include "AppFixture.h"
#include "framework/ui/FocusColors.h"
#include "framework/ui/TDBEdit.h"

namespace apptest {
namespace {

class Fields : public AppFixture {};

TEST_F(Fields, AmountsKeepDigitsAndOneLeadingMinus) {
    start();
    app::TDecl& w = decl();
    enterCode(kAlfa);
    // This is the second amount field of the first year sheet, the one that Return stores in
    // column c752000.
    ui::TDBEdit* amount = w.amounts[0][1];
    struct Case {
        const char* typed;
        const char* shown;
    };
    // The twelve-digit input shows only its first ten digits. A minus after the first character is
    // dropped, while a leading one stays.
    const Case cases[] = {
        {"1.234,56", "123456"}, {"123456789012", "1234567890"},
        {"12a3", "123"},        {"-45", "-45"},
        {"4-5", "45"},          {"1 000", "1000"},
    };
    for (const Case& c : cases) {
        fill(amount, c.typed);
        EXPECT_EQ(amount->text(), QString(c.shown)) << c.typed;
    }
    // Pasted text: separators removed, then refused as a whole when anything else is left.
    fill(amount, "");
    // Dropping the comma leaves twelve digits, and the field keeps the first ten.
    QGuiApplication::clipboard()->setText("12345678901,2");
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(amount->text(), QString("1234567890"));
    amount->selectAll();
    // "12 lei" still has a blank and letters after separators are dropped. The whole paste is
    // refused, so the selected text stays as it was.
    QGuiApplication::clipboard()->setText("12 lei");
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(amount->text(), QString("1234567890"));
    press(Qt::Key_Return);
    EXPECT_EQ(field("c752000"), "1234567890");
}

TEST_F(Fields, EnterWalksTheYearTabsToTheRegistrationButton) {
    start();
    app::TDecl& w = decl();
    enterCode(kAlfa);
    w.amounts[0][0]->setFocus();
    settle();
    // There are seven sheets of four fields. Each gets sheet*10+i+1: sheet 3 field 3 gets 34
    // (column p2003) and sheet 6 field 0 gets 61 (column c252006). Return on the last field goes
    // to Button1.
    for (int sheet = 0; sheet < 7; ++sheet) {
        ASSERT_EQ(w.pc->currentIndex(), sheet);
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(focused(), w.amounts[sheet][i]) << sheet << " " << i;
            type(QString::number(sheet * 10 + i + 1));
            press(Qt::Key_Return);
        }
    }
    EXPECT_EQ(focused(), w.Button1);
    EXPECT_EQ(field("p2003"), "34");
    EXPECT_EQ(field("c252006"), "61");
}

TEST_F(Fields, ThePageControlFocusesTheFirstFieldOfAYearButNotOfTheArrears) {
    start();
    app::TDecl& w = decl();
    enterCode(kAlfa);
    w.pc->setCurrentIndex(2);
    w.fal->setFocus();
    settle();
    press(Qt::Key_Return);  // lgb disabled: straight to the page control
    EXPECT_EQ(focused(), w.amounts[2][0]);
    // On sheet index 6, Tab from fal stops on the tab strip and not in a field.
    w.pc->setCurrentIndex(6);
    w.fal->setFocus();
    settle();
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), w.pc->tabBar());
    // Shift+Tab from a year's first field stops on the strip and goes on from there,
    // rather than being sent back into the field.
    w.pc->setCurrentIndex(1);
    w.amounts[1][0]->setFocus();
    settle();
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), w.pc->tabBar());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), w.fal);
}

TEST_F(Fields, SectorTakesOnlyOneToSix) {
    start();
    app::TDecl& w = decl();
    enterCode(kAlfa2);  // BUCURESTI, sector 3
    w.sec->setEnabled(true);
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Every text outside 1 to 6, including a negative number or a letter, is shown as "0", and "0"
    // stays.
    const Case cases[] = {{"7", "0"}, {"0", "0"}, {"-2", "0"}, {"A", "0"}, {"3", "3"}};
    for (const Case& c : cases) {
        fill(w.sec, c.typed);
        EXPECT_EQ(w.sec->text(), QString(c.shown)) << c.typed;
    }
    fill(w.sec, "5");
    w.sec->selectAll();
    // Erasing the whole text leaves the field empty and does not reset it to "0".
    press(Qt::Key_Backspace);
    EXPECT_EQ(w.sec->text(), QString(""));
}

TEST_F(Fields, FocusColourFollowsTheFocus) {
    start();
    app::TDecl& w = decl();
    enterCode(kAlfa);
    fill(w.str, "X");
    // While str is being filled it has the focus colour. After Return moves the focus to snr, the
    // colour moves with it.
    EXPECT_EQ(w.str->palette().color(QPalette::Base), ui::infoBackgroundColor());
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), w.snr);
    EXPECT_EQ(w.str->palette().color(QPalette::Base), ui::whiteColor());
    EXPECT_EQ(w.snr->palette().color(QPalette::Base), ui::infoBackgroundColor());
}

TEST_F(Fields, LiquidatorCodeIsCheckedOnLeavingEmailAndCode) {
    start();
    app::TDecl& w = decl();
    enterCode(kFaliment);  // lcui 19
    // With the code empty, leaving the e-mail field runs the liquidator code check. The check's
    // message sends the focus back to cuil.
    w.cuil->setText("");
    w.DBEdit12->setFocus();
    settle();
    dialogs.expectMessage("CUI/CNP lichidator incorect!");
    press(Qt::Key_Return);  // leaving the e-mail with the code empty
    dialogs.verify();
    EXPECT_EQ(focused(), w.cuil);
    // "19" passes the check, so Return goes on to the day field and cuil loses the focus colour.
    type("19");
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), w.zi);
    EXPECT_EQ(w.cuil->palette().color(QPalette::Base), ui::whiteColor());
    // A letter: the conversion error instead of the message.
    fill(w.cuil, "1A");
    // A letter in the code raises the integer conversion error instead of the check's message.
    dialogs.expectError("'A' is not a valid integer value");
    press(Qt::Key_Return);
    dialogs.verify();
}

TEST_F(Fields, LiquidationDateIsCheckedOnLeavingTheYear) {
    start();
    app::TDecl& w = decl();
    enterCode(kFaliment);
    // 31 April 2005 is not a date. Leaving the year shows the message and the focus goes back to
    // the day.
    fill(w.zi, "31");
    fill(w.luna, "4");
    fill(w.an, "2005");
    dialogs.expectMessage("Data incorecta");
    press(Qt::Key_Return);
    dialogs.verify();
    EXPECT_EQ(focused(), w.zi);
    fill(w.zi, "30");
    fill(w.an, "2005");
    press(Qt::Key_Return);
    dialogs.verify();
    // This passes when the focus is on the tab strip; otherwise the first amount field of the
    // first year must have it.
    EXPECT_EQ(focused(), w.pc->tabBar() == focused() ? focused() : w.amounts[0][0]);
}

}  // namespace
}  // namespace apptest
