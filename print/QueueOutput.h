// A declaration sent to a print queue of the desktop's print system, as `itmdecl-cli print
// --printer` does: the same page the preview shows and the PDF holds.
#pragma once

#include <QString>

namespace db {
class RecordSet;
}

namespace itmprint {

struct Reports;

// Filters qryFirme to the code as the main window does, sends its page to `queue` as one job
// titled as the preview is, and switches the filter off again. Returns false, sending nothing,
// when no organisation has the code. An amount that is not a whole number: store::AmountError;
// a queue that cannot be printed on (none of that name, a print server that does not answer):
// report::QueueError. Nothing is sent in either case.
bool declarationToQueue(db::RecordSet& qryFirme, Reports& reports, const QString& cod, const QString& queue);

}  // namespace itmprint
