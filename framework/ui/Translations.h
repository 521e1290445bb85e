// Romanian for Qt's own dialogs (print, page setup, print preview, the file chooser of "print to
// file"): Qt ships none, so the program carries its own, translations/qt_ro.ts, compiled at build
// time and embedded in the program.
#pragma once

class QCoreApplication;
class QTranslator;

namespace ui {

// Installs the Romanian of Qt's dialogs on the application; call it once, at start. Returns the
// translator (owned by the application), or nullptr when the embedded translation is missing.
QTranslator* installTranslations(QCoreApplication& app);

}  // namespace ui
