// itmdecl-cli template FILE --pdf OUT [--db PATH]: prints an XML template over the declaration
// database into a PDF file, with the template printer the library offers (TFacturieru).
#include <QDialog>
#include <memory>
#include <ostream>

#include "Commands.h"
#include "Options.h"
#include "framework/db/Errors.h"
#include "framework/ui/Dialogs.h"
#include "store/Amounts.h"
#include "templateprint/TFacturieru.h"
#include "templateprint/TemplateError.h"
#include "tools/itmdecl-cli/DeclarationData.h"

namespace cli {

namespace {

// The boxes of a print, written to the error stream; questions are answered No.
class ConsoleDialogs : public ui::Dialogs {
  public:
    // Each box's text goes to the error stream; confirm still writes its question, so the log
    // shows what was answered No.
    explicit ConsoleDialogs(std::ostream& err) : err_(err) {}
    void message(const QString& text) override { err_ << text.toStdString() << '\n'; }
    void information(const QString& text, const QString&) override { message(text); }
    ui::Answer confirm(const QString& text, const QString&) override {
        message(text);
        return ui::Answer::No;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    // The text is written like any other box and 2 is returned, whatever buttons were asked for.
    int messageBox(const QString& text, const QString&, int) override {
        message(text);
        return 2;
    }
    void error(const QString& text) override { message(text); }
    // The dialog is never shown; it is reported as rejected at once.
    int showModal(QDialog&) override { return QDialog::Rejected; }

  private:
    std::ostream& err_;
};

// A count with its Romanian noun: 1 gives "1 pagina", 3 gives "3 pagini", 0 gives "0 pagini".
std::string pages(int n) {
    return std::to_string(n) + (n == 1 ? " pagina" : " pagini");
}

}  // namespace

int cmdTemplate(const Args& arguments, std::ostream& out, std::ostream& err) {
    Args args = arguments;
    const std::string dbPath = takeDbOption(args);
    static const ValueOption pdfOption{"--pdf", "--pdf cere numele fisierului PDF", "--pdf este dat de doua ori",
                                       "--pdf cere numele fisierului PDF"};
    const std::string pdf = takeOption(args, pdfOption).value_or("");
    std::string file;
    // Once --db and --pdf are taken, exactly one argument may remain: a second file, an empty
    // argument or anything starting with '-' is a usage error, so "a.xml b.xml" fails on b.xml.
    for (const std::string& arg : args) {
        if (!file.empty() || arg.empty() || arg[0] == '-') throw UsageError{"argument neasteptat: " + printable(arg)};
        file = arg;
    }
    if (file.empty()) throw UsageError{"lipseste fisierul sablon"};
    if (pdf.empty()) throw UsageError{"lipseste --pdf FISIER"};
    // Checked before the database is opened or anything drawn, so a PDF path naming the database
    // or the template leaves both untouched.
    refuseOutputOverInput(pdf, {{dbPath, "baza de date"}, {file, "sablonul"}});

    // Fonts and the PDF need the Qt application, which must exist before the module and the
    // printer are made.
    ensureGuiApplication();
    const std::unique_ptr<templateprint::TDataModule> module = openDatabase<templateprint::TDataModule>(
        dbPath, err, [](const std::string& path) { return declarationDataModule(path); });
    // openDatabase has already written why the database could not be opened.
    if (!module) return kCannotOpenStatus;
    ConsoleDialogs dialogs(err);
    templateprint::TFacturieru printer(dialogs);
    printer.XMLDataFile = QString::fromStdString(file);
    printer.DataModule = module.get();
    printer.keepPages = false;
    // Each failure the print can throw ends with status 1 and one message; an AmountError comes
    // from the module's check before anything is printed, so no PDF exists then.
    try {
        printer.Print(QString::fromStdString(pdf));
    } catch (const templateprint::TemplateError& e) {
        err << e.what() << '\n';
        return 1;
    } catch (const templateprint::PrintError& e) {
        err << e.what() << '\n';
        return 1;
    } catch (const db::DatabaseError& e) {
        err << file << ": un set de date nu poate fi citit: " << e.what() << '\n';
        return 1;
    } catch (const store::AmountError& e) {
        err << e.what() << '\n' << pdf << ": fisierul PDF nu a fost scris\n";
        return 1;
    }
    // Read only after Print returned without throwing; a walk that stopped short reports through
    // complete and failure rather than an exception.
    const templateprint::LayoutResult& r = printer.lastResult();
    if (!r.complete) {
        // The PDF is all or nothing: a walk that stopped wrote no file.
        err << r.failure.toStdString() << '\n' << pdf << ": fisierul PDF nu a fost scris\n";
        return 1;
    }
    out << pdf << ": " << pages(r.pages) << '\n';
    return 0;
}

}  // namespace cli
