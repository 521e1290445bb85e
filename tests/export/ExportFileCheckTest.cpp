// Reading the export file back: the Windows-1250 decoding, the check of one line (a table of bad
// lines), the check of whole files, and reading a file from the disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "TempDir.h"
#include "export/ExportFileCheck.h"
#include "export/ExportLine.h"
#include "store/Columns.h"

namespace {

using itmexport::ExportValues;
using itmexport::readExportLine;

// A line as the export writes it for an organisation in bankruptcy, every column filled.
const std::string kGoodLine =
    "0019,1,\"ALFA\",1,\"40\",\"BUCURESTI\",3,\"VICTORIEI\",\"12A\",\"B1\",\"2\",\"14\",\"030167\","
    "\"0213150000\",\"office@alfa.ro\",\"BCR\",\"RO49AAAA1B31007593840000\",1,123456789,"
    "\"LICHIDATOR SPRL\",\"12\",\"CLUJ-NAPOCA\",0,\"MOTILOR\",\"5\",\" \",\" \",\" \",\"400001\","
    "\" \",\"0264000000\",15,3,2005,"
    "100,300,0,0,125,375,10,5,0,0,0,0,1000,3000,20,7,0,0,0,0,1234567890123,0,0,0,50,150,2,-1,"
    "\"POPESCU\",\"ION\",\"ADMINISTRATOR\"";

// Index of the column in store::firmeColumns. A name not in that list gives the list's size, so
// fields.at in withValue throws out_of_range instead of writing past the end.
int positionOf(std::string_view column) {
    return static_cast<int>(std::find(store::firmeColumns.begin(), store::firmeColumns.end(), column) -
                            store::firmeColumns.begin());
}

// Splits at every comma with no regard for quotes, so a quoted value holding a comma becomes two
// fields. "a,,b" gives {"a", "", "b"}, an empty line gives one empty field, and a trailing comma
// gives a trailing empty field.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    for (size_t start = 0;;) {
        const size_t comma = line.find(',', start);
        // When no comma is left, npos as the length makes substr take the rest of the line.
        fields.push_back(line.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

// The good line with the value of one column written as `raw`.
std::string withValue(const std::string& line, std::string_view column, const std::string& raw) {
    // The value is swapped at the column's position and the fields are joined back with commas.
    // Because split ignores quotes, this keeps the positions right only on lines whose quoted
    // values hold no comma, as kGoodLine's do.
    std::vector<std::string> fields = split(line);
    fields.at(static_cast<size_t>(positionOf(column))) = raw;
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i)
        out += (i ? "," : "") + fields[i];
    return out;
}

// A line for another code, otherwise the good one.
std::string lineFor(const std::string& code) {
    return withValue(kGoodLine, "cui", code);
}

TEST(ExportFileCheck, LineAsTheExportWritesItPasses) {
    ExportValues values;
    // An empty list of findings means the line passes; values then holds the 65 values with their
    // surrounding quotes removed and blanks kept.
    EXPECT_TRUE(readExportLine(kGoodLine, values).empty());
    EXPECT_EQ(values[0], "0019");
    EXPECT_EQ(values[2], "ALFA");  // quotes removed
    EXPECT_EQ(values[25], " ");    // a blank stays a blank
    EXPECT_EQ(values[61], "-1");
    EXPECT_EQ(values[64], "ADMINISTRATOR");
    // The line the export writes for these very values.
    EXPECT_EQ(itmexport::exportLine(values), kGoodLine);
}

// What the export writes for columns without a value (NULL): nothing at a bare position, two
// quotes at a quoted one. Not in bankruptcy, the liquidator's code may be 0 or missing too.
TEST(ExportFileCheck, EmptyValuesAsTheExportWritesThemPass) {
    // Every listed numeric column is left empty and the name becomes two quotes. Values 1 and 2
    // come back as empty strings, and the line must give no finding.
    std::string line = withValue(kGoodLine, "faliment", "0");
    for (const char* column : {"prefix", "sector", "lcui", "lzi", "c252000", "p2006", "faliment"})
        line = withValue(line, column, "");
    line = withValue(line, "denumire", "\"\"");
    ExportValues values;
    const auto findings = readExportLine(line, values);
    // gtest evaluates the streamed message only when the expectation fails, so front() is read
    // only when there is at least one finding.
    EXPECT_TRUE(findings.empty()) << findings.front().message;
    EXPECT_EQ(values[1], "");
    EXPECT_EQ(values[2], "");
}

// Every case must give exactly one finding. Its message is matched as a substring, and a null
// column means the finding is for the line as a whole, at position -1. The "A,B" case gives 66
// values, so a comma inside quotes still separates values.
TEST(ExportFileCheck, BadLines) {
    struct Case {
        std::string line;
        const char* column;  // nullptr: the line as a whole
        const char* message;
    } cases[] = {
        {"", nullptr, "linia este goala"},
        {"abc", nullptr, "linia are 1 valoare in loc de 65 de valori despartite prin virgula"},
        {kGoodLine + ",0", nullptr, "linia are 66 de valori in loc de 65"},
        {kGoodLine.substr(0, kGoodLine.rfind(',')), nullptr, "linia are 64 de valori"},
        {withValue(kGoodLine, "denumire", "\"A,B\""), nullptr, "linia are 66 de valori"},
        // The fiscal code.
        {lineFor("18"), "cui", "codul fiscal '18' nu este valid"},
        {lineFor("1234567897"), "cui", "codul fiscal '1234567897' nu este valid"},
        {lineFor("12A"), "cui", "codul fiscal '12A' contine caractere care nu sunt cifre"},
        {lineFor(" 19"), "cui", "contine caractere care nu sunt cifre"},
        {lineFor(""), "cui", "lipseste codul fiscal"},
        {lineFor("\"19\""), "cui", "valoarea '\"19\"' se scrie fara ghilimele"},
        // Whole numbers, written as the export writes them.
        {withValue(kGoodLine, "prefix", "1.5"), "prefix", "'1.5' nu este un numar intreg"},
        {withValue(kGoodLine, "prefix", "+1"), "prefix", "'+1' nu este scris cum il scrie exportul"},
        {withValue(kGoodLine, "sector", "03"), "sector", "'03' nu este scris cum il scrie exportul"},
        {withValue(kGoodLine, "lzi", "-0"), "lzi", "nu este scris cum il scrie exportul"},
        {withValue(kGoodLine, "c252000", " 100"), "c252000", "' 100' nu este scris cum il scrie exportul"},
        {withValue(kGoodLine, "c752003", "1e3"), "c752003", "'1e3' nu este un numar intreg"},
        {withValue(kGoodLine, "p2006", "9223372036854775808"), "p2006", "este prea mare"},
        {withValue(kGoodLine, "d2001", "\"5\""), "d2001", "se scrie fara ghilimele"},
        {withValue(kGoodLine, "faliment", "DA"), "faliment", "'DA' nu este un numar intreg"},
        // The liquidator's code: digits, and a valid code for an organisation in bankruptcy.
        {withValue(kGoodLine, "lcui", "12 3"), "lcui", "'12 3' trebuie scris numai din cifre"},
        {withValue(kGoodLine, "lcui", "1234567"), "lcui",
         "codul fiscal al lichidatorului (firma este in faliment) '1234567' nu este valid"},
        {withValue(kGoodLine, "lcui", ""), "lcui", "lipseste codul fiscal al lichidatorului"},
        // Quoting by position.
        {withValue(kGoodLine, "denumire", "ALFA"), "denumire", "'ALFA' trebuie scrisa intre ghilimele"},
        {withValue(kGoodLine, "codjudet", "40"), "codjudet", "trebuie scrisa intre ghilimele"},
        {withValue(kGoodLine, "funcrep", "\"ADMIN"), "funcrep", "trebuie scrisa intre ghilimele"},
        {withValue(kGoodLine, "loc", "\""), "loc", "trebuie scrisa intre ghilimele"},
        {withValue(kGoodLine, "loc", "\"AB\"C\""), "loc", "contine ghilimele in interior"},
        // Windows-1250 text as the export writes it.
        {withValue(kGoodLine, "loc", "\"O'NEIL\""), "loc", "contine un apostrof"},
        {withValue(kGoodLine, "loc", "\"A\tB\""), "loc", "caracterul de control \\x09"},
        {withValue(kGoodLine, "str", "\"A\rB\""), "str", "caracterul de control \\x0d"},
        {withValue(kGoodLine, "nr", "\"\x1b[2J\""), "nr", "caracterul de control \\x1b"},
        {withValue(kGoodLine, "loc",
                   "\"A\x81"
                   "B\""),
         "loc", "octetul \\x81, care nu este un caracter Windows-1250"},
        {withValue(kGoodLine, "loc", "\"\xC8\x98OIM\""), "loc", "pare scris in UTF-8 (litera \xC8\x98)"},
        {withValue(kGoodLine, "numerep", "\"T\xC4\x83NASE\""), "numerep", "pare scris in UTF-8"},
    };
    for (const Case& c : cases) {
        ExportValues values;
        const auto findings = readExportLine(c.line, values);
        ASSERT_EQ(findings.size(), 1u) << c.message;
        // Whole-line findings carry position -1; all others carry the position of their column in
        // firmeColumns.
        EXPECT_EQ(findings[0].position, c.column ? positionOf(c.column) : -1) << c.message;
        EXPECT_NE(findings[0].message.find(c.message), std::string::npos) << findings[0].message;
    }
}

// Every fault of a line is found, in position order.
TEST(ExportFileCheck, SeveralFaultsOfOneLine) {
    // Three faults in three columns give three findings, ordered by column position: cui, loc,
    // then p2006.
    std::string line = withValue(kGoodLine, "cui", "18");
    line = withValue(line, "loc", "BUCURESTI");
    line = withValue(line, "p2006", "x");
    ExportValues values;
    const auto findings = readExportLine(line, values);
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(findings[0].position, positionOf("cui"));
    EXPECT_EQ(findings[1].position, positionOf("loc"));
    EXPECT_EQ(findings[2].position, positionOf("p2006"));
}

// A message quotes at most 40 characters of a value, never the whole line.
TEST(ExportFileCheck, MessageQuotesAValueCutShort) {
    // The name is 60000 X's after an opening quote with no closing one. The finding quotes the
    // opening quote and 39 X's, 40 characters in all, followed by "...", so the message stays
    // under 200 characters.
    const std::string line = withValue(kGoodLine, "denumire", "\"" + std::string(60000, 'X'));
    ExportValues values;
    const auto findings = readExportLine(line, values);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_LT(findings[0].message.size(), 200u);
    EXPECT_NE(findings[0].message.find("'\"" + std::string(39, 'X') + "...'"), std::string::npos)
        << findings[0].message;
}

// The decoding is the inverse of the export's encoding: every byte with a character comes back
// as itself, but those the export never writes (quote, comma, apostrophe, control characters);
// the cedilla letters stay cedilla letters.
TEST(ExportFileCheck, DecodingIsTheInverseOfTheEncoding) {
    // Each byte from 0x20 to 0xFF is decoded on its own. A byte that fails is collected in
    // without, and the expected list of such bytes is checked after the loop. Every other byte
    // must come back unchanged through encodeExportText for the "loc" column, apart from the four
    // bytes the export never writes.
    std::vector<int> without;
    for (int b = 0x20; b < 0x100; ++b) {
        const std::string byte(1, static_cast<char>(b));
        std::string utf8;
        if (!itmexport::decodeExportText(byte, utf8)) {
            without.push_back(b);
            continue;
        }
        if (b == '"' || b == ',' || b == '\'' || b == 0x7F) continue;
        EXPECT_EQ(itmexport::encodeExportText(utf8, "loc"), byte) << b;
    }
    EXPECT_EQ(without, (std::vector<int>{0x81, 0x83, 0x88, 0x90, 0x98}));

    std::string utf8;
    // Several special bytes are decoded in one call and compared with the exact UTF-8 expected for
    // them.
    ASSERT_TRUE(
        itmexport::decodeExportText("\xAA"
                                    "OIM \xE3\xE2\xEE \xC3\xC2\xCE \xBA\xFE\xDE \x80",
                                    utf8));
    EXPECT_EQ(utf8,
              "\xC5\x9EOIM \xC4\x83\xC3\xA2\xC3\xAE \xC4\x82\xC3\x82\xC3\x8E \xC5\x9F\xC5\xA3\xC5\xA2 "
              "\xE2\x82\xAC");
}

struct Expected {
    std::size_t line;
    const char* column;
    const char* message;
};

// The count is asserted first, so the loop never indexes past the findings. Findings are compared
// in order, each message as a substring.
void expectFindings(const itmexport::ExportFilesCheck& check, std::initializer_list<Expected> expected,
                    const char* name) {
    ASSERT_EQ(check.findings().size(), expected.size()) << name;
    size_t i = 0;
    for (const Expected& e : expected) {
        const itmexport::FileFinding& f = check.findings()[i++];
        EXPECT_EQ(f.line, e.line) << name;
        EXPECT_EQ(f.column, e.column) << name;
        EXPECT_NE(f.message.find(e.message), std::string::npos) << name << ": " << f.message;
    }
}

TEST(ExportFilesCheck, FilesThatAreNoExportFiles) {
    const std::string good = kGoodLine + "\r\n";
    // Each byte string must fail with exactly one finding. describeFinding must stay under 300
    // characters, even for the line of 5000000 characters.
    struct Case {
        const char* name;
        std::string bytes;
        Expected finding;
    } cases[] = {
        {"empty", "", {0, "", "fisierul este gol"}},
        {"only a byte-order mark", "\xEF\xBB\xBF", {0, "", "fisierul este gol"}},
        {"UTF-16",
         std::string("\xFF\xFE"
                     "1\0"
                     "9\0",
                     6),
         {0, "", "fisierul este scris in UTF-16"}},
        {"UTF-16 without its mark",
         std::string("1\0"
                     "9\0,\0",
                     6),
         {0, "", "octeti nuli (primul pe linia 1)"}},
        {"binary",
         good + good +
             std::string("\x7F"
                         "ELF\0\0",
                         6),
         {0, "", "este un fisier binar sau UTF-16"}},
        {"a line of 5 000 000 characters",
         good + std::string(5000000, '1') + "\r\n",
         {2, "", "linia are 5000000 de caractere, mai mult decat cele 65536"}},
        {"an empty line", good + "\r\n" + lineFor("27") + "\r\n", {2, "", "linia este goala"}},
        {"a lone CR ends no line", kGoodLine + "\r", {1, "funcrep", "ADMINISTRATOR\"\\x0d' trebuie scrisa"}},
        {"a code twice",
         good + lineFor("27") + "\n" + good,
         {3, "cui", "codul fiscal '0019' apare deja la linia 1"}},
    };
    for (const Case& c : cases) {
        // A fresh check per case, so codes seen in one case are not duplicates in the next.
        itmexport::ExportFilesCheck check;
        check.check("itmdi.txt", c.bytes);
        EXPECT_FALSE(check.passed()) << c.name;
        expectFindings(check, {c.finding}, c.name);
        EXPECT_LT(itmexport::describeFinding(check.findings().front()).size(), 300u) << c.name;
    }
}

// Line breaks CR LF or LF, a byte-order mark before the first line, no break after the last.
TEST(ExportFilesCheck, LineBreaksAndByteOrderMark) {
    // The byte-order mark is skipped, CR LF and LF both end a line, and the last line counts
    // without a break, so check reports 3 lines.
    const std::string file = "\xEF\xBB\xBF" + kGoodLine + "\r\n" + lineFor("27") + "\n" + lineFor("19");
    itmexport::ExportFilesCheck check;
    EXPECT_EQ(check.check("a.txt", file), 3u);
    EXPECT_TRUE(check.passed());

    std::vector<std::pair<std::size_t, std::string>> rows;
    // The callback runs once per line with the one-based line number, which matches the numbering
    // used in findings.
    itmexport::forEachExportRow(file, [&](std::size_t line, const ExportValues& values) {
        rows.emplace_back(line, values[0]);
        EXPECT_EQ(values[64], "ADMINISTRATOR");
    });
    EXPECT_EQ(rows, (std::vector<std::pair<std::size_t, std::string>>{{1, "0019"}, {2, "27"}, {3, "19"}}));
}

// The files of one import are one whole: a code in two of them is a finding, named where it
// stood first.
TEST(ExportFilesCheck, CodeInTwoFiles) {
    itmexport::ExportFilesCheck check;
    check.check("a.txt", kGoodLine + "\r\n" + lineFor("27") + "\r\n");
    EXPECT_TRUE(check.passed());
    check.check("b.txt", lineFor("19") + "\r\n" + lineFor("27") + "\r\n");
    expectFindings(check, {{2, "cui", "codul fiscal '27' apare deja in a.txt, linia 2"}}, "two files");
    EXPECT_EQ(
        itmexport::describeFinding(check.findings()[0]),
        "b.txt, linia 2, coloana cui: codul fiscal '27' apare deja in a.txt, linia 2; fiecare firma are o "
        "singura linie");
}

TEST(ExportFilesCheck, KeepsTheFirstFindingsAndCountsTheRest) {
    std::string file;
    for (int i = 0; i < 5; ++i)
        file += "junk\r\n";
    // The constructor's argument caps the kept findings at 2, in line order, while findingCount
    // still counts all five bad lines.
    itmexport::ExportFilesCheck check(2);
    EXPECT_EQ(check.check("x.txt", file), 5u);
    EXPECT_EQ(check.findings().size(), 2u);
    EXPECT_EQ(check.findingCount(), 5u);
    EXPECT_EQ(check.findings()[1].line, 2u);
}

TEST(ExportFileRead, WhatCannotBeRead) {
    testsupport::TempDir dir;
    const std::string fifo = dir.file("pipe");
    // A FIFO with mode 0600 is the case that is neither missing nor a directory, yet is still not
    // a regular file.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.file("missing.txt"), "fisierul nu exista"},
        {dir.path().string(), "este un dosar, nu un fisier"},
        {fifo, "nu este un fisier obisnuit"},  // and does not wait for a writer
    };
    for (const Case& c : cases) {
        const itmexport::ExportFileRead r = itmexport::readExportFile(c.path);
        EXPECT_EQ(r.status, itmexport::ExportFileRead::CannotRead) << c.path;
        EXPECT_EQ(r.reason, c.reason);
    }
    // Binary mode writes the CR LF unchanged, and readExportFile must return those exact bytes.
    std::ofstream(dir.file("itmdi.txt"), std::ios::binary) << kGoodLine << "\r\n";
    const itmexport::ExportFileRead r = itmexport::readExportFile(dir.file("itmdi.txt"));
    EXPECT_EQ(r.status, itmexport::ExportFileRead::Read);
    EXPECT_EQ(r.bytes, kGoodLine + "\r\n");
}

TEST(ExportFileCheck, RomanianCounts) {
    // Counted here: 0, 19 and 101 take the plural with no "de", 1 takes the singular, and 20 and
    // 100000 take "de" before the plural.
    EXPECT_EQ(itmexport::countOf(0, "linie", "linii"), "0 linii");
    EXPECT_EQ(itmexport::countOf(1, "linie", "linii"), "1 linie");
    EXPECT_EQ(itmexport::countOf(19, "linie", "linii"), "19 linii");
    EXPECT_EQ(itmexport::countOf(20, "linie", "linii"), "20 de linii");
    EXPECT_EQ(itmexport::countOf(101, "linie", "linii"), "101 linii");
    EXPECT_EQ(itmexport::countOf(100000, "linie", "linii"), "100000 de linii");
}

}  // namespace
