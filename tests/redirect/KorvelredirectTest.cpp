// Tests of TKorvelRedirect with real children (cat, sh, sleep): input, output chunks, stopping,
// failed starts, descriptors and reaping.
#include "Korvelredirect.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// Both EventLog's waits and WaitUntil use this bound, so a failing test waits at most this long
// instead of hanging.
constexpr auto Patience = 10s;  // generous bound for anything that should happen at once

// Collects the chunks raised on the reader thread.
class EventLog {
  public:
    // The returned closure captures this, so the EventLog must outlive the redirect's use of it.
    // first runs only when no chunk has been stored yet. It runs outside the lock, so a callback
    // that calls back into the redirect or blocks does not hold the log's mutex.
    ReadEvent Handler(std::function<void()> first = {}) {
        return [this, first](void* sender, const std::string& text) {
            bool isFirst = false;
            {
                std::lock_guard<std::mutex> lock(mutex);
                isFirst = chunks.empty();
            }
            if (first && isFirst) first();
            std::lock_guard<std::mutex> lock(mutex);
            chunks.push_back(text);
            senders.push_back(sender);
            // Waking the waiters makes WaitFor re-check its predicate against the new chunk.
            changed.notify_all();
        };
    }
    // Waits until `done` holds for the chunks so far; false after the timeout.
    bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& done) {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate is called under the lock; wait_for returns its last value, which is false
        // only when Patience runs out first.
        return changed.wait_for(lock, Patience, [&] { return done(chunks); });
    }
    bool WaitForCount(std::size_t count) {
        return WaitFor([count](const auto& all) { return all.size() >= count; });
    }
    // Copies are returned under the lock so the caller can inspect them while the reader thread
    // may still add chunks.
    std::vector<std::string> Chunks() {
        std::lock_guard<std::mutex> lock(mutex);
        return chunks;
    }
    std::vector<void*> Senders() {
        std::lock_guard<std::mutex> lock(mutex);
        return senders;
    }

  private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> chunks;
    std::vector<void*> senders;
};

// Counts the entries of /proc/self/fd. The iterator's own open directory is included in every
// call, so counts taken before and after can still be compared.
int OpenDescriptorCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

template <typename Predicate>
bool WaitUntil(Predicate done) {
    // Polls every 5 ms and gives up once the deadline has passed; done is not checked again after
    // that.
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// True when `pid` is no longer a child of ours, neither running nor waiting to be reaped. Looks
// without reaping, so the component's own reaping is what is checked.
bool Reaped(pid_t pid) {
    siginfo_t info{};
    errno = 0;
    // WNOWAIT leaves a waitable child untouched, so this check does no reaping itself. A running
    // or unreaped child makes waitid return 0, which gives false; only ECHILD, no such child,
    // gives true.
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Read in binary so NUL and carriage-return bytes come back as written.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class KorvelRedirectTest : public ::testing::Test {
  protected:
    // Every test logs chunks into log unless it installs its own handler before starting.
    void SetUp() override { redirect.OnReadFromPipe = log.Handler(); }

    // Stops the child and waits until it has ended and been reaped.
    void StopAndReap() {
        // The id is read before StopProcess so the reap check uses the child's id whatever
        // ProcessId reports afterwards.
        const pid_t pid = redirect.ProcessId();
        redirect.StopProcess();
        EXPECT_TRUE(WaitUntil([&] { return !redirect.IsAlive(); }));
        EXPECT_TRUE(Reaped(pid));
    }

    std::vector<std::string> messages;
    EventLog log;
    // redirect is declared last, so it is built after, and destroyed before, the messages and log
    // its callbacks use. messages collects every text passed to the constructor's callback.
    TKorvelRedirect redirect{[this](const std::string& text) { messages.push_back(text); }};
};

TEST_F(KorvelRedirectTest, WriteToPipeWritesTheLineWithOneLineFeed) {
    struct Case {
        const char* name;
        std::string text;
        std::int32_t count;
        std::string received;
    };
    // count is the byte total returned, line feed included. "abc" sends 4 bytes, "abc\n" is not
    // given a second feed, empty text sends nothing and returns 0, \r is kept before the added
    // feed, and a NUL inside the text does not end it.
    const Case cases[] = {
        {"line feed added", "abc", 4, "abc\n"},
        {"line feed present", "abc\n", 4, "abc\n"},
        {"empty text", "", 0, ""},
        {"carriage return kept", "abc\r", 5, "abc\r\n"},
        {"bytes after a NUL", std::string("a\0b", 3), 4, std::string("a\0b\n", 4)},
    };
    const std::string path = ::testing::TempDir() + "redirect-input-" + std::to_string(getpid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script refers to $0, which is the next word, the path; cat copies its input into
        // that file, so the file shows exactly the bytes written.
        ASSERT_TRUE(redirect.StartProcess("sh", R"(-c "cat > $0" )" + path));
        EXPECT_EQ(redirect.WriteToPipe(c.text), c.count);
        StopAndReap();  // cat sees the end of its input and ends
        EXPECT_EQ(ReadFile(path), c.received);
    }
    std::filesystem::remove(path);
    EXPECT_TRUE(messages.empty());
}

TEST_F(KorvelRedirectTest, ChildOutputArrivesWithOneLineFeedRemoved) {
    struct Case {
        const char* name;
        const char* format;  // printf format run by the child, one write
        std::string text;
    };
    // Only the final line feed of a read is dropped: \r stays, and in a\nb\n\n the first two feeds
    // stay.
    const Case cases[] = {
        {"line feed removed", R"(abc\n)", "abc"},
        {"carriage return kept", R"(abc\r\n)", "abc\r"},
        {"only the last line feed removed", R"(a\nb\n\n)", "a\nb\n"},
        {"no line feed", "abc", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh log for each case keeps its chunks apart; it is installed before the start so
        // the child's single write is caught.
        EventLog output;
        redirect.OnReadFromPipe = output.Handler();
        ASSERT_TRUE(redirect.StartProcess("sh", std::string("-c \"printf '") + c.format + "'\""));
        // Waiting for the chunk before stopping matters because stopping ends the reading.
        ASSERT_TRUE(output.WaitForCount(1));
        StopAndReap();
        EXPECT_EQ(output.Chunks(), std::vector<std::string>{c.text});
    }
}

TEST_F(KorvelRedirectTest, AShortChunkAfterALongOneCarriesNothingOfIt) {
    // The child waits for a line between its two writes, so they arrive as two reads.
    ASSERT_TRUE(redirect.StartProcess("sh", R"(-c "printf 'abcdefgh\n'; read x; printf 'xy'")"));
    ASSERT_TRUE(log.WaitForCount(1));
    // The write sends go followed by a line feed, which ends the child's read and releases its
    // second printf.
    redirect.WriteToPipe("go");
    ASSERT_TRUE(log.WaitForCount(2));
    StopAndReap();
    EXPECT_EQ(log.Chunks(), (std::vector<std::string>{"abcdefgh", "xy"}));
}

TEST_F(KorvelRedirectTest, LinesWrittenComeBackFromCat) {
    ASSERT_TRUE(redirect.StartProcess("cat", ""));
    EXPECT_TRUE(redirect.IsRunning());
    EXPECT_TRUE(redirect.IsAlive());
    EXPECT_EQ(redirect.WriteToPipe("abc"), 4);
    ASSERT_TRUE(log.WaitForCount(1));
    // de\r plus the added feed is 4 bytes; cat echoes de\r\n and only the \n is removed from the
    // chunk.
    EXPECT_EQ(redirect.WriteToPipe("de\r"), 4);
    ASSERT_TRUE(log.WaitForCount(2));
    StopAndReap();
    EXPECT_EQ(log.Chunks(), (std::vector<std::string>{"abc", "de\r"}));
    EXPECT_NE(log.Senders()[0], nullptr);
    EXPECT_FALSE(redirect.IsRunning());
}

TEST_F(KorvelRedirectTest, ChildGetsTheWordsOfTheCommandLine) {
    // The arguments are split as SplitCommandLine splits them. zero becomes $0, "a b" stays one
    // word, c\"d gives c"d, e\\f keeps both backslashes because no quote follows them, and ""
    // gives an empty word, printed as [].
    ASSERT_TRUE(redirect.StartProcess("sh", R"(-c "printf '[%s]' \"$@\"" zero "a b" c\"d e\\f "")"));
    ASSERT_TRUE(log.WaitForCount(1));
    StopAndReap();
    EXPECT_EQ(log.Chunks(), std::vector<std::string>{R"([a b][c"d][e\\f][])"});
}

// With no child, both stops must do nothing, the write must return 0, and no descriptor or message
// may appear.
TEST_F(KorvelRedirectTest, StopProcessWithoutChildDoesNothing) {
    EXPECT_FALSE(redirect.IsAlive());
    EXPECT_EQ(redirect.ProcessId(), 0);
    const int before = OpenDescriptorCount();
    redirect.StopProcess();
    redirect.StopProcess();
    EXPECT_FALSE(redirect.IsRunning());
    EXPECT_FALSE(redirect.IsAlive());
    EXPECT_EQ(redirect.WriteToPipe("abc"), 0);
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_TRUE(messages.empty());
}

TEST_F(KorvelRedirectTest, OneMegabyteArrivesWholeInBoundedChunks) {
    constexpr std::size_t Size = 1 << 20;
    const std::string pattern = "abcdefghijklmno";
    ASSERT_TRUE(redirect.StartProcess(
        "sh", "-c \"yes " + pattern + " | tr -d '\\n' | head -c " + std::to_string(Size) + "\""));
    auto total = [](const std::vector<std::string>& chunks) {
        std::size_t sum = 0;
        for (const std::string& chunk : chunks)
            sum += chunk.size();
        return sum;
    };
    ASSERT_TRUE(log.WaitFor([&](const auto& chunks) { return total(chunks) >= Size; }));
    StopAndReap();

    std::string received;
    for (const std::string& chunk : log.Chunks()) {
        // Every chunk must be at most BufferSize - 1 bytes long.
        EXPECT_LE(chunk.size(), ReadFromStdout::BufferSize - 1);
        received += chunk;
    }
    std::string expected;
    // 1048576 bytes take 69905 whole 15-byte patterns (1048575 bytes) plus one byte, so the resize
    // leaves a final lone a.
    while (expected.size() < Size)
        expected += pattern;
    expected.resize(Size);
    EXPECT_TRUE(received == expected) << "received " << received.size() << " bytes";
}

// The handler only increments a volatile sig_atomic_t, which is what a signal handler may touch.
volatile sig_atomic_t pipeSignals = 0;
void CountPipeSignal(int) {
    pipeSignals = pipeSignals + 1;
}

TEST_F(KorvelRedirectTest, ChildThatEndsAtOnceIsReaped) {
    const int before = OpenDescriptorCount();
    // true exits at once; the component is expected to reap it by itself while it still counts as
    // running.
    ASSERT_TRUE(redirect.StartProcess("true", ""));
    const pid_t pid = redirect.ProcessId();
    EXPECT_GT(pid, 0);
    EXPECT_TRUE(WaitUntil([&] { return !redirect.IsAlive(); }));
    EXPECT_TRUE(Reaped(pid));
    EXPECT_TRUE(redirect.IsRunning());  // still connected until stopped

    // Its input is gone: the write fails quietly, whatever the program does with SIGPIPE.
    struct sigaction counting {};
    counting.sa_handler = CountPipeSignal;
    struct sigaction previous {};
    // Both a delivered and a pending SIGPIPE are checked, so a signal that is merely blocked and
    // left pending would still fail the test.
    ASSERT_EQ(sigaction(SIGPIPE, &counting, &previous), 0);
    pipeSignals = 0;
    EXPECT_EQ(redirect.WriteToPipe("abc"), 0);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
    sigaction(SIGPIPE, &previous, nullptr);
    EXPECT_EQ(pipeSignals, 0);

    // Only the stop disconnects the child and gives back the descriptors.
    redirect.StopProcess();
    EXPECT_FALSE(redirect.IsRunning());
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_TRUE(messages.empty());
}

TEST_F(KorvelRedirectTest, StopEndsABlockedReadWithoutEndingTheChild) {
    const int before = OpenDescriptorCount();
    ASSERT_TRUE(redirect.StartProcess("sleep", "30"));
    const pid_t pid = redirect.ProcessId();
    // The guard kills sleep if an ASSERT ends the test early. alive is cleared after the
    // deliberate kill so the destructor does not signal an id that may belong to another process
    // after reaping.
    struct KillAtEnd {
        pid_t pid;
        bool alive = true;
        ~KillAtEnd() {
            if (alive) kill(pid, SIGKILL);
        }
    } guard{pid};

    const auto start = std::chrono::steady_clock::now();
    redirect.StopProcess();
    // sleep writes nothing, so the reader is blocked in its read; the stop must end that read
    // within 2 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_FALSE(redirect.IsRunning());
    EXPECT_EQ(OpenDescriptorCount(), before);

    EXPECT_TRUE(redirect.IsAlive());  // not terminated by the stop
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    guard.alive = false;
    // After the stop, the component must still reap the child once it is killed.
    EXPECT_TRUE(WaitUntil([&] { return !redirect.IsAlive(); }));
    EXPECT_TRUE(Reaped(pid));
    EXPECT_TRUE(log.Chunks().empty());
}

// Counts the SIGPIPE signals delivered to the process while it lives; restores the previous
// disposition at the end.
class PipeSignalCounter {
  public:
    // Installs the counting handler for the scope of one test and resets the counter; the
    // destructor puts the saved handler back.
    PipeSignalCounter() {
        struct sigaction counting {};
        counting.sa_handler = CountPipeSignal;
        sigaction(SIGPIPE, &counting, &previous);
        pipeSignals = 0;
    }
    ~PipeSignalCounter() { sigaction(SIGPIPE, &previous, nullptr); }
    int Count() const { return pipeSignals; }

  private:
    struct sigaction previous {};
};

TEST_F(KorvelRedirectTest, StopFromAnotherThreadEndsABlockedWrite) {
    PipeSignalCounter signals;
    const int before = OpenDescriptorCount();
    ASSERT_TRUE(redirect.StartProcess("sleep", "5"));  // never reads its input
    const pid_t pid = redirect.ProcessId();
    struct KillAtEnd {
        pid_t pid;
        ~KillAtEnd() { kill(pid, SIGKILL); }
    } guard{pid};

    // Far more than a pipe holds: the write blocks until the stop.
    const std::string text(1 << 20, 'x');
    std::promise<std::int32_t> result;
    std::future<std::int32_t> written = result.get_future();
    // The write runs on its own thread because it blocks once the pipe is full; the promise
    // carries its return value back.
    std::thread writer([&] { result.set_value(redirect.WriteToPipe(text)); });
    std::this_thread::sleep_for(100ms);
    ASSERT_EQ(written.wait_for(0s), std::future_status::timeout) << "the write did not block";

    redirect.StopProcess();
    const bool ended = written.wait_for(2s) == std::future_status::ready;

    // Descriptors freed by the stop get reused; none of them may receive a byte of the text.
    std::vector<std::string> reusedPaths;
    std::vector<int> reused;
    // Six files are opened right after the stop so freed descriptor numbers get reused. A write
    // that kept using its old numbers would put x bytes into these files.
    for (int i = 0; i < 6; ++i) {
        reusedPaths.push_back(::testing::TempDir() + "redirect-reuse-" + std::to_string(getpid()) + "-" +
                              std::to_string(i));
        reused.push_back(open(reusedPaths.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    }
    // Killing the child ends any write still blocked, so the join cannot hang even when the stop
    // failed to end it.
    kill(pid, SIGKILL);  // the child's end of the input goes away as well
    writer.join();
    EXPECT_TRUE(WaitUntil([&] { return !redirect.IsAlive(); }));
    for (std::size_t i = 0; i < reused.size(); ++i) {
        close(reused[i]);
        EXPECT_EQ(std::filesystem::file_size(reusedPaths[i]), 0u) << "descriptor " << reused[i];
        std::filesystem::remove(reusedPaths[i]);
    }

    EXPECT_TRUE(ended) << "the write went on after the stop";
    const std::int32_t count = written.get();
    // Some bytes filled the pipe before the write blocked, so the expected count is partial: above
    // 0 and below the text's size.
    EXPECT_GT(count, 0);
    EXPECT_LT(count, static_cast<std::int32_t>(text.size()));
    EXPECT_EQ(signals.Count(), 0);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_EQ(redirect.WriteToPipe("abc"), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(KorvelRedirectTest, ChildEndingDuringABlockedWriteEndsItQuietly) {
    PipeSignalCounter signals;
    ASSERT_TRUE(redirect.StartProcess("sleep", "0.2"));  // never reads, then its input goes away
    const std::string text(1 << 20, 'x');
    // The write blocks on this thread until sleep ends after 0.2 s; it must then return the
    // partial count with no SIGPIPE.
    const std::int32_t written = redirect.WriteToPipe(text);
    EXPECT_GT(written, 0);
    EXPECT_LT(written, static_cast<std::int32_t>(text.size()));
    EXPECT_EQ(signals.Count(), 0);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
    StopAndReap();
}

TEST_F(KorvelRedirectTest, FailedStartShowsItsMessagesAndLeavesNothingOpen) {
    struct Case {
        const char* name;
        std::string program;
        std::string arguments;
    };
    // The cases cover a name not found, a path not found, a file that is not executable, a
    // directory, an empty name and a command line of only blanks, which splits into no words.
    const Case cases[] = {
        {"missing program", "no-such-program-for-redirect", ""},
        {"missing path", "/no/such/dir/program", "a b"},
        {"not executable", "/dev/null", ""},
        {"directory", "/", ""},
        {"empty program", "", ""},
        {"blank command line", " \t", " "},
    };
    // The count is taken once before the loop, so any descriptor leaked by one case also fails
    // every later one.
    const int before = OpenDescriptorCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        EXPECT_FALSE(redirect.StartProcess(c.program, c.arguments));
        EXPECT_EQ(messages, (std::vector<std::string>{"CreateProcess failed", "Create process failed"}));
        EXPECT_FALSE(redirect.IsRunning());
        EXPECT_FALSE(redirect.IsAlive());
        EXPECT_EQ(redirect.ProcessId(), 0);
        EXPECT_EQ(redirect.WriteToPipe("abc"), 0);
        EXPECT_EQ(OpenDescriptorCount(), before);
    }
}

TEST_F(KorvelRedirectTest, DescriptorsAreClosedAfterARun) {
    const int before = OpenDescriptorCount();
    ASSERT_TRUE(redirect.StartProcess("cat", ""));
    // A running child holds open pipe descriptors, so the count rises while it runs.
    EXPECT_GT(OpenDescriptorCount(), before);
    redirect.WriteToPipe("abc");
    ASSERT_TRUE(log.WaitForCount(1));
    StopAndReap();
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST_F(KorvelRedirectTest, StartWhileRunningDisconnectsTheFirstChild) {
    const int before = OpenDescriptorCount();
    ASSERT_TRUE(redirect.StartProcess("cat", ""));
    const pid_t first = redirect.ProcessId();
    ASSERT_TRUE(redirect.StartProcess("cat", ""));
    // Starting again closes the first cat's input; it reads end of input and exits, and the
    // component is expected to reap it.
    EXPECT_TRUE(WaitUntil([&] { return Reaped(first); }));  // its input was closed, so it ended
    redirect.WriteToPipe("second");
    ASSERT_TRUE(log.WaitForCount(1));
    StopAndReap();
    // Only the second cat received input, so it is the only source of chunks.
    EXPECT_EQ(log.Chunks(), std::vector<std::string>{"second"});
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST_F(KorvelRedirectTest, StopFromInsideTheHandler) {
    const int before = OpenDescriptorCount();
    EventLog output;
    // The first-chunk callback calls StopProcess from the reader thread itself. The test expects
    // the handler still to store that chunk and the stop to complete: not running and descriptors
    // freed.
    redirect.OnReadFromPipe = output.Handler([this] { redirect.StopProcess(); });
    ASSERT_TRUE(redirect.StartProcess("cat", ""));
    const pid_t pid = redirect.ProcessId();
    redirect.WriteToPipe("abc");
    ASSERT_TRUE(output.WaitForCount(1));
    EXPECT_FALSE(redirect.IsRunning());
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_TRUE(WaitUntil([&] { return !redirect.IsAlive(); }));
    EXPECT_TRUE(Reaped(pid));
    EXPECT_EQ(output.Chunks(), std::vector<std::string>{"abc"});
}

TEST_F(KorvelRedirectTest, WorksWhenOurStandardHandlesAreClosed) {
    // With 0, 1 and 2 free, the pipes take them; the child's ends must still land right.
    int saved[3];
    for (int fd = 0; fd < 3; ++fd)
        saved[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 3);  // -1 when closed already
    for (int fd = 0; fd < 3; ++fd)
        close(fd);
    const bool started = redirect.StartProcess("cat", "");
    // Every result is kept in a variable, and checked only after the standard handles are
    // restored, so test output works again and no ASSERT leaves them closed.
    const std::int32_t written = started ? redirect.WriteToPipe("abc") : 0;
    const bool arrived = started && log.WaitForCount(1);
    if (started) redirect.StopProcess();
    for (int fd = 0; fd < 3; ++fd) {
        if (saved[fd] < 0) continue;
        dup2(saved[fd], fd);
        close(saved[fd]);
    }
    ASSERT_TRUE(started);
    EXPECT_TRUE(WaitUntil([&] { return !redirect.IsAlive(); }));
    EXPECT_EQ(written, 4);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(log.Chunks(), std::vector<std::string>{"abc"});
}

TEST(ReadFromStdoutChunk, TextOfOneRead) {
    struct Case {
        const char* name;
        std::string read;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"line feed removed", "abc\n", "abc"},
        {"carriage return kept", "abc\r\n", "abc\r"},
        {"one line feed removed", "abc\n\n", "abc\n"},
        {"no line feed", "abc", "abc"},
        {"several lines", "a\nb\n", "a\nb"},
        {"cut at the first NUL", std::string("ab\0cd\n", 6), "ab"},
        {"lone line feed", "\n", ""},
        {"empty read skipped", "", std::nullopt},
        {"NUL first skipped", std::string("\0abc\n", 5), std::nullopt},
    };
    for (const Case& c : cases) {
        // A read is cut at its first NUL before one trailing line feed is removed, so ab\0cd\n
        // gives ab. A read that is empty after the cut is skipped (nullopt), while a lone \n gives
        // an empty but present text.
        EXPECT_EQ(ReadFromStdout::ChunkText(c.read.data(), c.read.size()), c.text) << c.name;
    }
}

TEST(SplitCommandLine, WordsAsAWindowsProgramSeesThem) {
    using Words = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string line;
        Words words;
    };
    const Case cases[] = {
        {"plain words", "prog a b", {"prog", "a", "b"}},
        {"blanks and tabs", "  prog \t a  b\t", {"prog", "a", "b"}},
        {"quoted word", R"(prog "a b" c)", {"prog", "a b", "c"}},
        {"quotes inside a word", R"(prog a"b c"d)", {"prog", "ab cd"}},
        {"empty quoted word", R"(prog "" x)", {"prog", "", "x"}},
        {"unclosed quote", R"(prog "a b)", {"prog", "a b"}},
        {"two quotes inside quotes", R"(prog "a""b c")", {"prog", R"(a"b c)"}},
        {"backslashes alone", R"(prog a\\b c\)", {"prog", R"(a\\b)", R"(c\)"}},
        {"escaped quote", R"(prog a\"b)", {"prog", R"(a"b)"}},
        {"backslash and escaped quote", R"(prog a\\\"b)", {"prog", R"(a\"b)"}},
        {"even backslashes before quote", R"(prog a\\"b c")", {"prog", R"(a\b c)"}},
        {"quoted program", R"("my prog" x)", {"my prog", "x"}},
        {"program backslashes plain", R"("C:\dir\"x y)", {R"(C:\dir\x)", "y"}},
        {"quote in the program word", R"(a\"b c)", {R"(a\b c)"}},
        {"empty", "", {}},
        {"blank", " \t ", {}},
        {"ends at NUL", std::string("prog a\0b", 8), {"prog", "a"}},
    };
    for (const Case& c : cases) {
        // Outside quotes, backslashes are literal unless a quote follows them. 2n backslashes
        // before a quote give n and the quote toggles quoting; 2n+1 give n and a literal quote; ""
        // inside quotes gives a literal quote. In the first word backslashes are always plain, so
        // "C:\dir\"x y gives C:\dir\x and y. Splitting ends at a NUL.
        EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.name;
    }
}

}  // namespace
