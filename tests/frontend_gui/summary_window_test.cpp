/*
 * Tests the Results Summary window that the main form shows in its MDI area, working on copies of
 * example input files in a scratch folder. SetUp makes the temporary folder the working folder and
 * keeps the previous one for TearDown. It then builds a TMainForm and gives it its own
 * ChooseOpenName. Each test opens an example, runs the computation through the form and finds the
 * summary as the active subwindow's widget. The shown text must equal
 * FormatSummary(Summarize(Analyse(...))) applied to the input file's bytes.
 */
#include "summary_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "kestra/summary.h"
#include "main_form.h"
#include "widget_test_support.h"

namespace kestra {
namespace {

using testing::ProcessEvents;

class ResultsSummary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    previous_dir = testing::UseScratchFolder(dir);
    form = std::make_unique<TMainForm>();
    form->ChooseOpenName = [] { return std::pair<QString, int>(); };
  }
  void TearDown() override {
    // The form is destroyed and pending events are handled before the previous working folder
    // comes back.
    form.reset();
    ProcessEvents();
    QDir::setCurrent(previous_dir);
  }

  QString Example(const char* name) {
    const QString target = dir.filePath(QString::fromLatin1(name));
    // Copies the named example from the KESTRA_EXAMPLES folder into the scratch folder; the copy's
    // success is checked but the path is returned either way.
    EXPECT_TRUE(QFile::copy(QStringLiteral(KESTRA_EXAMPLES "/") + QLatin1String(name), target));
    // QFile::copy keeps the source's permissions, so the owner is given read and write to let the
    // test change or remove the copy.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
  }

  TResultsSummaryForm* Shown() {
    // Returns null when no subwindow is active or when the active one holds some other widget,
    // since qobject_cast yields null on a type mismatch.
    QMdiSubWindow* sub = form->MdiArea()->activeSubWindow();
    return sub ? qobject_cast<TResultsSummaryForm*>(sub->widget()) : nullptr;
  }

  QTemporaryDir dir;
  QString previous_dir;
  std::unique_ptr<TMainForm> form;
  testing::RecordedMessages recorded;
};

// The window shows the library's summary of the run's report: the same text
// as the library's summary of the results in memory (kestra-run and Python
// take theirs from there).
TEST_F(ResultsSummary, ShownAfterARunWithTheLibrarysText) {
  const QString input = Example("three-stage-excavation.ks5d");
  form->OpenFileName(input);
  form->CompRunClick();
  ProcessEvents();
  TResultsSummaryForm* summary = Shown();
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->windowTitle(), QStringLiteral("Results Summary"));
  // A run opens exactly one subwindow, the summary.
  EXPECT_EQ(form->MdiArea()->subWindowList().size(), 1);

  std::ifstream in(input.toStdString(), std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  // The expected text comes from the same input bytes, read in binary so line endings reach
  // Analyse unchanged.
  const std::string expected = FormatSummary(Summarize(Analyse(text)));
  EXPECT_EQ(summary->Text().toStdString(), expected);
  EXPECT_TRUE(summary->Text().contains(
      QStringLiteral("Force per tieback (KN)                       -  -1.863E+02  -3.171E+02  "
                     "-3.171E+02  Stage 3")))
      << summary->Text().toStdString();

  // Ctrl+C with nothing selected copies all of it; with a selection, that.
  QApplication::clipboard()->clear();
  summary->TextView()->setFocus();
  QTest::keyClick(summary->TextView(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected);
  QTextCursor cursor = summary->TextView()->textCursor();
  cursor.movePosition(QTextCursor::Start);
  // Moving Down twice from the start with KeepAnchor selects the first two lines with their
  // newlines, which Ctrl+C must copy alone.
  cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
  summary->TextView()->setTextCursor(cursor);
  QTest::keyClick(summary->TextView(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(),
            QStringLiteral("RESULTS SUMMARY\nTitle: Three-stage excavation in sand\n"));
  QApplication::clipboard()->clear();
  // With the selection cleared, the Copy button again copies the whole summary.
  cursor.clearSelection();
  summary->TextView()->setTextCursor(cursor);
  summary->CopyButton()->click();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected);
}

// Closed, it comes back from the Computation menu, which offers it once a
// report exists; a run that leaves no report says why instead.
TEST_F(ResultsSummary, OnTheComputationMenu) {
  const QString input = Example("cantilever-sand.ks5d");
  form->OpenFileName(input);
  // The item's state is set by UpdateMenu; before any run there is no report, so it is disabled.
  form->UpdateMenu(form->Menu(QStringLiteral("ComputationMenu")));
  QAction* item = form->Action(QStringLiteral("CompSummary"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("Results &Summary"));
  EXPECT_TRUE(form->Menu(QStringLiteral("ComputationMenu"))->actions().contains(item));
  EXPECT_FALSE(item->isEnabled());

  form->CompRunClick();
  ProcessEvents();
  ASSERT_NE(Shown(), nullptr);
  // The window is closed through its button found by object name, leaving the MDI area empty.
  Shown()->findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
  ProcessEvents();
  EXPECT_TRUE(form->MdiArea()->subWindowList().isEmpty());

  form->UpdateMenu(form->Menu(QStringLiteral("ComputationMenu")));
  ASSERT_TRUE(item->isEnabled());
  // Earlier messages are dropped so the check below counts only those raised from this trigger on.
  recorded.messages.clear();
  item->trigger();
  ProcessEvents();
  ASSERT_NE(Shown(), nullptr);
  EXPECT_TRUE(Shown()->Text().contains(QStringLiteral("Units: length IN, force LBS, moment LBS-IN")));
  EXPECT_TRUE(recorded.messages.empty());

  // Removing the run's report makes the menu item fail with one message naming the missing file.
  QFile::remove(dir.filePath(QStringLiteral("cantilever-sand.ks5o")));
  item->trigger();
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_NE(recorded.messages[0].find("cantilever-sand.ks5o\" cannot be read"), std::string::npos)
      << recorded.messages[0];
}

}  // namespace
}  // namespace kestra
