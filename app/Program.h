// The program's objects, created in start-up order and freed in reverse: the
// main window Decl, the data module dm, the name composer fDenumire, and, when
// the program has them, the drive chooser fSelDisck and the two printout
// reports rLun and rLunff. The name tables are constant data, filled before any
// of these exists.
#pragma once

#include <memory>
#include <string>

#include "framework/db/DatabaseLock.h"
#include "store/Tdm.h"
#ifdef ITMDECL_HAVE_EXPORT
#include "export/TfSelDisck.h"
#include "framework/sys/DriveProbe.h"
#endif
#ifdef ITMDECL_HAVE_PRINT
#include "print/Printout.h"
#endif

namespace app {

class TDecl;
class TfDenumire;

class Program {
  public:
    // Takes the database's lock, then creates every object; an error (the database
    // held by another copy, missing, not a database, a table missing) escapes, with
    // nothing left half-built.
    explicit Program(const std::string& databasePath = store::Tdm::kDatabasePath);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    TDecl& Decl() { return *Decl_; }
    store::Tdm& dm() { return *dm_; }
    TfDenumire& fDenumire() { return *fDenumire_; }
#ifdef ITMDECL_HAVE_EXPORT
    itmexport::TfSelDisck& fSelDisck() {
        return *fSelDisck_;
    }
#endif
#ifdef ITMDECL_HAVE_PRINT
    itmprint::Reports& reports() {
        return *reports_;
    }
    // How a printout is shown: the modal preview unless a test puts something else.
    report::PreviewFunction preview = report::execPreview;
#endif

  private:
    // Held for the program's whole life: released last.
    std::unique_ptr<db::DatabaseLock> lock_;
    std::unique_ptr<TDecl> Decl_;
    std::unique_ptr<store::Tdm> dm_;
    std::unique_ptr<TfDenumire> fDenumire_;
#ifdef ITMDECL_HAVE_EXPORT
    std::unique_ptr<sys::DriveProbe> probe_;
    std::unique_ptr<itmexport::TfSelDisck> fSelDisck_;
#endif
#ifdef ITMDECL_HAVE_PRINT
    std::unique_ptr<itmprint::Reports> reports_;  // rLun and rLunff
#endif
};

// Runs the program in the working directory: creates the objects, shows the main
// window and runs the event loop. A start-up error is shown in the error box
// (and on standard error when there is no screen to show it on) and gives the
// exit status 1.
int run(int argc, char** argv);

}  // namespace app
