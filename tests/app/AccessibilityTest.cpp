// The main window and the name composer as a screen reader finds them through Qt's
// accessibility interface: every control the keyboard reaches named after its label and
// with its role, the exact names of the fields, only the focused control saying it has
// the focus, and the data group out of sight in code entry.
#include <QAccessible>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>

#include "AccessibleTree.h"
#include "AppFixture.h"

namespace apptest {
namespace {

using testsupport::accessibleTree;
using testsupport::describe;
using testsupport::focusedNodes;
using testsupport::unnamedOrMiscast;
using ui::Answer;
using Lines = std::vector<std::string>;

class Accessibility : public AppFixture {
  protected:
    Lines problems() { return unnamedOrMiscast(accessibleTree(&decl())); }
    Lines focusClaims() { return focusedNodes(accessibleTree(&decl())); }
    static std::string nameOf(QObject* o) {
        return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name).toStdString();
    }
};

TEST_F(Accessibility, EveryReachableControlHasANameAndItsRole) {
    start();
    EXPECT_EQ(problems(), Lines()) << "code entry";
    // In bankruptcy: the liquidator's fields are enabled too.
    enterCode(kFaliment);
    for (int sheet = 0; sheet < decl().pc->count(); ++sheet) {
        decl().pc->setCurrentIndex(sheet);
        settle();
        EXPECT_EQ(problems(), Lines()) << "editing, sheet " << sheet;
    }
    // The county box with its drop-down under it.
    fill(decl().jud, "CL");
    ASSERT_NE(decl().jud->dropDown(), nullptr);
    EXPECT_EQ(problems(), Lines()) << "county drop-down";
}

TEST_F(Accessibility, ControlsAreNamedAfterTheirLabels) {
    start();
    enterCode(kFaliment);
    const struct {
        const char* control;
        const char* name;
    } cases[] = {
        {"cui", "C.U.I./C.N.P.A platitor"},
        {"den", "Denumire"},
        {"jud", "Judet"},
        {"loc", "Localitate"},
        {"sec", "Sector"},
        {"DBEdit1", "Bloc"},
        {"DBEdit7", "Cod postal"},
        {"DBEdit11", "Cont IBAN"},
        {"DBEdit9", "E-mail"},
        {"nrep", "Nume reprezentant"},
        {"frep", "Functie reprezentant"},
        {"fal", "Societatea este in faliment"},
        {"denl", "Denumire lichidator"},
        {"judl", "Judet lichidator"},
        {"locl", "Localitate lichidator"},
        {"lsec", "Sector lichidator"},
        {"DBEdit45", "Bloc lichidator"},
        {"DBEdit46", "Scara lichidator"},
        {"cuil", "C.N.P./C.U.I. lichidator"},
        {"zi", "Ziua intrarii in procedura de lichidare"},
        {"an", "Anul intrarii in procedura de lichidare"},
        {"c252000", "Comision 0.25% 2000"},
        {"c252003", "Comision 0.25% 2003"},
        {"DBEdit29", "Comision 0.75% 2003"},
        {"DBEdit30", "Dobanzi / majorari de intarziere 2003"},
        {"DBEdit31", "Penalitati de intarziere 2003"},
        {"c252006", "Comision 0.25% - obligatii neachitate la 31 ianuarie 2006"},
        {"p2006", "Penalitati de intarziere - obligatii neachitate la 31 ianuarie 2006"},
        {"dcgb", "Datele declaratiei"},
        {"lgb", "Date lichidator"},
        {"pc", "Sume datorate pe ani"},
        {"ts3", "2003"},
        {"Button1", "Inregistrare declaratie"},
        {"gen", "Generare discheta I.T.M."},
    };
    for (const auto& c : cases) {
        QWidget* w = decl().findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(w, nullptr) << c.control;
        EXPECT_EQ(nameOf(w), c.name) << c.control;
    }
    // The label beside an edit is related to it, as the reader's "labelled by".
    const struct {
        QWidget* edit;
        const char* label;
    } labelled[] = {{decl().jud, "Judet:"},
                    {decl().loc, "Localitate:"},
                    {decl().judl, "Judet:"},
                    {decl().amounts[3][0], "Comision 0.25%:"}};
    for (const auto& c : labelled) {
        QStringList labels;
        for (const auto& [label, relation] :
             QAccessible::queryAccessibleInterface(c.edit)->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        EXPECT_TRUE(labels.contains(c.label))
            << c.edit->objectName().toStdString() << ": " << labels.join(", ").toStdString();
    }
    // The year tabs read as their captions.
    QStringList tabs;
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(decl().pc->tabBar());
    EXPECT_EQ(strip->role(), QAccessible::PageTabList);
    for (int i = 0; i < strip->childCount(); ++i)
        if (strip->child(i)->role() == QAccessible::PageTab) tabs << strip->child(i)->text(QAccessible::Name);
    EXPECT_EQ(tabs.join(" | ").toStdString(),
              "2000 | 2001 | 2002 | 2003 | 2004 | 2005 | Obligatii neachitate la 31 ianuarie 2006");
}

TEST_F(Accessibility, NameButtonIsDenumireAndDescribesTheNameShown) {
    start();
    enterCode(kAlfa);
    QAccessibleInterface* den = QAccessible::queryAccessibleInterface(decl().den);
    EXPECT_EQ(den->text(QAccessible::Name).toStdString(), "Denumire");
    EXPECT_EQ(den->text(QAccessible::Description).toStdString(), "S.C. ALFA S.R.L.");
    dialogs.expectConfirm("Renuntati la actualizarea datelor ?", Answer::Yes);
    press(Qt::Key_Escape);
    dialogs.verify();
    enterCode(kNew);
    EXPECT_EQ(den->text(QAccessible::Name).toStdString(), "Denumire");
    EXPECT_EQ(den->text(QAccessible::Description).toStdString(), "Click pentru stabilire denumire");
}

TEST_F(Accessibility, OnlyTheFocusedControlSaysItHasTheFocus) {
    start();
    const auto tree = accessibleTree(&decl());
    ASSERT_NE(testsupport::accessibleNodeOf(tree, focused()), nullptr);
    EXPECT_EQ(focusClaims(), Lines({describe(*testsupport::accessibleNodeOf(tree, focused())).toStdString()}))
        << "code entry";
    enterCode(kAlfa);
    EXPECT_EQ(focusClaims(), Lines({"button 'Denumire'"}));

    // The county box, its drop-down open under it on the county typed; the line the drop-down
    // moves to as the user types is not announced as focused (Qt announces every new current line).
    fill(decl().jud, "B");
    ASSERT_NE(decl().jud->dropDown(), nullptr);
    ASSERT_TRUE(decl().jud->dropDown()->isVisible());
    QSignalSpy currentMoves(decl().jud->dropDown()->selectionModel(), &QItemSelectionModel::currentChanged);
    type("R");
    EXPECT_EQ(decl().jud->text().toStdString(), "BRAILA");
    EXPECT_EQ(decl().jud->dropDown()->itemText(decl().jud->dropDown()->ItemIndex()).toStdString(), "BRAILA");
    EXPECT_EQ(currentMoves.count(), 0);
    EXPECT_EQ(focusClaims(), Lines({"edit 'Judet'"}));
    // Down takes the focus into the drop-down: the list and its line, not the edit.
    press(Qt::Key_Down);
    ASSERT_EQ(focused(), decl().jud->dropDown());
    const Lines inList = focusClaims();
    ASSERT_EQ(inList.size(), 2u) << ::testing::PrintToString(inList);
    EXPECT_EQ(inList[0], "list 'Judet'");
    EXPECT_EQ(inList[1].rfind("list item '", 0), 0u) << inList[1];
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), decl().jud);
    EXPECT_EQ(focusClaims(), Lines({"edit 'Judet'"}));

    // An amount on another sheet.
    decl().pc->setCurrentIndex(3);
    fill(decl().amounts[3][0], "5");
    EXPECT_EQ(focusClaims(), Lines({"edit 'Comision 0.25% 2003'"}));
    // The tab strip itself (the page control passes its focus to it): its current tab, no other.
    decl().pc->tabBar()->setFocus(Qt::BacktabFocusReason);
    settle();
    ASSERT_EQ(focused(), decl().pc->tabBar());
    EXPECT_EQ(focusClaims(), Lines({"panel 'Sume datorate pe ani'", "tab strip '2003'", "tab '2003'"}));
}

TEST_F(Accessibility, HiddenDataGroupIsOutOfSightInCodeEntry) {
    start();
    auto check = [this](const char* when) {
        for (const testsupport::AccessibleNode& n : accessibleTree(&decl())) {
            if (!n.path.startsWith("Decl/Panel2/dcgb") && !n.path.startsWith("Decl/Panel2/butpan")) continue;
            EXPECT_FALSE(n.shown) << when << ": " << n.path.toStdString();
            EXPECT_FALSE(n.state.focused) << when << ": " << n.path.toStdString();
        }
    };
    check("at start");
    // Into editing with the last sheet current, and back.
    enterCode(kAlfa);
    decl().pc->setCurrentIndex(6);
    fill(decl().jud, "CL");
    dialogs.expectConfirm("Renuntati la actualizarea datelor ?", Answer::Yes);
    press(Qt::Key_Escape);
    dialogs.verify();
    ASSERT_EQ(decl().state(), app::TDecl::State::CodeEntry);
    check("after a cancel");
}

TEST_F(Accessibility, ComposerControlsAreNamed) {
    start();
    enterCode(kNew);
    bool shown = false;
    dialogs.expectModal(
        [&](QDialog& d) {
            activate(d);
            shown = true;
            auto& f = static_cast<app::TfDenumire&>(d);
            const auto tree = accessibleTree(&f);
            EXPECT_EQ(unnamedOrMiscast(tree), Lines());
            EXPECT_EQ(focusedNodes(tree), Lines({"radio button 'S.C.'"}));
            EXPECT_EQ(nameOf(f.den), "Denumire organizatie (fara prefix/sufix)");
            EXPECT_EQ(nameOf(f.rgp), "Prefix (forma de organizare)");
            EXPECT_EQ(nameOf(f.rgs), "Sufix (tipuri de societati comerciale)");
            EXPECT_EQ(nameOf(f.sufixButtons[2]), "S.N.C. - Societati in nume colectiv (SNC)");
            EXPECT_EQ(nameOf(&f), "Compunere Denumire");
            press(Qt::Key_Escape);
        },
        "fDenumire");
    decl().den->setFocus();
    settle();
    press(Qt::Key_Return);
    activate(decl());
    dialogs.verify();
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace apptest
