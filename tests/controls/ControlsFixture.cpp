/*
 * Builds each controls test's world: a fresh database file in a temporary directory with four
 * organisations inserted, the data module opened over it, a 600 by 400 window not yet shown, and
 * the scripted dialogs installed as the application's boxes. The key helpers act on whatever
 * widget QApplication reports as focused, so a test calls showWindow and focus before pressing or
 * typing. The destructor drops the window and settles its deferred deletions before it uninstalls
 * the dialogs.
 */
#include "ControlsFixture.h"

#include <QApplication>
#include <QTest>

#include "framework/db/Field.h"
#include "framework/ui/Application.h"
#include "store/NewDatabase.h"

namespace controlstest {

ControlsFixture::ControlsFixture() {
    const std::string path = dir.file("date.itm");
    store::createDatabase(path);
    {
        // The block ends the connection's life before the data module is built over the same file.
        db::Connection con(path);
        con.exec(
            "insert into firme (cui, codjudet, lcodjudet, denumire) values "
            "('22222222', '08', '04', 'DELTA'),"
            "('12345678', '04', '40', 'BETA'),"
            "('1234567890123', '99', null, 'GAMMA'),"
            "('11111111', '40', '08', 'ALFA');");
    }
    dm = std::make_unique<store::Tdm>(path);
    // Errors the handlers' guard shows go to the script too.
    ui::Application::instance()->setDialogs(&dialogs);
    window = std::make_unique<QWidget>();
    window->resize(600, 400);
}

ControlsFixture::~ControlsFixture() {
    // The window goes first and settle runs the deletions it queued while the scripted dialogs are
    // still installed, so boxes raised during teardown still reach them.
    window.reset();
    settle();
    ui::Application::instance()->setDialogs(nullptr);
}

void ControlsFixture::showWindow() {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void ControlsFixture::focus(QWidget* w) {
    w->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(focused(), w);
}

QWidget* ControlsFixture::focused() {
    return QApplication::focusWidget();
}

void ControlsFixture::press(Qt::Key key, const QString& text) {
    QWidget* w = focused();
    ASSERT_NE(w, nullptr);
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    // The release goes where the focus is now, as the keyboard's would.
    QWidget* now = focused() ? focused() : w;
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(now, &up);
}

void ControlsFixture::type(const QString& keys) {
    // The focus is read again for each character, since a key may move it, and each character is
    // clicked as a Latin-1 char.
    for (QChar c : keys) {
        QWidget* w = focused();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, c.toLatin1());
    }
}

void ControlsFixture::settle() {
    QApplication::processEvents();
    // Deferred deletions are sent between two passes, so objects released with deleteLater are
    // gone and whatever their deletion queued has run.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

QStringList ControlsFixture::shownTexts() const {
    QStringList texts;
    for (const ui::ShownBox& box : dialogs.shown())
        texts << box.text;
    return texts;
}

std::string ControlsFixture::currentCui() {
    return dm->qryFirme.fieldByName("cui").asString();
}

}  // namespace controlstest
