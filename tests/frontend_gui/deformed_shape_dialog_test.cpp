/*
 * Tests for TDlgDeformedShape, a dialog that edits a view3d::SceneOptions held by the fixture and
 * calls a redraw callback after each change it makes. The "Show Deformed Shape" box enables the
 * other controls. The factor can be typed or stepped with a spin box used only as arrows, and
 * FormActivate reloads the controls from the options. Closing calls Closed once and deletes the
 * dialog, which the fixture's QPointer detects. DeformedShapePlace chooses where to put the dialog
 * next to the 3D view while keeping it on the screen.
 */
#include "deformed_shape_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "widget_test_support.h"

namespace kestra {
namespace {

using testing::ProcessEvents;
using testing::RecordedMessages;

class DeformedShapeDialog : public ::testing::Test {
 protected:
  TDlgDeformedShape* Open() {
    // The dialog writes to the fixture's options, and each callback call counts one redraw.
    auto* dialog = new TDlgDeformedShape(options, [this] { ++redraws; });
    dialog->show();
    return dialog;
  }
  void TearDown() override {
    // The QPointer is null if the dialog already deleted itself, and deleting null does nothing.
    delete dialog_;
    ProcessEvents();
  }

  view3d::SceneOptions options;
  int redraws = 0;
  QPointer<TDlgDeformedShape> dialog_;
};

TEST_F(DeformedShapeDialog, ShowDeformedShapeEnablesTheOtherControls) {
  options.factor = 2.5;
  dialog_ = Open();
  EXPECT_EQ(dialog_->windowTitle(), "Deformed Shape");
  EXPECT_EQ(dialog_->EditDefFactor()->text(), "2.5");
  // The spin box always sits at 0; only its arrows matter.
  EXPECT_EQ(dialog_->UpDownDefFactor()->value(), 0);
  EXPECT_EQ(dialog_->UpDownDefFactor()->minimum(), -100);
  EXPECT_EQ(dialog_->CheckBoxDeformedShape()->text(), "Show Deformed Shape");
  EXPECT_EQ(dialog_->CheckBoxUndeformedModel()->text(), "Show Undeformed Model");
  EXPECT_EQ(dialog_->CloseButton()->text(), "Close");
  EXPECT_FALSE(dialog_->CheckBoxDeformedShape()->isChecked());
  EXPECT_FALSE(dialog_->CheckBoxUndeformedModel()->isEnabled());
  EXPECT_FALSE(dialog_->EditDefFactor()->isEnabled());
  EXPECT_FALSE(dialog_->UpDownDefFactor()->isEnabled());

  QTest::mouseClick(dialog_->CheckBoxDeformedShape(), Qt::LeftButton);
  EXPECT_TRUE(options.deformed_shape);
  EXPECT_TRUE(dialog_->CheckBoxUndeformedModel()->isEnabled());
  EXPECT_TRUE(dialog_->EditDefFactor()->isEnabled());
  EXPECT_TRUE(dialog_->UpDownDefFactor()->isEnabled());
  EXPECT_EQ(redraws, 1);

  QTest::mouseClick(dialog_->CheckBoxUndeformedModel(), Qt::LeftButton);
  EXPECT_TRUE(options.undeformed_model);
  EXPECT_EQ(redraws, 2);

  QTest::mouseClick(dialog_->CheckBoxDeformedShape(), Qt::LeftButton);
  EXPECT_FALSE(options.deformed_shape);
  EXPECT_FALSE(dialog_->CheckBoxUndeformedModel()->isEnabled());
  EXPECT_FALSE(dialog_->EditDefFactor()->isEnabled());
  EXPECT_EQ(redraws, 3);

  // Activation reloads from the options the 3D view holds.
  options.deformed_shape = true;
  options.factor = 40;
  // Reloading updates the controls without asking for a redraw.
  dialog_->FormActivate();
  EXPECT_TRUE(dialog_->CheckBoxDeformedShape()->isChecked());
  EXPECT_TRUE(dialog_->EditDefFactor()->isEnabled());
  EXPECT_EQ(dialog_->EditDefFactor()->text(), "40");
  EXPECT_EQ(redraws, 3);
}

// The title bar has room for the whole title beside the window buttons.
TEST_F(DeformedShapeDialog, WideEnoughForItsTitle) {
  dialog_ = Open();
  ProcessEvents();
  QFont bold = dialog_->font();
  bold.setBold(true);
  EXPECT_EQ(dialog_->windowTitle(), "Deformed Shape");
  // The width must exceed the bold title plus seven line heights.
  EXPECT_GE(dialog_->width(),
            QFontMetrics(bold).horizontalAdvance("Deformed Shape") +
                7 * dialog_->fontMetrics().height());
}

TEST_F(DeformedShapeDialog, ArrowsStepTheFactorAndReturnToZero) {
  options.deformed_shape = true;
  options.factor = 9;
  dialog_ = Open();
  QSpinBox* arrows = dialog_->UpDownDefFactor();
  struct Step {
    bool up;
    const char* shown;
  };
  // clang-format off
  const Step steps[] = {{true, "10"}, {false, "9"}, {false, "8"},
                        {false, "7"}, {false, "6"}, {false, "5"}, {false, "4"},
                        {false, "3"}, {false, "2"}, {false, "1"},
                        {false, "0.9"}, {false, "0.8"}, {true, "0.9"}, {true, "1"}};
  // clang-format on
  int expected_redraws = 0;
  for (const Step& s : steps) {
    if (s.up) {
      arrows->stepUp();
    } else {
      arrows->stepDown();
    }
    EXPECT_EQ(dialog_->EditDefFactor()->text(), s.shown);
    EXPECT_EQ(arrows->value(), 0);
    EXPECT_EQ(redraws, ++expected_redraws);
  }
  EXPECT_EQ(options.factor, 1);
}

TEST_F(DeformedShapeDialog, TypedFactorAndTextThatIsNoNumber) {
  RecordedMessages messages;
  options.deformed_shape = true;
  options.factor = 3;
  dialog_ = Open();
  QLineEdit* edit = dialog_->EditDefFactor();

  edit->setText("25.5");
  // Emitting editingFinished by hand stands for the user leaving the field.
  emit edit->editingFinished();
  EXPECT_EQ(options.factor, 25.5);
  EXPECT_EQ(redraws, 1);

  edit->setText("12,5");
  emit edit->editingFinished();
  ASSERT_EQ(messages.messages.size(), 1u);
  // A comma is not accepted as a decimal separator: a message is shown, the last valid factor is
  // restored to the field, and no redraw follows.
  EXPECT_EQ(messages.messages[0], "'12,5' is not a valid floating point value");
  EXPECT_EQ(options.factor, 25.5);
  EXPECT_EQ(edit->text(), "25.5");
  EXPECT_EQ(redraws, 1);

  // An emptied field leaves everything as it was.
  edit->clear();
  emit edit->editingFinished();
  EXPECT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(options.factor, 25.5);

  // Stepping goes on from the typed factor.
  dialog_->UpDownDefFactor()->stepUp();
  // Stepping up from the typed 25.5 gives 30.
  EXPECT_EQ(edit->text(), "30");
}

TEST_F(DeformedShapeDialog, CloseTellsTheViewOnceAndFreesTheDialog) {
  dialog_ = Open();
  int closed = 0;
  dialog_->Closed = [&] { ++closed; };
  QTest::mouseClick(dialog_->CloseButton(), Qt::LeftButton);
  // Lets the deferred deletion run, so the QPointer becomes null.
  ProcessEvents();
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(dialog_.isNull());
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// Beside the view where the screen has room, else over its edge; never
// off the screen, title bar included.
TEST(DeformedShapePlace, BesideTheViewAndWholeOnTheScreen) {
  // Worked examples with an 8 px gap: right of a view ending at 900 gives 908, and left of a view
  // starting at 1000 gives 1000 − 300 − 8 = 692. With no room on either side, the dialog goes over
  // the view's right edge at 1870 − 308 = 1562. The vertical position is clamped to between 0 and
  // 1080 − 200 = 880.
  const QRect screen(0, 0, 1920, 1080);
  const QSize dialog(300, 200);
  struct Row {
    const char* name;
    QRect view;
    QPoint want;
  };
  // clang-format off
  const Row rows[] = {
      {"room on the right",   QRect(100, 150, 800, 600),   QPoint(908, 150)},
      {"room on the left",    QRect(1000, 150, 900, 600),  QPoint(692, 150)},
      {"no room either side", QRect(50, 150, 1820, 600),   QPoint(1562, 150)},
      {"view above the top",  QRect(100, -40, 800, 600),   QPoint(908, 0)},
      {"view low down",       QRect(100, 1000, 800, 600),  QPoint(908, 880)},
  };
  // clang-format on
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const QPoint got = DeformedShapePlace(r.view, dialog, screen);
    EXPECT_EQ(got, r.want) << got.x() << "," << got.y();
    EXPECT_TRUE(screen.contains(QRect(got, dialog)));
  }
}

}  // namespace
}  // namespace kestra
