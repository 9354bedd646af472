/*
 * Tests for the read-only report viewer and the paths that lead to it. ShowTextFileIn tries the
 * configured editor, then the desktop opener found on PATH, and shows a TTextViewer child of the
 * owner when neither works. The TextViewer fixture writes a CR LF report in a scratch folder and
 * points PATH at a bin folder of shell scripts. Each script records its first argument in a ".ran"
 * file and exits with a chosen code. The fixture puts PATH and the working folder back after each
 * test. Other tests cover one window per file, Ctrl+F search, PDF export, and the messages from
 * Help and workbook export.
 */
#include "text_viewer.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop_open.h"
#include "export_dialog.h"
#include "main_form.h"
#include "text_editor.h"
#include "widget_test_support.h"

namespace kestra {
namespace {

using testing::ProcessEvents;
using testing::RecordedMessages;

// The report's columns line up: every character as wide as "M".
bool EqualAdvances(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal width = metrics.horizontalAdvance(QLatin1Char('M'));
  // The sample mixes narrow and wide glyphs (i, l, dot, W, bar), which differ in any proportional
  // font. One advance unlike that of "M" is enough to reject the font.
  for (const QChar c : QStringLiteral(" il.0W-*|E+")) {
    if (metrics.horizontalAdvance(c) != width) return false;
  }
  // A zero width would let every glyph match, so it also counts as a failure.
  return width > 0;
}

// The viewer's font is fixed width whatever fonts are installed: the first
// family of the set that has equal advances when the system's monospace
// choice has not.
TEST(FixedWidthFont, HasEqualAdvances) {
  // On failure the message names the family that was chosen.
  EXPECT_TRUE(EqualAdvances(FixedWidthFont())) << FixedWidthFont().family().toStdString();
}

// Returns true when any message holds `part` as a substring. An empty list gives false.
bool Contains(const std::vector<std::string>& messages, const std::string& part) {
  for (const std::string& m : messages) {
    if (m.find(part) != std::string::npos) return true;
  }
  return false;
}

// A report with CR LF line ends as the engine writes it, stand-in programs
// for the editor and the desktop's opener, and a PATH of this folder only.
class TextViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Returns the folder that was current before, which TearDown restores.
    previous_dir = testing::UseScratchFolder(dir);
    // The report sits in a subfolder whose name holds a space, so the path handed to the scripts
    // holds one too.
    report = dir.filePath(QStringLiteral("a folder/Wall.ks5o"));
    QDir().mkpath(QFileInfo(report).path());
    Write(report, "  KESTRA REPORT\r\n  RESULTS -- ITERATION 7\r\n  0.00  0.76\r\n"
                  "  END OF ANALYSIS\r\n");
    // The input file is what ConfiguredEditorOrWorkingOpenerWins later passes to a working opener.
    Write(dir.filePath(QStringLiteral("Wall.ks5d")), "input\r\n");
    QDir().mkpath(dir.filePath(QStringLiteral("bin")));
    previous_path = qgetenv("PATH");
    // With PATH holding only bin, xdg-open exists only after a test writes it there.
    // HelpAndExportSayWhatTheyTried relies on its absence at first.
    qputenv("PATH", QFile::encodeName(dir.filePath(QStringLiteral("bin"))));
  }
  void TearDown() override {
    // Viewers and the form are destroyed, and pending events run, before PATH and the working
    // folder are put back.
    for (QWidget* w : owner.findChildren<TTextViewer*>()) delete w;
    form.reset();
    ProcessEvents();
    qputenv("PATH", previous_path);
    QDir::setCurrent(previous_dir);
  }

  static void Write(const QString& path, const QByteArray& text) {
    QFile file(path);
    // An ASSERT in this void helper returns only from Write; the calling test carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  // A program in bin/ that records its argument and exits with `code`.
  QString Program(const QString& name, int code) {
    const QString path = dir.filePath(QStringLiteral("bin/") + name);
    // For example, Program("xdg-open", 3) writes bin/xdg-open, which stores "$1" in
    // bin/xdg-open.ran and exits with 3.
    Write(path, QStringLiteral("#!/bin/sh\necho \"$1\" > \"%1.ran\"\nexit %2\n")
                    .arg(path).arg(code).toUtf8());
    // The owner's execute bit lets the script run as a program found on PATH.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
  TTextViewer* Viewer() const {
    const auto open = owner.findChildren<TTextViewer*>();
    // Gives the first viewer under `owner`, or null when none is open.
    return open.isEmpty() ? nullptr : open.constFirst();
  }

  QTemporaryDir dir;
  QString previous_dir;
  QByteArray previous_path;
  QString report;
  // Parent of every viewer the tests open, so Viewer() can find them with findChildren.
  QWidget owner;
  std::unique_ptr<TMainForm> form;
  // Captures the messages shown while a test runs.
  RecordedMessages recorded;
};

TEST_F(TextViewer, ShownWhenNoEditorCanShowTheFile) {
  struct Case {
    const char* name;
    QString editor;
    const char* note;  // part of the viewer's note
  };
  const std::vector<Case> cases = {
      {"no editor set", QString(), "No text editor is set"},
      {"editor missing", dir.filePath(QStringLiteral("no such editor")), "could not be started"},
      {"opener finds no application", Program(QStringLiteral("xdg-open"), 3),
       "found no program to open it (exit code 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowTextFileIn(&owner, c.editor, report);
    // Waits up to 20 s, since the outcome of a started program is only known once the program has
    // run.
    QTRY_VERIFY_WITH_TIMEOUT(Viewer() != nullptr, 20000);
    TTextViewer* viewer = Viewer();
    // The CR LF line ends appear as plain "\n" in the viewer.
    EXPECT_EQ(viewer->Text()->toPlainText(),
              QStringLiteral("  KESTRA REPORT\n  RESULTS -- ITERATION 7\n  0.00  0.76\n"
                             "  END OF ANALYSIS\n"));
    EXPECT_TRUE(viewer->Text()->isReadOnly());
    EXPECT_TRUE(EqualAdvances(viewer->Text()->font()));
    EXPECT_TRUE(viewer->StatusNote().contains(QLatin1String(c.note))) << viewer->StatusNote().toStdString();
    EXPECT_TRUE(viewer->StatusNote().contains(QLatin1String("Options > Option of Text Editor")));
    EXPECT_TRUE(viewer->isWindow());
    // Deleting the viewer lets the next case's Viewer() find only its own window.
    delete viewer;
  }
  // Each failure is reported in the viewer's note, not as a message.
  EXPECT_TRUE(recorded.messages.empty());
}

TEST_F(TextViewer, ConfiguredEditorOrWorkingOpenerWins) {
  for (const QString& editor : {Program(QStringLiteral("myeditor"), 0),
                                Program(QStringLiteral("xdg-open"), 0)}) {
    ShowTextFileIn(&owner, editor, report);
    // The ".ran" file appears only once the script has run with the report as its argument.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(editor + QStringLiteral(".ran")), 20000);
    // The opener's exit is seen before any viewer could appear.
    QTest::qWait(200);
    EXPECT_EQ(Viewer(), nullptr) << editor.toStdString();
  }
  // The opener would hand an input file back to this program.
  ShowTextFileIn(&owner, Program(QStringLiteral("xdg-open"), 0),
                 dir.filePath(QStringLiteral("Wall.ks5d")));
  // Checked without waiting: the viewer already exists when ShowTextFileIn returns for an input
  // file.
  ASSERT_NE(Viewer(), nullptr);
  EXPECT_EQ(Viewer()->Text()->toPlainText(), QStringLiteral("input\n"));
}

TEST_F(TextViewer, OneWindowPerFileReloadedWhenShownAgain) {
  TTextViewer* first = TTextViewer::Show(&owner, report, QString());
  Write(report, "changed\r\n");
  // The "../a folder" detour names the same file, so Show returns the open window and reloads it
  // from disk.
  TTextViewer* again = TTextViewer::Show(&owner, QDir(dir.path()).filePath(
                                                     QStringLiteral("a folder/../a folder/Wall.ks5o")),
                                         QString());
  EXPECT_EQ(first, again);
  EXPECT_EQ(owner.findChildren<TTextViewer*>().size(), 1);
  EXPECT_EQ(first->Text()->toPlainText(), QStringLiteral("changed\n"));

  QFile::remove(report);
  // Once the file is removed, Reload returns false and the note starts with "Cannot read".
  EXPECT_FALSE(first->Reload());
  EXPECT_TRUE(first->StatusNote().startsWith(QLatin1String("Cannot read")));
}

TEST_F(TextViewer, FindWithCtrlFAndWrapAround) {
  TTextViewer* viewer = TTextViewer::Show(&owner, report, QString());
  ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
  QTest::keyClick(viewer->Text(), Qt::Key_F, Qt::ControlModifier);
  QTRY_VERIFY(viewer->FindField()->isVisible());
  EXPECT_TRUE(viewer->FindField()->hasFocus());
  // Typing searches as it goes, and the search ignores case: "end of" selects "END OF".
  QTest::keyClicks(viewer->FindField(), QStringLiteral("end of"));
  EXPECT_EQ(viewer->Text()->textCursor().selectedText(), QStringLiteral("END OF"));
  const int at = viewer->Text()->textCursor().selectionStart();
  // One match only: the next search comes round to it again.
  QTest::keyClick(viewer->FindField(), Qt::Key_Return);
  EXPECT_EQ(viewer->Text()->textCursor().selectionStart(), at);
  // FindNext(true) also comes back to the single match.
  EXPECT_TRUE(viewer->FindNext(true));
  EXPECT_EQ(viewer->Text()->textCursor().selectionStart(), at);

  viewer->FindField()->setText(QStringLiteral("ITERATION 8"));
  // A text with no match returns false and leaves the selection where it was.
  EXPECT_FALSE(viewer->FindNext());
  EXPECT_EQ(viewer->Text()->textCursor().selectionStart(), at);
}

TEST_F(TextViewer, SavesAsPdf) {
  TTextViewer* viewer = TTextViewer::Show(&owner, report, QString());
  QString suggested;
  const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
  // The callback stands in for the file dialog: it records the suggested name and returns the PDF
  // path.
  viewer->ChoosePdfName = [&](const QString& name) {
    suggested = name;
    return pdf;
  };
  QAction* save = nullptr;
  // Searches only the first menu of the menu bar for the action.
  for (QAction* action : viewer->menuBar()->actions().constFirst()->menu()->actions())
    if (action->text() == QStringLiteral("Save as P&DF...")) save = action;
  ASSERT_NE(save, nullptr);
  save->trigger();
  // Suggested name is the report's folder plus its base name and suffix joined by a hyphen:
  // Wall.ks5o gives Wall-ks5o.pdf.
  EXPECT_EQ(suggested, QFileInfo(report).dir().filePath(QStringLiteral("Wall-ks5o.pdf")));
  QFile written(pdf);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // A PDF file begins with these five bytes.
  EXPECT_TRUE(written.read(5) == "%PDF-");
}

// Help and the workbook export name the program they tried and what to set.
TEST_F(TextViewer, HelpAndExportSayWhatTheyTried) {
  // No xdg-open is in bin yet, so the user guide cannot be opened.
  form = std::make_unique<TMainForm>();
  form->Action(QStringLiteral("HelpContents"))->trigger();
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_TRUE(Contains(recorded.messages, "Cannot open the user guide"));
  EXPECT_TRUE(Contains(recorded.messages, "xdg-open (from xdg-utils) was not found"));
  EXPECT_TRUE(Contains(recorded.messages, "Set a default web browser"));

  recorded.messages.clear();
  const QString opener = Program(QStringLiteral("xdg-open"), 4);
  TDlgExport dialog(form.get());
  const QString workbook = dir.filePath(QStringLiteral("Wall.xlsx"));
  dialog.OpenFile(workbook);
  QTRY_VERIFY_WITH_TIMEOUT(!recorded.messages.empty(), 20000);
  EXPECT_TRUE(Contains(recorded.messages, ("The workbook \"" + workbook + "\" is written").toStdString()));
  // The message names the opener by its full path and gives its exit code, here 4.
  EXPECT_TRUE(Contains(recorded.messages, (opener + " found no program to open it (exit code 4)").toStdString()));
  EXPECT_TRUE(Contains(recorded.messages, "Set a default application for .xlsx workbooks"));
}

// The Help menu opens the documents installed with the program, and says
// which version this is and where a newer one comes from.
TEST_F(TextViewer, HelpOpensTheManualsAndTellsWhereUpdatesComeFrom) {
  const QString log = dir.filePath(QStringLiteral("opened.log"));
  const QString opener = dir.filePath(QStringLiteral("bin/xdg-open"));
  // This opener appends each argument to the log and exits with the status of echo.
  Write(opener, QStringLiteral("#!/bin/sh\necho \"$1\" >> \"%1\"\n").arg(log).toUtf8());
  QFile(opener).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  form = std::make_unique<TMainForm>();
  form->Action(QStringLiteral("UserssManual1"))->trigger();
  form->Action(QStringLiteral("Tec1"))->trigger();
  const auto opened = [&] {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) return QStringList();
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  };
  // The two actions between them open three documents, one log line each.
  QTRY_VERIFY_WITH_TIMEOUT(opened().size() == 3, 20000);
  ASSERT_EQ(opened().size(), 3);  // the QTest macro above reports to QTest only
  QStringList names;
  for (const QString& path : opened()) {
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    names << QFileInfo(path).fileName();
  }
  names.sort();
  // Sorting makes the check independent of the order in which the documents were opened.
  EXPECT_EQ(names, QStringList({"engine.md", "user-guide.html", "verification.md"}));
  EXPECT_TRUE(recorded.messages.empty());

  // Check for updates gives exactly one message, naming the version and the package.
  form->Action(QStringLiteral("CheckforUpdates1"))->trigger();
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_TRUE(Contains(recorded.messages, "This is KESTRA 2015.5.16."));
  EXPECT_TRUE(Contains(recorded.messages, "kestra package"));
}

}  // namespace
}  // namespace kestra
