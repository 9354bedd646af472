/*
 * Tests for TDataEdit, a line edit that evaluates the arithmetic expression typed into it. On a
 * check, on Enter or on leaving the field, it replaces the text by the value, or reports why the
 * entry is rejected. RecordedMessages captures the messages the widget would show, so tests can
 * read them back. The tests cover the minimum, maximum and integer-only limits, focus going back
 * to a rejected field, key handling over a selected value, the caption label it keeps up to date,
 * and the icon and width of the message box it uses.
 */
#include "data_edit_widget.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QStyle>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "info_box_widget.h"
#include "widget_test_support.h"

namespace kestra {
namespace {

using testing::ProcessEvents;
using testing::RecordedMessages;

TEST(DataEditWidget, LeavingReplacesAnExpressionByItsValue) {
  RecordedMessages recorded;
  TDataEdit field;
  // A fresh field shows 0.
  EXPECT_EQ(field.text(), "0");
  field.setText("3*4");
  EXPECT_TRUE(field.CheckEntry());
  EXPECT_EQ(field.text(), "12");
  EXPECT_TRUE(field.EntryValid());
  EXPECT_TRUE(recorded.messages.empty());
}

struct RejectedEntry {
  const char* name;
  std::function<void(TDataEdit&)> setup;
  const char* typed;
  std::string message;
  const char* shown_after;
};

TEST(DataEditWidget, RejectedEntriesShowTheirMessageAndStayInvalid) {
  const RejectedEntry cases[] = {
      {"below minimum", [](TDataEdit& f) { f.SetMinVal(0); }, "-5",
       "Entry must be greater than or equal to 0", "0"},
      {"above maximum", [](TDataEdit& f) { f.SetMaxVal(10); }, "2*6",
       "Entry must be less than or equal to 10", "10"},
      {"not whole", [](TDataEdit& f) { f.SetIntegerOnly(true); }, "2.5",
       "Entry must be an integer.", "2.5"},
      {"integer not a number", [](TDataEdit& f) { f.SetIntegerOnly(true); },
       "abc", "Entry must be a valid integer.", "abc"},
      {"not a number", [](TDataEdit&) {}, "2+",
       "Entry could not be evaluated:\rinvalid expression", "2+"},
  };
  for (const RejectedEntry& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case, so each case must produce exactly one message.
    RecordedMessages recorded;
    TDataEdit field;
    c.setup(field);
    field.setText(c.typed);
    EXPECT_FALSE(field.CheckEntry());
    EXPECT_FALSE(field.EntryValid());
    ASSERT_EQ(recorded.messages.size(), 1u);
    EXPECT_EQ(recorded.messages[0], c.message);
    EXPECT_EQ(field.text(), c.shown_after);
  }
}

TEST(DataEditWidget, ArithmeticFailureIsShownAndKeepsTheEntryInvalid) {
  RecordedMessages recorded;
  TDataEdit field;
  field.setText("1/0");
  EXPECT_FALSE(field.CheckEntry());
  EXPECT_EQ(recorded.messages.size(), 1u);
  // The failed division leaves the text as typed.
  EXPECT_EQ(field.text(), "1/0");
}

TEST(DataEditWidget, LimitsMoveTheShownValue) {
  TDataEdit field;
  field.SetNumber(50);
  // Lowering the maximum below the current value also changes the text shown.
  field.SetMaxVal(20);
  EXPECT_EQ(field.text(), "20");
  field.SetMinVal(30);  // raised above the maximum: lowered to it
  EXPECT_EQ(field.MinVal(), 20);
  field.SetNumber(-7);
  // -7 is clamped to the minimum, which is now 20.
  EXPECT_EQ(field.text(), "20");
}

// Two fields in a window: leaving a rejected field brings the focus back.
class DataEditFocus : public ::testing::Test {
 protected:
  // The window must be active before focus can move between the fields. Both fields are owned by
  // the window through the layout.
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(first = new TDataEdit);
    layout->addWidget(second = new TDataEdit);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus(Qt::OtherFocusReason);
    ProcessEvents();
    ASSERT_TRUE(first->hasFocus());
  }

  QWidget window;
  TDataEdit* first = nullptr;
  TDataEdit* second = nullptr;
};

TEST_F(DataEditFocus, RejectedFieldTakesTheFocusBack) {
  RecordedMessages recorded;
  first->SetMinVal(1);
  first->setText("0.5");
  // Moving focus away triggers the check on leaving.
  second->setFocus(Qt::TabFocusReason);
  ProcessEvents();
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_EQ(recorded.messages[0], "Entry must be greater than or equal to 1");
  EXPECT_TRUE(first->hasFocus());
  // The rejected value is shown clamped to the minimum but still counts as invalid.
  EXPECT_EQ(first->text(), "1");
  EXPECT_FALSE(first->EntryValid());
}

TEST_F(DataEditFocus, AcceptedFieldLetsTheFocusGo) {
  RecordedMessages recorded;
  first->setText("sqrt(16)+2");
  second->setFocus(Qt::TabFocusReason);
  ProcessEvents();
  EXPECT_TRUE(recorded.messages.empty());
  EXPECT_TRUE(second->hasFocus());
  // sqrt(16) + 2 = 6.
  EXPECT_EQ(first->text(), "6");
}

TEST(DataEditWidget, EnterChecksSelectsAndOperatorsExtendTheValue) {
  RecordedMessages recorded;
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* field = new TDataEdit;
  auto* ok = new QPushButton("OK");
  ok->setDefault(true);
  layout->addWidget(field);
  layout->addWidget(ok);
  bool accepted = false;
  QObject::connect(ok, &QPushButton::clicked, [&] { accepted = true; });

  field->setText("3*4");
  // Enter evaluates the field, selects the result and is consumed by it, so the dialog's default
  // button is never clicked.
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(field->text(), "12");
  EXPECT_EQ(field->selectedText(), "12");
  EXPECT_FALSE(accepted) << "Enter reached the dialog's default button";

  // An operator typed over the selected value is appended to it instead of replacing it.
  QTest::keyClicks(field, "*2");  // extends the selected value
  EXPECT_EQ(field->text(), "12*2");
  QTest::keyClick(field, Qt::Key_Enter);
  EXPECT_EQ(field->text(), "24");

  // A digit replaces the selection as usual.
  QTest::keyClicks(field, "5");  // a digit replaces it
  EXPECT_EQ(field->text(), "5");
  EXPECT_TRUE(recorded.messages.empty());
}

// A minus typed over the whole value starts a negative value: it would
// otherwise turn 5 into 5-10 and store -5 without a word.
TEST(DataEditWidget, MinusOverTheSelectedValueStartsANewValue) {
  RecordedMessages recorded;
  TDataEdit field;
  field.SetNumber(5);
  field.selectAll();
  QTest::keyClicks(&field, "-10");
  EXPECT_EQ(field.text(), "-10");
  EXPECT_TRUE(field.CheckEntry());
  EXPECT_EQ(field.Number(), -10);
  // With the caret after the value it still subtracts.
  field.deselect();
  field.end(false);
  QTest::keyClicks(&field, "-4");
  EXPECT_EQ(field.text(), "-10-4");
  // Other operators keep extending the selected value.
  field.SetNumber(5);
  field.selectAll();
  QTest::keyClicks(&field, "+1");
  EXPECT_EQ(field.text(), "5+1");
  EXPECT_TRUE(recorded.messages.empty());
}

// A short message still has room for its title, and a warning or an error
// shows its own icon.
TEST(MessageBox, TitleIsNotCutAndTheIconTellsTheKind) {
  const struct {
    MessageKind kind;
    QMessageBox::Icon icon;
    const char* title;
  } cases[] = {{MessageKind::kInformation, QMessageBox::Information, "Information"},
               {MessageKind::kWarning, QMessageBox::Warning, "Warning"},
               {MessageKind::kError, QMessageBox::Critical, "Error"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    std::unique_ptr<QMessageBox> box = MakeMessageBox(nullptr, c.kind, "Division by zero");
    EXPECT_EQ(box->icon(), c.icon);
    EXPECT_EQ(box->windowTitle(), c.title);
    box->show();
    ProcessEvents();
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    // Room for the title beside a frame's icon and buttons.
    EXPECT_GE(box->width(), title.horizontalAdvance(c.title) +
                                8 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    box->hide();
  }
}

TEST(DataEditWidget, LabelShowsCaptionAndUnitAndFollowsEnabledState) {
  QLabel label;
  TDataEdit field;
  field.SetCaption("Depth");
  field.SetEditLabel(&label);
  EXPECT_EQ(label.text(), "Depth");
  EXPECT_EQ(label.buddy(), &field);
  // The units string "L2" gives ft under English units and m under SI units (2).
  field.SetUnitsString("L2");
  EXPECT_EQ(label.text(), "Depth (ft)");
  field.SetUnits(2);
  EXPECT_EQ(label.text(), "Depth (m)");
  field.SetUnits(9);
  // An out-of-range units value ends up as 3.
  EXPECT_EQ(field.Units(), 3);
  field.setEnabled(false);
  EXPECT_FALSE(label.isEnabled());
  field.setEnabled(true);
  EXPECT_TRUE(label.isEnabled());
}

TEST(DataEditWidget, LabelDestroyedFirstIsForgotten) {
  TDataEdit field;
  {
    QLabel label;
    field.SetEditLabel(&label);
  }
  field.SetCaption("Load");  // must not touch the destroyed label
  // The field drops its pointer when the label is destroyed, so the later caption change does not
  // touch the label.
  EXPECT_EQ(field.EditLabel(), nullptr);
}

}  // namespace
}  // namespace kestra
