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

int running = 0;  // user-interface thread only

}  // namespace

int openersRunning() {
    return running;
}

void openDocument(const QString& path, std::function<void()> failed, const QString& launcher) {
    const QString file = QFileInfo(path).absoluteFilePath();
    const QString program = launcherPath(launcher);
    if (program.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)) && failed) failed();
        return;
    }
    // Not owned by anything: freed when the opener ends, left to run at exit.
    auto* process = new QProcess;
    // Whatever the opener answers, it is counted off once and its failure told.
    ++running;
    auto answered = [report = std::make_shared<std::function<void()>>(std::move(failed)),
                     pending = std::make_shared<bool>(true)](bool ok) {
        if (!std::exchange(*pending, false)) return;
        --running;
        if (!ok && *report) (*report)();
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, answered](int code, QProcess::ExitStatus status) {
                         answered(status == QProcess::NormalExit && code == 0);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, answered](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;
                         answered(false);
                         process->deleteLater();
                     });
    // Its words ("no method available for opening ...") are ours to say.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, {file});
}

}  // namespace sys
