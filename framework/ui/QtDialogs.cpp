/*
 * Implements Dialogs with QMessageBox and QInputDialog. Every message box goes through runBox.
 * runBox parents the box on the active window and has fitBox lay its text out with wrapAtBlanks.
 * It adds the buttons from ButtonSpec entries and turns the button clicked back into a
 * Windows-style code. messageBox decodes its flags into buttons and an icon, and confirm maps the
 * codes onto Answer.
 */
#include "framework/ui/QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>
#include <utility>
#include <vector>

namespace ui {

namespace {

// QApplication::activeWindow gives nullptr when no window of the application is active; the box
// then has no parent.
QWidget* boxParent() {
    return QApplication::activeWindow();
}

// Ties a Qt standard button, which keeps its role, to the text it shows and the code messageBox
// returns for it.
struct ButtonSpec {
    QMessageBox::StandardButton button;
    const char* text;
    int code;
};

const ButtonSpec kOk{QMessageBox::Ok, "OK", mb::IdOk};
const ButtonSpec kCancel{QMessageBox::Cancel, "Anulare", mb::IdCancel};
const ButtonSpec kYes{QMessageBox::Yes, "Da", mb::IdYes};
const ButtonSpec kNo{QMessageBox::No, "Nu", mb::IdNo};
const ButtonSpec kAbort{QMessageBox::Abort, "Abandon", mb::IdAbort};
const ButtonSpec kRetry{QMessageBox::Retry, "Reincercare", mb::IdRetry};
const ButtonSpec kIgnore{QMessageBox::Ignore, "Ignorare", mb::IdIgnore};

// Only the low nibble counts; e.g. flags 0x24 gives 0x24 & 0xF = 0x4, so Yes and No. A nibble
// value of 6 to 15 falls back to a lone OK.
std::vector<ButtonSpec> buttonsFor(int flags) {
    switch (flags & 0xF) {
        case mb::OkCancel:
            return {kOk, kCancel};
        case mb::AbortRetryIgnore:
            return {kAbort, kRetry, kIgnore};
        case mb::YesNoCancel:
            return {kYes, kNo, kCancel};
        case mb::YesNo:
            return {kYes, kNo};
        case mb::RetryCancel:
            return {kRetry, kCancel};
        default:
            return {kOk};
    }
}

// Only the second nibble counts; e.g. 0x24 & 0xF0 = 0x20 gives Question, and 0x50 or above gives
// no icon.
QMessageBox::Icon iconFor(int flags) {
    switch (flags & 0xF0) {
        case mb::IconError:
            return QMessageBox::Critical;
        case mb::IconQuestion:
            return QMessageBox::Question;
        case mb::IconWarning:
            return QMessageBox::Warning;
        case mb::IconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// Room the window manager takes in a title bar besides the title: the window
// icon and three buttons, with their margins.
constexpr int kTitleBarRoom = 130;
// The width a box's text is laid out in, unless a word needs more.
constexpr int kTextWidth = 380;

// Lays the text out in lines broken at blanks only and makes the box wide
// enough for them and for its title; Qt's own layout then has nothing to break.
void fitBox(QMessageBox& box, const QString& title, const QString& text) {
    // The text label is found by its object name; if it is not there, only the title width below
    // is applied.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    // The box may use the screen's available width less 200 pixels, never less than kTextWidth;
    // e.g. a 1920 pixel wide area gives 1720. Without a screen, the limit is 1000.
    const int limit = screen ? std::max(kTextWidth, screen->availableGeometry().width() - 200) : 1000;
    if (label) {
        const QFontMetrics fm(label->font());
        int longestWord = 0;
        for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            longestWord = std::max(longestWord, fm.horizontalAdvance(word));
        // Lines are laid out in 380 pixels unless the longest word is wider, capped at the limit;
        // a 500 pixel path gives lines up to 500 pixels, so the path stays on one line.
        const QString laid = wrapAtBlanks(text, fm, std::min(std::max(kTextWidth, longestWord), limit));
        int widest = 0;
        for (const QString& line : laid.split(QLatin1Char('\n')))
            widest = std::max(widest, fm.horizontalAdvance(line));
        label->setText(laid);
        label->setMinimumWidth(std::min(widest + 2, limit));
    }
    QFont titleFont = box.font();
    titleFont.setBold(true);
    // The title is measured in bold and room is added for the title bar's icon and buttons; e.g. a
    // 200 pixel title needs 330 pixels.
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarRoom;
    // A spacer in a new bottom row spanning every column holds the box at the title width, capped
    // at the limit.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(std::min(titleWidth, limit), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
}

// Shows a box with the given buttons; returns the code of the button pressed,
// or `closedCode` when the box was dismissed without one.
int runBox(QMessageBox::Icon icon, const QString& title, const QString& text,
           const std::vector<ButtonSpec>& buttonList, int closedCode) {
    // The title actually shown is also the one fitBox measures.
    const QString shownTitle = title.isEmpty() ? applicationTitle() : title;
    QMessageBox box(icon, shownTitle, text, QMessageBox::NoButton, boxParent());
    // Markup in an error text shows as written, and the breaks wrapAtBlanks inserts are real line
    // breaks.
    box.setTextFormat(Qt::PlainText);
    fitBox(box, shownTitle, text);
    std::vector<std::pair<QAbstractButton*, int>> codes;
    for (const ButtonSpec& s : buttonList) {
        QPushButton* b = box.addButton(s.button);
        b->setText(QString::fromUtf8(s.text));
        codes.emplace_back(b, s.code);
    }
    // The first button of the list is the default one: OK, Yes, Abort or Retry.
    box.setDefaultButton(static_cast<QPushButton*>(codes.front().first));
    box.exec();
    // A box closed without any of its buttons matches none of them and returns closedCode.
    for (const auto& [button, code] : codes)
        if (box.clickedButton() == button) return code;
    return closedCode;
}

}  // namespace

// Fills each paragraph greedily: a word joins the line while the line stays within `width`. The
// first word of a line is always taken, however wide. E.g. width 100 with 40 pixel words and a 5
// pixel blank: "a b" (85) fits, "a b c" (130) breaks before c. Runs of blanks are kept as empty
// words.
QString wrapAtBlanks(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                lines << line;
                line = word;
            } else {
                line = longer;
            }
        }
        // An empty paragraph adds an empty line, so blank lines in the text stay.
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QString applicationTitle() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

void QtDialogs::message(const QString& text) {
    runBox(QMessageBox::NoIcon, QString(), text, {kOk}, mb::IdOk);
}

void QtDialogs::information(const QString& text, const QString& title) {
    runBox(QMessageBox::Information, title, text, {kOk}, mb::IdOk);
}

Answer QtDialogs::confirm(const QString& text, const QString& title) {
    // A box closed without Yes or No returns IdCancel, which maps to Closed.
    switch (runBox(QMessageBox::Question, title, text, {kYes, kNo}, mb::IdCancel)) {
        case mb::IdYes:
            return Answer::Yes;
        case mb::IdNo:
            return Answer::No;
        default:
            return Answer::Closed;
    }
}

std::optional<QString> QtDialogs::input(const QString& caption, const QString& prompt, const QString& value) {
    QInputDialog dlg(boxParent());
    dlg.setWindowTitle(caption.isEmpty() ? applicationTitle() : caption);
    dlg.setLabelText(prompt);
    dlg.setTextValue(value);
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QStringLiteral("Anulare"));
    // Any result other than Accepted, closing the window included, counts as cancelled.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.textValue();
}

int QtDialogs::messageBox(const QString& text, const QString& caption, int flags) {
    const std::vector<ButtonSpec> buttonList = buttonsFor(flags);
    // Dismissing the box counts as Cancel where there is one, as Windows does; a
    // lone OK box closed with Esc answers OK.
    int closed = buttonList.size() == 1 ? mb::IdOk : mb::IdCancel;
    // E.g. flags 0x31 shows OK and Cancel with the warning icon; Esc returns IdCancel (2).
    return runBox(iconFor(flags), caption, text, buttonList, closed);
}

void QtDialogs::error(const QString& text) {
    // Titled with applicationTitle, since the error box has no title of its own.
    runBox(QMessageBox::Critical, QString(), text, {kOk}, mb::IdOk);
}

int QtDialogs::showModal(QDialog& dialog) {
    return dialog.exec();
}

}  // namespace ui
