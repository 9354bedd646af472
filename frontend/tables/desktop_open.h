// Opening a file with the desktop's default application (xdg-open), with
// word back when that fails: the program tried, and why.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace kestra {

inline constexpr char kDesktopOpener[] = "xdg-open";

// Starts `opener` (xdg-open on the PATH when empty) with `path`. When it is
// missing, cannot be started or exits with an error (no application for
// the file's type), `failed` gets a sentence saying what was tried: at
// once when it is missing, later when it fails; never once `owner` is gone.
void OpenWithDesktop(const QString& path, QObject* owner,
                     std::function<void(const QString& reason)> failed,
                     const QString& opener = QString());

// True when `program` is the desktop opener, by its file name.
bool IsDesktopOpener(const QString& program);

}  // namespace kestra
