// The queue lookup speaks IPP to the CUPS server itself, on a connection of its own with a
// deadline; Qt's print support, which then sends the job, has no time limit of its own.
#include "framework/report/PrintQueue.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <memory>

#include "framework/report/Preview.h"

namespace report {

namespace {

using Clock = std::chrono::steady_clock;

QString serverName() {
    const QString host = QString::fromUtf8(cupsServer());
    if (host.startsWith(QLatin1Char('/'))) return host;  // the local server's socket
    return QStringLiteral("%1:%2").arg(host).arg(ippPort());
}

// Called by the connection whenever it has waited a while for the server: go on waiting
// only until the deadline.
int beforeDeadline(http_t*, void* deadline) {
    return Clock::now() < *static_cast<Clock::time_point*>(deadline) ? 1 : 0;
}

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};

}  // namespace

QueueLookup lookUpQueue(const QString& name, std::chrono::milliseconds limit) {
    QueueLookup result{QueueLookup::Status::NoServer, serverName(), {}};
    Clock::time_point deadline = Clock::now() + limit;
    const std::unique_ptr<http_t, HttpClose> http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC,
                                                               cupsEncryption(), 1, int(limit.count()), nullptr));
    if (!http) return result;
    // Short waits, each followed by a look at the deadline: the whole answer fits in the limit.
    httpSetTimeout(http.get(), 0.25, beforeDeadline, &deadline);

    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);  // printers and classes alike
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    const std::unique_ptr<ipp_t, IppDelete> response(cupsDoRequest(http.get(), request, "/"));
    const ipp_status_t status = cupsLastError();
    if (!response && status != IPP_STATUS_ERROR_NOT_FOUND) return result;  // no answer in time
    if (response && status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND)
        return result;  // refused: as good as no server for printing

    result.status = QueueLookup::Status::NoSuchQueue;
    if (response) {
        for (ipp_attribute_t* a = ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME); a;
             a = ippFindNextAttribute(response.get(), "printer-name", IPP_TAG_NAME)) {
            const QString queue = QString::fromUtf8(ippGetString(a, 0, nullptr));
            result.queues += queue;
            // CUPS compares queue names without regard to case.
            if (queue.compare(name, Qt::CaseInsensitive) == 0) result.status = QueueLookup::Status::Found;
        }
    }
    return result;
}

QString queueProblem(const QString& name, const QueueLookup& lookup) {
    switch (lookup.status) {
        case QueueLookup::Status::Found:
            return {};
        case QueueLookup::Status::NoServer:
            return QStringLiteral("Serverul de tiparire %1 nu raspunde; declaratia nu a fost trimisa la "
                                  "imprimanta %2.")
                .arg(lookup.server, name);
        case QueueLookup::Status::NoSuchQueue:
            break;
    }
    QString message =
        QStringLiteral("Imprimanta %1 nu exista pe serverul de tiparire %2.").arg(name, lookup.server);
    if (lookup.queues.isEmpty())
        message += QStringLiteral(" Serverul nu are nicio imprimanta.");
    else
        message += QStringLiteral(" Imprimante disponibile: %1.").arg(lookup.queues.join(QStringLiteral(", ")));
    return message;
}

void printOnQueue(const std::vector<Page>& pages, const QString& queue, const QString& title,
                  std::chrono::milliseconds limit) {
    const QueueLookup lookup = lookUpQueue(queue, limit);
    if (lookup.status != QueueLookup::Status::Found) throw QueueError(queueProblem(queue, lookup).toStdString());

    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue);
    // Qt falls back to writing a file when it does not know the queue: never print there.
    if (printer.outputFormat() != QPrinter::NativeFormat ||
        printer.printerName().compare(queue, Qt::CaseInsensitive) != 0)
        throw QueueError(QStringLiteral("Imprimanta %1 nu poate fi folosita de program.").arg(queue).toStdString());
    setUpPrinter(printer, pages);
    printer.setDocName(title);
    if (!printPages(pages, printer) || printer.printerState() == QPrinter::Error)
        throw QueueError(
            QStringLiteral("Declaratia nu a putut fi trimisa la imprimanta %1.").arg(queue).toStdString());
}

}  // namespace report
