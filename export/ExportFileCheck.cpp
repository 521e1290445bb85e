// Reading the export file back: decoding, the check of each line, the lines' values.
#include "export/ExportFileCheck.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "framework/db/Errors.h"
#include "framework/db/Value.h"
#include "store/Amounts.h"
#include "store/CodFiscal.h"
#include "store/Columns.h"

namespace itmexport {

namespace {

// The UTF-8 form of every Windows-1250 byte, taken once from the C library's own table, the one
// the export's encoder converts through; length 0 for the bytes without a character.
struct Cp1250Table {
    // Indexed by byte value; only the first length[b] of the three bytes count.
    std::array<std::array<char, 3>, 256> utf8{};
    // Zero marks a byte the converter refused, left unconsumed, or turned into nothing or into
    // more than three bytes.
    std::array<unsigned char, 256> length{};

    Cp1250Table() {
        const iconv_t cd = iconv_open("UTF-8", "WINDOWS-1250");
        // Thrown from the function-local static's construction, this leaves cp1250() unbuilt, so
        // the next call tries again.
        if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("Conversia Windows-1250 lipseste");
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            char out[8];
            char* src = &in;
            size_t srcLeft = 1;
            char* dst = out;
            size_t dstLeft = sizeof out;
            // Resets the conversion state so each byte converts on its own, unaffected by a
            // failure on the byte before.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // A refused or unconsumed byte keeps length 0 and so counts everywhere below as a byte
            // without a character.
            if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0)
                continue;
            const size_t n = sizeof out - dstLeft;
            // An entry holds three bytes, so a longer result is left out rather than cut.
            if (n == 0 || n > 3) continue;
            length[static_cast<size_t>(b)] = static_cast<unsigned char>(n);
            std::memcpy(utf8[static_cast<size_t>(b)].data(), out, n);
        }
        iconv_close(cd);
    }
};

const Cp1250Table& cp1250() {
    // Built on the first call only, with the thread-safe initialization the language gives
    // function-local statics.
    static const Cp1250Table table;
    return table;
}

bool isControl(unsigned char b) {
    // Only the ASCII controls and DEL; bytes 0x80 to 0x9F are judged by the table instead.
    return b < 0x20 || b == 0x7F;
}

// Backslash, x and two lowercase hex digits: 0x1B gives digits[1] and digits[11], so "\x1b".
std::string hexByte(unsigned char b) {
    static constexpr char digits[] = "0123456789abcdef";
    return {'\\', 'x', digits[b >> 4], digits[b & 0xF]};
}

// A value as a message shows it: decoded, at most 40 characters, control characters and bytes
// without a character written as \x1b, so a message never carries a whole line or moves the
// cursor of a terminal.
std::string shown(std::string_view raw) {
    constexpr size_t kShownCharacters = 40;
    const Cp1250Table& t = cp1250();
    std::string out;
    size_t i = 0;
    // Windows-1250 has one byte per character, so counting raw bytes counts characters; the output
    // can still be longer, up to three bytes per decoded character and four per escaped one.
    for (; i < raw.size() && i < kShownCharacters; ++i) {
        const auto b = static_cast<unsigned char>(raw[i]);
        if (isControl(b) || t.length[b] == 0)
            out += hexByte(b);
        else
            out.append(t.utf8[b].data(), t.length[b]);
    }
    // Added only when bytes were left out: a value of exactly 40 bytes is shown whole.
    if (i < raw.size()) out += "...";
    return out;
}

std::string quotedShown(std::string_view raw) {
    return "'" + shown(raw) + "'";
}

// The UTF-8 bytes of a Romanian letter (ă â î ș ț ş ţ and their capitals). Read as Windows-1250
// they give pairs such as "Ä\x83" or "Č›" that no Romanian text holds: the file was saved in UTF-8.
bool utf8RomanianLetter(unsigned char lead, unsigned char next) {
    switch (lead) {
        case 0xC3:
            return next == 0x82 || next == 0xA2 || next == 0x8E || next == 0xAE;
        case 0xC4:
            return next == 0x82 || next == 0x83;
        case 0xC5:
            return next == 0x9E || next == 0x9F || next == 0xA2 || next == 0xA3;
        case 0xC8:
            return next >= 0x98 && next <= 0x9B;
        default:
            return false;
    }
}

// What is wrong with the text between the quotes, or nothing.
std::optional<std::string> textFault(std::string_view text) {
    const Cp1250Table& t = cp1250();
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (isControl(b))
                return "textul contine caracterul de control " + hexByte(b) +
                       ", pe care exportul nu il scrie";
            // Double quotes never reach here, as readExportLine rejects them first.
            if (b == '\'')
                return "textul " + quotedShown(text) +
                       " contine un apostrof, pe care exportul nu il scrie (il inlocuieste cu un blanc)";
            continue;
        }
        // Tested before the table because the lead bytes of such pairs are ordinary Windows-1250
        // characters and would pass it; the pair is copied raw, so a UTF-8 message shows the
        // letter itself.
        if (i + 1 < text.size() && utf8RomanianLetter(b, static_cast<unsigned char>(text[i + 1])))
            return "textul pare scris in UTF-8 (litera " + std::string(text.substr(i, 2)) +
                   "), nu in Windows-1250: salvati fisierul in codificarea Windows-1250";
        if (t.length[b] == 0)
            return "textul contine octetul " + hexByte(b) + ", care nu este un caracter Windows-1250";
    }
    return std::nullopt;
}

bool allDigits(std::string_view s) {
    // Empty is not all digits, so a lone minus sign falls through to "not a whole number".
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// What is wrong with a bare number, or nothing. The export writes a whole number as its plain
// digits, a minus sign before a negative one, and a column without a value (NULL) as nothing.
std::optional<std::string> wholeNumberFault(std::string_view v, ValueKind kind) {
    if (v.empty()) return std::nullopt;
    // Either reader gives nothing when it does not accept the text.
    const std::optional<std::int64_t> n =
        kind == ValueKind::Amount ? store::wholeAmount(db::Value(std::string(v))) : db::parseInteger(v);
    // Writing the parsed number back and comparing checks the exact form: if "007" is parsed as 7,
    // "7" differs and the value is refused below.
    if (n && std::to_string(*n) == v) return std::nullopt;
    if (n)
        return quotedShown(v) +
               " nu este scris cum il scrie exportul: doar cifrele, fara blancuri, fara semnul + si fara "
               "zerouri in fata";
    // Digits that could not be parsed, after at most one minus sign, failed by size alone, e.g.
    // the 20 digits of 99999999999999999999.
    if (allDigits(v.starts_with('-') ? v.substr(1) : v))
        return "numarul " + quotedShown(v) + " este prea mare (cel mult 19 cifre, 64 de biti)";
    return quotedShown(v) + " nu este un numar intreg";
}

// Whether the code is a valid fiscal code, and why not.
std::optional<std::string> codeFault(std::string_view v, const char* whose) {
    // `whose` is appended directly, so it is either empty or starts with a blank.
    if (v.empty()) return std::string("lipseste codul fiscal") + whose;
    try {
        if (store::codFiscalValid(v)) return std::nullopt;
        return std::string("codul fiscal") + whose + " " + quotedShown(v) + " nu este valid";
    } catch (const db::ConvertError&) {
        return std::string("codul fiscal") + whose + " " + quotedShown(v) +
               " contine caractere care nu sunt cifre";
    }
}

// Every line of the file: CR LF or LF end a line, a UTF-8 byte-order mark before the first is
// dropped, the break after the last line is optional.
template <class Line>
void forEachLine(std::string_view bytes, Line line) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::size_t number = 0;
    while (!bytes.empty()) {
        // With no LF left, npos makes substr take the rest, so a last line without a break is
        // still delivered.
        const size_t nl = bytes.find('\n');
        std::string_view text = bytes.substr(0, nl);
        bytes.remove_prefix(nl == std::string_view::npos ? bytes.size() : nl + 1);
        // A CR is stripped only before an LF. "a\r\nb\n" gives "a" and "b"; the loop stops on
        // empty input, so a final LF adds no empty line, while "a\n\n" gives "a" and "".
        if (nl != std::string_view::npos && text.ends_with('\r')) text.remove_suffix(1);
        // Numbered from 1, counted after the byte-order mark.
        line(++number, text);
    }
}

}  // namespace

bool decodeExportText(std::string_view cp1250Text, std::string& out) {
    const Cp1250Table& t = cp1250();
    // On a false return `out` holds the part decoded before the offending byte.
    out.clear();
    for (char c : cp1250Text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else if (t.length[b] == 0) {
            return false;
        } else {
            out.append(t.utf8[b].data(), t.length[b]);
        }
    }
    return true;
}

ValueKind valueKind(int position) {
    // Worked out once from the column names; cui and lcui win over every other rule, and an amount
    // column is never classed as text or integer.
    static const std::array<ValueKind, store::kFirmeColumns> kinds = [] {
        std::array<ValueKind, store::kFirmeColumns> k{};
        for (size_t i = 0; i < k.size(); ++i) {
            const std::string_view c = store::firmeColumns[i];
            if (c == "cui")
                k[i] = ValueKind::Code;
            else if (c == "lcui")
                k[i] = ValueKind::LiquidatorCode;
            else if (store::isAmountColumn(c))
                k[i] = ValueKind::Amount;
            else if (quotedPosition(static_cast<int>(i)))
                k[i] = ValueKind::Text;
            else
                k[i] = ValueKind::Integer;
        }
        return k;
    }();
    // at() throws std::out_of_range for a position outside the columns instead of reading past the
    // array.
    return kinds.at(static_cast<size_t>(position));
}

std::string countOf(std::size_t n, std::string_view one, std::string_view many) {
    // Romanian puts "de" when the last two digits are 00 or 20 and up: 20 and 100 take it; 5, 19,
    // 101 and 0 do not.
    const std::size_t lastTwo = n % 100;
    if (n == 1) return "1 " + std::string(one);
    return std::to_string(n) + (n != 0 && (lastTwo == 0 || lastTwo >= 20) ? " de " : " ") + std::string(many);
}

std::vector<LineFinding> readExportLine(std::string_view line, ExportValues& values) {
    std::vector<LineFinding> findings;
    std::array<std::string_view, store::kFirmeColumns> raw;
    std::size_t count = 0;
    for (std::size_t start = 0;;) {
        // Every comma splits, even one inside quotes; a quoted comma therefore shows up as a wrong
        // count.
        const std::size_t comma = line.find(',', start);
        const std::string_view value =
            line.substr(start, comma == std::string_view::npos ? comma : comma - start);
        // Values past the array are counted but not stored, so the message gives the real count,
        // e.g. 66 for one extra comma.
        if (count < raw.size()) raw[count] = value;
        ++count;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // An empty line still counts one empty value, hence its own message.
    if (count != raw.size()) {
        findings.push_back({-1, line.empty() ? std::string("linia este goala")
                                             : "linia are " + countOf(count, "valoare", "valori") +
                                                   " in loc de 65 de valori despartite prin virgula"});
        return findings;
    }

    // Set only from a faliment value that passed its check, and seen by lcui only if faliment
    // comes earlier in store::firmeColumns; absent or zero means no fiscal-code check for the
    // liquidator.
    std::optional<std::int64_t> faliment;
    for (int i = 0; i < store::kFirmeColumns; ++i) {
        const std::string_view v = raw[static_cast<size_t>(i)];
        // A faulty position keeps what it held before, possibly an earlier line's value, which is
        // why the values count only when no finding is returned.
        std::string& value = values[static_cast<size_t>(i)];
        const ValueKind kind = valueKind(i);
        auto fault = [&](std::string message) { findings.push_back({i, std::move(message)}); };
        if (kind == ValueKind::Text) {
            // The size test keeps a single '"' from counting as both opening and closing quote.
            if (v.size() < 2 || !v.starts_with('"') || !v.ends_with('"')) {
                fault("valoarea " + quotedShown(v) + " trebuie scrisa intre ghilimele");
                continue;
            }
            const std::string_view text = v.substr(1, v.size() - 2);
            if (text.find('"') != std::string_view::npos) {
                fault("valoarea " + quotedShown(v) + " contine ghilimele in interior");
                continue;
            }
            if (auto f = textFault(text)) {
                fault(std::move(*f));
                continue;
            }
            // The result can be ignored: textFault already refused every byte without a character.
            decodeExportText(text, value);
            continue;
        }
        if (v.starts_with('"')) {
            fault("valoarea " + quotedShown(v) + " se scrie fara ghilimele");
            continue;
        }
        std::optional<std::string> f;
        switch (kind) {
            case ValueKind::Code:
                f = codeFault(v, "");
                break;
            case ValueKind::LiquidatorCode:
                // Digits are required in any case; an empty lcui passes unless the organisation is
                // in bankruptcy, where codeFault reports the missing code.
                if (!v.empty() && !allDigits(v))
                    f = "codul fiscal al lichidatorului " + quotedShown(v) + " trebuie scris numai din cifre";
                else if (faliment.value_or(0) != 0)
                    f = codeFault(v, " al lichidatorului (firma este in faliment)");
                break;
            default:
                f = wholeNumberFault(v, kind);
                if (!f && !v.empty() && store::firmeColumns[static_cast<size_t>(i)] == "faliment")
                    faliment = db::parseInteger(v);
                break;
        }
        if (f) {
            fault(std::move(*f));
            continue;
        }
        value.assign(v);
    }
    return findings;
}

std::string describeFinding(const FileFinding& f) {
    std::string out = f.file;
    if (f.line != 0) out += ", linia " + std::to_string(f.line);
    if (!f.column.empty()) out += ", coloana " + f.column;
    return out + ": " + f.message;
}

ExportFilesCheck::ExportFilesCheck(std::size_t keptFindings) : kept_(keptFindings) {}

void ExportFilesCheck::add(std::string_view file, std::size_t line, int position, std::string message) {
    // Every finding is counted, so passed() and findingCount() stay right once the kept list is
    // full; with keptFindings 0 a finding still fails the check.
    ++count_;
    if (findings_.size() >= kept_) return;
    findings_.push_back(
        {std::string(file), line,
         position < 0 ? std::string() : std::string(store::firmeColumns[static_cast<size_t>(position)]),
         std::move(message)});
}

void ExportFilesCheck::tooLarge(std::string_view file, std::uintmax_t size) {
    // Registered like a checked file, so indexes into files_ stay in step with the files seen.
    files_.emplace_back(file);
    add(file, 0, -1,
        "fisierul are " + countOf(size, "octet", "octeti") +
            ", mai mult decat poate avea un fisier itmdi.txt (cel mult 1 GiB); nu a fost citit");
}

std::size_t ExportFilesCheck::check(std::string_view file, std::string_view bytes) {
    // Taken before the push, this is the file's index in files_, stored with each code for the
    // duplicate message.
    const std::size_t fileIndex = files_.size();
    files_.emplace_back(file);
    // Dropped here so a file holding only a byte-order mark counts as empty.
    const std::string_view text = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
    if (text.empty()) {
        add(file, 0, -1, "fisierul este gol: nu are nicio linie");
        return 0;
    }
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        add(file, 0, -1, "fisierul este scris in UTF-16, nu in Windows-1250: nu este un fisier itmdi.txt");
        return 0;
    }
    if (const size_t zero = text.find('\0'); zero != std::string_view::npos) {
        const std::string_view before = text.substr(0, zero);
        // The first NUL's line is one more than the LFs before it, as forEachLine would number it.
        const auto line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
        add(file, 0, -1,
            "fisierul contine octeti nuli (primul pe linia " + std::to_string(line) +
                "): este un fisier binar sau UTF-16, nu un fisier text itmdi.txt");
        return 0;
    }
    std::size_t lines = 0;
    forEachLine(text, [&](std::size_t number, std::string_view line) {
        lines = number;
        if (line.size() > kMaxLineBytes) {
            add(file, number, -1,
                "linia are " + countOf(line.size(), "caracter", "caractere") + ", mai mult decat cele " +
                    std::to_string(kMaxLineBytes) + " ale unei linii de export; nu a fost citita");
            return;
        }
        bool codeRead = true;
        for (LineFinding& f : readExportLine(line, values_)) {
            // A whole-line finding (-1) or one on the code (0) means values_[0] does not hold this
            // line's code, so the duplicate test is skipped.
            if (f.position <= 0) codeRead = false;
            add(file, number, f.position, std::move(f.message));
        }
        if (!codeRead) return;
        // try_emplace keeps the first line a code appeared on; each later one is reported against
        // it, comparing codes as exact text.
        const auto [at, fresh] = codes_.try_emplace(values_[0], Where{fileIndex, number});
        if (fresh) return;
        const Where first = at->second;
        add(file, number, 0,
            "codul fiscal " + quotedShown(values_[0]) + " apare deja " +
                (first.file == fileIndex
                     ? "la linia " + std::to_string(first.line)
                     : "in " + files_[first.file] + ", linia " + std::to_string(first.line)) +
                "; fiecare firma are o singura linie");
    });
    return lines;
}

void forEachExportRow(std::string_view bytes,
                      const std::function<void(std::size_t line, const ExportValues& values)>& row) {
    // One array reused for every line: `row` must copy what it keeps, as the next line overwrites
    // it.
    ExportValues values;
    forEachLine(bytes, [&](std::size_t number, std::string_view line) {
        if (line.size() > kMaxLineBytes || !readExportLine(line, values).empty())
            throw std::logic_error("linia " + std::to_string(number) + " nu a fost verificata");
        row(number, values);
    });
}

namespace {

std::string readFailure(int err) {
    switch (err) {
        case ENOENT:
            return "fisierul nu exista";
        case EACCES:
        case EPERM:
            return "nu aveti dreptul sa il cititi";
        case EISDIR:
            return "este un dosar, nu un fisier";
        case ELOOP:
            return "legatura simbolica duce intr-o bucla";
        case EIO:
            return "eroare de intrare/iesire";
        default:
            return std::strerror(err);
    }
}

}  // namespace

ExportFileRead readExportFile(const std::string& path) {
    ExportFileRead r;
    // Returns a copy of r with its bytes emptied; it does not close the descriptor, so each later
    // use closes it first.
    auto fail = [&](std::string reason) {
        r.status = ExportFileRead::CannotRead;
        r.reason = std::move(reason);
        r.bytes.clear();
        return r;
    };
    // Non-blocking, so a pipe or a device under that name cannot hang the command.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(readFailure(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(readFailure(err));
    }
    // Only regular files are read, so a device or pipe is refused by its type and no read waits on
    // it.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(st.st_mode) ? readFailure(EISDIR) : "nu este un fisier obisnuit");
    }
    auto tooLarge = [&](std::uintmax_t size) {
        ::close(fd);
        r.status = ExportFileRead::TooLarge;
        r.size = size;
        r.bytes.clear();
        return r;
    };
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes)
        return tooLarge(static_cast<std::uintmax_t>(st.st_size));
    // A file whose size reads as 0 still gets a buffer: the loop grows it once full.
    r.bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        // A full buffer is not the end; one more read must return 0. For st_size 1000, after 1000
        // bytes the buffer grows to 66536, the next read returns 0 and it is cut back to 1000.
        if (got == r.bytes.size()) {
            // Checked only when the buffer fills, so a file growing during the read ends as
            // TooLarge once past the limit.
            if (got > kMaxFileBytes) return tooLarge(got);
            r.bytes.resize(got + 65536);  // the file grew meanwhile
        }
        const ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            const int err = errno;
            ::close(fd);
            return fail(readFailure(err));
        }
    }
    ::close(fd);
    r.bytes.resize(got);
    r.size = got;
    return r;
}

}  // namespace itmexport
