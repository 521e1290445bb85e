// The program's objects, created in start-up order and freed in reverse: the
// main window Decl, the data module dm, the name composer fDenumire, the drive
// chooser fSelDisck and the two printout reports rLun and rLunff. The name tables
// are constant data, filled before any of these exists. The program's boxes (one
// Dialogs) are handed to each window and component as it is made.
#pragma once

#include <memory>
#include <string>

#include "export/TfSelDisck.h"
#include "framework/db/DatabaseLock.h"
#include "framework/sys/DriveProbe.h"
#include "print/Printout.h"
#include "store/Tdm.h"

namespace ui {
class Dialogs;
}

namespace app {

class TDecl;
class TfDenumire;

class Program {
  public:
    // Takes the database's lock, then creates every object; an error (the database
    // held by another copy, missing, not a database, a table missing) escapes, with
    // nothing left half-built. The boxes are Qt's, created here.
    explicit Program(const std::string& databasePath = store::Tdm::kDatabasePath);
    // The same with the boxes the caller hands (a test's), which must outlive the program.
    explicit Program(ui::Dialogs& dialogs, const std::string& databasePath = store::Tdm::kDatabasePath);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    TDecl& Decl() { return *Decl_; }
    store::Tdm& dm() { return *dm_; }
    TfDenumire& fDenumire() { return *fDenumire_; }
    itmexport::TfSelDisck& fSelDisck() { return *fSelDisck_; }
    itmprint::Reports& reports() { return *reports_; }
    // How a printout is shown: the modal preview, through the program's boxes, unless a
    // test puts something else.
    report::PreviewFunction preview;

  private:
    Program(std::unique_ptr<ui::Dialogs> own, ui::Dialogs* handed, const std::string& databasePath);

    // The boxes: Qt's when the program made them (own_), else the caller's.
    std::unique_ptr<ui::Dialogs> own_;
    ui::Dialogs& dialogs_;
    // Held for the program's whole life: released after every window and the data module.
    std::unique_ptr<db::DatabaseLock> lock_;
    std::unique_ptr<TDecl> Decl_;
    std::unique_ptr<store::Tdm> dm_;
    std::unique_ptr<TfDenumire> fDenumire_;
    std::unique_ptr<sys::DriveProbe> probe_;
    std::unique_ptr<itmexport::TfSelDisck> fSelDisck_;
    std::unique_ptr<itmprint::Reports> reports_;  // rLun and rLunff
};

// Runs the program in the working directory: creates the objects, shows the main
// window and runs the event loop. A start-up error is shown in the error box
// (and on standard error when there is no screen to show it on) and gives the
// exit status 1.
int run(int argc, char** argv);

}  // namespace app
