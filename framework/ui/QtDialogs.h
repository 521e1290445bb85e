// The boxes of the running program, built on QMessageBox and QInputDialog.
// Buttons carry Romanian texts; a box without a title of its own is titled with
// the application's name. A box is wide enough for its title beside the window
// manager's buttons, and its text breaks only at blanks, so a path is read whole.
#pragma once

#include "framework/ui/Dialogs.h"

class QFontMetrics;

namespace ui {

class QtDialogs : public Dialogs {
  public:
    void message(const QString& text) override;
    void information(const QString& text, const QString& title) override;
    Answer confirm(const QString& text, const QString& title = QString()) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& value) override;
    int messageBox(const QString& text, const QString& caption, int flags) override;
    void error(const QString& text) override;
    int showModal(QDialog& dialog) override;
};

// The title of a box that has none of its own: the application's display name.
QString applicationTitle();

// The text of a box laid into lines no wider than `width` pixels, broken only at
// blanks: a path or a word stays whole (one wider than `width` stands on a line
// of its own). Line breaks already in the text stay.
QString wrapAtBlanks(const QString& text, const QFontMetrics& metrics, int width);

// Windows message box codes, as messageBox returns them.
namespace mb {
inline constexpr int IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7;
// Low nibble of the flags: the buttons; next nibble: the icon.
inline constexpr int Ok = 0x0, OkCancel = 0x1, AbortRetryIgnore = 0x2, YesNoCancel = 0x3, YesNo = 0x4,
                     RetryCancel = 0x5;
inline constexpr int IconError = 0x10, IconQuestion = 0x20, IconWarning = 0x30, IconInformation = 0x40;
}  // namespace mb

}  // namespace ui
