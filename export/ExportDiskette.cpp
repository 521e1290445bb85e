// The main window's export step: the line of the current row into the drive chooser.
#include "export/ExportDiskette.h"

#include "export/ExportLine.h"
#include "export/TfSelDisck.h"
#include "framework/db/RecordSet.h"
#include "framework/db/Value.h"
#include "framework/ui/Dialogs.h"

namespace itmexport {

void generateExportDiskette(const db::RecordSet& qryFirme, TfSelDisck& fSelDisck, ui::Dialogs& dialogs) {
    // Without a row there is no organisation to export: a line of empty values would
    // only add a line without a code to the file.
    const bool editing =
        qryFirme.state() == db::DataSetState::Edit || qryFirme.state() == db::DataSetState::Insert;
    if (!qryFirme.active() || (!editing && qryFirme.recNo() < 1)) return;
    std::string line, code;
    try {
        line = exportLine(qryFirme);
        code = encodeExportText(exportValues(qryFirme)[0], "cui");
    } catch (const ExportRefused& e) {
        dialogs.message(QString::fromUtf8(e.what()));
        return;
    }
    fSelDisck.linieExport = std::move(line);
    fSelDisck.codFiscal = std::move(code);

    // The chooser's boxes go through the same Dialogs for this showing.
    struct Restore {
        TfSelDisck& dlg;
        ui::Dialogs* previous;
        ~Restore() { dlg.setDialogs(previous); }
    } restore{fSelDisck, fSelDisck.dialogsOverride()};
    fSelDisck.setDialogs(&dialogs);
    dialogs.showModal(fSelDisck);
}

}  // namespace itmexport
