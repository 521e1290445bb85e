// itmdecl-cli: the command-line companion of the declaration program.
#include <iostream>
#include <string>
#include <string_view>

#include "Commands.h"
#include "Options.h"

namespace {

struct Command {
    std::string_view name;
    int (*run)(const cli::Args&, std::ostream&, std::ostream&);
    std::string_view synopsis;
    std::string_view about;
};

constexpr Command kCommands[] = {
    {"init-db", cli::cmdInitDb, "init-db [--db PATH]", "creeaza baza de date cu tabelele si judetele"},
    {"check", cli::cmdCheck, "check CODE", "verifica un cod fiscal (C.U.I. sau C.N.P.)"},
    {"formula", cli::cmdFormula, "formula EXPR [NUME=VALOARE ...]", "calculeaza o formula"},
    {"export", cli::cmdExport, "export CODE --to DOSAR [--db PATH]",
     "scrie linia unei firme in DOSAR/itmdi.txt si Rez"},
    {"export-all", cli::cmdExportAll, "export-all --to DOSAR [--db PATH]",
     "scrie liniile tuturor firmelor in itmdi.txt"},
    {"print", cli::cmdPrint, "print CODE (--pdf FISIER | --printer IMPRIMANTA) [--db PATH]",
     "scrie declaratia unei firme intr-un PDF sau o tipareste"},
    {"print-all", cli::cmdPrintAll, "print-all --pdf-dir DOSAR [--one-file FISIER] [--db PATH]",
     "scrie declaratiile tuturor firmelor in PDF"},
    {"template", cli::cmdTemplate, "template FISIER --pdf FISIER [--db PATH]",
     "tipareste un sablon XML intr-un PDF"},
    {"backup", cli::cmdBackup, "backup --to FISIER [--db PATH]", "scrie o copie verificata a bazei de date"},
    {"restore", cli::cmdRestore, "restore FISIER [--db PATH]",
     "inlocuieste baza de date cu o copie (cea veche merge in data/copii)"},
    {"validate", cli::cmdValidate, "validate [--db PATH]",
     "verifica baza de date si fiecare firma dupa regulile inregistrarii"},
    {"validate-file", cli::cmdValidateFile, "validate-file FISIER", "verifica un fisier itmdi.txt"},
    {"import", cli::cmdImport, "import FISIER... [--replace] [--db PATH]",
     "adauga firmele din fisiere itmdi.txt in baza de date"},
    {"list", cli::cmdList, "list [--csv] [--db PATH]", "lista firmelor, cu totalul datorat si restantele"},
};

// One line a command: the synopsis, then what it does in a column of its own;
// a synopsis too long for the column puts the description on the next line.
int usage(std::ostream& err) {
    constexpr std::size_t kColumn = 38;
    err << "Utilizare: itmdecl-cli COMANDA [ARGUMENTE]\n";
    for (const Command& c : kCommands) {
        err << "  " << c.synopsis;
        if (c.synopsis.size() < kColumn)
            err << std::string(kColumn - c.synopsis.size(), ' ');
        else
            err << "\n  " << std::string(kColumn, ' ');
        err << c.about << "\n";
    }
    return 2;
}

}  // namespace

// Runs the command named on the command line; returns its exit status.
int dispatch(int argc, char** argv) {
    if (argc < 2) return usage(std::cerr);
    const std::string_view name = argv[1];
    cli::Args args(argv + 2, argv + argc);
    for (const Command& c : kCommands) {
        if (c.name != name) continue;
        try {
            return c.run(args, std::cout, std::cerr);
        } catch (const cli::UsageError& e) {
            std::cerr << "itmdecl-cli " << cli::printable(name) << ": " << e.message << "\n";
            return usage(std::cerr);
        } catch (const std::exception& e) {
            std::cerr << cli::printable(e.what()) << "\n";
            return 2;
        }
    }
    if (name == "--help" || name == "-h" || name == "help") {
        usage(std::cout);
        return 0;
    }
    std::cerr << "itmdecl-cli: comanda necunoscuta: " << cli::printable(name) << "\n";
    return usage(std::cerr);
}

// Every command gets the same two guarantees: a control byte in a message reaches the terminal
// escaped, and a result lost on the way to standard output (a full disk, a closed descriptor) is
// an error, not a success.
int main(int argc, char** argv) {
    cli::EscapingStreambuf escapedErrors(std::cerr.rdbuf());
    std::streambuf* const errors = std::cerr.rdbuf(&escapedErrors);
    const int status = cli::finishOutput(std::cout, std::cerr, dispatch(argc, argv));
    std::cerr.rdbuf(errors);
    return status;
}
