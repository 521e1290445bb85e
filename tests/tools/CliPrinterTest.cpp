// itmdecl-cli print --printer against a real CUPS server that the test starts itself, with its
// configuration, spool and logs in a temporary folder and one queue that writes every job to a
// file: the job arrives, on A4, with the words where `print --pdf` puts them. A queue that does
// not exist and a print server that does not answer end with a message and exit status 2.
// Where the machine cannot start a CUPS server those cases are skipped, with the reason.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "../print/PrintFixture.h"
#include "PdfText.h"
#include "RunCli.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using ProgramRun = testsupport::CliRun;

// A program run with extra environment variables, ended when it has not finished within `limit`.
ProgramRun runWithin(std::vector<std::string> words, const std::vector<std::string>& env, const std::string& cwd,
                     std::chrono::milliseconds limit) {
    return testsupport::runProgramWithin(std::move(words), env, cwd, {}, limit);
}

// A port of 127.0.0.1 that nothing listens on (free when asked).
int freePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
}

bool accepts(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// A socket that takes connections (the system completes them) and never says a word.
class SilentServer {
  public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 8);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer() { close(fd_); }
    int port() const { return port_; }

  private:
    int fd_;
    int port_;
};

// A PPD whose only filter passes the document through unchanged: the queue's file receives
// exactly what the program sent. (CUPS does not let a queue without a PPD write to a file.)
constexpr const char* kPassThroughPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ITMTEST.PPD"
*Manufacturer: "itmdecl"
*Product: "(itmdecl test queue)"
*ModelName: "itmdecl test queue"
*ShortNickName: "itmdecl test queue"
*NickName: "itmdecl test queue"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter: "application/pdf 0 gziptoany"
*cupsFilter: "application/postscript 0 gziptoany"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea Letter/Letter: "0 0 612 792"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
)ppd";

// The test's own CUPS scheduler: everything in a temporary folder, listening on a free port of
// 127.0.0.1 only, sharing nothing, with the queue "itmtest" that writes each job to jobFile.
class CupsServer {
  public:
    CupsServer() {
        fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);  // the filters run as lp
        const std::string cupsd = findProgram("cupsd");
        if (cupsd.empty() || findProgram("lpadmin").empty() || findProgram("lpstat").empty()) {
            problem_ = "cupsd, lpadmin or lpstat is not installed (packages cups-daemon, cups-client)";
            return;
        }
        port_ = freePort();
        for (const char* d : {"etc", "spool", "spool/tmp", "log", "state", "cache"})
            fs::create_directories(dir_.path() / d);
        std::ofstream(dir_.file("cupsd.conf")) << "Listen 127.0.0.1:" << port_ << "\n"
                                               << "Browsing No\nDefaultShared No\nWebInterface No\n"
                                               << "LogLevel info\nDefaultAuthType None\n"
                                               << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                               << "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                               << "  </Limit>\n</Policy>\n";
        std::ofstream(dir_.file("cups-files.conf"))
            << "ServerRoot " << dir_.file("etc") << "\nRequestRoot " << dir_.file("spool") << "\nTempDir "
            << dir_.file("spool/tmp") << "\nStateDir " << dir_.file("state") << "\nCacheDir " << dir_.file("cache")
            << "\nErrorLog " << dir_.file("log/error_log") << "\nAccessLog " << dir_.file("log/access_log")
            << "\nPageLog " << dir_.file("log/page_log") << "\nPrintcap " << dir_.file("state/printcap")
            << "\nFileDevice Yes\n";
        std::ofstream(dir_.file("itmtest.ppd")) << kPassThroughPpd;

        std::vector<std::string> words{cupsd, "-f", "-c", dir_.file("cupsd.conf"), "-s", dir_.file("cups-files.conf")};
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = dir_.file("log/cupsd.out");
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid_ = 0;
            problem_ = "cupsd could not be started";
            return;
        }
        // Ready when it takes connections; a scheduler that gave up says why in its logs.
        const auto deadline = Clock::now() + 10s;
        while (!accepts(port_)) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                problem_ = "cupsd stopped: " + testsupport::readWholeFile(log) +
                           testsupport::readWholeFile(dir_.file("log/error_log"));
                return;
            }
            if (Clock::now() > deadline) {
                problem_ = "cupsd did not listen within 10 s";
                return;
            }
            std::this_thread::sleep_for(20ms);
        }
        const ProgramRun added = runWithin({"lpadmin", "-h", address(), "-p", "itmtest", "-E", "-v", "file:" + jobFile(),
                                     "-P", dir_.file("itmtest.ppd")},
                                    {}, {}, 10s);
        if (added.status != 0) problem_ = "lpadmin could not add the queue: " + added.err;
    }
    ~CupsServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            const auto deadline = Clock::now() + 5s;
            while (waitpid(pid_, &status, WNOHANG) == 0) {
                if (Clock::now() > deadline) {
                    kill(pid_, SIGKILL);
                    waitpid(pid_, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(10ms);
            }
        }
    }
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // Empty when the server runs with its queue; otherwise why not.
    const std::string& problem() const { return problem_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string jobFile() const { return dir_.file("job.prn"); }

    // The queue's jobs in a state ("completed", "not-completed", "all"), one line each.
    std::string jobs(const char* which) const {
        return runWithin({"lpstat", "-h", address(), "-W", which, "-o", "itmtest"}, {}, {}, 10s).out;
    }
    int completedJobs() const {
        const std::string list = jobs("completed");
        return int(std::count(list.begin(), list.end(), '\n'));
    }
    // Waits until more than `before` jobs are completed; false when they are not within `limit`.
    bool waitForJob(int before, std::chrono::milliseconds limit) const {
        const auto deadline = Clock::now() + limit;
        while (completedJobs() <= before) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

  private:
    static std::string findProgram(const std::string& name) {
        for (const char* d : {"/usr/sbin", "/usr/bin", "/sbin", "/bin", "/usr/local/sbin", "/usr/local/bin"})
            if (access((std::string(d) + "/" + name).c_str(), X_OK) == 0) return std::string(d) + "/" + name;
        return {};
    }
    testsupport::TempDir dir_;
    int port_ = 0;
    pid_t pid_ = 0;
    std::string problem_;
};

class CliPrinter : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server = new CupsServer; }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    static CupsServer* server;

    testsupport::DeclarationDb database;
    std::string cwd = fs::path(database.path).parent_path().parent_path().string();
    void SetUp() override {
        testsupport::Firma f{{"cui", "18547290"}, {"faliment", "1"},    {"prefix", "1"},      {"sufix", "1"},
                             {"denumire", "ȚESĂTORIA ÎMPĂRATULUI"},    {"codjudet", "12"},   {"lcodjudet", "40"},
                             {"sector", "3"},       {"lzi", "5"},       {"lln", "3"},          {"lan", "2005"}};
        for (int y = 2000; y <= 2005; ++y)
            f["c25" + std::to_string(y)] = std::to_string(1000 * (y - 1999));
        testsupport::insertFirma(database, f);
    }
    ProgramRun cli(const std::vector<std::string>& args, const std::string& cupsServer) const {
        std::vector<std::string> words{ITMDECL_CLI_EXE};
        words.insert(words.end(), args.begin(), args.end());
        return runWithin(words, {"CUPS_SERVER=" + cupsServer}, cwd, 60s);
    }
    std::string file(const std::string& name) const { return (fs::path(cwd) / name).string(); }
};
CupsServer* CliPrinter::server = nullptr;

TEST_F(CliPrinter, TheJobArrivesOnA4WithEveryWordWherePrintPdfPutsIt) {
    if (!server->problem().empty()) GTEST_SKIP() << "no CUPS server could be started: " << server->problem();
    const int before = server->completedJobs();
    const ProgramRun sent = cli({"print", "18547290", "--printer", "itmtest"}, server->address());
    ASSERT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(sent.out, "Declaratia 18547290 a fost trimisa la imprimanta itmtest.\n");
    ASSERT_TRUE(server->waitForJob(before, 10s)) << server->jobs("all");

    // What the queue received: a PDF as Qt sends it to CUPS; PostScript is turned into one.
    std::string job = server->jobFile();
    const std::string head = testsupport::readWholeFile(job).substr(0, 4);
    if (head == "%!PS") {
        const ProgramRun converted = runWithin({"ps2pdf", job, file("job.pdf")}, {}, {}, 30s);
        ASSERT_EQ(converted.status, 0) << "ps2pdf (ghostscript): " << converted.err;
        job = file("job.pdf");
    } else {
        ASSERT_EQ(head, "%PDF");
    }
    const QString info = testsupport::runTool("pdfinfo", {QString::fromStdString(job)}).simplified();
    EXPECT_TRUE(info.contains("Pages: 1 ")) << info.toStdString();
    EXPECT_TRUE(info.contains("(A4)")) << info.toStdString();

    ASSERT_EQ(cli({"print", "18547290", "--pdf", "d.pdf"}, server->address()).status, 0);
    const auto printed = testsupport::pdfWords(QString::fromStdString(job));
    const auto pdf = testsupport::pdfWords(QString::fromStdString(file("d.pdf")));
    ASSERT_GT(pdf.size(), 100u);
    ASSERT_EQ(printed.size(), pdf.size());
    for (std::size_t i = 0; i < pdf.size(); ++i) {
        const std::string word = pdf[i].text.toStdString();
        EXPECT_EQ(printed[i].text, pdf[i].text) << i;
        EXPECT_NEAR(printed[i].xMin, pdf[i].xMin, 0.3) << word;
        EXPECT_NEAR(printed[i].yMin, pdf[i].yMin, 0.3) << word;
        EXPECT_NEAR(printed[i].xMax, pdf[i].xMax, 0.3) << word;
        EXPECT_NEAR(printed[i].yMax, pdf[i].yMax, 0.3) << word;
    }
}

TEST_F(CliPrinter, AQueueThatDoesNotExistIsNamedWithTheQueuesThereAre) {
    if (!server->problem().empty()) GTEST_SKIP() << "no CUPS server could be started: " << server->problem();
    const std::string jobs = server->jobs("all");
    const ProgramRun r = cli({"print", "18547290", "--printer", "lipsa"}, server->address());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Imprimanta lipsa nu exista pe serverul de tiparire " + server->address() +
                         ". Imprimante disponibile: itmtest.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(server->jobs("all"), jobs);  // nothing sent
}

// Nothing listening, and a server that takes the connection and never answers: the message
// comes within the lookup's time limit (the run is ended after a minute, failing, if not).
TEST_F(CliPrinter, APrintServerThatDoesNotAnswerIsReportedAndNothingHangs) {
    const SilentServer silent;
    for (const int port : {freePort(), silent.port()}) {
        const std::string address = "127.0.0.1:" + std::to_string(port);
        const ProgramRun r = cli({"print", "18547290", "--printer", "itmtest"}, address);
        EXPECT_EQ(r.status, 2) << address << " " << r.err;
        EXPECT_EQ(r.err, "Serverul de tiparire " + address +
                             " nu raspunde; declaratia nu a fost trimisa la imprimanta itmtest.\n");
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
