// The program's objects, created in start-up order and freed in reverse: the
// main window Decl, the data module dm, the name composer fDenumire, and, when
// the program has them, the drive chooser fSelDisck and the two printout
// reports rLun and rLunff. The name tables are constant data, filled before any
// of these exists.
#pragma once

#include <memory>
#include <string>

#include "store/Tdm.h"

namespace app {

class TDecl;
class TfDenumire;

class Program {
  public:
    // Creates every object; an error (the database missing, not a database, a
    // table missing) escapes, with nothing left half-built.
    explicit Program(const std::string& databasePath = store::Tdm::kDatabasePath);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    TDecl& Decl() { return *Decl_; }
    store::Tdm& dm() { return *dm_; }
    TfDenumire& fDenumire() { return *fDenumire_; }

  private:
    struct Extras;  // the export and printout objects
    std::unique_ptr<TDecl> Decl_;
    std::unique_ptr<store::Tdm> dm_;
    std::unique_ptr<TfDenumire> fDenumire_;
    std::unique_ptr<Extras> extras_;
};

// Runs the program in the working directory: creates the objects, shows the main
// window and runs the event loop. A start-up error is shown in the error box
// (and on standard error when there is no screen to show it on) and gives the
// exit status 1.
int run(int argc, char** argv);

}  // namespace app
