#include "framework/sys/DesktopOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <memory>
#include <utility>

namespace sys {

namespace {

// The opener's path: an absolute path as given (one that cannot start fails as
// any opener does), a name as found on PATH, or empty when there is none.
QString launcherPath(const QString& launcher) {
    if (launcher.isEmpty()) return {};
    if (QFileInfo(launcher).isAbsolute()) return launcher;
    return QStandardPaths::findExecutable(launcher);
}

}  // namespace

void openDocument(const QString& path, std::function<void()> failed, const QString& launcher) {
    const QString file = QFileInfo(path).absoluteFilePath();
    const QString program = launcherPath(launcher);
    if (program.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)) && failed) failed();
        return;
    }
    // Not owned by anything: freed when the opener ends, left to run at exit.
    auto* process = new QProcess;
    // Whatever the opener answers, the failure is told once.
    auto report = std::make_shared<std::function<void()>>(std::move(failed));
    auto fail = [report] {
        if (*report) std::exchange(*report, nullptr)();
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, fail](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0) fail();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, fail](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;
                         fail();
                         process->deleteLater();
                     });
    // Its words ("no method available for opening ...") are ours to say.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, {file});
}

}  // namespace sys
