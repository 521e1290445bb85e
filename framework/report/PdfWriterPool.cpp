// Writing pages to their own PDF files on worker threads.
#include "framework/report/PdfWriterPool.h"

#include "framework/report/PdfOutput.h"

namespace report {

PdfWriterPool::PdfWriterPool(int threads) {
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this] { run(); });
}

PdfWriterPool::~PdfWriterPool() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        jobs_.clear();
    }
    work_.notify_all();
    space_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void PdfWriterPool::add(Page page, QString path, QString title) {
    std::unique_lock lock(mutex_);
    // The queue holds at most twice as many jobs as threads (8 for 4 threads); add() blocks beyond
    // that, unless a worker has failed.
    space_.wait(lock, [this] { return error_ || jobs_.size() < 2 * threads_.size(); });
    if (error_) std::rethrow_exception(error_);
    jobs_.push_back({std::move(page), std::move(path), std::move(title)});
    work_.notify_one();
}

void PdfWriterPool::finish() {
    std::unique_lock lock(mutex_);
    // busy_ counts jobs taken off the queue but not yet written, so an empty queue alone is not
    // enough.
    space_.wait(lock, [this] { return error_ || (jobs_.empty() && busy_ == 0); });
    if (error_) std::rethrow_exception(error_);
}

void PdfWriterPool::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        work_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
        // Woken with an empty queue only when closing, so the thread ends once the queue is
        // drained or dropped.
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        ++busy_;
        // Unlocked while writing, so add() and the other workers can proceed.
        lock.unlock();
        std::exception_ptr failure;
        try {
            writePdf({job.page}, job.path, job.title);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        --busy_;
        // Only the first failure is kept; the jobs still queued are dropped.
        if (failure && !error_) {
            error_ = failure;
            jobs_.clear();
        }
        if (!failure) ++written_;
        space_.notify_all();
    }
}

}  // namespace report
