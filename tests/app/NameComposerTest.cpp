// The name composer over the real window: defaults of a new row, the prefix
// choice that drops the suffix, Esc, and the item mapping.
#include <QClipboard>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

#include "AppFixture.h"
#include "framework/ui/TDBEdit.h"

namespace apptest {
namespace {

class NameComposer : public AppFixture {
  protected:
    // Opens the composer from den and runs `action` inside it.
    void compose(std::function<void(app::TfDenumire&)> action) {
        dialogs.expectModal(
            [action](QDialog& d) {
                activate(d);
                action(static_cast<app::TfDenumire&>(d));
            },
            "fDenumire");
        decl().den->setFocus();
        settle();
        press(Qt::Key_Return);
        activate(decl());
        settle();
        dialogs.verify();
    }
};

TEST(NameComposerItems, MapBothWays) {
    struct Case {
        std::int64_t index;
        int item;
    };
    for (const Case& c : {Case{0, 13}, Case{1, 0}, Case{13, 12}, Case{14, 13}, Case{-1, 13}})
        EXPECT_EQ(app::TfDenumire::prefixItem(c.index), c.item) << c.index;
    for (const Case& c : {Case{0, 5}, Case{1, 0}, Case{5, 4}, Case{9, 5}})
        EXPECT_EQ(app::TfDenumire::sufixItem(c.index), c.item) << c.index;
    EXPECT_EQ(app::TfDenumire::prefixFromItem(13), 0);
    EXPECT_EQ(app::TfDenumire::prefixFromItem(0), 1);
    EXPECT_EQ(app::TfDenumire::sufixFromItem(5), 0);
    EXPECT_EQ(app::TfDenumire::sufixFromItem(4), 5);
}

TEST_F(NameComposer, NewRowEscKeepsTheDefaults) {
    start();
    enterCode(kNew);
    compose([](app::TfDenumire& f) {
        EXPECT_EQ(f.rgpItemIndex(), 0);
        EXPECT_EQ(f.rgsItemIndex(), 0);
        EXPECT_TRUE(f.rgs->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), f.prefixButtons[0]);
        press(Qt::Key_Escape);
        EXPECT_EQ(f.result(), QDialog::Rejected);
    });
    EXPECT_EQ(field("prefix"), "1");
    EXPECT_EQ(field("sufix"), "1");
    EXPECT_EQ(decl().den->text(), QString("S.C.  S.R.L."));
    EXPECT_EQ(focused(), decl().jud);
}

TEST_F(NameComposer, PersonPrefixDropsTheSuffixAndEnterInTheNameConfirms) {
    start();
    enterCode(kAlfa);
    compose([this](app::TfDenumire& f) {
        EXPECT_EQ(QApplication::focusWidget(), f.den);
        EXPECT_TRUE(f.rgs->isEnabled());
        f.prefixButtons[1]->click();  // P.F.
        EXPECT_EQ(field("sufix"), "0");
        EXPECT_FALSE(f.rgs->isEnabled());
        EXPECT_EQ(f.rgsItemIndex(), 5);
        f.den->setFocus();
        settle();
        f.den->selectAll();
        type("popescu ion");
        press(Qt::Key_Return);
        EXPECT_EQ(f.result(), QDialog::Accepted);
    });
    EXPECT_EQ(field("prefix"), "2");
    EXPECT_EQ(field("sufix"), "0");
    EXPECT_EQ(field("denumire"), "POPESCU ION");
    EXPECT_EQ(decl().den->text(), QString("P.F. POPESCU ION"));
}

TEST_F(NameComposer, EscInTheNameKeepsThePreviousCaption) {
    start();
    enterCode(kAlfa);
    compose([](app::TfDenumire& f) {
        f.den->selectAll();
        type("ALTUL");
        press(Qt::Key_Escape);
    });
    EXPECT_EQ(decl().den->text(), QString("S.C. ALFA S.R.L."));
}

TEST_F(NameComposer, CompanyWithoutSuffixConfirmsFromTheName) {
    start();
    enterCode(kAlfa);
    dm().qryFirme.fieldByName("sufix").setAsInteger(0);
    compose([](app::TfDenumire& f) {
        EXPECT_EQ(f.rgpItemIndex(), 0);
        EXPECT_FALSE(f.rgs->isEnabled());
        press(Qt::Key_Return);
        EXPECT_EQ(f.result(), QDialog::Accepted);
    });
    EXPECT_EQ(decl().den->text(), QString("S.C. ALFA"));
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

// Text pasted into the composer's name and into the window's street, with a line break, a tab
// and a bell, is stored on one line: the name caption does not break and the street is saved
// as typed on one line.
TEST_F(NameComposer, PastedControlCharactersStayOutOfTheDeclaration) {
    start();
    enterCode(kAlfa);
    compose([](app::TfDenumire& f) {
        f.den->setFocus();
        settle();
        ASSERT_EQ(QApplication::focusWidget(), f.den);
        f.den->selectAll();
        QGuiApplication::clipboard()->setText("ALFA\nNOUA\tSUD\a");
        QTest::keySequence(f.den, QKeySequence::Paste);
        press(Qt::Key_Return);  // to the suffix
        press(Qt::Key_Return);  // stores and closes
    });
    EXPECT_EQ(field("denumire"), "ALFA NOUA SUD");
    EXPECT_EQ(decl().den->text(), QString("S.C. ALFA NOUA SUD S.R.L."));

    decl().str->setFocus();
    settle();
    decl().str->selectAll();
    QGuiApplication::clipboard()->setText("str\r\nnoua");
    QTest::keySequence(decl().str, QKeySequence::Paste);
    decl().Button1->click();
    settle();
    EXPECT_EQ(decl().state(), app::TDecl::State::Registered);
    EXPECT_EQ(count("cui = '12345674' and str = 'STR NOUA' and denumire = 'ALFA NOUA SUD'"), 1)
        << field("str") << "|" << field("denumire");
}

}  // namespace
}  // namespace apptest
