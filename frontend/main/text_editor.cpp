/*
 * Opens text files for the user. DefaultTextEditor picks the first known editor found on the path,
 * and falls back to the desktop opener. StartTextEditor launches the configured editor, detached,
 * with the file as the last argument. ShowTextFileIn chooses among three routes: with no editor
 * set, it shows the built-in viewer with a reason. With the desktop opener, it uses the viewer for
 * the program's own input suffixes and the opener for anything else. Otherwise it starts the
 * editor, falling back to the viewer on failure. TDlgOptions edits the editor setting through the
 * getter and setter it is given.
 */
#include "text_editor.h"

#include "desktop_open.h"
#include "text_viewer.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <utility>

namespace kestra {

QString DefaultTextEditor() {
  // An editor before the desktop's opener: once the program is installed,
  // the opener hands its input files back to the program itself.
  for (const char* name :
       {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "xed",
        "pluma", "featherpad", "leafpad"}) {
    const QString found =
        QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  // The result is empty when neither an editor nor the opener is found.
  return QStandardPaths::findExecutable(QLatin1String(kDesktopOpener));
}

bool StartTextEditor(const QString& editor, const QString& file) {
  QString program = editor.trimmed();
  QStringList arguments;
  // An executable path containing spaces, such as a program in a folder with a space in its name,
  // is kept whole. By contrast, "kate -n" is not found as one program, so it is split into "kate"
  // and "-n", and the file is appended after them.
  const bool is_program = QFileInfo(program).isExecutable() ||
                          !QStandardPaths::findExecutable(program).isEmpty();
  if (!is_program && program.contains(QLatin1Char(' '))) {
    arguments = QProcess::splitCommand(program);
    if (!arguments.isEmpty()) program = arguments.takeFirst();
  }
  // Blank or whitespace-only input leaves no program to start.
  if (program.isEmpty()) return false;
  arguments.append(file);
  return QProcess::startDetached(program, arguments);
}

void ShowTextFileIn(QWidget* owner, const QString& editor, const QString& file) {
  const QString setting = QStringLiteral("set one under Options > Option of Text Editor.");
  if (editor.trimmed().isEmpty()) {
    TTextViewer::Show(owner, file, QStringLiteral("No text editor is set; ") + setting);
    return;
  }
  if (IsDesktopOpener(editor)) {
    // The opener would start this program again for its own input files.
    const QString suffix = QFileInfo(file).suffix().toLower();
    // The suffix is lowercased first, so "Wall.KS5D" is caught as well.
    if (suffix == QLatin1String("ks5d") || suffix == QLatin1String("ks4d") ||
        suffix == QLatin1String("ksd")) {
      TTextViewer::Show(owner, file,
                        QStringLiteral("The desktop opens input files with KESTRA itself; to "
                                       "edit them in a text editor, ") + setting);
      return;
    }
    // If the opener fails, the callback shows the viewer with the opener's reason and a pointer to
    // the setting.
    OpenWithDesktop(
        file, owner,
        [owner, file, setting](const QString& reason) {
          TTextViewer::Show(owner, file, reason + QStringLiteral("; for a text editor, ") + setting);
        },
        editor.trimmed());
    return;
  }
  if (!StartTextEditor(editor, file)) {
    TTextViewer::Show(owner, file,
                      QStringLiteral("The text editor \"%1\" could not be started; ")
                              .arg(editor.trimmed()) + setting);
  }
}

TDlgOptions::TDlgOptions(Getter get, Setter set, QWidget* parent)
    : QWidget(parent), get_(std::move(get)), set_(std::move(set)) {
  setObjectName(QStringLiteral("TDlgOptions"));
  setWindowTitle(QStringLiteral("Control Options"));
  auto* label = new QLabel(QStringLiteral("&Text Editor:"), this);
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("EdtWord"));
  edit_->setMinimumWidth(320);
  label->setBuddy(edit_);
  auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
  browse->setObjectName(QStringLiteral("btnBrowse"));

  auto* row = new QHBoxLayout;
  row->addWidget(edit_, 1);
  row->addWidget(browse);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addLayout(row);
  layout->addStretch(1);

  connect(browse, &QPushButton::clicked, this, &TDlgOptions::BrowseClick);
  // Every keystroke goes straight to the setter; the dialog has no OK button.
  connect(edit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { set_(text); });
  Activate();
}

void TDlgOptions::Activate() {
  // Signals are blocked while loading, so the current value is not written back through the
  // setter.
  const QSignalBlocker quiet(edit_);
  edit_->setText(get_());
}

void TDlgOptions::BrowseClick() {
  // The chooser starts in the folder of the current entry.
  QFileDialog dialog(this, QStringLiteral("Text Editor"),
                     QFileInfo(edit_->text()).path(),
                     QStringLiteral("All Files (*)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.selectFile(edit_->text());
  // Cancelling keeps the old text. Accepting a file sets the new text, which reaches the setter
  // through textChanged.
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    edit_->setText(dialog.selectedFiles().constFirst());
  }
}

}  // namespace kestra
