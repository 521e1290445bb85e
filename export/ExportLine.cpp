// Formatting and encoding of the export line.
#include "export/ExportLine.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "framework/db/RecordSet.h"
#include "framework/db/Value.h"
#include "store/Amounts.h"
#include "store/RecordPreparation.h"

namespace itmexport {

namespace {

// Positions 3, 5, 6, 8-17, 20-22, 24-31 and 63-65 of the line (1-based) are quoted.
constexpr std::array<bool, store::kFirmeColumns> kQuoted = [] {
    std::array<bool, store::kFirmeColumns> q{};
    for (int p : {3, 5, 6, 20, 21, 22, 63, 64, 65})
        q[p - 1] = true;
    for (int p = 8; p <= 17; ++p)
        q[p - 1] = true;
    for (int p = 24; p <= 31; ++p)
        q[p - 1] = true;
    return q;
}();

// Positions 35 to 62 (1-based) hold the amounts.
constexpr std::size_t kFirstAmount = 34;

// One converter per thread: iconv descriptors keep state and are not shared.
class Cp1250Encoder {
  public:
    Cp1250Encoder() : cd_(iconv_open("WINDOWS-1250", "UTF-8")) {}
    ~Cp1250Encoder() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Cp1250Encoder(const Cp1250Encoder&) = delete;
    Cp1250Encoder& operator=(const Cp1250Encoder&) = delete;

    // Appends the conversion of `in` to `out`; returns the offset of the first byte
    // that could not be converted, or npos.
    size_t append(std::string_view in, std::string& out) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("Conversia Windows-1250 lipseste");
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        const size_t start = out.size();
        out.resize(start + in.size());  // never longer than the UTF-8 text
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out.data() + start;
        size_t dstLeft = in.size();
        const size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
        out.resize(out.size() - dstLeft);
        if (r == static_cast<size_t>(-1)) return in.size() - srcLeft;
        return std::string_view::npos;
    }

  private:
    iconv_t cd_;
};

// The UTF-8 character starting at `at`, its length (0 when the bytes are no valid
// UTF-8) and code point.
struct Utf8Char {
    size_t length = 0;
    char32_t code = 0;
};

Utf8Char decodeAt(std::string_view s, size_t at) {
    const auto b = static_cast<unsigned char>(s[at]);
    size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || at + len > s.size()) return {};
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t i = 1; i < len; ++i) {
        const auto cb = static_cast<unsigned char>(s[at + i]);
        if ((cb & 0xC0) != 0x80) return {};
        c = (c << 6) | (cb & 0x3F);
    }
    return {len, c};
}

[[noreturn]] void refuse(std::string_view text, size_t at, std::string_view fieldName) {
    const Utf8Char ch = decodeAt(text, at);
    std::string msg;
    if (ch.length == 0 || (ch.code >= 0xD800 && ch.code <= 0xDFFF) || ch.code > 0x10FFFF) {
        msg = "Campul " + std::string(fieldName) +
              " contine caractere care nu sunt text valid si nu poate fi scris in fisierul itmdi.txt.";
    } else {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch.code));
        msg = "Caracterul \"" + std::string(text.substr(at, ch.length)) + "\" (" + code + ") din campul " +
              std::string(fieldName) +
              " nu poate fi scris in fisierul itmdi.txt (codificarea Windows-1250). Corectati datele si "
              "reluati exportul.";
    }
    throw ExportRefused(msg);
}

// The digits of an amount; a stored amount that is no whole number of 64 bits is refused
// (store::wholeAmount) naming the code and the column.
std::string amountDigits(std::string_view code, std::string_view column, const db::Value& v) {
    try {
        return std::to_string(store::checkedAmount(code, column, v));
    } catch (const store::AmountError& e) {
        throw ExportRefused(e.what());
    }
}

// Printable ASCII without a character that cleanText replaces: written as it stands.
bool plainAscii(std::string_view s) {
    for (char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F || c == '\'' || c == '"' || c == ',') return false;
    }
    return true;
}

}  // namespace

bool quotedPosition(int position) {
    return position >= 0 && position < store::kFirmeColumns && kQuoted[static_cast<size_t>(position)];
}

ExportColumns::ExportColumns(const db::RecordSet& qryFirme) {
    // Looking a field up changes nothing in the record set.
    auto& rs = const_cast<db::RecordSet&>(qryFirme);
    for (size_t i = 0; i < index.size(); ++i)
        index[i] = rs.fieldByName(store::firmeColumns[i]).index();
}

ExportValues exportValues(const db::RecordSet& qryFirme) {
    const ExportColumns columns(qryFirme);
    ExportValues values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = db::valueToText(qryFirme.currentValue(columns.index[i]));
    return values;
}

namespace {

void appendEncoded(std::string& out, std::string_view utf8, std::string_view fieldName) {
    if (plainAscii(utf8)) {
        out += utf8;
        return;
    }
    // The record preparation's replacement once more, for texts a database written by
    // an earlier version, by hand or by an import still holds: the line keeps its 65
    // fields whatever is stored.
    std::string text = store::cleanText(utf8);
    // Comma-below letters to their cedilla forms (same length).
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\xC8' && text[i + 1] >= '\x98' && text[i + 1] <= '\x9B') {
            // U+0218..U+021B (Ș ș Ț ț) -> U+015E, U+015F, U+0162, U+0163 (Ş ş Ţ ţ).
            static constexpr char kCedilla[4] = {'\x9E', '\x9F', '\xA2', '\xA3'};
            text[i] = '\xC5';
            text[i + 1] = kCedilla[text[i + 1] - '\x98'];
            ++i;
        }
    }
    if (plainAscii(text)) {
        out += text;
        return;
    }
    thread_local Cp1250Encoder encoder;
    const size_t bad = encoder.append(text, out);
    if (bad != std::string_view::npos) refuse(text, bad, fieldName);
}

}  // namespace

std::string encodeExportText(std::string_view utf8, std::string_view fieldName) {
    std::string out;
    appendEncoded(out, utf8, fieldName);
    return out;
}

std::string exportLine(const ExportValues& values) {
    std::string line;
    line.reserve(512);
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) line += ',';
        const bool quoted = kQuoted[i];
        if (quoted) line += '"';
        if (i >= kFirstAmount && i < kFirstAmount + store::kAmountColumns && !values[i].empty())
            line += amountDigits(values[0], store::firmeColumns[i], db::Value(values[i]));
        else
            appendEncoded(line, values[i], store::firmeColumns[i]);
        if (quoted) line += '"';
    }
    return line;
}

std::string exportLine(const db::RecordSet& qryFirme) {
    return exportLine(qryFirme, ExportColumns(qryFirme));
}

ExportEntry exportEntry(const db::RecordSet& qryFirme, const ExportColumns& columns) {
    std::string line = exportLine(qryFirme, columns);
    return {encodeExportText(db::valueToText(qryFirme.currentValue(columns.index[0])), "cui"), std::move(line)};
}

ExportEntry exportEntry(const db::RecordSet& qryFirme) {
    return exportEntry(qryFirme, ExportColumns(qryFirme));
}

std::string exportLine(const db::RecordSet& qryFirme, const ExportColumns& columns) {
    std::string line;
    line.reserve(512);
    for (size_t i = 0; i < columns.index.size(); ++i) {
        if (i) line += ',';
        const bool quoted = kQuoted[i];
        if (quoted) line += '"';
        const db::Value v = qryFirme.currentValue(columns.index[i]);
        if (i >= kFirstAmount && i < kFirstAmount + store::kAmountColumns && !db::isNull(v)) {
            line += amountDigits(db::valueToText(qryFirme.currentValue(columns.index[0])),
                                 store::firmeColumns[i], v);
        } else if (const auto* text = std::get_if<std::string>(&v)) {
            appendEncoded(line, *text, store::firmeColumns[i]);
        } else {
            line += db::valueToText(v);  // numbers: digits, sign and point only
        }
        if (quoted) line += '"';
    }
    return line;
}

}  // namespace itmexport
