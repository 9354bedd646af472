/*
 * Drives the wall-data input dialogs through a TDialogHost tied to a TProject, typing into fields
 * as a user would and checking what each dialog shows and what it stores. FormActivate loads the
 * fields from the program data. FormDeactivate, close, or a frame moving its active sub-window
 * then checks the fields and stores them; each returns false and keeps the dialog when an entry is
 * refused. The host's show_table and close_table callbacks record which grid tables a dialog asks
 * for. RecordedMessages captures the messages that would reach the user.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "conloads_dialog.h"
#include "csd_dialog.h"
#include "data_edit_widget.h"
#include "inc_dialog.h"
#include "input_dialog.h"
#include "input_tables.h"
#include "project.h"
#include "prop_dialog.h"
#include "rebar_dialog.h"
#include "spring_dialog.h"
#include "title_dialog.h"
#include "units.h"
#include "widget_test_support.h"

namespace kestra {
namespace {

using testing::ProcessEvents;
using testing::RecordedMessages;

// Fixture holding the tables, the project built on them and the host given to every dialog; tables
// is declared before project because project is constructed from it.
class InputDialogs : public ::testing::Test {
 protected:
  // The host's table requests only append to shown and closed, so tests can check which table a
  // button or switch asked for without any table window opening.
  InputDialogs() {
    host.project = &project;
    host.show_table = [this](TGridTable& t) { shown.push_back(&t); };
    host.close_table = [this](const TGridTable& t) { closed.push_back(&t); };
  }

  TProgramData& Data() { return project.Data(); }

  InputTables tables;
  TProject project{tables};
  TDialogHost host;
  // Pointers into tables, in request order; they stay valid for the fixture's life.
  std::vector<const TGridTable*> shown;
  std::vector<const TGridTable*> closed;
};

// Types into a field as the user does, so that the edit counts as one.
void Type(TDataEdit& field, const QString& text) {
  field.setFocus();
  // Selecting all first makes the typed keys replace the whole shown value instead of being
  // inserted into it.
  field.selectAll();
  QTest::keyClicks(&field, text);
}

TEST_F(InputDialogs, EnglishDepthsShowInFeetAndStoreInInches) {
  // Depths are stored in inches: 240 in shows as 240 / 12 = 20 ft, and 60 in as 5 ft.
  Data().FreeHeight = 240;
  Data().WaterDepthBackfill = 60;
  TDlgProp prop(host);
  TdlgCSD csd(host);
  prop.FormActivate();
  csd.FormActivate();
  EXPECT_EQ(prop.DeFH()->text(), "20");
  EXPECT_EQ(prop.DeFH()->EditLabel()->text(), "Free Height of Wall (ft)");
  EXPECT_EQ(csd.deHL()->text(), "20");
  EXPECT_EQ(csd.deHL()->EditLabel()->text(), "&Free Height of Wall, H (ft)");
  EXPECT_EQ(csd.deHW()->text(), "5");

  csd.show();
  // Typing 25 ft stores 25 x 12 = 300 in; the untouched water depth keeps its 60 in, and the edit
  // marks the project modified.
  Type(*csd.deHL(), "25");
  ASSERT_TRUE(csd.FormDeactivate());
  EXPECT_EQ(Data().FreeHeight, 300);
  EXPECT_EQ(Data().WaterDepthBackfill, 60);
  EXPECT_TRUE(project.Modified());
}

TEST_F(InputDialogs, EnglishSurchargeShowsPerSquareFoot) {
  // Pressure is stored per square inch: 1 shows as 1 x 144 = 144 lbs/ft^2, and typing 288 stores
  // 288 / 144 = 2.
  Data().UniformSurcharge = 1;
  TdlgCSD csd(host);
  csd.FormActivate();
  EXPECT_EQ(csd.deSP()->text(), "144");
  EXPECT_EQ(csd.deSP()->EditLabel()->text(),
            "Uniform Distributed Load at the top of backfill side  (lbs/ft^2)");
  csd.show();
  Type(*csd.deSP(), "288");
  ASSERT_TRUE(csd.FormDeactivate());
  EXPECT_EQ(Data().UniformSurcharge, 2);
}

TEST_F(InputDialogs, SIValuesAreShownAsStored) {
  // In SI the values show as stored, so 6 stays 6; only the labels change their unit.
  Data().SetUnits(kSIUnits);
  Data().FreeHeight = 6;
  Data().UniformSurcharge = 10;
  TdlgCSD csd(host);
  csd.FormActivate();
  EXPECT_EQ(csd.deHL()->text(), "6");
  EXPECT_EQ(csd.deHL()->EditLabel()->text(), "&Free Height of Wall, H (m)");
  EXPECT_EQ(csd.deSP()->text(), "10");
  EXPECT_EQ(csd.deWidth()->EditLabel()->text(),
            "&Width for Active Earth Press. Calculation, Wa (m)");
  EXPECT_EQ(csd.beta()->EditLabel()->text(), "Slope of the backfill, Beta (deg.)");
}

TEST_F(InputDialogs, UntouchedValuesAreNotRoundedThroughTheirShownUnit) {
  // 100 in is 8.333... ft: shown and read back it would drift; an
  // increment count of 0 is shown at the field's minimum of 1.
  Data().FreeHeight = 100;
  Data().IncrementCount = 0;
  TDlgProp prop(host);
  prop.FormActivate();
  EXPECT_EQ(prop.deNI()->text(), "1");
  // Only edited fields are stored, so the 100 in and the count of 0 survive, even though the
  // count's field shows 1.
  ASSERT_TRUE(prop.FormDeactivate());
  // Showing and closing goes through the close path too, which must not store anything or mark the
  // project modified.
  prop.show();
  prop.close();
  EXPECT_EQ(Data().FreeHeight, 100);
  EXPECT_EQ(Data().IncrementCount, 0);
  EXPECT_FALSE(project.Modified());
}

// Values read from a file are doubles: they show as they were typed there.
TEST_F(InputDialogs, FileValuesShowWithoutBinaryNoise) {
  // Cast to double as a file read would give; the field text must be the short decimal, not the
  // double's full binary expansion.
  Data().ClosureTolerance = static_cast<double>(0.00001);
  Data().IncrementLength = static_cast<double>(0.2);
  TDlgProp prop(host);
  prop.FormActivate();
  EXPECT_EQ(prop.deSlope()->text(), "0.00001");
  EXPECT_EQ(prop.deXGS()->text(), "0.2");
  // Shown, not typed: leaving the dialog changes nothing.
  ASSERT_TRUE(prop.FormDeactivate());
  EXPECT_EQ(Data().IncrementLength, static_cast<double>(0.2));
  EXPECT_FALSE(project.Modified());
}

// NINC x HINC in the unit of depths, read only, following both fields as
// they are typed.
TEST_F(InputDialogs, WallLengthFollowsIncrementsAndTheirLength) {
  Data().IncrementCount = 80;
  Data().IncrementLength = 6;
  TDlgProp prop(host);
  prop.FormActivate();
  TDataEdit* length = prop.deWallLength();
  // 80 increments x 6 in = 480 in, shown as 480 / 12 = 40 ft.
  EXPECT_EQ(length->text(), "40");
  EXPECT_EQ(length->EditLabel()->text(), "Wall Length, NINC x HINC (ft)");
  EXPECT_TRUE(length->isReadOnly());
  EXPECT_EQ(length->focusPolicy(), Qt::NoFocus);
  prop.show();
  Type(*prop.deNI(), "100");
  // The length follows each keystroke: 100 x 6 in = 600 in = 50 ft.
  EXPECT_EQ(length->text(), "50");
  Type(*prop.deXGS(), "3*4");
  // An expression is evaluated: 3*4 = 12 in, and 100 x 12 = 1200 in = 100 ft.
  EXPECT_EQ(length->text(), "100");
  Type(*prop.deXGS(), "x");
  // A text that does not evaluate leaves the length blank rather than showing a stale value.
  EXPECT_EQ(length->text(), "");
  Type(*prop.deXGS(), "6");
  ASSERT_TRUE(prop.FormDeactivate());
  EXPECT_EQ(Data().IncrementCount, 100);

  Data().SetUnits(kSIUnits);
  Data().IncrementLength = 0.25;
  // After switching to SI, FormActivate reformats both the value and the label: 100 x 0.25 m = 25
  // m.
  prop.FormActivate();
  EXPECT_EQ(length->text(), "25");
  EXPECT_EQ(length->EditLabel()->text(), "Wall Length, NINC x HINC (m)");
}

TEST_F(InputDialogs, RejectedEntryKeepsTheDialogAndTheModelValue) {
  RecordedMessages recorded;
  Data().IncrementCount = 50;
  TDlgProp prop(host);
  prop.FormActivate();
  prop.show();
  Type(*prop.deNI(), "301");

  // Refused entry: FormDeactivate returns false, one message names the limit, the field is set
  // back to the limit 300, and IncrementCount keeps 50 because nothing was stored.
  EXPECT_FALSE(prop.FormDeactivate());
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_EQ(recorded.messages[0], "Entry must be less than or equal to 300");
  EXPECT_EQ(prop.deNI()->text(), "300");
  EXPECT_EQ(Data().IncrementCount, 50);

  Type(*prop.deNI(), "2.5");
  // close is refused the same way, so the dialog stays visible and the model is untouched.
  EXPECT_FALSE(prop.close());
  EXPECT_TRUE(prop.isVisible());
  EXPECT_EQ(recorded.messages.back(), "Entry must be an integer.");
  EXPECT_EQ(Data().IncrementCount, 50);

  // An expression that evaluates to an integer in range is accepted: 12*10 = 120.
  Type(*prop.deNI(), "12*10");
  EXPECT_TRUE(prop.FormDeactivate());
  EXPECT_EQ(Data().IncrementCount, 120);
}

TEST_F(InputDialogs, FieldLeftUncheckedIsCheckedBeforeStoring) {
  // Edited, then the focus moved on without the field's own exit check.
  RecordedMessages recorded;
  TdlgCSD csd(host);
  csd.FormActivate();
  csd.show();
  // setText bypasses typing, and the focus then moves away, so only FormDeactivate's own check can
  // catch the bad text; one message is shown and WidthPY stays 0.
  csd.dePYW()->setText("abc");
  csd.beta()->setFocus();
  EXPECT_FALSE(csd.FormDeactivate());
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_EQ(Data().WidthPY, 0);
}

TEST_F(InputDialogs, TitleStoresOnlyAChangedText) {
  project.SetModified(false);
  {
    TdlgTitle title(host);
    title.FormActivate();
    EXPECT_EQ(title.TitleMemo()->text(), "New Wall");
    EXPECT_EQ(title.TitleMemo()->maxLength(), 80);
    title.show();
    title.close();
  }
  EXPECT_FALSE(project.Modified());
  TdlgTitle title(host);
  title.FormActivate();
  // A changed text is stored on FormDeactivate and marks the project modified.
  title.TitleMemo()->setText("Anchored wall, stage A");
  ASSERT_TRUE(title.FormDeactivate());
  EXPECT_EQ(Data().Title, "Anchored wall, stage A");
  EXPECT_TRUE(project.Modified());
}

TEST_F(InputDialogs, ClearingTheSwitchClosesTheTableAndStoresOnLeaving) {
  Data().ApplyConcentratedLoads = true;
  tables.BoundCond.SetRowCount(3);
  TDlgConLoads dialog(host);
  dialog.FormActivate();
  dialog.show();
  // The picture shows an axial load at the top; the note says where it goes.
  EXPECT_TRUE(dialog.lblAxialNote()->isVisible());
  EXPECT_TRUE(dialog.lblAxialNote()->text().contains(
      QStringLiteral("at a single node it acts on no part of the wall")));
  EXPECT_TRUE(dialog.ChkConLoads()->isChecked());
  EXPECT_TRUE(dialog.btnConLoads()->isEnabled());
  EXPECT_FALSE(project.Modified());

  // Unticking the switch disables the table button and asks the host to close BoundCond at once;
  // the project is marked modified, but the data flag waits for leaving.
  QTest::mouseClick(dialog.ChkConLoads(), Qt::LeftButton);
  EXPECT_FALSE(dialog.btnConLoads()->isEnabled());
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0], &tables.BoundCond);
  EXPECT_TRUE(project.Modified());
  EXPECT_TRUE(Data().ApplyConcentratedLoads);  // not before leaving

  // Leaving stores the cleared flag but keeps the table's three rows.
  ASSERT_TRUE(dialog.FormDeactivate());
  EXPECT_FALSE(Data().ApplyConcentratedLoads);
  EXPECT_EQ(tables.BoundCond.RowCount(), 3);  // emptied only by a save

  // Ticking again re-enables the button; close stores the flag just as FormDeactivate does.
  QTest::mouseClick(dialog.ChkConLoads(), Qt::LeftButton);
  EXPECT_TRUE(dialog.btnConLoads()->isEnabled());
  dialog.close();
  EXPECT_TRUE(Data().ApplyConcentratedLoads);
}

TEST_F(InputDialogs, SpringDialogFollowsItsSwitch) {
  TDlgSpring dialog(host);
  dialog.FormActivate();
  // With ApplySprings false the switch is clear and the table button disabled.
  EXPECT_FALSE(dialog.ChkSpring()->isChecked());
  EXPECT_FALSE(dialog.btnSpring()->isEnabled());
  Data().ApplySprings = true;  // the Options menu's item
  // FormActivate rereads ApplySprings each time, so a change made outside the dialog enables the
  // button on the next activation without marking the project modified.
  dialog.FormActivate();
  EXPECT_TRUE(dialog.btnSpring()->isEnabled());
  EXPECT_FALSE(project.Modified());
}

TEST_F(InputDialogs, ButtonsOpenTheirTables) {
  TDlgProp prop(host);
  TDlgRebar rebar(host);
  TDlgTieback tieback(host);
  TDlgSpring spring(host);
  const std::vector<std::pair<QPushButton*, const TGridTable*>> cases = {
      {prop.btnSect(), &tables.PileSect},
      {rebar.Button(), &tables.SurchargeTable},
      {tieback.Button(), &tables.TiebackTable1},
      {spring.btnSpring(), &tables.SoilStrength},
  };
  for (const auto& [button, table] : cases) {
    SCOPED_TRACE(button->text().toStdString());
    // Cleared so each case sees only its own button's request.
    shown.clear();
    // Enabled by hand because a table button follows its switch and may start disabled, as
    // btnSpring does while ApplySprings is false.
    button->setEnabled(true);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], table);
  }
  EXPECT_EQ(rebar.Button()->text(), "&Edit Surcharge Loads");
  EXPECT_EQ(tieback.Button()->text(), "&Enter Tieback data");
  EXPECT_EQ(tieback.windowTitle(), "Tieback (Ground Anchor)");
}

TEST_F(InputDialogs, RegistryCreatesOnceForgetsOnCloseAndRedisplaysUnits) {
  std::vector<QWidget*> placed;
  // The placing callback records each widget it is given, so its count shows how many dialogs were
  // created.
  TInputDialogs dialogs(host, [&placed](QWidget* w) {
    placed.push_back(w);
    w->show();
  });
  Data().FreeHeight = 120;
  TInputDialog* first = dialogs.Show(DialogKind::kProp);
  // A second Show of the same kind returns the open dialog and does not place it again.
  EXPECT_EQ(dialogs.Show(DialogKind::kProp), first);
  EXPECT_EQ(placed.size(), 1u);
  auto* prop = static_cast<TDlgProp*>(first);
  // 120 in / 12 = 10 ft.
  EXPECT_EQ(prop->DeFH()->text(), "10");

  Data().SetUnits(kSIUnits);
  dialogs.RedisplayUnits();
  EXPECT_EQ(prop->DeFH()->EditLabel()->text(), "Free Height of Wall (m)");
  // RedisplayUnits reformats the open dialog: 10 ft shows as 10 x 0.3048 = 3.048 m, with the label
  // in metres.
  EXPECT_EQ(prop->DeFH()->text(), "3.048");

  first->close();
  // The registry's forgetting is seen only after queued events run, so they are processed before
  // Find.
  ProcessEvents();
  EXPECT_EQ(dialogs.Find(DialogKind::kProp), nullptr);
  EXPECT_NE(dialogs.Show(DialogKind::kProp), nullptr);
  EXPECT_EQ(placed.size(), 2u);
  // Closed and processed again so no dialog is left open when the test ends.
  dialogs.Find(DialogKind::kProp)->close();
  ProcessEvents();
}

TEST_F(InputDialogs, FrameActivationLoadsAndDeactivationStores) {
  QMdiArea area;
  area.resize(900, 700);
  area.show();
  // A second sub-window gives the area somewhere to move activation to, which deactivates the
  // dialog.
  auto* other = area.addSubWindow(new QLineEdit);
  other->show();
  Data().WidthActive = 48;
  auto* csd = new TdlgCSD(host);
  QMdiSubWindow* sub = area.addSubWindow(csd);
  sub->show();
  area.setActiveSubWindow(sub);
  // Activation reaches the dialog through queued events, so they run before the field is read.
  ProcessEvents();
  EXPECT_EQ(csd->deWidth()->text(), "48");

  Type(*csd->deWidth(), "60");
  // Moving activation away deactivates the dialog, which stores the typed 60.
  area.setActiveSubWindow(other);
  ProcessEvents();
  EXPECT_EQ(Data().WidthActive, 60);

  // Changed elsewhere while inactive: shown on the next activation.
  Data().WidthActive = 72;
  area.setActiveSubWindow(sub);
  ProcessEvents();
  EXPECT_EQ(csd->deWidth()->text(), "72");
}

TEST_F(InputDialogs, FrameKeepsARefusedDialogActiveWithItsEntry) {
  RecordedMessages recorded;
  QMdiArea area;
  area.resize(900, 700);
  area.show();
  auto* other = area.addSubWindow(new QLineEdit);
  other->show();
  Data().BackfillSlope = 10;
  auto* csd = new TdlgCSD(host);
  QMdiSubWindow* sub = area.addSubWindow(csd);
  sub->show();
  area.setActiveSubWindow(sub);
  ProcessEvents();

  Type(*csd->beta(), "50");
  // 50 is above the 45 limit: the frame is refused, and activation goes back to the dialog.
  area.setActiveSubWindow(other);
  ProcessEvents();
  // Processed twice so that events queued while the first pass ran also take effect before the
  // checks.
  ProcessEvents();
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_EQ(recorded.messages[0], "Entry must be less than or equal to 45");
  EXPECT_EQ(area.activeSubWindow(), sub);
  EXPECT_EQ(csd->beta()->text(), "45");  // not reloaded over the correction
  EXPECT_EQ(Data().BackfillSlope, 10);
}

}  // namespace
}  // namespace kestra
