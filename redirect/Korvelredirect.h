// TKorvelRedirect: runs a console program as a hidden child with its standard input, output and
// error on pipes; lines are fed with WriteToPipe and the output comes back through OnReadFromPipe.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FileDescriptor.h"

// Handler of a chunk of the child's output. `sender` is the ReadFromStdout object that read it.
using ReadEvent = std::function<void(void* sender, const std::string& text)>;

// Shows a message to the user; the program plugs in its Dialogs, the default writes to stderr.
using MessageFunction = std::function<void(const std::string& text)>;

// Splits a command line into words the way a Windows program sees its command line:
// - blanks and tabs outside double quotes separate words; leading blanks are skipped;
// - the first word (the program) ends at a blank outside quotes; a double quote in it only opens or
//   closes a quoted part, and backslashes in it are plain characters;
// - in the other words a double quote opens or closes a quoted part (which can sit inside a word:
//   a"b c"d is the one word ab cd), and inside a quoted part two double quotes give one literal quote;
// - 2n backslashes followed by a double quote give n backslashes and the quote acts as above;
//   2n+1 backslashes followed by a double quote give n backslashes and a literal quote;
//   backslashes not followed by a double quote are plain characters;
// - "" outside a word is an empty word.
// The text ends at its first NUL byte, as a C string would. An empty or blank line gives no words.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// The reader thread: reads the child's output and raises the event once per chunk, on its own thread.
// It reads from `handle` and waits on `wakeRead` as well, so that Terminate ends a read in progress at
// once. It does not own any of the descriptors; the component closes them once the thread no longer
// uses them.
class ReadFromStdout {
  public:
    static constexpr std::size_t BufferSize = 32768;

    ReadFromStdout(int handle, int wakeRead, int wakeWrite, ReadEvent onReadFromPipe);
    ~ReadFromStdout();  // joins the thread; never called on the thread itself
    ReadFromStdout(const ReadFromStdout&) = delete;
    ReadFromStdout& operator=(const ReadFromStdout&) = delete;

    // Starts the thread (the object is created "suspended"). Throws std::system_error when the
    // system cannot create a thread.
    void Resume();
    // Asks the thread to end and wakes it if it is waiting for output. Safe from any thread.
    void Terminate();
    bool Terminated() const { return terminated.load(); }
    // Waits for the thread to end. Not on the thread itself.
    void WaitFor();
    bool IsCurrentThread() const { return thread.get_id() == std::this_thread::get_id(); }
    // Used when the thread itself stops the component from inside the event: the thread is detached
    // and deletes the object when it ends. Must be called on the reader thread.
    static void FreeOnTerminate(std::unique_ptr<ReadFromStdout> self);

    // The text of one read of `size` bytes: cut at the first NUL byte, one line feed at its end
    // removed (a carriage return before it stays). No value when the cut text is empty.
    static std::optional<std::string> ChunkText(const char* data, std::size_t size);

  private:
    void Execute();

    int handle;
    int wakeRead;
    int wakeWrite;
    ReadEvent onReadFromPipe;
    std::atomic<bool> terminated{false};
    bool freeOnTerminate = false;  // only touched on the reader thread
    std::mutex resumeGate;
    std::thread thread;
};

// Not copyable; one child at a time. StartProcess, WriteToPipe, StopProcess and the destructor are
// called from the owner's thread; OnReadFromPipe runs on the reader thread and must hand over to the
// user interface by itself, without waiting for the owner's thread (StopProcess waits for the handler
// to return). StopProcess may also be called from another thread while the owner is in WriteToPipe
// (for instance from inside the handler): the write then ends at once. Apart from that, the owner
// must not use the object while StopProcess runs elsewhere.
class TKorvelRedirect {
  public:
    explicit TKorvelRedirect(MessageFunction showMessage = {});
    ~TKorvelRedirect();  // as StopProcess
    TKorvelRedirect(const TKorvelRedirect&) = delete;
    TKorvelRedirect& operator=(const TKorvelRedirect&) = delete;

    // Copied into the reader thread when a child is started; later changes apply to the next child.
    ReadEvent OnReadFromPipe;

    // Creates the pipes, starts `program` with the command line program + " " + arguments (split by
    // SplitCommandLine, no shell; a program without a slash is searched in PATH) and starts the reader.
    // A child that is still connected is disconnected first, as by StopProcess. On failure a message
    // is shown, false returned, and nothing stays open.
    bool StartProcess(const std::string& program, const std::string& arguments);
    // Starts the child on the prepared pipes: standard input from childStdinRead, standard output and
    // error to childStdoutWrite. Shows "CreateProcess failed" and returns false when it cannot.
    bool CreateChildProcess(const std::string& commandLine);
    // Writes `text` and a line feed (unless it ends with one) to the child's input; returns the number
    // of bytes written: 0 for an empty text, without a child, or when the child has closed its input.
    // Blocks while the pipe is full, until the child reads, its input goes away, or StopProcess is
    // called; it then returns what was written so far. Never raises SIGPIPE.
    std::int32_t WriteToPipe(const std::string& text);
    // True while the last child started exists (also after StopProcess); false before any child.
    bool IsAlive() const;
    // Disconnects the pipes (the child sees the end of its input) and ends the reader, also in the
    // middle of a read; no event is raised after it returns. A WriteToPipe blocked on a full pipe
    // ends first: the input is closed only once no write uses it. The child is not terminated; it
    // is reaped when it ends. Does nothing without a running child.
    void StopProcess();

    // A child was started and not stopped.
    bool IsRunning() const { return running; }
    // The process id of the last child started; 0 before any child and after a failed start.
    pid_t ProcessId() const { return processInfo.processId; }

  private:
    struct ProcessInformation {
        pid_t processId = 0;
        std::shared_ptr<std::atomic<bool>> exited;  // set by the reaper once the child is reaped
    };

    void CloseHandles();

    MessageFunction showMessage;
    FileDescriptor childStdinRead;
    FileDescriptor parentStdinWrite;  // non-blocking; guarded by inputMutex
    FileDescriptor childStdoutWrite;
    FileDescriptor parentStdoutRead;
    // A byte in this pipe means "stopping": it wakes the reader out of a read and a writer out of a
    // full pipe. Nobody reads it, so every later wait sees it as well.
    FileDescriptor wakeRead;
    FileDescriptor wakeWrite;
    ProcessInformation processInfo;
    std::unique_ptr<ReadFromStdout> reader;
    std::atomic<bool> running{false};

    // WriteToPipe may block on another thread than StopProcess: the input is closed only once no
    // write is inside.
    std::mutex inputMutex;
    std::condition_variable inputIdle;
    int writersInside = 0;
};
