/*
 * Produces and shows a text summary of a run's report. SummaryOfReport reads the whole report
 * file, loads the engine library found under the program folder and looks up its KESTRA_SUMMARY
 * entry point. It calls that entry point twice: once to learn the length, then into a buffer of
 * that size. Each failure step returns false with a readable reason in `text` instead.
 * TResultsSummaryForm shows the text read-only in a fixed-width font without wrapping; the Copy
 * button and Ctrl+C both copy the selection, or the whole text when nothing is selected.
 */
#include "summary_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstddef>
#include <string>

#include "dynlib.h"
#include "install_layout.h"

namespace kestra {

bool SummaryOfReport(const QString& report_path, const QString& program_folder,
                     QString& text) {
  QFile file(report_path);
  // The error text includes the path and Qt's reason, so the window can show why the read failed.
  if (!file.open(QIODevice::ReadOnly)) {
    text = QStringLiteral("The output file \"%1\" cannot be read: %2")
               .arg(report_path, file.errorString());
    return false;
  }
  const QByteArray report = file.readAll();
  // The engine's own reading of its report, through the library the run
  // loads: the same summary kestra-run and the Python package give.
  using Summary = size_t (*)(const char*, size_t, char*, size_t);
  // The library object is local, so it exists only for this one call.
  TDynamicLibrary library;
  Summary summary = nullptr;
  try {
    library.SetFileName(QString::fromStdU16String(
        EngineLibraryPath(program_folder.toStdU16String()).u16string()));
    library.Load();
    summary = reinterpret_cast<Summary>(library.EntryPoint("KESTRA_SUMMARY"));
  } catch (const EDLLError& e) {
    text = QStringLiteral("The engine library cannot be loaded (%1): %2")
               .arg(QString::fromUtf8(e.what()), library.ErrorString());
    return false;
  }
  // If the library loads but lacks the entry point, this case is reported separately from a
  // library that fails to load.
  if (!summary) {
    text = QStringLiteral("The engine library \"%1\" has no results summary; "
                          "it may be older than the program.")
               .arg(library.FileName());
    return false;
  }
  // The first call passes no buffer and a capacity of 0, and its result is taken as the text
  // length. For a length of 120, the buffer is 121 bytes, leaving room for a terminating zero. The
  // resize back to 120 then drops that zero from the string.
  const size_t length = summary(report.constData(), report.size(), nullptr, 0);
  std::string out(length + 1, '\0');
  summary(report.constData(), report.size(), out.data(), out.size());
  out.resize(length);
  text = QString::fromStdString(out);
  return true;
}

TResultsSummaryForm::TResultsSummaryForm(QWidget* parent)
    : QWidget(parent), text_(new QPlainTextEdit(this)), copy_(new QPushButton(tr("&Copy"), this)) {
  setObjectName(QStringLiteral("ResultsSummary"));
  setWindowTitle(tr("Results Summary"));
  text_->setObjectName(QStringLiteral("SummaryText"));
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->installEventFilter(this);
  copy_->setObjectName(QStringLiteral("CopyButton"));
  copy_->setToolTip(tr("Copy the summary (or the selected part) as text (Ctrl+C)"));
  auto* close_button = new QPushButton(tr("Close"), this);
  close_button->setObjectName(QStringLiteral("CloseButton"));
  connect(copy_, &QPushButton::clicked, this, &TResultsSummaryForm::CopyText);
  // Inside the frame the window is a sub-window's widget: close that.
  connect(close_button, &QPushButton::clicked, this, [this] {
    // Inside the frame the parent is the sub-window, so closing the parent removes the whole frame
    // entry, not just this widget.
    if (parentWidget()) parentWidget()->close();
    else close();
  });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(copy_);
  buttons->addWidget(close_button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_, 1);
  layout->addLayout(buttons);
}

void TResultsSummaryForm::SetText(const QString& text) { text_->setPlainText(text); }

QString TResultsSummaryForm::Text() const { return text_->toPlainText(); }

void TResultsSummaryForm::CopyText() {
  const QString selected = text_->textCursor().selectedText();
  // A selection holds paragraph separators where the text has line breaks.
  QApplication::clipboard()->setText(
      selected.isEmpty() ? Text() : QString(selected).replace(QChar::ParagraphSeparator, u'\n'));
}

bool TResultsSummaryForm::eventFilter(QObject* watched, QEvent* event) {
  // Ctrl+C with nothing selected copies the whole summary, not nothing.
  if (watched == text_ &&
      (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy)) {
      if (event->type() == QEvent::KeyPress) CopyText();
      event->accept();
      return event->type() == QEvent::KeyPress;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kestra
