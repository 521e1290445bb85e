// A lookup edit refusing to be left while it is empty (NoValueNoExit), whichever
// way the user tries to leave and whatever the control the focus was going to
// does on its own enter and exit: the refusal holds, no other control sees a
// focus event, and the text, the bound field and the list position stay.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>

#include "ControlsFixture.h"
#include "controls/TODBAutoCompletitionEdit.h"
#include "framework/db/Field.h"
#include "framework/ui/FocusColors.h"
#include "framework/ui/TDBEdit.h"

namespace controlstest {
namespace {

using controls::TODBAutoCompletitionEdit;

const QString kMissing = "Pentru a continua trebuie sa selectati/adaugati o valoare";

enum class Way { Tab, ShiftTab, Click };
enum class Target { PlainEdit, BoundEditMovingOn, DisabledByTheExit };
// The refusing edit: the code box (no bound field) or a county box bound to the
// organisation's county, read-only.
enum class Box { Code, County };
void PrintTo(Way w, std::ostream* os);
void PrintTo(Target t, std::ostream* os);
void PrintTo(Box b, std::ostream* os);

std::string nameOf(Way w) {
    switch (w) {
        case Way::Tab:
            return "Tab";
        case Way::ShiftTab:
            return "ShiftTab";
        case Way::Click:
            return "Click";
    }
    return {};
}
std::string nameOf(Target t) {
    switch (t) {
        case Target::PlainEdit:
            return "PlainEdit";
        case Target::BoundEditMovingOn:
            return "BoundEditMovingOn";
        case Target::DisabledByTheExit:
            return "DisabledByTheExit";
    }
    return {};
}

void PrintTo(Way w, std::ostream* os) {
    *os << nameOf(w);
}
void PrintTo(Target t, std::ostream* os) {
    *os << nameOf(t);
}
void PrintTo(Box b, std::ostream* os) {
    *os << (b == Box::Code ? "Code" : "County");
}

class RefusedExit : public ControlsFixture,
                    public ::testing::WithParamInterface<std::tuple<Way, Target, Box>> {
  protected:
    // In tab order: prior, the box, next, far. The target is `prior` for Shift+Tab
    // and `next` otherwise; a bound target is an edit over the organisation's name.
    RefusedExit() {
        const Target kind = std::get<1>(GetParam());
        const bool bound = kind == Target::BoundEditMovingOn;
        county = std::get<2>(GetParam()) == Box::County;
        prior = makeTarget(bound, 10);
        cui = new TODBAutoCompletitionEdit(dialogs, window.get());
        cui->setGeometry(150, 10, 120, 20);
        if (county) {
            cui->setObjectName("jud");
            cui->SetListSource(&dm->sJudete);
            cui->SetListField("denumire");
            cui->SetKeyField("codjudet");
            cui->SetDataSource(&dm->sFirme);
            cui->SetDataField("codjudet");
            cui->ReadOnly = true;
            cui->SetCharCase(ui::CharCase::Upper);
        } else {
            cui->setObjectName("cui");
            cui->SetListSource(&dm->sFirme);
            cui->SetListField("cui");
            cui->SetKeyField("id");
            cui->ListHeight = 20;
        }
        cui->NoValueNoExit = true;
        next = makeTarget(bound, 300);
        far = new QLineEdit(window.get());
        far->setGeometry(450, 10, 100, 20);
        target = std::get<0>(GetParam()) == Way::ShiftTab ? prior : next;
        if (kind == Target::DisabledByTheExit)
            cui->OnExit = [this](QWidget*) {
                if (armed) target->setEnabled(false);
            };
        for (QWidget* w : {prior, next, far})
            counters.push_back(std::make_unique<FocusEventCounter>(w));
        showWindow();
    }

    QLineEdit* makeTarget(bool bound, int x) {
        if (!bound) {
            auto* e = new QLineEdit(window.get());
            e->setGeometry(x, 10, 100, 20);
            return e;
        }
        auto* e = new ui::TDBEdit(window.get());
        e->setGeometry(x, 10, 100, 20);
        e->setDataSource(&dm->sFirme);
        e->setDataField("denumire");
        e->onEnter = [this] {
            if (armed) ++targetHandlers;
        };
        e->onExit = [this] {
            if (!armed) return;
            ++targetHandlers;
            far->setFocus(Qt::OtherFocusReason);  // as a window's exit handler moving on
        };
        return e;
    }

    void leave() {
        switch (std::get<0>(GetParam())) {
            case Way::Tab:
                press(Qt::Key_Tab);
                break;
            case Way::ShiftTab:
                press(Qt::Key_Backtab);
                break;
            case Way::Click:
                QTest::mouseClick(target, Qt::LeftButton);
                break;
        }
        settle();
    }

    QLineEdit* prior;
    TODBAutoCompletitionEdit* cui;
    QLineEdit* next;
    QLineEdit* far;
    QLineEdit* target;
    std::vector<std::unique_ptr<FocusEventCounter>> counters;
    int targetHandlers = 0;
    bool armed = false;
    bool county = false;  // the targets' handlers count once the code box has the focus
};

TEST_P(RefusedExit, HoldsAndNoOtherControlSeesAFocusEvent) {
    // The organisation whose county 99 has no county row: the county box is empty.
    dm->qryFirme.setRecNo(3);
    ASSERT_EQ(currentCui(), "1234567890123");
    dm->qryFirme.edit();  // a bound target would write its text on its exit
    focus(cui);
    armed = true;
    const QString nameBefore = QString::fromStdString(dm->qryFirme.fieldByName("denumire").asString());
    const int countyRow = dm->qryJudete.recNo();
    for (auto& c : counters)
        c->count = 0;

    dialogs.expectInformation(kMissing);
    leave();

    EXPECT_EQ(focused(), cui);
    EXPECT_EQ(shownTexts(), QStringList{kMissing});
    EXPECT_EQ(counters[0]->count + counters[1]->count + counters[2]->count, 0)
        << "prior " << counters[0]->count << ", next " << counters[1]->count << ", far "
        << counters[2]->count;
    EXPECT_EQ(targetHandlers, 0) << "the target's enter and exit handlers never ran";
    EXPECT_EQ(cui->text(), "");
    EXPECT_EQ(dm->qryFirme.recNo(), 3);
    EXPECT_EQ(dm->qryJudete.recNo(), countyRow) << "the list position stays";
    EXPECT_EQ(dm->qryFirme.fieldByName("codjudet").asString(), "99") << "the bound field stays";
    EXPECT_EQ(QString::fromStdString(dm->qryFirme.fieldByName("denumire").asString()), nameBefore);
    EXPECT_EQ(dm->qryFirme.state(), db::DataSetState::Edit);
    ASSERT_NE(cui->dropDown(), nullptr);
    EXPECT_TRUE(cui->dropDown()->isVisible()) << "the drop-down of the edit still in use stays";
}

TEST_P(RefusedExit, AnAllowedExitReachesTheControlTheFocusEndsIn) {
    focus(cui);
    cui->selectAll();
    type(county ? "b" : "2");
    armed = true;
    for (auto& c : counters)
        c->count = 0;
    leave();
    QWidget* now = focused();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(shownTexts().isEmpty());
    if (now == cui) {
        // Shift+Tab to a control the exit disables: Qt hands the focus on to the
        // control after it, the code box, which is entered again.
        EXPECT_NE(cui->dropDown(), nullptr);
        EXPECT_EQ(cui->text(), county ? "BACAU" : "22222222");
        return;
    }
    const int i = now == prior ? 0 : now == next ? 1 : 2;
    EXPECT_GE(counters[static_cast<size_t>(i)]->count, 1) << "the control the focus ends in was entered";
    EXPECT_EQ(cui->dropDown(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, RefusedExit,
                         ::testing::Combine(::testing::Values(Way::Tab, Way::ShiftTab, Way::Click),
                                            ::testing::Values(Target::PlainEdit, Target::BoundEditMovingOn,
                                                              Target::DisabledByTheExit),
                                            ::testing::Values(Box::Code, Box::County)),
                         [](const auto& info) {
                             return std::string(std::get<2>(info.param) == Box::Code ? "CodeBox"
                                                                                     : "CountyBox") +
                                    nameOf(std::get<0>(info.param)) + "To" + nameOf(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace controlstest
