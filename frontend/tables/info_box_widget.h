// The message box (one OK button) in which entry problems, warnings and
// errors are shown. The call goes through a replaceable function so that
// tests can record the messages instead of opening a modal dialog.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "message_kind.h"

class QMessageBox;
class QWidget;

namespace kestra {

using InformationSink = std::function<void(
    QWidget* parent, MessageKind kind, const std::string& message)>;

// Shows `message` (carriage returns become line breaks) in a box with the
// icon of its kind, or hands it to the installed sink.
void ShowMessage(QWidget* parent, MessageKind kind, const std::string& message);
inline void ShowInformation(QWidget* parent, const std::string& message) {
  ShowMessage(parent, MessageKind::kInformation, message);
}
inline void ShowWarning(QWidget* parent, const std::string& message) {
  ShowMessage(parent, MessageKind::kWarning, message);
}
inline void ShowError(QWidget* parent, const std::string& message) {
  ShowMessage(parent, MessageKind::kError, message);
}

// The box ShowMessage opens, not yet shown: wide enough for its title.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, MessageKind kind,
                                            const std::string& message);

// Installs `sink` for the lifetime of this object; the previous one returns
// afterwards.
class ScopedInformationSink {
 public:
  explicit ScopedInformationSink(InformationSink sink);
  ~ScopedInformationSink();
  ScopedInformationSink(const ScopedInformationSink&) = delete;
  ScopedInformationSink& operator=(const ScopedInformationSink&) = delete;

 private:
  InformationSink previous_;
};

}  // namespace kestra
