// Start-up: what stops the program before its window shows, and the exit status.
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>

#include "AppFixture.h"
#include "framework/db/Connection.h"
#include "framework/db/Errors.h"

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

TEST(Startup, ProgramObjectsThrowWithoutTheDatabase) {
    testsupport::TempDir d;
    EXPECT_THROW(app::Program(d.file("data/date.itm")), db::DatabaseError);
}

}  // namespace
}  // namespace apptest
