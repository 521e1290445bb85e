// The main window's export step: the line of the current row into the drive chooser.
#include "export/ExportDiskette.h"

#include "export/ExportLine.h"
#include "export/TfSelDisck.h"
#include "framework/db/RecordSet.h"
#include "framework/db/Value.h"
#include "framework/ui/Dialogs.h"

namespace itmexport {

void generateExportDiskette(const db::RecordSet& qryFirme, TfSelDisck& fSelDisck) {
    ui::Dialogs& dialogs = fSelDisck.dialogs();
    // Without a row there is no organisation to export: a line of empty values would
    // only add a line without a code to the file.
    const bool editing =
        qryFirme.state() == db::DataSetState::Edit || qryFirme.state() == db::DataSetState::Insert;
    if (!qryFirme.active() || (!editing && qryFirme.recNo() < 1)) return;
    ExportEntry entry;
    try {
        entry = exportEntry(qryFirme);
    } catch (const ExportRefused& e) {
        dialogs.message(QString::fromUtf8(e.what()));
        return;
    }
    fSelDisck.linieExport = std::move(entry.line);
    fSelDisck.codFiscal = std::move(entry.code);
    dialogs.showModal(fSelDisck);
}

}  // namespace itmexport
