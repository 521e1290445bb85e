// Start-up: what stops the program before its window shows, and the exit status.
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <filesystem>
#include <fstream>

#include "AppFixture.h"
#include "framework/db/Connection.h"
#include "framework/db/DatabaseLock.h"
#include "framework/db/Errors.h"
#include "framework/db/RecordSet.h"
#include "store/NewDatabase.h"

namespace apptest {
namespace {

struct Outcome {
    int status;
    QString errors;
};

// Runs the program itself in a working directory, on the offscreen platform.
Outcome runProgram(const std::string& workDir) {
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(workDir));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ITMDECL_PROGRAM), {});
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished();
        return {-1, "timeout"};
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

TEST(Startup, DatabaseProblemsStopTheProgramWithAMessage) {
    struct Case {
        const char* name;
        std::function<void(const testsupport::TempDir&)> prepare;
        const char* message;
    };
    const Case cases[] = {
        {"missing", [](const testsupport::TempDir&) {},
         "Baza de date data/date.itm nu exista in directorul de lucru"},
        {"not a database",
         [](const testsupport::TempDir& d) {
             std::filesystem::create_directories(d.path() / "data");
             std::ofstream(d.file("data/date.itm")) << "this is not a database at all, just some text....\n";
         },
         "nu este o baza de date a programului"},
        {"table missing",
         [](const testsupport::TempDir& d) {
             std::filesystem::create_directories(d.path() / "data");
             db::Connection con(d.file("data/date.itm"), db::Connection::OpenMode::CreateIfMissing);
             con.exec("create table judete (codjudet text primary key, denumire text)");
         },
         "firme"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir d;
        c.prepare(d);
        const Outcome o = runProgram(d.path().string());
        EXPECT_EQ(o.status, 1) << c.name;
        // The database layer's own message, whatever its wording, on standard error.
        QString errors = o.errors;
        errors.remove(QRegularExpression("QStandardPaths:[^\n]*\n"));
        EXPECT_FALSE(errors.trimmed().isEmpty()) << c.name;
        EXPECT_TRUE(errors.contains(c.message)) << c.name << ": " << errors.toStdString();
        EXPECT_FALSE(std::filesystem::exists(d.path() / "data" / "date.itm") &&
                     std::string(c.name) == "missing")
            << "nothing is created";
    }
}

// One copy of the program per database file, by whatever path or link it is reached; a copy
// that was killed leaves nothing locked.
TEST(Startup, OneCopyPerDatabase) {
    namespace fs = std::filesystem;
    testsupport::TempDir first, second;
    store::createDatabase(first.file("data/date.itm"));
    fs::create_directories(second.path() / "data");
    fs::create_symlink(first.path() / "data" / "date.itm", second.path() / "data" / "date.itm");
    const std::string shown = fs::canonical(first.path() / "data" / "date.itm").string();
    const QString inUse = QStringLiteral("este deschisa de alt exemplar al programului");
    {
        app::Program running(first.file("data/date.itm"));
        try {
            app::Program(second.file("data/date.itm"));
            ADD_FAILURE() << "a second copy started";
        } catch (const db::DatabaseInUse& e) {
            EXPECT_NE(std::string(e.what()).find("Baza de date " + shown + " " + inUse.toStdString()),
                      std::string::npos)
                << e.what();
        }
        // Another process, through the link: refused with the message, exit status 1.
        const Outcome o = runProgram(second.path().string());
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(o.errors.contains(QString::fromStdString(shown)) && o.errors.contains(inUse))
            << o.errors.toStdString();
        // The first copy goes on working.
        running.dm().qryFirme.append();
        running.dm().qryFirme.fieldByName("cui").setAsString("12345674");
        running.dm().qryFirme.post();
        EXPECT_EQ(running.dm().qryFirme.recordCount(), 1);
    }

    // A copy killed while it runs: the next one starts.
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(first.path().string()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ITMDECL_PROGRAM), {});
    ASSERT_TRUE(p.waitForStarted(5000));
    bool held = false;
    for (int i = 0; i < 100 && !held; ++i) {
        // Our probe may have held the lock at the very moment the copy took it: start it again.
        if (p.state() != QProcess::Running) {
            p.start(QStringLiteral(ITMDECL_PROGRAM), {});
            ASSERT_TRUE(p.waitForStarted(5000));
        }
        try {
            db::DatabaseLock probe(first.file("data/date.itm"));
        } catch (const db::DatabaseInUse&) {
            held = true;
        }
        if (!held) QThread::msleep(50);
    }
    EXPECT_TRUE(held) << "the running copy holds the database";
    p.kill();
    p.waitForFinished(5000);
    db::DatabaseLock after(first.file("data/date.itm"));
    EXPECT_TRUE(after.held());
}

TEST(Startup, ProgramObjectsThrowWithoutTheDatabase) {
    testsupport::TempDir d;
    EXPECT_THROW(app::Program(d.file("data/date.itm")), db::DatabaseError);
}

}  // namespace
}  // namespace apptest
