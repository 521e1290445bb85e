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
#ifdef ITMDECL_CLI_FORMULA
    {"formula", cli::cmdFormula, "formula EXPR [NUME=VALOARE ...]", "calculeaza o formula"},
#endif
#ifdef ITMDECL_CLI_EXPORT
    {"export", cli::cmdExport, "export CODE --to DOSAR [--db PATH]",
     "scrie linia unei firme in DOSAR/itmdi.txt si Rez"},
    {"export-all", cli::cmdExportAll, "export-all --to DOSAR [--db PATH]",
     "scrie liniile tuturor firmelor in itmdi.txt"},
#endif
#ifdef ITMDECL_CLI_PRINT
    {"print", cli::cmdPrint, "print CODE --pdf FISIER [--db PATH]",
     "scrie declaratia unei firme intr-un PDF"},
    {"print-all", cli::cmdPrintAll, "print-all --pdf-dir DOSAR [--one-file FISIER] [--db PATH]",
     "scrie declaratiile tuturor firmelor in PDF"},
#endif
#ifdef ITMDECL_CLI_TEMPLATE
    {"template", cli::cmdTemplate, "template FISIER --pdf FISIER [--db PATH]",
     "tipareste un sablon XML intr-un PDF"},
#endif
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
