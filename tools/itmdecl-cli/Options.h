// Small helpers shared by the commands: the --db option, the usage errors, and what every command
// gets from the dispatch (control bytes of messages escaped, a failed standard output noticed).
#pragma once

#include <iosfwd>
#include <ostream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>

#include "Commands.h"
#include "framework/db/Errors.h"

namespace store {
class Tdm;
}

namespace cli {

// One option that takes a value ("--to DIR" or "--to=DIR"), with the words its usage errors use.
struct ValueOption {
    std::string_view name;     // "--to"
    std::string noValue;       // "--to" last, without its value
    std::string twice;         // given more than once
    std::string empty;         // given with an empty value
};

// The option with generic messages: "--pdf cere o valoare", "--pdf este dat de doua ori",
// "valoarea data cu --pdf este goala".
ValueOption valueOption(std::string_view name);

// Removes the option (both spellings, anywhere among the arguments) and returns its value, or
// nothing when it is absent. Throws UsageError with the option's own words.
std::optional<std::string> takeOption(Args& args, const ValueOption& option);

// Removes "--db PATH" (or "--db=PATH") from the arguments and returns PATH, or the default
// data/date.itm of the working directory. Throws UsageError for "--db" without a path, an empty
// path, and "--db" given twice.
std::string takeDbOption(Args& args);

struct UsageError {
    std::string message;
};

// A file a command reads: its path and what it is, as a message names it ("baza de date").
struct Input {
    std::string path;
    std::string what;
};

// An output that is one of the command's inputs; the dispatch shows the message, exit status 2.
class OutputIsInput : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// No command writes over what it reads: throws OutputIsInput when `output` is the same file as
// one of `inputs`, by any path or link. Checked before anything is written.
void refuseOutputOverInput(const std::string& output, std::initializer_list<Input> inputs);
// The same for a folder the command writes files into: refused when a file of `folder` under a
// name the command could give one of its files (`isOutputName`) is one of the inputs.
void refuseFolderOverInput(const std::string& folder, std::initializer_list<Input> inputs,
                           bool (*isOutputName)(std::string_view name));

// `text` with every control character written as an escape, line feeds included: \x1b for the
// control bytes and DEL, \u009b for the C1 controls (encoded in UTF-8). Other bytes are kept, so
// Romanian letters stay readable. For user text placed inside a message.
std::string printable(std::string_view text);

// A stream buffer for messages: passes everything to `target`, control characters escaped as by
// printable, except the line feeds that end the lines. The program's standard error goes through
// one, so a file name or an argument cannot move the cursor, clear the screen or recolour the
// terminal. Unbuffered; the half of a UTF-8 sequence kept between writes is passed on when the
// buffer goes.
class EscapingStreambuf : public std::streambuf {
  public:
    explicit EscapingStreambuf(std::streambuf* target) : target(target) {}
    ~EscapingStreambuf() override;

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

  private:
    bool put(unsigned char byte);
    std::streambuf* target;
    bool leadPending = false;  // a 0xC2 byte waits for the byte that decides whether it is a C1 control
};

// The data module over the database at `path`; when the database cannot be opened, a message
// naming it and the reason ("Baza de date PATH nu poate fi deschisa: ...") and nullptr: the
// command then ends with exit status 2. `open` makes the module (store::Tdm by default).
template <typename Module>
std::unique_ptr<Module> openDatabase(const std::string& path, std::ostream& err,
                                     const std::function<std::unique_ptr<Module>(const std::string&)>& open);
std::unique_ptr<store::Tdm> openDatabase(const std::string& path, std::ostream& err);

// Exit status of a database that cannot be opened.
inline constexpr int kCannotOpenStatus = 2;

// The Qt application the commands that draw (fonts, PDF) need, on the offscreen platform unless
// the caller chose one; Qt's own notices (a missing XDG_RUNTIME_DIR, say) do not reach standard
// error, only its errors. Made once, on first use.
void ensureGuiApplication();

// After a command: flushes `out` and, when anything written to it was lost (a full disk, a closed
// descriptor), says so on `err` and returns a failure status (2 unless `status` is one already);
// otherwise returns `status`.
int finishOutput(std::ostream& out, std::ostream& err, int status);

template <typename Module>
std::unique_ptr<Module> openDatabase(const std::string& path, std::ostream& err,
                                     const std::function<std::unique_ptr<Module>(const std::string&)>& open) {
    try {
        return open(path);
    } catch (const db::DatabaseError& e) {
        err << "Baza de date " << printable(path) << " nu poate fi deschisa: " << printable(e.what()) << "\n";
        return nullptr;
    }
}

}  // namespace cli
