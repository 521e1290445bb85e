// What the main window's "&Generare discheta I.T.M." does: the export line of the
// current organisation handed to the drive chooser, which is then shown modally.
#pragma once

namespace db {
class RecordSet;
}

namespace itmexport {

class TfSelDisck;

// Builds the export line of qryFirme's current row as it stands (nothing is posted
// or checked), stores it and the row's cui in the chooser, and shows the chooser
// modally through the chooser's own boxes. A value the file's encoding cannot hold
// is refused with a message (in the same boxes) naming the character and the field;
// the chooser is then not shown and nothing is written. Without a current row
// nothing happens.
void generateExportDiskette(const db::RecordSet& qryFirme, TfSelDisck& fSelDisck);

}  // namespace itmexport
