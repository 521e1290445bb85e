// Bad templates: refused before the walk with the file and the line, or stopping the walk with
// the printer's message and no PDF written; never a crash or a hang.
#include <QFile>

#include "TemplateFixture.h"
#include "framework/ui/testing/ScriptedDialogs.h"
#include "templateprint/TFacturieru.h"
#include "templateprint/TemplateError.h"

namespace {

using templateprint::TFacturieru;

struct BadCase {
    const char* name;
    std::string xml;
    int line;             // before the walk: the line named; 0: the file as a whole; -1: inside the walk
    const char* because;  // a part of the reason
};

// One row per fault; the templates hold one organisation in qryFirme.
std::vector<BadCase> badCases() {
    using testsupport::document;
    // e is left open so that each case can add its own attributes and close the element. Its x and
    // y of 100 are used by the range cases below.
    const std::string e = R"(<e tip="static" x="100" y="100" )";
    return {
        {"not XML", "<sablon><doc implicit=\"true\">\n<a>\n</doc></sablon>", 3,
         "nu este un document XML corect"},
        {"empty file", "", 1, "nu este un document XML corect"},
        {"text only", "plain text", 1, "nu este un document XML corect"},
        {"no tip", document("<a>\n<e x=\"1\" y=\"1\" text=\"t\"/></a>"), 2, "nu are atributul tip"},
        {"unknown tip", document("<a>\n<e tip=\"mobil\" x=\"1\" y=\"1\" text=\"t\"/></a>"), 2,
         "\"static\" sau \"repetitiv\""},
        {"no x", document("<a>\n<e tip=\"static\" y=\"1\" text=\"t\"/></a>"), 2, "nu are atributul x"},
        {"y not a number", document("<a>\n<e tip=\"static\" x=\"1\" y=\"1.5\" text=\"t\"/></a>"), 2,
         "numar intreg intre 0 si 2970"},
        {"x off the page", document("<a>\n<e tip=\"static\" x=\"2101\" y=\"1\" text=\"t\"/></a>"), 2,
         "intre 0 si 2100"},
        {"width off the page", document("<a>\n" + e + "latime=\"2001\" text=\"t\"/></a>"), 2, "latime"},
        {"bold not boolean", document("<a>\n" + e + "bold=\"poate\" text=\"t\"/></a>"), 2, "true sau false"},
        {"size 0", document("<a>\n" + e + "marime=\"0\" text=\"t\"/></a>"), 2, "marime"},
        {"no content", document("<a>\n" + e + "/></a>"), 2, "nu are niciunul"},
        {"two contents", document("<a>\n" + e + "text=\"t\" camp=\"cui\"/></a>"), 2, "doar unul"},
        {"unknown data set", document("<a date=\"qryNimic\">\n" + e + "camp=\"cui\"/></a>"), 1, "qryNimic"},
        {"field without data set", document("<a>\n" + e + "camp=\"cui\"/></a>"), 2, "nu are un set de date"},
        {"unknown field", document("<a date=\"qryFirme\">\n" + e + "camp=\"cuii\"/></a>"), 2,
         "campul \"cuii\" nu exista"},
        {"formula syntax", document("<a>\n" + e + "formula=\"1 +\"/></a>"), 2,
         "formula \"1 +\" este gresita"},
        {"formula unknown name", document("<a date=\"qryFirme\">\n" + e + "formula=\"cuii + 1\"/></a>"), 2,
         "Unknown identifier 'CUII'"},
        {"repeated without data set", document("<a>\n<e tip=\"repetitiv\" x=\"1\" y=\"1\" text=\"t\"/></a>"),
         2, "fara atributul date"},
        {"repeated over another data set than its section's",
         document("<a date=\"qryFirme\">\n<e tip=\"repetitiv\" x=\"1\" y=\"1\" date=\"qryJudete\" "
                  "camp=\"denumire\"/></a>"),
         2, "trebuie sa foloseasca setul de date al sectiunii"},
        {"frame without width", document("<a>\n" + e + "inaltime=\"50\" chenar=\"true\"/></a>"), 2,
         "cu chenar nu are atributul latime"},
        {"height below the page",
         document("<a>\n" + e + "latime=\"50\" inaltime=\"2871\" chenar=\"true\"/></a>"), 2,
         "atributul inaltime=\"2871\" al elementului <e> trebuie sa fie un numar intreg intre 0 si 2870"},
        {"unknown alignment", document("<a>\n" + e + "aliniere=\"sus\" text=\"t\"/></a>"), 2,
         "aliniere=\"sus\" trebuie sa fie \"stanga\", \"centru\" sau \"dreapta\""},
        {"bad orientation", "<s>\n<d implicit=\"true\" orientare=\"oblic\"/></s>", 2, "orientare"},
        {"too deep",
         std::string(70 * 3, ' ')
             .replace(0, 0,
                      [] {
                          std::string s;
                          for (int i = 0; i < 70; ++i)
                              s += "<a>\n";
                          return s;
                      }()),
         65, "imbricate"},
        {"many attributes",
         document("<a>\n" + e +
                  [] {
                      std::string attrs;
                      // 300 attributes on one element exceed the 256 allowed.
                      for (int i = 0; i < 300; ++i)
                          attrs += " a" + std::to_string(i) + "='v'";
                      return attrs;
                  }() +
                  " text=\"t\"/></a>"),
         2, "mai mult de 256 de atribute"},
        {"long formula cut short", document("<a>\n" + e + "formula=\"" + std::string(5000, '(') + "\"/></a>"),
         2, "((...\" este gresita"},
        {"entities expanding without end",
         [] {
             std::string dtd = "<!ENTITY l0 \"lol\">";
             for (int i = 1; i < 10; ++i) {
                 std::string body;
                 for (int k = 0; k < 10; ++k)
                     body += "&l" + std::to_string(i - 1) + ";";
                 dtd += "<!ENTITY l" + std::to_string(i) + " \"" + body + "\">";
             }
             return "<?xml version=\"1.0\"?>\n<!DOCTYPE s [" + dtd + "]>\n" +
                    document("<a><e tip=\"static\" x=\"1\" y=\"1\" text=\"&l9;\"/></a>");
         }(),
         2, "<!DOCTYPE> cu definitii intre [ ] nu este acceptata"},
        {"default attributes in a DTD",
         "<?xml version=\"1.0\"?>\n<!-- <!DOCTYPE s [ ]> -->\n<!DOCTYPE s SYSTEM \"s[1].dtd\"\n[\n"
         "<!ATTLIST e tip CDATA \"static\" a0 CDATA \"v\">]>\n" +
             document("<a><e x=\"1\" y=\"1\" text=\"t\"/></a>"),
         3, "nu are nevoie de DTD"},
        {"division by zero", document("<a>\n" + e + "formula=\"7 \\ 0\"/></a>"), -1, "linia 2"},
        {"endless formula", document("<a>\n" + e + "formula=\"LOOP(1, 1)\"/></a>"), -1, "nu se termina"},
        {"text too long", document("<a>\n" + e + "formula=\"STRINGOFCHAR('x', 30000)\"/></a>"), -1, "20000"},
        {"text taller than a page",
         document("<a>\n" + e + "latime=\"30\" text=\"" +
                  [] {
                      std::string words;
                      for (int i = 0; i < 1500; ++i)
                          words += "x ";
                      return words;
                  }() +
                  "\"/></a>"),
         -1, "nu incape intr-o pagina"},
        {"word wider than its element even when small",
         document("<a>\n" + e + "latime=\"50\" text=\"239999999976\"/></a>"), -1,
         "un cuvant din elementul <e> (linia 2) nu incape pe un rand"},
        {"text off the side",
         document(
             "<a>\n<e tip=\"static\" x=\"50\" y=\"1\" aliniere=\"dreapta\" text=\"MULT PREA LAT\"/></a>"),
         -1, "iese din pagina"},
        {"implicit not boolean", "<s>\n<d implicit=\"poate\"/></s>", -1, "implicit=\"poate\""},
    };
}

// The fixture supplies db, the data module and the writeFile, layout and texts helpers.
class BadTemplates : public testsupport::TemplateFixture {};

// When line is 0 or more, Print must throw a TemplateError naming the file, the line and the
// reason. When line is -1, Print returns normally, shows the scripted message and reports an
// incomplete result with its failure text. In both cases no PDF may exist.
TEST_F(BadTemplates, RefusedWithFileAndLineOrStoppedWithTheMessage) {
    addFirma("19", 0, "ALFA", 0, "12", 1);
    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(c.name);
        const std::string file = writeFile("sablon.xml", c.xml);
        // Each case writes to its own PDF name, so a file left by an earlier case cannot affect
        // this check.
        const QString pdf = QString::fromStdString(db.dir.file(std::string(c.name) + ".pdf"));
        // A fresh set of dialogs and a fresh printer per case keep one case's messages out of the
        // next.
        ui::ScriptedDialogs dialogs;
        TFacturieru printer(dialogs);
        printer.DataModule = &dataModule();
        printer.XMLDataFile = QString::fromStdString(file);
        if (c.line >= 0) {
            try {
                printer.Print(pdf);
                ADD_FAILURE() << "printed";
            } catch (const templateprint::TemplateError& e) {
                EXPECT_EQ(e.line(), c.line) << e.what();
                EXPECT_EQ(e.file().toStdString(), file);
                EXPECT_TRUE(e.reason().contains(QString::fromUtf8(c.because))) << e.what();
                EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromStdString(file)));
            }
            EXPECT_FALSE(QFile::exists(pdf)) << "no job for a refused template";
        } else {
            dialogs.expectMessage(QStringLiteral("Documentul nu este tiparit in intregime"));
            EXPECT_NO_THROW(printer.Print(pdf));
            EXPECT_FALSE(printer.lastResult().complete);
            EXPECT_TRUE(printer.lastResult().failure.contains(QString::fromUtf8(c.because)))
                << printer.lastResult().failure.toStdString();
            EXPECT_FALSE(QFile::exists(pdf)) << "a PDF is written whole or not at all";
        }
        // verify checks the scripted dialogs for this case, including the message expected in the
        // walk cases.
        dialogs.verify();
    }
}

// A DOCTYPE with only a system identifier and no bracketed definitions is laid out normally,
// giving one page with the single word "t".
TEST_F(BadTemplates, ADocumentTypeWithoutDefinitionsOfItsOwnIsRead) {
    std::vector<report::Page> pages;
    const auto r = layout("<!DOCTYPE sablon SYSTEM \"sablon[1].dtd\">\n" +
                              testsupport::document("<a><e tip=\"static\" x=\"1\" y=\"1\" text=\"t\"/></a>"),
                          pages);
    EXPECT_TRUE(r.complete) << r.failure.toStdString();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(texts(pages[0]), std::vector<std::string>{"t"});
}

TEST_F(BadTemplates, AMissingFileIsNamed) {
    ui::ScriptedDialogs dialogs;
    TFacturieru printer(dialogs);
    // DataModule is not set on this printer, and the template file does not exist.
    printer.XMLDataFile = QString::fromStdString(db.dir.file("nu-exista.xml"));
    try {
        printer.Print(QString::fromStdString(db.dir.file("out.pdf")));
        ADD_FAILURE() << "printed";
    } catch (const templateprint::TemplateError& e) {
        EXPECT_EQ(e.line(), 0);
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("nu-exista.xml: fisierul nu poate fi deschis"))
            << e.what();
    }
}

}  // namespace
