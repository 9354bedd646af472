// The Results Summary window: the governing values of the last run as the
// engine library words them, read-only, copyable as text.
#pragma once

#include <QString>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace kestra {

// The summary of the report at `report_path`, made by the engine library
// (loaded from `program_folder` for the call, as a run loads it). False,
// with the reason in `text`, when the report or the library cannot be read.
bool SummaryOfReport(const QString& report_path, const QString& program_folder,
                     QString& text);

class TResultsSummaryForm : public QWidget {
  Q_OBJECT

 public:
  explicit TResultsSummaryForm(QWidget* parent = nullptr);
  TResultsSummaryForm(const TResultsSummaryForm&) = delete;
  TResultsSummaryForm& operator=(const TResultsSummaryForm&) = delete;

  void SetText(const QString& text);
  QString Text() const;
  QPlainTextEdit* TextView() const { return text_; }
  QPushButton* CopyButton() const { return copy_; }
  // The selection when there is one, else the whole summary, to the
  // clipboard: the Copy button and Ctrl+C.
  void CopyText();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPlainTextEdit* text_;
  QPushButton* copy_;
};

}  // namespace kestra
