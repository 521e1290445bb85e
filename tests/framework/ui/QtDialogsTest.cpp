// The Qt boxes: which buttons each Windows flag value gives, with which texts,
// and the code each button answers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>

#include "framework/ui/QtDialogs.h"

namespace {

struct SeenBox {
    QString title;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Once the box is up, notes what it shows and presses the button with the text
// (or closes it with Esc when the text is empty).
void answerNextBox(SeenBox& seen, const QString& press) {
    // The call that shows the box blocks in its own loop, so the zero timer fires while the box is
    // up. ASSERT here returns only from the lambda, and `seen` must outlive the box, which it does
    // since the caller waits.
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        QAbstractButton* target = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            seen.buttons << b->text();
            if (b->text() == press) target = b;
        }
        // With no button of that text, the box is rejected as Esc would do; `OkCancelClosed`
        // expects 2 for that.
        if (target)
            target->click();
        else
            box->reject();
    });
}

struct FlagCase {
    const char* name;
    int flags;
    QStringList buttons;
    QString press;
    int code;
    QMessageBox::Icon icon;
};
void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << c.name;
}

class QtMessageBox : public ::testing::TestWithParam<FlagCase> {};

// Button order follows the platform's layout, so both lists are sorted and only the set of texts
// is compared.
TEST_P(QtMessageBox, ButtonsAndCodesFollowTheFlags) {
    const FlagCase& c = GetParam();
    ui::QtDialogs dialogs;
    SeenBox seen;
    answerNextBox(seen, c.press);
    EXPECT_EQ(dialogs.messageBox("Text", "Titlu", c.flags), c.code);
    QStringList expected = c.buttons;
    expected.sort();
    seen.buttons.sort();
    EXPECT_EQ(seen.buttons, expected);
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(seen.title, "Titlu");
}

// The low digit picks the buttons (0 OK … 5 Retry/Cancel), and 0x10, 0x20, 0x30 and 0x40 pick the
// Critical, Question, Warning and Information icons. E.g. 0x23 gives Question with Da/Nu/Anulare,
// and pressing "Nu" answers 7.
const FlagCase kFlags[] = {
    {"Ok", 0x00, {"OK"}, "OK", 1, QMessageBox::NoIcon},
    {"OkCancel", 0x01, {"OK", "Anulare"}, "Anulare", 2, QMessageBox::NoIcon},
    {"OkCancelClosed", 0x01, {"OK", "Anulare"}, "", 2, QMessageBox::NoIcon},
    {"AbortRetryIgnore", 0x02, {"Abandon", "Reincercare", "Ignorare"}, "Ignorare", 5, QMessageBox::NoIcon},
    {"YesNoCancel", 0x23, {"Da", "Nu", "Anulare"}, "Nu", 7, QMessageBox::Question},
    {"YesNo", 0x34, {"Da", "Nu"}, "Da", 6, QMessageBox::Warning},
    {"RetryCancel", 0x15, {"Reincercare", "Anulare"}, "Reincercare", 4, QMessageBox::Critical},
    {"OkInformation", 0x40, {"OK"}, "OK", 1, QMessageBox::Information},
};

INSTANTIATE_TEST_SUITE_P(Flags, QtMessageBox, ::testing::ValuesIn(kFlags),
                         [](const auto& info) { return std::string(info.param.name); });

// With no title, `confirm` titles the box with the application display name; a given title
// replaces it. The name is reset so later tests do not see it.
TEST(QtDialogs, ConfirmAnswersYesOrNoUnderTheApplicationName) {
    QApplication::setApplicationDisplayName("Declaratie ITM");
    ui::QtDialogs dialogs;
    SeenBox seen;
    answerNextBox(seen, "Da");
    EXPECT_EQ(dialogs.confirm("Parasiti aplicatia ?"), ui::Answer::Yes);
    seen.buttons.sort();
    EXPECT_EQ(seen.buttons, (QStringList{"Da", "Nu"}));
    EXPECT_EQ(seen.title, "Declaratie ITM");
    answerNextBox(seen, "Nu");
    EXPECT_EQ(dialogs.confirm("Parasiti aplicatia ?", "Iesire"), ui::Answer::No);
    EXPECT_EQ(seen.title, "Iesire");
    QApplication::setApplicationDisplayName(QString());
}

// Lines laid at blanks only: the cases give the width as the width of a sample text.
TEST(QtDialogs, TextBreaksOnlyAtBlanks) {
    // Greedy at blanks: with the width of "unu doi", "unu doi" fits and adding " trei" does not,
    // so "trei" starts a new line, and "trei patru" is wider than the limit too. A word wider than
    // the limit stays whole on its own line, and existing line breaks are kept.
    const QFontMetrics fm(QApplication::font());
    struct Case {
        const char* name;
        QString text;
        QString widthOf;  // the lines may be as wide as this text
        QString laid;
    };
    // Contains no blank, so `wrapAtBlanks` cannot break it.
    const QString path = "/home/maria/Documente/declaratii-itm/2006/run";
    const Case cases[] = {
        {"fits", "Data incorecta", "Data incorecta", "Data incorecta"},
        {"greedy at blanks", "unu doi trei patru", "unu doi", "unu doi\ntrei\npatru"},
        {"a path wider than the lines stays whole", "Baza de date din " + path + " lipseste", "Baza de date",
         "Baza de date\ndin\n" + path + "\nlipseste"},
        {"line breaks stay", "Data incorecta!\nVa rugam sa completati corect campurile!",
         "Va rugam sa completati", "Data incorecta!\nVa rugam sa completati\ncorect campurile!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The width is measured from the sample text in the current font, so each case holds with
        // any font.
        EXPECT_EQ(ui::wrapAtBlanks(c.text, fm, fm.horizontalAdvance(c.widthOf)).toStdString(),
                  c.laid.toStdString());
    }
}

// A box is wide enough for its title beside the window manager's buttons, and for
// every line of its text: Qt has nothing left to break, so a path is read whole.
TEST(QtDialogs, BoxFitsItsTitleAndItsLongestPath) {
    // The box must be at least the bold title plus 100 pixels wide, and every line must fit the
    // label. Joining the lines with blanks must give back the text, so wrapping only turned blanks
    // into line breaks and the path stays one line.
    struct Case {
        const char* name;
        QString title;
        QString text;
    };
    const QString path =
        "/tmp/itm_nodb/a-rather-long-folder-name/another-level-of-folders/declaratii-itm-2006";
    const Case cases[] = {
        {"short text", "I.T.M.", "Data incorecta"},
        {"long title", "Atentie, cod fiscal eronat", "OK"},
        {"path", "I.T.M.", "Baza de date data/date.itm nu exista in directorul de lucru " + path + "."},
    };
    ui::QtDialogs dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int boxWidth = 0, labelWidth = 0;
        QStringList lines;
        QFont font;
        // The geometry is read inside the box's own loop and the box is then accepted, which lets
        // `information` return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // The object name Qt gives the message box's text label.
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            ASSERT_NE(label, nullptr);
            boxWidth = box->width();
            labelWidth = label->contentsRect().width();
            lines = label->text().split('\n');
            font = box->font();
            box->accept();
        });
        dialogs.information(c.text, c.title);
        QFont bold = font;
        bold.setBold(true);
        EXPECT_GE(boxWidth, QFontMetrics(bold).horizontalAdvance(c.title) + 100);
        const QFontMetrics fm(font);
        for (const QString& line : lines)
            EXPECT_LE(fm.horizontalAdvance(line), labelWidth) << line.toStdString();
        EXPECT_EQ(lines.join(' ').toStdString(), c.text.toStdString());
        if (c.text.contains(path)) {
            EXPECT_TRUE(lines.contains(path + ".")) << lines.join('|').toStdString();
        }
    }
}

}  // namespace
