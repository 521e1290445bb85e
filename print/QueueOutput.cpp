// Sending a declaration to a print queue.
#include "print/QueueOutput.h"

#include "framework/db/RecordSet.h"
#include "framework/report/PrintQueue.h"
#include "print/Printout.h"

namespace itmprint {

bool declarationToQueue(db::RecordSet& qryFirme, Reports& reports, const QString& cod, const QString& queue) {
    const CodeFilter filter(qryFirme, cod);
    if (qryFirme.isEmpty()) return false;
    const report::Page page = declarationPage(qryFirme, reports);  // refused amounts stop it here
    report::printOnQueue({page}, queue, declarationTitle(cod));
    return true;
}

}  // namespace itmprint
