/*
 * Tests the staged-construction dialog TDlgStaged against a TProject whose file name points into a
 * temporary folder. Each test opens the dialog on the fixture's project and drives its check box,
 * stage field and arrow actions. It then checks the project's stage count, which stages hold text
 * in memory, and which stage files exist on disk. The dialog changes only memory: stage files
 * appear or vanish only when the project's Save runs. Messages the dialog raises are caught in
 * RecordedMessages and compared as text.
 */
#include "stage_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "data_edit_widget.h"
#include "input_tables.h"
#include "project.h"
#include "stage_files.h"
#include "widget_test_support.h"
#include "word_reader.h"

namespace kestra {
namespace {

using testing::RecordedMessages;

class StageDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // StageFileName derives each stage's path from this name, so every stage file of the test
    // lands in the temporary folder, which is removed with the fixture.
    project.Data().FileName = dir.filePath("Wall.ks5d").toStdString();
  }

  // Checks the disk rather than the project, so a saved stage can be told apart from one held only
  // in memory.
  bool StageFileExists(int stage) {
    return QFileInfo::exists(QString::fromStdString(
        StageFileName(project.Data().FileName, stage)));
  }
  // Stage `stage` is held in memory.
  bool StageHeld(int stage) { return !project.StageText(stage).empty(); }

  // Members are built in declaration order, so tables must come before project, which is
  // constructed from them.
  QTemporaryDir dir;
  InputTables tables;
  TProject project{tables};
};

TEST_F(StageDialog, BoxFieldAndArrowsFollowEachOther) {
  TDlgStaged dialog(project);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Staged Construction Options");
  EXPECT_FALSE(dialog.StageAnalysis()->isChecked());
  EXPECT_EQ(dialog.deStage()->text(), "1");
  EXPECT_FALSE(dialog.deStage()->isEnabled());
  EXPECT_FALSE(dialog.UpButton()->isEnabled());
  EXPECT_EQ(dialog.deStage()->EditLabel()->text(),
            "Enter the total number of stages (Max. = 5, Min =2)");

  QTest::mouseClick(dialog.StageAnalysis(), Qt::LeftButton);
  EXPECT_EQ(dialog.deStage()->text(), "2");
  EXPECT_TRUE(dialog.deStage()->isEnabled());
  EXPECT_TRUE(dialog.DownButton()->isEnabled());

  // The count cannot go below 2: Down at 2 leaves 2, and five Ups from 2 go 3, 4, 5, then stay at
  // 5.
  dialog.DownClick();
  EXPECT_EQ(dialog.deStage()->text(), "2");
  for (int k = 0; k < 5; ++k) dialog.UpClick();
  EXPECT_EQ(dialog.deStage()->text(), "5");
  dialog.DownClick();
  EXPECT_EQ(dialog.deStage()->text(), "4");

  // Unchecking resets the field to 1 and disables both the field and the arrows.
  QTest::mouseClick(dialog.StageAnalysis(), Qt::LeftButton);
  EXPECT_EQ(dialog.deStage()->text(), "1");
  EXPECT_FALSE(dialog.deStage()->isEnabled());
  EXPECT_FALSE(dialog.DownButton()->isEnabled());
}

TEST_F(StageDialog, OkSetsTheStagesAndCancelChangesNothing) {
  int changed = 0;
  {
    TDlgStaged dialog(project);
    dialog.StagesChanged = [&changed] { ++changed; };
    dialog.show();
    QTest::mouseClick(dialog.StageAnalysis(), Qt::LeftButton);
    dialog.deStage()->setText("4");
    dialog.OKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  // The counter is read after the dialog's scope ends, so it counts every StagesChanged call the
  // dialog made while it lived.
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(project.Data().StageCount, 4);
  EXPECT_EQ(project.Data().CurrentStage, 1);
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(StageHeld(k)) << k;
  EXPECT_FALSE(StageHeld(5));
  EXPECT_TRUE(project.Modified());
  EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "nothing is written before a save";

  {
    TDlgStaged dialog(project);
    dialog.show();
    EXPECT_TRUE(dialog.StageAnalysis()->isChecked());
    EXPECT_EQ(dialog.deStage()->text(), "4");
    // A change followed by Cancel leaves the project at 4 stages with stage 4 still in memory.
    dialog.DownClick();
    QTest::mouseClick(dialog.btnCancel(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  EXPECT_EQ(project.Data().StageCount, 4);
  EXPECT_TRUE(StageHeld(4));

  {
    TDlgStaged dialog(project);
    dialog.show();
    // Two Downs take the count from 4 to 3 to 2; OK then drops stage 3 from memory.
    dialog.DownClick();
    dialog.DownClick();
    QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
  }
  EXPECT_EQ(project.Data().StageCount, 2);
  EXPECT_TRUE(StageHeld(2));
  EXPECT_FALSE(StageHeld(3));
  project.Save();
  EXPECT_TRUE(StageFileExists(2));
  EXPECT_FALSE(StageFileExists(3));

  {
    TDlgStaged dialog(project);
    dialog.show();
    // Unchecking on a staged project sets one stage and clears stage 1's text; stage 2's file
    // stays on disk until the next Save removes it.
    QTest::mouseClick(dialog.StageAnalysis(), Qt::LeftButton);
    dialog.OKClick();
  }
  EXPECT_EQ(project.Data().StageCount, 1);
  EXPECT_FALSE(StageHeld(1));
  EXPECT_TRUE(StageFileExists(2)) << "until the next save";
  project.Save();
  EXPECT_FALSE(StageFileExists(1));
  EXPECT_FALSE(StageFileExists(2));
}

TEST_F(StageDialog, RejectedCountKeepsTheDialogOpen) {
  RecordedMessages recorded;
  TDlgStaged dialog(project);
  dialog.show();
  QTest::mouseClick(dialog.StageAnalysis(), Qt::LeftButton);
  dialog.deStage()->setText("7");
  // 7 is above the maximum of 5, so OK shows exactly one message, keeps the dialog visible and
  // leaves the project at one stage.
  dialog.OKClick();
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_EQ(recorded.messages[0], "Entry must be less than or equal to 5");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(project.Data().StageCount, 1);
  EXPECT_FALSE(StageHeld(1));
}

// The stages live in memory: a folder that cannot be written does not
// matter until a save, which then names the file.
TEST_F(StageDialog, UnwritableFolderMattersOnlyToASave) {
  RecordedMessages recorded;
  // The folder does not exist, yet OK still succeeds with no message.
  project.Data().FileName =
      dir.filePath("missing/folder/Wall.ks5d").toStdString();
  TDlgStaged dialog(project);
  dialog.show();
  QTest::mouseClick(dialog.StageAnalysis(), Qt::LeftButton);
  dialog.OKClick();
  EXPECT_TRUE(recorded.messages.empty());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(project.Data().StageCount, 2);
  // Save must throw EInOutError whose text contains the path; ADD_FAILURE runs only if Save
  // returns normally.
  try {
    project.Save();
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("missing/folder/Wall.ks5d"), std::string::npos);
  }
}

}  // namespace
}  // namespace kestra
