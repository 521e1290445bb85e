// The real program over a small declaration database in a temporary working
// directory: the main window shown and active on the offscreen platform, the
// boxes scripted.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <memory>
#include <string>

#include "TempDir.h"
#include "app/Program.h"
#include "app/TDecl.h"
#include "app/TfDenumire.h"
#include "controls/TODBAutoCompletitionEdit.h"
#include "framework/db/Field.h"
#include "framework/db/RecordSet.h"
#include "framework/ui/TDBCheckBox.h"
#include "framework/ui/TDBEdit.h"
#include "framework/ui/testing/ScriptedDialogs.h"

namespace apptest {

// Fiscal codes the tests use (all valid).
inline const QString kAlfa = QStringLiteral("12345674");      // stored, S.C. ALFA S.R.L., CLUJ
inline const QString kAlfa2 = QStringLiteral("19000001");     // stored, begins with the valid code 19
inline const QString kFaliment = QStringLiteral("23456783");  // stored, in bankruptcy
inline const QString kNew = QStringLiteral("34567892");       // not stored

class AppFixture : public ::testing::Test {
  protected:
    AppFixture();
    ~AppFixture() override;

    // Creates the program, handing it programBoxes, and shows its window.
    void start();
    app::TDecl& decl() { return program->Decl(); }
    store::Tdm& dm() { return program->dm(); }
    std::string field(const char* column);

    // Keys go to the widget that has the focus, as the keyboard's would.
    static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    static void type(const QString& text);
    static void settle();
    // Makes the window the active one (a modal dialog shown by the scripted boxes, or
    // the main window again after it), as the window manager would.
    static void activate(QWidget& window);
    static QWidget* focused() { return QApplication::focusWidget(); }
    // Types a code into the code box and presses Enter.
    void enterCode(const QString& code);
    // Focuses a control and types into it (replacing its text).
    void fill(QWidget* control, const QString& text);
    // Counts rows in the database through a connection of its own.
    int count(const std::string& where = "1") const;

    testsupport::TempDir dir;
    QString previousDir;
    ui::ScriptedDialogs dialogs;
    // The boxes start() hands the program: the scripted ones unless a fixture puts others.
    ui::Dialogs* programBoxes = &dialogs;
    std::unique_ptr<app::Program> program;
};

}  // namespace apptest
