// itmdecl-cli list [--csv] [--db PATH]: the organisations in code order, each with its full
// name, county, locality, the total its declaration owes and what was unpaid at 31 January 2006.
// A table with aligned columns, or, with --csv, UTF-8 comma-separated values for a spreadsheet.
#include <algorithm>
#include <array>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "Commands.h"
#include "Options.h"
#include "framework/db/RecordSet.h"
#include "store/Amounts.h"
#include "store/DeclarationTotals.h"
#include "store/Prefixes.h"
#include "store/Tdm.h"

namespace cli {

namespace {

constexpr std::size_t kColumns = 6;
using Row = std::array<std::string, kColumns>;
const Row kHeader = {"Cod fiscal", "Denumire", "Judet", "Localitate", "Total datorat", "Neachitat la 31.01.2006"};
constexpr bool kNumber[kColumns] = {false, false, false, false, true, true};

// Characters on the screen: UTF-8 lead bytes only.
std::size_t width(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A field as spreadsheets read it: texts between double quotes (a quote inside written twice),
// so codes keep their leading zeros and names their commas; numbers bare.
void csvField(std::ostream& out, const std::string& text, bool number) {
    if (number) {
        out << text;
        return;
    }
    out << '"';
    for (char c : text) {
        if (c == '"') out << '"';
        out << c;
    }
    out << '"';
}

void writeCsv(std::ostream& out, const std::vector<Row>& rows) {
    out << "\xEF\xBB\xBF";  // the byte-order mark by which spreadsheet programs know UTF-8
    auto line = [&](const Row& row, bool header) {
        for (std::size_t c = 0; c < kColumns; ++c) {
            if (c) out << ',';
            csvField(out, row[c], kNumber[c] && !header);
        }
        out << "\r\n";
    };
    line(kHeader, true);
    for (const Row& row : rows)
        line(row, false);
}

void writeTable(std::ostream& out, const std::vector<Row>& rows) {
    std::array<std::size_t, kColumns> widths{};
    for (std::size_t c = 0; c < kColumns; ++c)
        widths[c] = width(kHeader[c]);
    for (const Row& row : rows)
        for (std::size_t c = 0; c < kColumns; ++c)
            widths[c] = std::max(widths[c], width(row[c]));
    auto line = [&](const Row& row) {
        std::string text;
        for (std::size_t c = 0; c < kColumns; ++c) {
            const std::string pad(widths[c] - width(row[c]), ' ');
            if (c) text += "  ";
            text += kNumber[c] ? pad + row[c] : row[c] + (c + 1 < kColumns ? pad : "");
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out << text << '\n';
    };
    line(kHeader);
    for (const Row& row : rows)
        line(row);
}

}  // namespace

int cmdList(const Args& argsIn, std::ostream& out, std::ostream& err) {
    Args args = argsIn;
    const std::string dbPath = takeDbOption(args);
    const auto csv = std::find(args.begin(), args.end(), "--csv");
    const bool asCsv = csv != args.end();
    if (asCsv) args.erase(csv);
    if (!args.empty()) throw UsageError{"argument necunoscut: " + printable(args.front())};

    const std::unique_ptr<store::Tdm> dm = openDatabase(dbPath, err);
    if (!dm) return kCannotOpenStatus;
    std::unordered_map<std::string, std::string> counties;
    db::RecordSet& judete = dm->qryJudete;
    for (int n = judete.recordCount(), i = 1; i <= n; ++i) {
        judete.setRecNo(i);
        counties[judete.fieldByName("codjudet").asString()] = judete.fieldByName("denumire").asString();
    }

    db::RecordSet& firme = dm->qryFirme;
    const store::DeclarationTotalsReader totals(firme);
    const int cui = firme.fieldByName("cui").index(), prefix = firme.fieldByName("prefix").index(),
              denumire = firme.fieldByName("denumire").index(), sufix = firme.fieldByName("sufix").index(),
              codjudet = firme.fieldByName("codjudet").index(), loc = firme.fieldByName("loc").index();
    auto text = [&](int col) { return db::valueToText(firme.currentValue(col)); };
    auto integer = [&](int col) {
        const db::Value v = firme.currentValue(col);
        return std::holds_alternative<std::int64_t>(v) ? std::get<std::int64_t>(v) : std::int64_t{0};
    };
    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(firme.recordCount()));
    try {
        for (int n = firme.recordCount(), i = 1; i <= n; ++i) {
            firme.setRecNo(i);
            const store::DeclarationTotals t = totals(firme);
            const auto county = counties.find(text(codjudet));
            rows.push_back({text(cui), store::denumireCompleta(integer(prefix), text(denumire), integer(sufix)),
                            county == counties.end() ? std::string() : county->second, text(loc),
                            std::to_string(t.owed), std::to_string(t.unpaid)});
        }
    } catch (const store::AmountError& e) {
        err << printable(e.what()) << "\nLista nu a fost scrisa.\n";
        return 1;
    }
    // Stored texts are one line each (record preparation), but an older database may hold a
    // line break: the table and the spreadsheet keep one row per organisation either way.
    for (Row& row : rows)
        for (std::string& field : row)
            std::replace_if(field.begin(), field.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    if (asCsv)
        writeCsv(out, rows);
    else
        writeTable(out, rows);
    return 0;
}

}  // namespace cli
