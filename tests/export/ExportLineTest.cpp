// The export line of one record: quoting by position, blanks, numbers, encoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DeclarationDb.h"
#include "export/ExportLine.h"
#include "store/Columns.h"

namespace {

using itmexport::exportLine;

// Every column of one registered organisation in bankruptcy, in table order.
const char* const kFullRow =
    "insert into firme (cui, prefix, denumire, sufix, codjudet, loc, sector, str, nr, bloc, scara, ap, "
    "codpostal, telefon, email, banca, cont, faliment, lcui, ldenumire, lcodjudet, lloc, lsector, lstr, lnr, "
    "lbloc, lscara, lap, lcodpostal, lemail, ltelefon, lzi, lln, lan, "
    "c252000, c752000, d2000, p2000, c252001, c752001, d2001, p2001, c252002, c752002, d2002, p2002, "
    "c252003, c752003, d2003, p2003, c252004, c752004, d2004, p2004, c252005, c752005, d2005, p2005, "
    "c252006, c752006, d2006, p2006, numerep, prenumerep, funcrep) values ("
    "'0019', 1, 'ALFA', 1, '40', 'BUCURESTI', 3, 'VICTORIEI', '12A', 'B1', '2', '14', "
    "'030167', '0213150000', 'office@alfa.ro', 'BCR', 'RO49AAAA1B31007593840000', 1, '1234567', "
    "'LICHIDATOR SPRL', '12', 'CLUJ-NAPOCA', 0, 'MOTILOR', '5', ' ', ' ', ' ', '400001', ' ', '0264000000', "
    "15, 3, 2005, "
    "100, 300, 0, 0, 125, 375, 10, 5, 0, 0, 0, 0, 1000, 3000, 20, 7, 0, 0, 0, 0, "
    "1234567890123, 0, 0, 0, 50, 150, 2, 1, 'POPESCU', 'ION', 'ADMINISTRATOR')";

// kFullRow sets every column, so the expected line shows all 65 positions: quoted fields in double
// quotes, the others bare. cui is written bare as 0019, leading zeros kept, while codjudet "40"
// and codpostal "030167" are quoted.
TEST(ExportLine, FullRecordQuotedByPosition) {
    testsupport::DeclarationDb db;
    db.exec(kFullRow);
    // Tdm opens the database file, and its qryFirme is read at the one inserted row.
    store::Tdm dm(db.path);
    EXPECT_EQ(exportLine(dm.qryFirme),
              "0019,1,\"ALFA\",1,\"40\",\"BUCURESTI\",3,\"VICTORIEI\",\"12A\",\"B1\",\"2\",\"14\",\"030167\","
              "\"0213150000\",\"office@alfa.ro\",\"BCR\",\"RO49AAAA1B31007593840000\",1,1234567,"
              "\"LICHIDATOR SPRL\",\"12\",\"CLUJ-NAPOCA\",0,\"MOTILOR\",\"5\",\" \",\" \",\" \",\"400001\","
              "\" \",\"0264000000\",15,3,2005,"
              "100,300,0,0,125,375,10,5,0,0,0,0,1000,3000,20,7,0,0,0,0,1234567890123,0,0,0,50,150,2,1,"
              "\"POPESCU\",\"ION\",\"ADMINISTRATOR\"");
}

// quotedPosition says, per column index, whether the field is quoted. Summing it over every index
// below kFirmeColumns counts the quoted ones.
TEST(ExportLine, TwentySevenQuotedPositions) {
    int quoted = 0;
    for (int i = 0; i < store::kFirmeColumns; ++i)
        quoted += itmexport::quotedPosition(i);
    EXPECT_EQ(quoted, 27);
    // The county codes are quoted; the indexes, sectors, flag, liquidator code and date are bare.
    for (const char* name : {"codjudet", "lcodjudet", "denumire", "cont", "funcrep"}) {
        // A name's index in firmeColumns is the position passed to quotedPosition.
        const auto it = std::find(store::firmeColumns.begin(), store::firmeColumns.end(), name);
        EXPECT_TRUE(itmexport::quotedPosition(static_cast<int>(it - store::firmeColumns.begin()))) << name;
    }
    for (const char* name : {"cui", "prefix", "sufix", "sector", "lsector", "faliment", "lcui", "lzi", "lln",
                             "lan", "c252000", "p2006"}) {
        const auto it = std::find(store::firmeColumns.begin(), store::firmeColumns.end(), name);
        EXPECT_FALSE(itmexport::quotedPosition(static_cast<int>(it - store::firmeColumns.begin()))) << name;
    }
}

// A new organisation saved with only its code, name and one amount: the record
// preparation stores blanks and zeros, and the liquidator section is wiped.
TEST(ExportLine, SavedRecordNotInBankruptcy) {
    // The record is posted and then re-read, so the line shows what the save stored rather than
    // what was typed: unset texts become one blank and unset numbers 0.
    testsupport::DeclarationDb db;
    store::Tdm dm(db.path);
    dm.qryFirme.append();
    dm.qryFirme.fieldByName("cui").setAsString("19");
    dm.qryFirme.fieldByName("denumire").setAsString("BETA");
    dm.qryFirme.fieldByName("faliment").setAsString("0");
    dm.qryFirme.fieldByName("ldenumire").setAsString("LEFT OVER");
    dm.qryFirme.fieldByName("c752003").setAsString("42");
    dm.qryFirme.post();
    dm.qryFirme.refresh();
    ASSERT_TRUE(dm.qryFirme.locate("cui", std::string("19")));
    // These are cui, prefix, denumire, sufix, codjudet, loc and sector. The ten quoted blanks that
    // follow are str through cont.
    std::string expected = "19,0,\"BETA\",0,\" \",\" \",0";
    for (int i = 0; i < 10; ++i)
        expected += ",\" \"";
    // ldenumire is a blank although "LEFT OVER" was set: with faliment 0 the liquidator section is
    // wiped.
    expected += ",0,0,\" \",\" \",\" \",0";  // faliment, lcui, ldenumire, lcodjudet, lloc, lsector
    // The eight are lstr, lnr, lbloc, lscara, lap, lcodpostal, lemail and ltelefon.
    for (int i = 0; i < 8; ++i)
        expected += ",\" \"";
    expected += ",0,0,0";  // lzi, lln, lan
    // The 28 amounts are seven years of four columns (c25, c75, d, p). Index 13 is the second
    // column of the fourth year, c752003, which was set to 42.
    for (int i = 0; i < 28; ++i)
        expected += i == 13 ? ",42" : ",0";
    // numerep, prenumerep and funcrep.
    expected += ",\" \",\" \",\" \"";
    EXPECT_EQ(exportLine(dm.qryFirme), expected);
}

// Values as the record set holds them while being edited, not as last saved.
TEST(ExportLine, ExportsUnsavedValuesAsTheyStand) {
    testsupport::DeclarationDb db;
    db.exec(kFullRow);
    store::Tdm dm(db.path);
    // edit() without post: the line is built from the record as it is being edited.
    dm.qryFirme.edit();
    dm.qryFirme.fieldByName("denumire").setAsString("GAMA NOUA");
    dm.qryFirme.fieldByName("c252000").setAsString("");
    const std::string line = exportLine(dm.qryFirme);
    EXPECT_TRUE(line.starts_with("0019,1,\"GAMA NOUA\",1,")) << line;
    // lan's 2005 is followed by the emptied c252000 as an empty field, then c752000's 300. An
    // empty amount is not turned into 0.
    EXPECT_NE(line.find(",2005,,300,"), std::string::npos) << "an emptied amount stays empty: " << line;
}

// A database written by an earlier version, by hand or by an import still holds what
// the record preparation replaces: the line keeps its 65 fields, each such character a
// blank, and the code the merge looks for is the line's first field.
TEST(ExportLine, StoredSeparatorsAndControlCharactersBecomeBlanks) {
    // Each case stores a value holding a quote, apostrophe, comma, line break, tab or control
    // byte. In the line each becomes one blank, and a CR LF pair becomes a single blank.
    struct Case {
        const char* column;
        const char* stored;
        const char* written;
    } cases[] = {
        {"denumire", "SANT'ANA", "SANT ANA"},
        {"loc", "ALFA \"NOU\"", "ALFA  NOU "},
        {"numerep", "POPESCU, ION", "POPESCU  ION"},
        {"str", "LINIA 1\r\nLINIA 2", "LINIA 1 LINIA 2"},
        {"nr", "A\tB", "A B"},
        {"funcrep", "DIRECTOR\a", "DIRECTOR "},
        {"banca", "BCR\x7f", "BCR "},
        {"email", "\x01\x1b\x1f", "   "},
        {"cui", "0019,5", "0019 5"},
        {"cont", "RO49\xC8\x99,\"\x7f", "RO49\xBA   "},
    };
    testsupport::DeclarationDb db;
    db.exec(kFullRow);
    // "set id = id" changes nothing and lets every case append ", column = value".
    std::string update = "update firme set id = id";
    for (const Case& c : cases) {
        std::string literal = c.stored;  // apostrophes doubled
        // at moves past the doubled pair so the inserted apostrophe is not found again.
        for (size_t at = 0; (at = literal.find('\'', at)) != std::string::npos; at += 2)
            literal.insert(at, 1, '\'');
        update += std::string(", ") + c.column + " = '" + literal + "'";
    }
    db.exec(update);
    store::Tdm dm(db.path);
    const std::string line = exportLine(dm.qryFirme);
    std::vector<std::string> fields;
    // The line is cut at every comma. Exactly 65 fields show that no stored comma survived to
    // split a field, including the one in cui "0019,5".
    for (size_t start = 0;;) {
        const size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    ASSERT_EQ(fields.size(), 65u) << line;
    for (const Case& c : cases) {
        const int pos = static_cast<int>(
            std::find(store::firmeColumns.begin(), store::firmeColumns.end(), std::string_view(c.column)) -
            store::firmeColumns.begin());
        // Quoted positions get double quotes around the expected text.
        const std::string q = itmexport::quotedPosition(pos) ? "\"" : "";
        EXPECT_EQ(fields[static_cast<size_t>(pos)], q + c.written + q) << c.column;
        // encodeExportText makes the same replacement on its own when given the column name.
        EXPECT_EQ(itmexport::encodeExportText(c.stored, c.column), c.written) << c.column;
    }
}

// Values arrive as UTF-8 and come out as single bytes of the file's code page, compared exactly.
// In "line breaks" each CR LF pair, lone LF or lone CR becomes one blank, so "\n\n" gives two.
TEST(ExportLine, EncodingOfValues) {
    struct Case {
        const char* name;
        const char* value;
        const char* bytes;
    } cases[] = {
        {"ascii", "ALFA 2000", "ALFA 2000"},
        {"romanian letters", "\xC4\x83\xC3\xA2\xC3\xAE\xC4\x82\xC3\x82\xC3\x8E", "\xE3\xE2\xEE\xC3\xC2\xCE"},
        {"comma below to cedilla", "\xC8\x99\xC8\x9B\xC8\x98\xC8\x9A", "\xBA\xFE\xAA\xDE"},
        {"cedilla kept", "\xC5\x9F\xC5\xA3", "\xBA\xFE"},
        {"line breaks", "A\r\nB\nC\rD\n\nE", "A B C D  E"},
        {"line break beside a letter", "\xC8\x98\r\nA", "\xAA A"},
        {"euro sign", "\xE2\x82\xAC", "\x80"},
        {"empty", "", ""},
    };
    // "denumire" is only the column a refusal would name; none of these values is refused.
    for (const Case& c : cases)
        EXPECT_EQ(itmexport::encodeExportText(c.value, "denumire"), c.bytes) << c.name;
}

// A character the code page lacks raises ExportRefused naming the character, its code point and
// the column. Bytes that are not valid UTF-8 get a different message that names only the column.
TEST(ExportLine, RefusesCharactersOutsideTheCodePage) {
    struct Case {
        const char* value;
        const char* message;
    } cases[] = {
        {"ESPA\xC3\x91OLA",
         "Caracterul \"\xC3\x91\" (U+00D1) din campul loc nu poate fi scris in fisierul itmdi.txt "
         "(codificarea "
         "Windows-1250). Corectati datele si reluati exportul."},
        {"\xE2\x98\x83", "Caracterul \"\xE2\x98\x83\" (U+2603) din campul loc"},
        {"OK \xF0\x9F\x98\x80", "Caracterul \"\xF0\x9F\x98\x80\" (U+1F600) din campul loc"},
        {"A\xFF", "Campul loc contine caractere care nu sunt text valid"},
        {"A\xC8", "Campul loc contine caractere care nu sunt text valid"},
    };
    for (const Case& c : cases) {
        try {
            itmexport::encodeExportText(c.value, "loc");
            // Reached only when encodeExportText returns instead of throwing.
            ADD_FAILURE() << c.value;
        } catch (const itmexport::ExportRefused& e) {
            // Only the start of the message is compared, so the shorter expected texts still
            // match.
            EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
        }
    }

    // The same refusal comes through exportLine when a stored column holds such a character, and
    // it names that column.
    testsupport::DeclarationDb db;
    db.exec(kFullRow);
    db.exec("update firme set funcrep = 'DIRECTOR \xE6\x97\xA5'");
    store::Tdm dm(db.path);
    try {
        exportLine(dm.qryFirme);
        ADD_FAILURE();
    } catch (const itmexport::ExportRefused& e) {
        EXPECT_NE(std::string(e.what()).find("(U+65E5) din campul funcrep"), std::string::npos) << e.what();
    }
}

// Amounts a database holds as texts, fractions, figures past 64 bits or blobs: a whole number
// is written as its digits, anything else refuses the line naming the code and the column.
TEST(ExportLine, AmountsAreWholeNumbersOrTheLineIsRefused) {
    testsupport::DeclarationDb db;
    db.exec(kFullRow);
    // d2004 is dropped and re-added as a text column holding ' 1500', with a leading blank.
    db.exec(
        "alter table firme drop column d2004; alter table firme add column d2004 text; "
        "update firme set d2004 = ' 1500'");
    {
        store::Tdm dm(db.path);
        // After 2003's 1000,3000,20,7 come 2004's 0, 0, 1500 and 0, then c252005's 1234567890123.
        // So the text amount is written as its digits.
        EXPECT_NE(exportLine(dm.qryFirme).find(",1000,3000,20,7,0,0,1500,0,1234567890123,"),
                  std::string::npos)
            << exportLine(dm.qryFirme);
    }
    struct Case {
        const char* column;
        // shown is what the refusal quotes after the message; it is empty for the blob.
        const char* sql;  // the stored value
        const char* shown;
    } cases[] = {
        {"c752001", "'abc'", " ('abc')"},
        {"d2000", "1e308", " (1e+308)"},
        {"p2006", "0.5", " (0.5)"},
        {"c252003", "x'00ff10'", ""},
    };
    for (const Case& c : cases) {
        // Every column the cases touch is reset to a valid value first, so only the case's own
        // column is bad.
        db.exec("update firme set d2004 = 0, c752001 = 375, d2000 = 0, p2006 = 1, c252003 = 1000");
        db.exec(std::string("update firme set ") + c.column + " = " + c.sql);
        store::Tdm dm(db.path);
        try {
            exportLine(dm.qryFirme);
            ADD_FAILURE() << c.column;
        } catch (const itmexport::ExportRefused& e) {
            // The message names the column and the record's code, 0019, and its ending is fixed.
            EXPECT_EQ(std::string(e.what()),
                      std::string("Suma din campul ") + c.column +
                          " al firmei cu codul fiscal 0019 nu este un numar intreg de lei" + c.shown +
                          ". Corectati suma si reluati.");
        }
        // The values as texts go the same way.
        EXPECT_THROW(exportLine(itmexport::exportValues(dm.qryFirme)), itmexport::ExportRefused) << c.column;
    }
}

}  // namespace
