// TKorvelRedirect on POSIX: pipes, posix_spawnp, a reader thread woken through a self-pipe, and a
// reaper thread per child so that no zombie is left behind.
#include "Korvelredirect.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <exception>
#include <future>
#include <system_error>

extern char** environ;

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

void WriteToStderr(const std::string& text) {
    std::string line = text;
    if (line.empty() || line.back() != '\n') line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void SignalStop(int wakeWrite) {
    if (wakeWrite < 0) return;
    const char wake = 1;
    while (write(wakeWrite, &wake, 1) < 0 && errno == EINTR) {
    }
}

// A pipe whose both ends are closed on exec: the child gets its ends only as 0, 1 and 2 through the
// spawn's file actions, and no other child started meanwhile inherits any of them.
bool CreatePipe(FileDescriptor& readEnd, FileDescriptor& writeEnd, int extraFlags) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | extraFlags) != 0) return false;
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return true;
}

// Moves a descriptor out of 0..2 (which the pipes get when our own standard handles are closed). Then
// placing the child's ends on 0, 1 and 2 never duplicates a descriptor onto its own number, which
// keeps close-on-exec set with older C libraries and would leave the child without that handle.
bool MoveAboveStandardHandles(FileDescriptor& fd) {
    if (fd.get() > STDERR_FILENO) return true;
    const int moved = fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0) return false;
    fd.reset(moved);
    return true;
}

bool SetNonBlocking(const FileDescriptor& fd) {
    const int flags = fcntl(fd.get(), F_GETFL);
    return flags >= 0 && fcntl(fd.get(), F_SETFL, flags | O_NONBLOCK) == 0;
}

// Writes all of `data` to the non-blocking `fd`, waiting for room in the pipe, until everything is
// written, the child's end of the pipe is gone, or `stop` turns readable; returns the bytes written.
// A write to a pipe whose reader has gone raises SIGPIPE in the writing thread, which would end the
// program, also when the write still placed part of the data: the signal is blocked around the
// writes, and a SIGPIPE they raised is taken off again before it is unblocked.
std::size_t WriteAll(int fd, int stop, const std::string& data) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t previousMask;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);
    sigset_t pending;
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;

    std::size_t written = 0;
    while (written < data.size()) {
        pollfd waitFor[2] = {{fd, POLLOUT, 0}, {stop, POLLIN, 0}};
        if (poll(waitFor, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (waitFor[1].revents != 0) break;  // stopping
        // POLLERR means the child's end is gone: the write reports EPIPE.
        const ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            break;
        }
        written += static_cast<std::size_t>(n);
    }

    if (!wasPending) {
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE) == 1) {
            const timespec noWait{};
            while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
            }
        }
    }
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    return written;
}

// Starts words[0] (searched in PATH when it has no slash) with the words as its arguments, the
// parent's environment and working directory, standard input from `input`, standard output and
// error to `output`. The child gets a process group of its own, so the keyboard signals of our
// terminal do not reach it (it runs as if in a console of its own), and starts with no blocked
// signals and SIGPIPE at its default. Returns 0 or the error number.
int SpawnChild(const std::vector<std::string>& words, int input, int output, pid_t& pid) {
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    int error = posix_spawn_file_actions_init(&actions);
    if (error != 0) return error;
    posix_spawnattr_t attributes;
    error = posix_spawnattr_init(&attributes);
    if (error != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return error;
    }

    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaultSignals;
    sigemptyset(&defaultSignals);
    sigaddset(&defaultSignals, SIGPIPE);
    if (error == 0) error = posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    if (error == 0) error = posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    if (error == 0) error = posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    if (error == 0)
        error = posix_spawnattr_setflags(
            &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (error == 0) error = posix_spawnattr_setpgroup(&attributes, 0);
    if (error == 0) error = posix_spawnattr_setsigmask(&attributes, &noSignals);
    if (error == 0) error = posix_spawnattr_setsigdefault(&attributes, &defaultSignals);
    if (error == 0) error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);

    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

// Body of the reaper: waits for the child whose id arrives through `started` (0: none was started)
// and then marks it gone. It runs detached, so neither StopProcess nor the destructor waits for a
// child that goes on running, and the child never stays a zombie once it ends.
void ReapChild(std::future<pid_t> started, std::shared_ptr<std::atomic<bool>> exited) {
    pid_t pid = 0;
    try {
        pid = started.get();
    } catch (const std::exception&) {
        pid = 0;
    }
    if (pid > 0) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    exited->store(true);
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    const std::string line(commandLine.c_str());
    const std::size_t n = line.size();
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < n && IsBlank(line[i]))
        ++i;
    if (i == n) return words;

    std::string word;
    bool quoted = false;
    for (; i < n && (quoted || !IsBlank(line[i])); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else
            word += line[i];
    }
    words.push_back(word);

    for (;;) {
        while (i < n && IsBlank(line[i]))
            ++i;
        if (i == n) break;
        word.clear();
        quoted = false;
        while (i < n && (quoted || !IsBlank(line[i]))) {
            if (line[i] == '\\') {
                std::size_t backslashes = 0;
                for (; i < n && line[i] == '\\'; ++i)
                    ++backslashes;
                if (i < n && line[i] == '"') {
                    word.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        word += '"';
                        ++i;
                    }
                } else {
                    word.append(backslashes, '\\');
                }
            } else if (line[i] == '"') {
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    word += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                word += line[i++];
            }
        }
        words.push_back(word);
    }
    return words;
}

// ReadFromStdout

ReadFromStdout::ReadFromStdout(int handle, int wakeRead, int wakeWrite, ReadEvent onReadFromPipe)
    : handle(handle), wakeRead(wakeRead), wakeWrite(wakeWrite), onReadFromPipe(std::move(onReadFromPipe)) {}

ReadFromStdout::~ReadFromStdout() {
    if (thread.joinable()) {
        Terminate();
        thread.join();
    }
}

void ReadFromStdout::Resume() {
    // The thread waits at the gate until `thread` is assigned, so that it may detach itself.
    std::lock_guard<std::mutex> lock(resumeGate);
    thread = std::thread([this] {
        { std::lock_guard<std::mutex> gate(resumeGate); }
        try {
            Execute();
        } catch (...) {
            // A handler that throws ends the reader, as any failure of the thread does.
            terminated.store(true);
        }
        if (freeOnTerminate) delete this;
    });
}

void ReadFromStdout::Terminate() {
    if (!terminated.exchange(true)) SignalStop(wakeWrite);
}

void ReadFromStdout::WaitFor() {
    if (thread.joinable()) thread.join();
}

void ReadFromStdout::FreeOnTerminate(std::unique_ptr<ReadFromStdout> self) {
    self->thread.detach();
    self->freeOnTerminate = true;
    self.release();
}

std::optional<std::string> ReadFromStdout::ChunkText(const char* data, std::size_t size) {
    std::string text(data, std::find(data, data + size, '\0'));
    if (text.empty()) return std::nullopt;
    if (text.back() == '\n') text.pop_back();
    return text;
}

void ReadFromStdout::Execute() {
    if (handle < 0) {
        Terminate();
        return;
    }
    // ChunkText looks only at the bytes of the read, so the buffer needs no clearing between reads.
    std::vector<char> buffer(BufferSize);
    while (!Terminated()) {
        pollfd waitFor[2] = {{handle, POLLIN, 0}, {wakeRead, POLLIN, 0}};
        if (poll(waitFor, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (Terminated() || waitFor[1].revents != 0) return;

        const ssize_t got = read(handle, buffer.data(), BufferSize - 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        const std::optional<std::string> text = ChunkText(buffer.data(), static_cast<std::size_t>(got));
        if (text && onReadFromPipe) onReadFromPipe(this, *text);
    }
}

// TKorvelRedirect

TKorvelRedirect::TKorvelRedirect(MessageFunction showMessage)
    : showMessage(showMessage ? std::move(showMessage) : MessageFunction(WriteToStderr)) {}

TKorvelRedirect::~TKorvelRedirect() {
    StopProcess();
}

bool TKorvelRedirect::StartProcess(const std::string& program, const std::string& arguments) {
    StopProcess();

    // Each failure closes what was opened before it, then tells the user.
    auto fail = [this](const char* message) {
        CloseHandles();
        showMessage(message);
        return false;
    };

    if (!CreatePipe(parentStdoutRead, childStdoutWrite, 0) || !CreatePipe(wakeRead, wakeWrite, O_NONBLOCK))
        return fail("Stdout pipe creation failed\n");
    if (!MoveAboveStandardHandles(parentStdoutRead) || !MoveAboveStandardHandles(childStdoutWrite) ||
        !MoveAboveStandardHandles(wakeRead) || !MoveAboveStandardHandles(wakeWrite))
        return fail("DuplicateHandle failed");

    if (!CreatePipe(childStdinRead, parentStdinWrite, 0)) return fail("Stdin pipe creation failed\n");
    // Our end only is non-blocking, so that a write to a full pipe can be ended by StopProcess.
    if (!MoveAboveStandardHandles(childStdinRead) || !MoveAboveStandardHandles(parentStdinWrite) ||
        !SetNonBlocking(parentStdinWrite))
        return fail("DuplicateHandle failed");

    if (!CreateChildProcess(program + " " + arguments)) return fail("Create process failed");
    // Only the child reads its input: once it is gone, writes fail instead of filling the pipe.
    childStdinRead.reset();
    // childStdoutWrite stays open while running, so the reader sees no end of output when the child
    // ends; it ends at StopProcess.

    running = true;
    try {
        reader = std::make_unique<ReadFromStdout>(parentStdoutRead.get(), wakeRead.get(), wakeWrite.get(),
                                                  OnReadFromPipe);
        reader->Resume();
    } catch (const std::exception&) {
        reader.reset();
        running = false;
        return fail("Create process failed");
    }
    return true;
}

bool TKorvelRedirect::CreateChildProcess(const std::string& commandLine) {
    processInfo = {};
    const std::vector<std::string> words = SplitCommandLine(commandLine);
    if (words.empty()) {
        showMessage("CreateProcess failed");
        return false;
    }

    // The reaper exists before the child does, so a started child always has one.
    auto exited = std::make_shared<std::atomic<bool>>(false);
    std::promise<pid_t> started;
    try {
        std::thread(ReapChild, started.get_future(), exited).detach();
    } catch (const std::system_error&) {
        showMessage("CreateProcess failed");
        return false;
    }

    pid_t pid = 0;
    const int error = SpawnChild(words, childStdinRead.get(), childStdoutWrite.get(), pid);
    started.set_value(error == 0 ? pid : 0);
    if (error != 0) {
        showMessage("CreateProcess failed");
        return false;
    }
    processInfo = {pid, exited};
    return true;
}

std::int32_t TKorvelRedirect::WriteToPipe(const std::string& text) {
    if (text.empty()) return 0;
    std::string line = text;
    if (line.back() != '\n') line += '\n';
    int input = -1;
    int stop = -1;
    {
        std::lock_guard<std::mutex> lock(inputMutex);
        if (!parentStdinWrite) return 0;
        input = parentStdinWrite.get();
        stop = wakeRead.get();
        ++writersInside;
    }
    const std::size_t written = WriteAll(input, stop, line);
    {
        std::lock_guard<std::mutex> lock(inputMutex);
        --writersInside;
    }
    inputIdle.notify_all();
    return static_cast<std::int32_t>(std::min<std::size_t>(written, INT32_MAX));
}

bool TKorvelRedirect::IsAlive() const {
    return processInfo.exited && !processInfo.exited->load();
}

void TKorvelRedirect::StopProcess() {
    if (!running.exchange(false)) return;
    SignalStop(wakeWrite.get());
    {
        // The wake ends a write blocked on a full pipe; the descriptor stays open until it has.
        std::unique_lock<std::mutex> lock(inputMutex);
        inputIdle.wait(lock, [this] { return writersInside == 0; });
        parentStdinWrite.reset();
    }
    if (reader) {
        reader->Terminate();
        if (reader->IsCurrentThread())
            ReadFromStdout::FreeOnTerminate(std::move(reader));
        else
            reader.reset();  // joins: no event after this point
    }
    CloseHandles();
}

void TKorvelRedirect::CloseHandles() {
    childStdinRead.reset();
    {
        std::lock_guard<std::mutex> lock(inputMutex);
        parentStdinWrite.reset();
    }
    childStdoutWrite.reset();
    parentStdoutRead.reset();
    wakeRead.reset();
    wakeWrite.reset();
}
