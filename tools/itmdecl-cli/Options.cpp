/*
 * Shared helpers of the commands. takeOption pulls one named option, in either spelling, out of
 * the argument list so each command sees only what remains, and the refuse functions compare
 * device and inode so no output lands on an input. Control bytes in messages are escaped by
 * printable in one go and by EscapingStreambuf byte by byte, the latter holding a 0xC2 until the
 * next byte shows whether it starts a C1 control. openDatabase turns a failed open into a message
 * and nullptr; finishOutput turns a lost standard output into a failure status.
 */
#include "Options.h"

#include <sys/stat.h>

#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "store/Tdm.h"

namespace cli {

namespace {

void appendEscape(std::string& out, unsigned char byte, bool c1) {
    static constexpr char digits[] = "0123456789abcdef";
    out += c1 ? "\\u00" : "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

bool isControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// The second byte of a UTF-8 C1 control, which is 0xC2 followed by 0x80 to 0x9F.
bool isC1Continuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F;
}

// Why the standard output failed, in the user's words.
std::string outputFailure(int error) {
    switch (error) {
        case ENOSPC:
            return "nu mai este loc pe disc";
        case EBADF:
            return "iesirea standard este inchisa";
        case EIO:
            return "eroare de intrare/iesire";
        case EFBIG:
            return "fisierul a depasit marimea permisa";
        default:
            return error != 0 ? std::strerror(error) : "eroare necunoscuta";
    }
}

// Whether both paths reach one file (links and other names included). A path that does not
// exist is no file yet.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    // stat follows links, so a link to the database matches it; a path that cannot be stat'ed,
    // such as one not yet created, matches nothing.
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

[[noreturn]] void refuse(const std::string& output, const Input& input) {
    throw OutputIsInput(output + " este chiar " + input.what + " " + input.path +
                        ": alegeti alt fisier de iesire. Nu a fost scris nimic.");
}

}  // namespace

void refuseOutputOverInput(const std::string& output, std::initializer_list<Input> inputs) {
    for (const Input& input : inputs)
        if (sameFile(output, input.path)) refuse(output, input);
}

void refuseFolderOverInput(const std::string& folder, std::initializer_list<Input> inputs,
                           bool (*isOutputName)(std::string_view name)) {
    // Every name in the folder the command may write, whatever file or link stands there now.
    std::error_code ec;
    // A folder that cannot be read, or does not exist yet, refuses nothing; an error while walking
    // ends the walk.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (isOutputName(it->path().filename().string())) refuseOutputOverInput(it->path().string(), inputs);
}

ValueOption valueOption(std::string_view name) {
    const std::string n(name);
    return {name, n + " cere o valoare", n + " este dat de doua ori", "valoarea data cu " + n + " este goala"};
}

std::optional<std::string> takeOption(Args& args, const ValueOption& option) {
    const std::string joined = std::string(option.name) + "=";
    std::optional<std::string> value;
    // i does not advance after an erase, since the next argument has moved into its place.
    for (std::size_t i = 0; i < args.size();) {
        std::string v;
        if (args[i] == option.name) {
            if (i + 1 >= args.size()) throw UsageError{option.noValue};
            // The next argument is the value even when it starts with "--", so "--db --pdf" makes
            // "--pdf" the path.
            v = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        } else if (args[i].starts_with(joined)) {
            v = args[i].substr(joined.size());
            args.erase(args.begin() + static_cast<long>(i));
        } else {
            ++i;
            continue;
        }
        // Checked before emptiness: "--db a --db=" reports the option as given twice.
        if (value) throw UsageError{option.twice};
        if (v.empty()) throw UsageError{option.empty};
        value = std::move(v);
    }
    return value;
}

std::string takeDbOption(Args& args) {
    static const ValueOption db{"--db", "--db cere calea bazei de date",
                                "--db este dat de doua ori; dati o singura baza de date",
                                "calea bazei de date data cu --db este goala"};
    return takeOption(args, db).value_or(store::Tdm::kDatabasePath);
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Line feeds are escaped too: "a\nb" gives "a\x0ab". A 0xC2 is escaped together with its next
    // byte only when that byte is 0x80 to 0x9F; 0xC2 0xA9, or a 0xC2 at the end, is kept.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (isControl(byte)) {
            appendEscape(out, byte, false);
        } else if (byte == 0xC2 && i + 1 < text.size() &&
                   isC1Continuation(static_cast<unsigned char>(text[i + 1]))) {
            appendEscape(out, static_cast<unsigned char>(text[++i]), true);
        } else {
            out += text[i];
        }
    }
    return out;
}

EscapingStreambuf::~EscapingStreambuf() {
    // A 0xC2 still held when the buffer goes is written as it was.
    if (leadPending) target->sputc(static_cast<char>(0xC2));
}

bool EscapingStreambuf::put(unsigned char byte) {
    std::string piece;
    if (leadPending) {
        leadPending = false;
        if (isC1Continuation(byte)) {
            appendEscape(piece, byte, true);
            return target->sputn(piece.data(), std::streamsize(piece.size())) ==
                   std::streamsize(piece.size());
        }
        piece += static_cast<char>(0xC2);
    }
    if (byte == 0xC2) {
        leadPending = true;
    } else if (isControl(byte) && byte != '\n') {
        // A line feed is left out of this branch, unlike in printable, so messages keep their
        // lines.
        appendEscape(piece, byte, false);
    } else {
        piece += static_cast<char>(byte);
    }
    return target->sputn(piece.data(), std::streamsize(piece.size())) == std::streamsize(piece.size());
}

EscapingStreambuf::int_type EscapingStreambuf::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    return put(static_cast<unsigned char>(traits_type::to_char_type(ch))) ? ch : traits_type::eof();
}

std::streamsize EscapingStreambuf::xsputn(const char* data, std::streamsize count) {
    // Stops at the first byte target refused and returns how many went through, so the stream sees
    // a short write; a held 0xC2 counts as written.
    for (std::streamsize i = 0; i < count; ++i)
        if (!put(static_cast<unsigned char>(data[i]))) return i;
    return count;
}

int EscapingStreambuf::sync() {
    // A held 0xC2 stays held; only target is flushed.
    return target->pubsync();
}

std::unique_ptr<store::Tdm> openDatabase(const std::string& path, std::ostream& err) {
    return openDatabase<store::Tdm>(path, err, [](const std::string& p) { return std::make_unique<store::Tdm>(p); });
}

void ensureGuiApplication() {
    if (QCoreApplication::instance()) return;
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    // Unset or empty, the platform becomes offscreen, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, because the application keeps argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "itmdecl-cli";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

int finishOutput(std::ostream& out, std::ostream& err, int status) {
    if (out) {
        // Cleared so the reason read after a failed flush belongs to that flush.
        errno = 0;
        out.flush();
        if (out) return status;
    }
    // The write that failed (now or earlier, when the stream went bad) left its reason in errno.
    const int error = errno;
    err << "itmdecl-cli: rezultatul nu a putut fi scris la iesirea standard (" << outputFailure(error)
        << ").\n";
    // A higher failure status is kept: 1 becomes 2, 3 stays 3.
    return status >= 2 ? status : 2;
}

}  // namespace cli
