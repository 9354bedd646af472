/*
 * Shows a text file in a read-only window. The window loads the file with carriage returns removed
 * into a non-wrapping plain text view, using a font whose characters measure equal in width, and
 * offers find, copy, print and save as PDF. Show looks among the owner's direct children for a
 * viewer whose path resolves to the same absolute file; if it finds one it reloads it, otherwise
 * it creates a new one. The constructor builds the menus, the hidden find bar and the status note,
 * installs default dialogs in ChoosePdfName and ChoosePrinter, loads the file, then sizes the
 * window for 110 columns by 40 lines over its owner. Print and SaveAsPdf both go through PrintTo,
 * which prints a copy of the text at 9 points, shrunk so the widest line fits the page.
 */
#include "text_viewer.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <algorithm>
#include <memory>

namespace kestra {
namespace {

// Every character of a report the same width: the columns line up. Fonts
// such as Noto Sans Mono are that, though Qt does not call them fixed
// pitch, so the widths themselves decide.
bool EqualAdvances(const QFont& font) {
  // Each sample character's advance is compared with the advance of 'M'. A zero or negative 'M'
  // width counts as not fixed, so qFuzzyCompare is never asked to compare against zero.
  const QFontMetricsF metrics(font);
  const qreal width = metrics.horizontalAdvance(QLatin1Char('M'));
  if (width <= 0) return false;
  for (const QChar c : QStringLiteral(" il.0W-*|E+")) {
    if (!qFuzzyCompare(metrics.horizontalAdvance(c), width)) return false;
  }
  return true;
}

}  // namespace

QFont FixedWidthFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (EqualAdvances(font)) return font;
  // The system's choice is not fixed width here: the first installed
  // family that is.
  QStringList families = QFontDatabase::families();
  // Families Qt reports as fixed pitch move to the front, and each group keeps its order. Those
  // are tried first, but the others are still measured, since the widths decide.
  std::stable_partition(families.begin(), families.end(),
                        [](const QString& f) { return QFontDatabase::isFixedPitch(f); });
  for (const QString& family : families) {
    QFont candidate(family);
    // The candidate takes the system font's point size, so it replaces that font at the same size.
    candidate.setPointSizeF(font.pointSizeF());
    if (EqualAdvances(candidate)) return candidate;
  }
  // When no installed family measures equal, the system's fixed font is used anyway.
  return font;
}

namespace {

constexpr int kColumns = 110;
constexpr int kLines = 40;
constexpr qreal kPrintPoints = 9.0;

// Counts characters per line, not display width: "ab\ncde" gives 3. Only '\n' splits lines; Reload
// has already removed every '\r'.
int WidestLine(const QString& text) {
  int widest = 0;
  for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
    widest = std::max(widest, static_cast<int>(line.size()));
  return widest;
}

}  // namespace

TTextViewer* TTextViewer::Show(QWidget* owner, const QString& path, const QString& note) {
  TTextViewer* viewer = nullptr;
  const QString wanted = QFileInfo(path).absoluteFilePath();
  // The loop does not stop at a match, so if several children show the same file, the last one
  // found is used.
  for (TTextViewer* open : owner->findChildren<TTextViewer*>(Qt::FindDirectChildrenOnly)) {
    if (QFileInfo(open->FilePath()).absoluteFilePath() == wanted) viewer = open;
  }
  if (viewer) {
    // An open viewer is reloaded, so it shows the file as it is now rather than as first opened.
    viewer->Reload();
  } else {
    viewer = new TTextViewer(path, owner);
  }
  // An empty note leaves the status bar as it is, for example Reload's "Cannot read" note.
  if (!note.isEmpty()) viewer->SetNote(note);
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
  return viewer;
}

TTextViewer::TTextViewer(const QString& path, QWidget* owner)
    : QMainWindow(owner, Qt::Window), path_(path) {
  setObjectName(QStringLiteral("TextViewer"));
  // Closing destroys the window, so the next Show for the same file creates a new one.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" (read-only)"));
  if (owner) setWindowIcon(owner->windowIcon());

  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("Text"));
  text_->setReadOnly(true);
  // Read-only, but still selectable by mouse and keyboard, so Copy and Find have a selection to
  // work with.
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(FixedWidthFont());
  setCentralWidget(text_);

  find_bar_ = new QToolBar(QStringLiteral("Find"), this);
  find_bar_->setObjectName(QStringLiteral("FindBar"));
  find_bar_->setMovable(false);
  find_bar_->addWidget(new QLabel(QStringLiteral("Find: "), find_bar_));
  find_field_ = new QLineEdit(find_bar_);
  find_field_->setObjectName(QStringLiteral("FindText"));
  find_field_->setClearButtonEnabled(true);
  find_bar_->addWidget(find_field_);
  QAction* next = find_bar_->addAction(QStringLiteral("&Next"));
  QAction* previous = find_bar_->addAction(QStringLiteral("Pre&vious"));
  find_result_ = new QLabel(find_bar_);
  find_bar_->addWidget(find_result_);
  addToolBar(Qt::BottomToolBarArea, find_bar_);
  // The find bar stays hidden until ShowFind opens it.
  find_bar_->hide();

  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("Note"));
  statusBar()->addWidget(note_, 1);

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QAction* print = file->addAction(QStringLiteral("&Print..."), this, &TTextViewer::Print);
  print->setShortcut(QKeySequence::Print);
  file->addAction(QStringLiteral("Save as P&DF..."), this, [this] {
    // For "out/run.v2.txt" the suggestion is "out/run.v2-txt.pdf". completeBaseName keeps
    // everything before the last dot, and the old suffix becomes part of the name.
    const QString suggested =
        QFileInfo(path_).dir().filePath(QFileInfo(path_).completeBaseName() +
                                        QStringLiteral("-") + QFileInfo(path_).suffix() +
                                        QStringLiteral(".pdf"));
    // With no chooser, or an empty answer (a cancel), nothing is written and no note is set.
    const QString name = ChoosePdfName ? ChoosePdfName(suggested) : QString();
    if (!name.isEmpty() && !SaveAsPdf(name))
      SetNote(QStringLiteral("Could not write \"%1\".").arg(QDir::toNativeSeparators(name)));
  });
  QAction* reload = file->addAction(QStringLiteral("&Reload"), this, &TTextViewer::Reload);
  reload->setShortcut(QKeySequence::Refresh);
  file->addSeparator();
  QAction* close_window = file->addAction(QStringLiteral("&Close"), this, &QWidget::close);
  close_window->setShortcut(QKeySequence::Close);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  QAction* copy = edit->addAction(QStringLiteral("&Copy"), text_, &QPlainTextEdit::copy);
  copy->setShortcut(QKeySequence::Copy);
  QAction* all = edit->addAction(QStringLiteral("Select &All"), text_, &QPlainTextEdit::selectAll);
  all->setShortcut(QKeySequence::SelectAll);
  edit->addSeparator();
  QAction* find = edit->addAction(QStringLiteral("&Find..."), this, &TTextViewer::ShowFind);
  find->setObjectName(QStringLiteral("Find"));
  find->setShortcut(QKeySequence::Find);
  QAction* find_next = edit->addAction(QStringLiteral("Find &Next"), this, [this] { FindNext(); });
  find_next->setShortcut(QKeySequence::FindNext);
  QAction* find_previous =
      edit->addAction(QStringLiteral("Find Pre&vious"), this, [this] { FindNext(true); });
  find_previous->setShortcut(QKeySequence::FindPrevious);

  connect(next, &QAction::triggered, this, [this] { FindNext(); });
  connect(previous, &QAction::triggered, this, [this] { FindNext(true); });
  connect(find_field_, &QLineEdit::returnPressed, this, [this] { FindNext(); });
  // Typing searches from where the selection starts, so the match grows.
  connect(find_field_, &QLineEdit::textEdited, this, [this] {
    // textEdited fires only for the user's typing, not for ShowFind's setText. Collapsing the
    // selection to its start makes the search begin at the current match, so typing "b" after "a"
    // extends that match instead of jumping past it.
    QTextCursor at = text_->textCursor();
    at.setPosition(at.selectionStart());
    text_->setTextCursor(at);
    FindNext();
  });
  QAction* hide_find = new QAction(this);
  hide_find->setShortcut(Qt::Key_Escape);
  // Escape hides the bar only while focus is inside the find bar, so Escape elsewhere in the
  // window does nothing here.
  hide_find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  find_bar_->addAction(hide_find);
  connect(hide_find, &QAction::triggered, this, [this] {
    find_bar_->hide();
    text_->setFocus();
  });

  // These defaults are set after the menus are built and can be replaced afterwards. The menu
  // actions call whatever the members hold at click time.
  ChoosePdfName = [this](const QString& suggested) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Save as PDF"), suggested,
                                        QStringLiteral("PDF files (*.pdf)"));
  };
  ChoosePrinter = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
  };

  // The file is loaded before the window is sized; if it cannot be read, the text is empty and the
  // note explains why.
  Reload();
  const QFontMetricsF metrics(text_->font());
  // The size is 110 'M' advances plus 40 px by 40 line spacings plus 80 px. With an 8 px advance
  // and 16 px spacing this gives 920 × 720.
  QSize size(qRound(metrics.horizontalAdvance(QLatin1Char('M')) * kColumns) + 40,
             qRound(metrics.lineSpacing() * kLines) + 80);
  // Over the middle of the main window, inside the work area.
  const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) {
    resize(size);
    return;
  }
  const QRect area = screen->availableGeometry();
  // The window is never larger than nine tenths of the screen's work area in either direction.
  size = size.boundedTo(area.size() * 9 / 10);
  QRect placed(QPoint(), size);
  // The window is centred on the owner's top-level window frame, or on the work area when there is
  // no owner.
  placed.moveCenter(owner ? owner->window()->frameGeometry().center() : area.center());
  // Because the width is at most 9/10 of the area, the upper limit stays at or above the lower
  // one, and the window is pushed back inside horizontally.
  placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() - size.width()));
  // A 24 px band is kept clear at the top of the work area.
  placed.moveTop(std::clamp(placed.top(), area.top() + 24, area.bottom() - size.height()));
  setGeometry(placed);
}

QString TTextViewer::StatusNote() const { return note_->text(); }

void TTextViewer::SetNote(const QString& note) { note_->setText(note); }

bool TTextViewer::Reload() {
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) {
    text_->clear();
    SetNote(QStringLiteral("Cannot read \"%1\".").arg(QDir::toNativeSeparators(path_)));
    return false;
  }
  // The cursor's block number is remembered before the text is replaced, so a reload returns to
  // the same line.
  const int line = text_->textCursor().blockNumber();
  // The engine ends lines with CR LF.
  QString contents = QString::fromUtf8(file.readAll());
  contents.remove(QLatin1Char('\r'));
  text_->setPlainText(contents);
  QTextCursor at(text_->document()->findBlockByNumber(line));
  text_->setTextCursor(at);
  return true;
}

void TTextViewer::ShowFind() {
  find_bar_->show();
  const QString selected = text_->textCursor().selectedText();
  // selectedText marks line breaks with U+2029, so a selection that spans lines is not copied into
  // the field.
  if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
    find_field_->setText(selected);
  find_field_->setFocus();
  find_field_->selectAll();
}

bool TTextViewer::FindNext(bool backward) {
  const QString wanted = find_field_->text();
  if (wanted.isEmpty()) {
    find_result_->clear();
    return false;
  }
  const QTextDocument::FindFlags flags =
      backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  bool found = text_->find(wanted, flags);
  if (!found) {
    // Once more from the other end.
    QTextCursor from(text_->document());
    if (backward) from.movePosition(QTextCursor::End);
    // Before searching again from the start (or from the end when searching backward), the cursor
    // is saved. If the second search also fails, it is restored so the selection does not move.
    const QTextCursor saved = text_->textCursor();
    text_->setTextCursor(from);
    found = text_->find(wanted, flags);
    if (!found) text_->setTextCursor(saved);
  }
  if (found) text_->centerCursor();
  find_result_->setText(found ? QString() : QStringLiteral("  Not found"));
  return found;
}

void TTextViewer::PrintTo(QPrinter& printer) {
  // The widest line fits the page: a report is a table in columns.
  std::unique_ptr<QTextDocument> page(text_->document()->clone());
  QFont font = text_->font();
  font.setPointSizeF(kPrintPoints);
  // The advance is measured on the printer as paint device, so it is in printer pixels, the same
  // unit as the paint rectangle's width.
  const qreal advance = QFontMetricsF(font, &printer).horizontalAdvance(QLatin1Char('M'));
  const qreal width = printer.pageLayout().paintRectPixels(printer.resolution()).width();
  // The value is at least 1, so an empty document never makes the product below zero.
  const int widest = std::max(1, WidestLine(page->toPlainText()));
  // The font shrinks in proportion, with 2% to spare. With a 50 px advance, a widest line of 120
  // characters and a 4800 px width: 9 × 4800 / 6000 × 0.98 ≈ 7.06 points.
  if (advance * widest > width) font.setPointSizeF(kPrintPoints * width / (advance * widest) * 0.98);
  page->setDefaultFont(font);
  page->print(&printer);
}

void TTextViewer::Print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QFileInfo(path_).fileName());
  // Nothing prints when ChoosePrinter is empty or returns false.
  if (ChoosePrinter && ChoosePrinter(printer)) PrintTo(printer);
}

bool TTextViewer::SaveAsPdf(const QString& file_name) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file_name);
  printer.setDocName(QFileInfo(path_).fileName());
  PrintTo(printer);
  // Success is judged by the output file existing with a nonzero size afterwards.
  return QFileInfo(file_name).isFile() && QFileInfo(file_name).size() > 0;
}

}  // namespace kestra
