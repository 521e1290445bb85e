// The focus leaving a control because its window loses activation (another
// window, a message box) or a popup menu opens is no exit of the control: no
// exit handler, no write into the bound record, no box. Once the window is
// active again a real exit still does all three as usual. One table over every
// bound control: the framework's edit and check box and both lookup edits.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "ControlsFixture.h"
#include "controls/DbMaskEdit.h"
#include "controls/TODBAutoCompletitionEdit.h"
#include "framework/db/Field.h"
#include "framework/ui/TDBCheckBox.h"
#include "framework/ui/TDBEdit.h"

namespace controlstest {
namespace {

const QString kMissing = "Pentru a continua trebuie sa selectati/adaugati o valoare";

// A control under test: built in the window with its exit handler counting,
// given the focus and a pending change that a real exit would write (or a value
// a real exit would refuse).
struct Control {
    QWidget* widget = nullptr;
    std::string field;         // the bound column a real exit writes ("" for none)
    std::string written;       // its value after a real exit
    bool refusesExit = false;  // a real exit shows the missing-value box instead
};

struct ControlCase {
    const char* name;
    std::function<Control(ControlsFixture&, QWidget* window, int& exits, ui::Dialogs& dialogs)> make;
    std::function<void(QWidget*)> change;  // with the focus in the control
};
void PrintTo(const ControlCase& c, std::ostream* os) {
    *os << c.name;
}

const ControlCase kControls[] = {
    {"TDBEdit",
     [](ControlsFixture&, QWidget* window, int& exits, ui::Dialogs&) {
         auto* e = new ui::TDBEdit(window);
         e->setDataField("denumire");
         e->onExit = [&exits] { ++exits; };
         return Control{e, "denumire", "BETAX"};
     },
     [](QWidget* w) { QTest::keyClicks(w, "X"); }},
    {"TDBCheckBox",
     [](ControlsFixture&, QWidget* window, int& exits, ui::Dialogs&) {
         auto* c = new ui::TDBCheckBox("Faliment", window);
         c->setDataField("faliment");
         c->onExit = [&exits] { ++exits; };
         return Control{c, "", ""};
     },
     [](QWidget*) {}},
    {"TODBAutoCompletitionEditWriting",
     [](ControlsFixture&, QWidget* window, int& exits, ui::Dialogs& dialogs) {
         auto* e = new controls::TODBAutoCompletitionEdit(dialogs, window);
         e->SetListField("denumire");
         e->SetKeyField("codjudet");
         e->SetDataField("codjudet");
         e->ReadOnly = true;
         e->NoValueNoExit = true;
         e->OnExit = [&exits](QWidget*) { ++exits; };
         return Control{e, "codjudet", "40"};
     },
     [](QWidget* w) {
         static_cast<QLineEdit*>(w)->selectAll();
         QTest::keyClicks(w, "bu");
     }},
    {"TODBAutoCompletitionEditRefusing",
     [](ControlsFixture&, QWidget* window, int& exits, ui::Dialogs& dialogs) {
         auto* e = new controls::TODBAutoCompletitionEdit(dialogs, window);
         e->SetListField("cui");
         e->SetKeyField("id");
         e->NoValueNoExit = true;
         e->OnExit = [&exits](QWidget*) { ++exits; };
         return Control{e, "", "", true};
     },
     [](QWidget* w) {
         static_cast<QLineEdit*>(w)->selectAll();
         QTest::keyClick(w, Qt::Key_Backspace);
     }},
    {"DbMaskEdit",
     [](ControlsFixture&, QWidget* window, int& exits, ui::Dialogs&) {
         auto* e = new controls::DbMaskEdit(window);
         e->SetDataField("codjudet");
         e->SetListField("denumire");
         e->KeyField = "codjudet";
         e->OnExit = [&exits](QWidget*) { ++exits; };
         return Control{e, "codjudet", "X"};
     },
     [](QWidget* w) {
         static_cast<QLineEdit*>(w)->selectAll();
         QTest::keyClicks(w, "X");
     }},
};

class NotAnExit : public ControlsFixture, public ::testing::WithParamInterface<ControlCase> {
  protected:
    void SetUp() override {
        control = GetParam().make(*this, window.get(), exits, dialogs);
        control.widget->setGeometry(10, 10, 200, 20);
        other = new QLineEdit(window.get());
        other->setGeometry(10, 60, 200, 20);
        // The sources last: every control is bound the same way.
        if (auto* e = qobject_cast<ui::TDBEdit*>(control.widget)) e->setDataSource(&dm->sFirme);
        if (auto* c = qobject_cast<ui::TDBCheckBox*>(control.widget)) c->setDataSource(&dm->sFirme);
        if (auto* e = qobject_cast<controls::TODBAutoCompletitionEdit*>(control.widget)) {
            e->SetListSource(e->GetListField() == "cui" ? &dm->sFirme : &dm->sJudete);
            if (!e->GetDataField().empty()) e->SetDataSource(&dm->sFirme);
        }
        if (auto* e = qobject_cast<controls::DbMaskEdit*>(control.widget)) {
            e->SetDataSource(&dm->sFirme);
            e->SetListSource(&dm->sJudete);
        }
        showWindow();
        ASSERT_TRUE(dm->qryFirme.locate("cui", db::Value{std::string("12345678")}));  // BETA, BACAU
        dm->qryFirme.edit();
        focus(control.widget);
        GetParam().change(control.widget);
    }

    std::string value() {
        return control.field.empty() ? "" : dm->qryFirme.fieldByName(control.field).asString();
    }

    // Nothing of an exit happened, and the control still has the window's focus.
    void expectNoExit(const std::string& before) {
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(value(), before);
        EXPECT_TRUE(shownTexts().isEmpty());
        EXPECT_EQ(window->focusWidget(), control.widget);
    }

    // A real exit after all: handler, write or box, as usual.
    void expectRealExit() {
        if (control.refusesExit) dialogs.expectInformation(kMissing);
        other->setFocus(Qt::TabFocusReason);
        settle();
        EXPECT_EQ(exits, 1);
        if (!control.field.empty()) {
            EXPECT_EQ(value(), control.written);
        }
        if (control.refusesExit) {
            EXPECT_EQ(focused(), control.widget);
        }
    }

    Control control;
    QLineEdit* other;
    int exits = 0;
};

TEST_P(NotAnExit, WhenTheWindowLosesActivation) {
    const std::string before = value();
    QWidget another;
    another.setGeometry(300, 300, 100, 50);
    another.show();
    another.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&another));
    settle();
    expectNoExit(before);

    another.hide();
    showWindow();
    settle();
    EXPECT_EQ(focused(), control.widget);
    expectNoExit(before);
    expectRealExit();
}

TEST_P(NotAnExit, WhenAPopupMenuOpens) {
    const std::string before = value();
    QMenu menu(window.get());
    menu.addAction("Copiere");
    menu.popup(control.widget->mapToGlobal(QPoint(0, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    settle();
    expectNoExit(before);
    menu.close();
    settle();
    EXPECT_EQ(focused(), control.widget);
    expectNoExit(before);
    expectRealExit();
}

INSTANTIATE_TEST_SUITE_P(Controls, NotAnExit, ::testing::ValuesIn(kControls),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace controlstest
