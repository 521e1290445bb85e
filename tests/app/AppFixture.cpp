/*
 * Each test gets a fresh declaration database in a temporary directory, holding three firms: two
 * ordinary ones and one in bankruptcy with liquidator data. The fixture also copies in the
 * picture, makes that directory the working one, and routes the application's boxes to the
 * scripted dialogs; the destructor undoes these steps in reverse. start() must run before decl()
 * or dm(), since both reach through program. The input helpers send keys to whichever widget holds
 * the focus and then settle, so queued events and deferred deletions have run before a test checks
 * anything.
 */
#include "AppFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <filesystem>

#include "framework/db/Connection.h"
#include "framework/db/Field.h"
#include "framework/db/Query.h"
#include "framework/ui/Application.h"
#include "store/NewDatabase.h"

namespace apptest {

AppFixture::AppFixture() {
    // The database must exist before the connection below inserts the three rows that the fiscal
    // codes in AppFixture.h name.
    store::createDatabase(dir.file("data/date.itm"));
    {
        // The connection is scoped so it closes before the program opens the same file.
        db::Connection con(dir.file("data/date.itm"));
        con.exec(
            "insert into firme (cui, prefix, denumire, sufix, codjudet, loc, sector, str, nr, numerep, "
            "prenumerep, funcrep, banca, cont, faliment, lcui, c252000) values "
            "('12345674', 1, 'ALFA', 1, '12', 'CLUJ-NAPOCA', 0, 'MOTILOR', '5', 'POP', 'ION', "
            "'ADMINISTRATOR', "
            "'BT', 'RO49AAAA1B31007593840000', 0, '0', 1500),"
            "('19000001', 2, 'BETA', 0, '40', 'BUCURESTI', 3, 'UNIRII', '1', 'ION', 'ANA', 'TITULAR', "
            "'fara banca', 'fara iban', 0, '0', 0);"
            "insert into firme (cui, prefix, denumire, sufix, codjudet, loc, sector, str, nr, numerep, "
            "prenumerep, funcrep, faliment, lcui, ldenumire, lcodjudet, lloc, lsector, lstr, lnr, lzi, lln, "
            "lan) "
            "values ('23456783', 1, 'GAMA', 2, '08', 'BRASOV', 0, 'LUNGA', '2', 'DAN', 'DAN', 'DIRECTOR', 1, "
            "'19', 'LICHIDATOR SA', '08', 'BRASOV', 0, 'SCURTA', '3', 1, 3, 2005);");
    }
    // The main window loads Itm.jpg from the working directory; tests that remove or damage it do
    // so before start().
    std::filesystem::copy_file(std::string(ITMDECL_ASSETS_DIR) + "/Itm.jpg", dir.file("Itm.jpg"));
    // Saved so the destructor can return to the directory the test run began in.
    previousDir = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(dir.path().string()));
    // Errors the handlers' guard shows go to the script too.
    ui::Application::instance()->setDialogs(&dialogs);
}

AppFixture::~AppFixture() {
    // The window is hidden while the program still exists; settle() below then runs the deletions
    // the reset deferred.
    if (program) program->Decl().hide();
    program.reset();
    settle();
    // Cleared here because dialogs is a member and is destroyed after this body, so the
    // application must not keep pointing at it.
    ui::Application::instance()->setDialogs(nullptr);
    QDir::setCurrent(previousDir);
}

void AppFixture::start() {
    program = std::make_unique<app::Program>(*programBoxes);
    decl().show();
    decl().activateWindow();
    // ASSERT_TRUE in a void function only returns from start(); the test body goes on and fails on
    // its own checks.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&decl()));
    settle();
}

std::string AppFixture::field(const char* column) {
    return dm().qryFirme.fieldByName(column).asString();
}

void AppFixture::press(Qt::Key key, Qt::KeyboardModifiers mods) {
    // A null focus widget fails the assertion and returns before any key is sent.
    QWidget* w = focused();
    ASSERT_NE(w, nullptr);
    QTest::keyPress(w, key, mods);
    // The press may move the focus (Down moves it into the county drop-down), so the release goes
    // to the widget focused now, or back to w if none is.
    QWidget* now = focused() ? focused() : w;
    QTest::keyRelease(now, key, mods);
    settle();
}

void AppFixture::type(const QString& text) {
    // Characters go one at a time, with the focus looked up afresh each time, because a keystroke
    // can complete or move the focus elsewhere.
    for (QChar c : text) {
        QWidget* w = focused();
        ASSERT_NE(w, nullptr);
        QTest::keyClicks(w, QString(c));
    }
    settle();
}

void AppFixture::settle() {
    // Three rounds let events posted while handling others run too. Deferred deletions are sent
    // explicitly, since processEvents alone does not run them outside a nested event loop.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void AppFixture::activate(QWidget& window) {
    // A hidden dialog may still count as the active window: start afresh.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&window);
    settle();
}

void AppFixture::enterCode(const QString& code) {
    decl().cui->setFocus(Qt::OtherFocusReason);
    settle();
    // Selecting the whole box makes the typed code replace whatever was there.
    decl().cui->selectAll();
    type(code);
    press(Qt::Key_Return);
}

void AppFixture::fill(QWidget* control, const QString& text) {
    control->setFocus(Qt::OtherFocusReason);
    settle();
    ASSERT_EQ(focused(), control) << control->objectName().toStdString();
    // Only line edits are selected first; other controls just receive the typed text.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
    type(text);
}

int AppFixture::count(const std::string& where) const {
    // A connection of its own counts only what is on disk, not the program's unsaved dataset. The
    // where text is pasted into the SQL, and the default "1" counts every row.
    db::Connection con(dir.file("data/date.itm"));
    db::Query q(con, "select count(*) from firme where " + where);
    q.step();
    // std::get throws if the count does not come back as a 64-bit integer.
    return static_cast<int>(std::get<std::int64_t>(q.column(0)));
}

}  // namespace apptest
