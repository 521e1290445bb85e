// A small declaration database with four organisations, the data module over it,
// a shown and active window to put controls in, and scripted message boxes (the
// application's boxes while the test runs: an error a handler raises is expected
// like any other box).
#pragma once

#include <gtest/gtest.h>

#include <QEvent>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <string>

#include "TempDir.h"
#include "framework/ui/testing/ScriptedDialogs.h"
#include "store/Tdm.h"

namespace controlstest {

// The organisations, in code order: cui, codjudet, lcodjudet.
//   11111111       40 (BUCURESTI)  08 (BRASOV)
//   12345678       04 (BACAU)      40
//   1234567890123  99 (no county)  (none)
//   22222222       08 (BRASOV)     04
class ControlsFixture : public ::testing::Test {
  protected:
    ControlsFixture();
    ~ControlsFixture() override;

    // Shows the window and makes it the active one, so that focus works offscreen.
    void showWindow();
    // Gives the focus to w and lets the focus events run.
    static void focus(QWidget* w);
    // Sends a key press and release to the widget that has the focus.
    static void press(Qt::Key key, const QString& text = QString());
    static void type(const QString& keys);
    // Runs queued calls and deferred deletions.
    static void settle();
    static QWidget* focused();
    // The cui of the current organisation.
    std::string currentCui();

    testsupport::TempDir dir;
    std::unique_ptr<store::Tdm> dm;
    std::unique_ptr<QWidget> window;
    // The texts of every box shown so far.
    QStringList shownTexts() const;

    ui::ScriptedDialogs dialogs;
};

// Counts every focus event a widget receives: in, out, and the notice that the
// focus is about to go.
class FocusEventCounter : public QObject {
  public:
    explicit FocusEventCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t == QEvent::FocusIn || t == QEvent::FocusOut || t == QEvent::FocusAboutToChange) ++count;
        return false;
    }
};

}  // namespace controlstest
