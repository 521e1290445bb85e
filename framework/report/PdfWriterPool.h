// Finished pages written each to a PDF file of its own by a few worker threads, so that a long
// run lays out the next pages while the previous ones are written. Every file is written whole
// or not at all (writePdf).
#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/report/DisplayList.h"

namespace report {

// The pages are plain data: whatever they were laid out from stays with the calling thread.
// The first file that cannot be written stops the run: the files queued after it are dropped
// and its error (OutputError) reaches the caller from the next add() or finish(); the files
// written before it stay. Destroying the pool drops what is still queued and waits for the
// files being written.
class PdfWriterPool {
  public:
    explicit PdfWriterPool(int threads);
    ~PdfWriterPool();
    PdfWriterPool(const PdfWriterPool&) = delete;
    PdfWriterPool& operator=(const PdfWriterPool&) = delete;

    // Queues a file (waiting while enough are queued); raises the first error of a worker.
    void add(Page page, QString path, QString title);
    // Waits until every queued file is written; raises the first error of a worker.
    void finish();
    // The files written so far.
    int written() const { return written_; }

  private:
    struct Job {
        Page page;
        QString path, title;
    };

    void run();

    std::mutex mutex_;
    std::condition_variable work_, space_;
    std::deque<Job> jobs_;
    std::exception_ptr error_;
    int busy_ = 0;
    bool closing_ = false;
    std::atomic<int> written_{0};
    std::vector<std::thread> threads_;
};

}  // namespace report
