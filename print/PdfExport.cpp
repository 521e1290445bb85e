// Writing declarations to PDF files.
#include "print/PdfExport.h"

#include <QDir>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/db/RecordSet.h"
#include "framework/report/PdfOutput.h"
#include "print/Listare.h"
#include "store/Amounts.h"

namespace itmprint {

bool declaratiePdf(db::RecordSet& qryFirme, Reports& reports, const QString& cod, const QString& path) {
    const CodeFilter filter(qryFirme, cod);
    if (qryFirme.isEmpty()) return false;
    report::writePdf({paginaDeclaratie(qryFirme, reports)}, path, titluDeclaratie(cod));
    return true;
}

QString numeFisierPdf(const QString& cod) {
    QString name;
    for (const QChar c : cod) {
        const bool safe = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                          (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('-') ||
                          c == QLatin1Char('_') || c == QLatin1Char('.');
        name += safe ? c : QLatin1Char('_');
    }
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name.prepend(QLatin1Char('_'));
    return name + QStringLiteral(".pdf");
}

namespace {

// Walks every row of qryFirme, unfiltered, in its order.
template <class F>
int eachRow(db::RecordSet& qryFirme, const Progress& progress, F&& f) {
    qryFirme.setFiltered(false);
    const int total = qryFirme.recordCount();
    qryFirme.first();
    for (int i = 0; i < total; ++i) {
        if (i > 0) qryFirme.next();
        f();
        if (progress) progress(i + 1, total);
    }
    return total;
}

}  // namespace

namespace {

// Writes finished pages to their own files on worker threads. The pages are plain data: the
// record set stays with the calling thread, which lays the pages out while the workers write.
// The first file that cannot be written stops the run; its error reaches the caller.
class FileWriters {
  public:
    explicit FileWriters(int threads) {
        for (int i = 0; i < threads; ++i)
            threads_.emplace_back([this] { run(); });
    }
    ~FileWriters() {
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

    // Queues a file (waiting while enough are queued); raises the first error of a worker.
    void add(report::Page page, QString path, QString title) {
        std::unique_lock lock(mutex_);
        space_.wait(lock, [this] { return error_ || jobs_.size() < 2 * threads_.size(); });
        if (error_) std::rethrow_exception(error_);
        jobs_.push_back({std::move(page), std::move(path), std::move(title)});
        work_.notify_one();
    }

    // Waits until every queued file is written; raises the first error of a worker.
    void finish() {
        std::unique_lock lock(mutex_);
        space_.wait(lock, [this] { return error_ || (jobs_.empty() && busy_ == 0); });
        if (error_) std::rethrow_exception(error_);
    }

    int written() const { return written_; }

  private:
    struct Job {
        report::Page page;
        QString path, title;
    };

    void run() {
        std::unique_lock lock(mutex_);
        while (true) {
            work_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            ++busy_;
            lock.unlock();
            std::exception_ptr failure;
            try {
                report::writePdf({job.page}, job.path, job.title);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            --busy_;
            if (failure && !error_) {
                error_ = failure;
                jobs_.clear();
            }
            if (!failure) ++written_;
            space_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_, space_;
    std::deque<Job> jobs_;
    std::exception_ptr error_;
    int busy_ = 0;
    bool closing_ = false;
    std::atomic<int> written_{0};
    std::vector<std::thread> threads_;
};

}  // namespace

int declaratiiPdfDir(db::RecordSet& qryFirme, Reports& reports, const QString& dir,
                     const Progress& progress) {
    store::checkAmountsOfEveryRow(qryFirme);  // nothing is written when one organisation is refused
    if (!QDir().mkpath(dir))
        throw report::OutputError(QStringLiteral("Dosarul %1 nu poate fi creat.").arg(dir).toStdString());
    const QDir folder(dir);
    QSet<QString> used;
    FileWriters writers(std::clamp(QThread::idealThreadCount(), 1, 4));
    int reported = 0;
    auto tell = [&](int total) {
        const int done = writers.written();
        if (progress && done > reported) progress(reported = done, total);
    };
    const int total = eachRow(qryFirme, {}, [&] {
        const QString cod = QString::fromStdString(qryFirme.fieldByName("cui").asString());
        QString name = numeFisierPdf(cod);
        for (int n = 2; used.contains(name); ++n)
            name = numeFisierPdf(cod).chopped(4) + QStringLiteral("-%1.pdf").arg(n);
        used.insert(name);
        writers.add(paginaDeclaratie(qryFirme, reports), folder.filePath(name), titluDeclaratie(cod));
        tell(qryFirme.recordCount());
    });
    writers.finish();
    tell(total);
    return total;
}

int declaratiiPdfUnFisier(db::RecordSet& qryFirme, Reports& reports, const QString& path,
                          const Progress& progress) {
    store::checkAmountsOfEveryRow(qryFirme);
    report::PdfWriter writer(path, QStringLiteral("Declaratii I.T.M."));
    const int n = eachRow(qryFirme, progress, [&] { writer.addPage(paginaDeclaratie(qryFirme, reports)); });
    writer.commit();
    return n;
}

}  // namespace itmprint
