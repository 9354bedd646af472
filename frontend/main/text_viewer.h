// The built-in viewer of the report, the run notes and the input file: a
// read-only window with a fixed-width font, find, print and save as PDF.
// It stands in when no text editor is set or the one set cannot be used.
#pragma once

#include <QFont>
#include <QMainWindow>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QToolBar;

namespace kestra {

// A font whose characters all have the same width, from any installed set.
QFont FixedWidthFont();

class TTextViewer : public QMainWindow {
  Q_OBJECT

 public:
  // The viewer of `path` among `owner`'s windows, reloaded, or a new one;
  // `note` goes to its status bar (why it is shown here).
  static TTextViewer* Show(QWidget* owner, const QString& path, const QString& note);

  TTextViewer(const QString& path, QWidget* owner);
  TTextViewer(const TTextViewer&) = delete;
  TTextViewer& operator=(const TTextViewer&) = delete;

  const QString& FilePath() const { return path_; }
  QPlainTextEdit* Text() const { return text_; }
  QLineEdit* FindField() const { return find_field_; }
  QString StatusNote() const;

  // False (with a status note) when the file cannot be read.
  bool Reload();
  // Moves the selection to the next (or previous) occurrence of the find
  // field's text, wrapping at the end; false when there is none.
  bool FindNext(bool backward = false);
  bool SaveAsPdf(const QString& file_name);

  // Stand-ins for the file and print dialogs; empty or false cancels.
  std::function<QString(const QString& suggested)> ChoosePdfName;
  std::function<bool(QPrinter& printer)> ChoosePrinter;

 private:
  void ShowFind();
  void Print();
  void PrintTo(QPrinter& printer);
  void SetNote(const QString& note);

  QString path_;
  QPlainTextEdit* text_;
  QToolBar* find_bar_;
  QLineEdit* find_field_;
  QLabel* find_result_;
  QLabel* note_;
};

}  // namespace kestra
