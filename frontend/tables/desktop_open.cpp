#include "desktop_open.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <utility>

namespace kestra {

bool IsDesktopOpener(const QString& program) {
  // Only the file name counts, so "/usr/bin/xdg-open" and " xdg-open " both match.
  return QFileInfo(program.trimmed()).fileName() == QLatin1String(kDesktopOpener);
}

void OpenWithDesktop(const QString& path, QObject* owner,
                     std::function<void(const QString& reason)> failed,
                     const QString& opener) {
  const QString program = opener.isEmpty()
      ? QStandardPaths::findExecutable(QLatin1String(kDesktopOpener))
      : opener;
  // The opener was not found: the failure is reported at once and no process is created.
  if (program.isEmpty()) {
    if (failed) failed(QStringLiteral("xdg-open (from xdg-utils) was not found"));
    return;
  }
  // Not detached: the exit code says whether the desktop found an
  // application. Kept by the application, not by `owner`: closing the
  // window that asked only silences the report. The application started
  // outlives the opener either way.
  auto* process = new QProcess(QCoreApplication::instance());
  process->setProgram(program);
  process->setArguments({path});
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  // This pointer becomes null once the owner is destroyed, and a null owner never gets a report.
  const QPointer<QObject> alive(owner);
  const auto report = [alive, failed = std::move(failed)](const QString& reason) {
    if (alive && failed) failed(reason);
  };
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, program, report](QProcess::ProcessError error) {
                     // A crash also ends in finished with CrashExit and is reported there. A
                     // failed start never reaches finished, so it is reported and deleted here.
                     if (error != QProcess::FailedToStart) return;
                     report(program + QStringLiteral(" could not be started"));
                     process->deleteLater();
                   });
  QObject::connect(process, &QProcess::finished, process,
                   [process, program, report](int code, QProcess::ExitStatus status) {
                     if (status != QProcess::NormalExit || code != 0)
                       report(program + QStringLiteral(" found no program to open it "
                                                       "(exit code %1)").arg(code));
                     process->deleteLater();
                   });
  process->start();
}

}  // namespace kestra
