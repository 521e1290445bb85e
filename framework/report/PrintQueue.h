// Pages sent to a named print queue of the desktop's print system (CUPS, through Qt's print
// support), with the queue looked up first within a time limit: a print server that does not
// answer must not leave a command hanging.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "framework/report/DisplayList.h"

namespace report {

// A queue that cannot be printed on; the message is the user's, in Romanian.
class QueueError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What the print server said about a queue.
struct QueueLookup {
    enum class Status { Found, NoSuchQueue, NoServer } status;
    QString server;      // as the user would name it: host:port, or the socket's path
    QStringList queues;  // the server's queues (printers and classes), when it answered
};

// How long the lookup may take, connection and answer together.
inline constexpr std::chrono::milliseconds kQueueLookupLimit{5000};

// Asks the print server the program would print through (the CUPS_SERVER environment
// variable, the user's client.conf, or the local server) whether it has the queue `name`.
// Never waits longer than `limit`: a server that does not answer in time is NoServer.
QueueLookup lookUpQueue(const QString& name, std::chrono::milliseconds limit = kQueueLookupLimit);

// The message for a lookup that did not find the queue (empty when it did).
QString queueProblem(const QString& name, const QueueLookup& lookup);

// Looks the queue up (see lookUpQueue), then paints the pages on it, full page on the sheet
// size of the first page, as one job titled `title`. Throws QueueError when the queue cannot be
// used; nothing is sent then.
void printOnQueue(const std::vector<Page>& pages, const QString& queue, const QString& title,
                  std::chrono::milliseconds limit = kQueueLookupLimit);

}  // namespace report
