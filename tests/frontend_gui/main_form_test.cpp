/*
 * Tests the main window's menus, actions and toolbar, its caption, and its stage and unit
 * switching. It also covers the frame's sub-windows, file opening and saving, recent files, and
 * the analysis run through the engine library together with the checks made before it. The
 * MainForm fixture gives each test a scratch folder, copies examples into it, and creates the form
 * lazily with its save and open choosers replaced by callbacks. RecordedMessages and
 * ScopedQuestionSink capture what would be told or asked. Menu items are recomputed by UpdateMenu,
 * so tests call Open before reading them. Plain tests cover TRecentFiles, the names file text and
 * TDynamicLibrary.
 */
#include "csd_dialog.h"
#include "data_edit_widget.h"
#include "input_dialog.h"
#include "main_form.h"
#include "prop_dialog.h"
#include "input_tables.h"
#include "number_text.h"
#include "table_form.h"
#include "view3d.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dynlib.h"
#include "main_rules.h"
#include "message_kind.h"
#include "names_file.h"
#include "question_box.h"
#include "settings.h"
#include "text_editor.h"
#include "text_viewer.h"
#include "widget_test_support.h"

namespace kestra {
namespace {

using testing::ProcessEvents;
using testing::RecordedMessages;

const QString kExamples = QStringLiteral(KESTRA_EXAMPLES);

// True when any message holds part as a substring; false for an empty list.
bool Contains(const std::vector<std::string>& messages, const std::string& part) {
  for (const std::string& m : messages) {
    if (m.find(part) != std::string::npos) return true;
  }
  return false;
}

// Each test has its own settings store, working folder and window; no
// dialog ever opens.
class MainForm : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The folder current before the test is kept so TearDown can restore it.
    previous_dir = testing::UseScratchFolder(dir);
  }
  void TearDown() override {
    // The form is destroyed and its queued events run while the scratch folder is still current,
    // and only then does the folder change back.
    form.reset();
    ProcessEvents();
    QDir::setCurrent(previous_dir);
  }

  TMainForm& Form() {
    // Made on first use, so a test can reset form and get a fresh window wired the same way.
    if (!form) {
      form = std::make_unique<TMainForm>();
      // Records each save dialog's title and returns save_answer, which tests set before saving.
      form->ChooseSaveName = [this](const QString&, const QString& title) {
        save_titles.append(title);
        return save_answer;
      };
      // The open chooser returns a default-constructed pair, so no open dialog is involved.
      form->ChooseOpenName = [] { return std::pair<QString, int>(); };
    }
    return *form;
  }

  // A copy of an example in the test folder.
  QString Example(const QString& name, const QString& as = QString()) {
    // The target's folder is made so names such as sub/b.ks5d work, and an earlier copy is removed
    // because QFile::copy does not overwrite.
    const QString target = dir.filePath(as.isEmpty() ? name : as);
    QDir().mkpath(QFileInfo(target).path());
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(kExamples + QLatin1Char('/') + name, target));
    // Owner read-write so the form can save over the copy whatever mode the example had.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
  }

  bool Enabled(const char* name) {
    // Actions are looked up by object name; a name with no action would crash the dereference.
    return Form().Action(QString::fromLatin1(name))->isEnabled();
  }
  bool Visible(const char* name) {
    return Form().Action(QString::fromLatin1(name))->isVisible();
  }
  void Open(const char* menu) {
    // UpdateMenu recomputes the named menu's items as opening it would.
    Form().UpdateMenu(Form().Menu(QString::fromLatin1(menu)));
  }

  QTemporaryDir dir;
  QString previous_dir;
  std::unique_ptr<TMainForm> form;
  QString save_answer;
  QStringList save_titles;
  RecordedMessages recorded;
};

TEST_F(MainForm, MenusCarryTheirNamesCaptionsAndShortcuts) {
  TMainForm& f = Form();
  QStringList titles;
  for (QAction* a : f.menuBar()->actions()) titles.append(a->text());
  EXPECT_EQ(titles, QStringList({"&File", "Da&ta", "&Options", "&Stage Construction",
                                 "&Computation", "&Graphics", "&Window",
                                 "Show 3DView", "&Help"}));
  // Each action's object name, caption with its & mnemonic, and shortcut text; an empty shortcut
  // means none is set.
  struct Item {
    const char* name;
    const char* caption;
    const char* shortcut;
  };
  const Item items[] = {
      {"FileNew", "&New", "Ctrl+N"},
      {"FileOpen", "&Open...", "Ctrl+O"},
      {"FileSave", "&Save", "Ctrl+S"},
      {"FileSaveAs", "Save &As...", ""},
      {"FileExit", "E&xit", "Ctrl+Q"},
      {"DataAxLoads", "&Soil Layer Data", ""},
      {"TiebackGroundAnchorData1", "Tieback (Ground Anchor) Data", ""},
      {"ApplyTiebackGroundAnchor1", "Apply Tieback (Ground  Anchor)", ""},
      {"OptionsPYMod", "Apply External p-y &Modification Factors ", ""},
      {"Gentrape", "Generate Trapezoidal-Distribution Pressure (Anchored Walls)", ""},
      {"OptionofTexeEditor1", "&Option of Text Editor...", ""},
      {"CopyPreviousStage", "Copy &Previous Stage", ""},
      {"CompKernel", "Edit &Processor-Run Notes", ""},
      {"DefMomShear", "&Deflection, Moment and Shear", ""},
      {"WindowArrange", "&Arrange Icons", ""},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.name);
    // ASSERT stops this item's case, so a missing action does not reach the dereferences below.
    QAction* action = f.Action(QString::fromLatin1(item.name));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->objectName(), QString::fromLatin1(item.name));
    EXPECT_EQ(action->text(), QString::fromLatin1(item.caption));
    EXPECT_EQ(action->shortcut().toString(), QString::fromLatin1(item.shortcut));
  }
  for (const char* name : {"SoilLayerDataMenu", "DataLoading", "OptionsUnits",
                           "OptionsKoutpt", "StageMenu", "ArrangeMenu"}) {
    EXPECT_NE(f.Menu(QString::fromLatin1(name)), nullptr) << name;
  }
  // The toolbar's hints in order, the 3D controls hidden.
  QStringList hints;
  for (QAction* a : f.findChild<QToolBar*>(QStringLiteral("ToolBar"))->actions()) {
    // Separators and hidden actions are skipped, so only the visible hints are compared, in
    // toolbar order.
    if (!a->isSeparator() && a->isVisible()) hints.append(a->toolTip());
  }
  EXPECT_EQ(hints, QStringList({"New Data File", "Open Data File", "Save Data File",
                                "Title", "Wall Properties", "Wall Configuration",
                                "Soil Layers", "Run Analysis",
                                "Stage Construction Option", "View Output File",
                                "View Soil Profile", "3D View", "View p-y Curves",
                                "Deflection Diagram", "Moment Diagram",
                                "Shear Diagram", "Net Reaction Diagram",
                                "DMV Diagrams", "Pressure Diagram"}));
}

TEST_F(MainForm, CaptionFollowsTheFileName) {
  // A .ks5d name in any letter case is cut at its first dot and capitalised: my.wall.KS5D gives
  // My. Other extensions are kept whole, and a dot in a folder name does not count.
  const std::pair<const char*, const char*> cases[] = {
      {"NewWall.ks5d", "KESTRA 2015.5.16 - NewWall"},
      {"/w/wall.ks5d", "KESTRA 2015.5.16 - Wall"},
      {"/w/my.wall.KS5D", "KESTRA 2015.5.16 - My"},
      {"/w/old.ksd", "KESTRA 2015.5.16 - Old.ksd"},
      {"/w.x/pile.ks4d", "KESTRA 2015.5.16 - Pile.ks4d"},
  };
  for (const auto& [file, caption] : cases) {
    EXPECT_EQ(MainCaption(QString::fromLatin1(file)), QString::fromLatin1(caption));
  }
  // A new form shows the default new-file name.
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("KESTRA 2015.5.16 - NewWall"));
}

TEST_F(MainForm, OptionItemsEnableTheirDataItemsOnTheNextOpening) {
  Open("DataMenu");
  EXPECT_FALSE(Enabled("TiebackGroundAnchorData1"));
  // Triggering the option marks the project modified; the Data item follows on the next
  // UpdateMenu.
  Form().Action(QStringLiteral("ApplyTiebackGroundAnchor1"))->trigger();
  EXPECT_TRUE(Form().Project().Modified());
  Open("DataMenu");
  EXPECT_TRUE(Enabled("TiebackGroundAnchorData1"));
  Open("OptionsMenu");
  EXPECT_TRUE(Form().Action(QStringLiteral("ApplyTiebackGroundAnchor1"))->isChecked());

  // The user-pressure table only with the user-specified distribution.
  Open("DataMenu");
  EXPECT_FALSE(Enabled("DistributedActiveEarthPressureMenu"));
  Form().Action(QStringLiteral("Userinput"))->trigger();
  Open("DataMenu");
  EXPECT_TRUE(Enabled("DistributedActiveEarthPressureMenu"));

  // The SI unit choice changes the data's Units, and the radio item shows checked when its menu is
  // opened.
  Form().Action(QStringLiteral("SIUnits"))->trigger();
  EXPECT_EQ(Form().Data().Units, 2);
  Open("OptionsUnits");
  EXPECT_TRUE(Form().Action(QStringLiteral("SIUnits"))->isChecked());
}

TEST_F(MainForm, LongTermModeSwitchesSoilLayersAndStagedOption) {
  TMainForm& f = Form();
  EXPECT_TRUE(Enabled("btnSoilLayers"));
  // Long-term mode disables the soil-layers and staged buttons at once, with no menu opened.
  f.Action(QStringLiteral("OptionsLong"))->trigger();
  EXPECT_FALSE(Enabled("btnSoilLayers"));
  EXPECT_FALSE(Enabled("btnStaged"));
  Open("DataMenu");
  EXPECT_FALSE(Visible("DataAxLoads"));
  // The soil-layers item gives way to a submenu holding the short- and long-term entries.
  EXPECT_TRUE(f.Menu(QStringLiteral("SoilLayerDataMenu"))->menuAction()->isVisible());
  EXPECT_TRUE(Visible("ShortTerm2"));
  EXPECT_TRUE(Visible("LongTerm2"));
  Open("OptionsMenu");
  EXPECT_FALSE(Enabled("OptionsStaged"));

  // The long-term soil layers open their own table.
  f.Action(QStringLiteral("LongTerm2"))->trigger();
  ProcessEvents();
  // The long-term table opens as the frame's only sub-window, registered under LongSoil.
  ASSERT_EQ(f.MdiArea()->subWindowList().size(), 1);
  EXPECT_NE(f.TableWindows().Find(f.Tables().LongSoil), nullptr);

  // Triggering again toggles back to short term and restores the item and button.
  f.Action(QStringLiteral("OptionsLong"))->trigger();
  Open("DataMenu");
  EXPECT_TRUE(Visible("DataAxLoads"));
  EXPECT_FALSE(f.Menu(QStringLiteral("SoilLayerDataMenu"))->menuAction()->isVisible());
  EXPECT_TRUE(Enabled("btnSoilLayers"));
}

TEST_F(MainForm, ThreeStagesShowFiveStageButtonsOfWhichTwoAreDisabled) {
  Form().OpenFileName(Example(QStringLiteral("three-stage-excavation.ks5d")));
  ASSERT_EQ(Form().Data().StageCount, 3);
  EXPECT_EQ(Form().StatusText()->text(), QStringLiteral("Construction Stage Number: 1"));
  EXPECT_TRUE(Form().Menu(QStringLiteral("StageMenu"))->menuAction()->isVisible());
  for (const char* name : {"btnStage1", "btnStage2", "btnStage3"}) {
    EXPECT_TRUE(Visible(name) && Enabled(name)) << name;
  }
  // Stages beyond StageCount still show their buttons, but disabled.
  for (const char* name : {"btnStage4", "btnStage5"}) {
    EXPECT_TRUE(Visible(name)) << name;
    EXPECT_FALSE(Enabled(name)) << name;
  }
  Open("StageMenu");
  EXPECT_TRUE(Enabled("Stage3Menu"));
  EXPECT_FALSE(Enabled("Stage4Menu"));
  // In stage 1 there is no previous stage to copy.
  EXPECT_FALSE(Enabled("CopyPreviousStage"));

  // A stage button sets CurrentStage and the status text at once.
  Form().Action(QStringLiteral("btnStage2"))->trigger();
  EXPECT_EQ(Form().Data().CurrentStage, 2);
  EXPECT_EQ(Form().StatusText()->text(), QStringLiteral("Construction Stage Number: 2"));
  Open("StageMenu");
  EXPECT_TRUE(Enabled("CopyPreviousStage"));

  // A new file clears the status text and hides the stage menu and buttons.
  Form().FileNewClick();
  EXPECT_EQ(Form().StatusText()->text(), QString());
  EXPECT_FALSE(Form().Menu(QStringLiteral("StageMenu"))->menuAction()->isVisible());
  EXPECT_FALSE(Visible("btnStage1"));
}

// The dialog of a kind among the frame's windows.
template <typename Dialog>
Dialog* OpenDialog(TMainForm& form) {
  // qobject_cast gives null for other widget types, so the first sub-window holding a Dialog is
  // returned.
  for (QMdiSubWindow* sub : form.MdiArea()->subWindowList())
    if (auto* dialog = qobject_cast<Dialog*>(sub->widget())) return dialog;
  return nullptr;
}

// Open dialogs and table windows show the stage switched to, the file
// opened and the units switched to, without being activated again.
TEST_F(MainForm, OpenWindowsFollowStageFileAndUnits) {
  TMainForm& f = Form();
  f.OpenFileName(Example(QStringLiteral("three-stage-excavation.ks5d")));
  ASSERT_EQ(f.Data().StageCount, 3);
  f.Action(QStringLiteral("DataCSD"))->trigger();
  f.Action(QStringLiteral("DataAxLoads"))->trigger();
  auto* csd = OpenDialog<TdlgCSD>(f);
  ASSERT_NE(csd, nullptr);
  TTableForm* layers = f.TableWindows().Find(f.Tables().NewSoil);
  ASSERT_NE(layers, nullptr);
  // Formats FreeHeight in the current units the way the dialog's field does, so it can be compared
  // with the field's text.
  const auto shown_height = [&] {
    return QString::fromStdString(FormatShortest(ShownDepth(f.Data().FreeHeight, f.Data().Units)));
  };
  const auto shown_depth = [&](int row) {
    // The bottom-depth cell as the grid shows it, against the value the table holds, formatted the
    // same way.
    return layers->Grid()->item(row, soil_layers::kBottomDepth)->text();
  };
  const auto stored_depth = [&](int row) {
    return QString::fromStdString(FormatShortest(
        *f.Tables().NewSoil.CellFloat(soil_layers::kBottomDepth, row)));
  };
  const QString stage1_height = csd->deHL()->text();
  EXPECT_EQ(stage1_height, shown_height());

  f.Action(QStringLiteral("btnStage2"))->trigger();
  ProcessEvents();
  ASSERT_EQ(f.Data().CurrentStage, 2);
  // The open dialog shows stage 2's height without being activated again.
  EXPECT_NE(csd->deHL()->text(), stage1_height) << "stage 2 digs deeper";
  EXPECT_EQ(csd->deHL()->text(), shown_height());

  f.Action(QStringLiteral("SIUnits"))->trigger();
  ProcessEvents();
  EXPECT_EQ(csd->deHL()->text(), shown_height());
  EXPECT_TRUE(csd->deHL()->EditLabel()->text().endsWith(QStringLiteral("(m)")));
  // After the switch to SI, layer depths show as stored.
  EXPECT_EQ(shown_depth(0), stored_depth(0));

  f.OpenFileName(Example(QStringLiteral("cantilever-sand.ks5d")));
  ProcessEvents();
  // Opening a file may replace the dialog or the table window, so each is checked only if it is
  // still there.
  if (OpenDialog<TdlgCSD>(f) == csd) {
    EXPECT_EQ(csd->deHL()->text(), shown_height());
  }
  if (TTableForm* again = f.TableWindows().Find(f.Tables().NewSoil)) {
    layers = again;
    EXPECT_EQ(shown_depth(0), stored_depth(0));
  }
}

// A window opened while another is maximised opens at its own size.
TEST_F(MainForm, NewWindowsOpenAtTheirOwnSizeBesideAMaximisedOne) {
  TMainForm& f = Form();
  f.resize(1000, 800);
  f.Action(QStringLiteral("DataTitle"))->trigger();
  QMdiSubWindow* first = f.MdiArea()->activeSubWindow();
  ASSERT_NE(first, nullptr);
  // Maximised so the next window could inherit that state.
  first->showMaximized();
  f.Action(QStringLiteral("DataAxLoads"))->trigger();
  ProcessEvents();
  QMdiSubWindow* table = f.MdiArea()->activeSubWindow();
  ASSERT_NE(table, first);
  // The table window opened afterwards is active and not maximised.
  EXPECT_FALSE(table->isMaximized());
}

// The 3D view opens inside the work area, at its top left.
TEST_F(MainForm, View3DOpensInsideTheWorkArea) {
  TMainForm& f = Form();
  f.resize(900, 700);
  f.Action(QStringLiteral("View3D"))->trigger();
  ProcessEvents();
  ASSERT_NE(f.View3DWindow(), nullptr);
  auto* sub = qobject_cast<QMdiSubWindow*>(f.View3DWindow()->parentWidget());
  ASSERT_NE(sub, nullptr);
  // The offscreen work area is smaller than the view's least size.
  const QSize area = f.MdiArea()->viewport()->size();
  EXPECT_EQ(sub->pos(), QPoint(0, 0));
  // expandedTo takes the larger of each dimension, so the window fills the viewport and is never
  // below 320 by 240.
  EXPECT_EQ(sub->size(), area.expandedTo(QSize(320, 240)));
}

// The graphs are enabled by the plot data; a graph without curves stays off.
TEST_F(MainForm, GraphicsFollowThePlotData) {
  const QString input = Example(QStringLiteral("cantilever-sand.ks5d"));
  Form().OpenFileName(input);
  Open("GraphicsMenu");
  // Without a plot data file every graph item, the combined item and the export are disabled.
  for (const char* name : {"Comppy", "CompDef", "DefMomShear", "CompCombine", "ExportExcel"}) {
    EXPECT_FALSE(Enabled(name)) << name;
  }
  EXPECT_FALSE(Enabled("btnDef"));

  // One block, no p-y curves, three result rows.
  QFile plot(dir.filePath(QStringLiteral("cantilever-sand.ks5p")));
  ASSERT_TRUE(plot.open(QIODevice::WriteOnly));
  plot.write("2\n0 1 1 0\n120 2 2 0\n1\n0\n1\n3 0\n"
             "0 0.5 0 0 0\n60 0.2 24000 1500 30\n120 0 0 0 0\n");
  plot.close();
  // Opening the input again reads the plot file written beside it.
  Form().OpenFileName(input);
  ASSERT_TRUE(Form().PlotDataLoaded());
  Open("GraphicsMenu");
  // Comppy stays disabled because these plot data hold no p-y curves; the toolbar's btnPY follows
  // it.
  EXPECT_FALSE(Enabled("Comppy"));
  for (const char* name : {"CompDef", "CompMom", "CompShear", "CompSoil",
                           "DefMomShear", "CompLD", "CompCombine", "ExportExcel"}) {
    EXPECT_TRUE(Enabled(name)) << name;
  }
  EXPECT_FALSE(Enabled("btnPY"));
  EXPECT_TRUE(Enabled("btnDMS"));
  Open("ComputationMenu");
  EXPECT_TRUE(Enabled("CompInput"));
  EXPECT_TRUE(Enabled("CompLayers"));
  EXPECT_FALSE(Enabled("CompOutput"));

  // Without the file the loaded data no longer count.
  QFile::remove(plot.fileName());
  // Opening the menu again rechecks the file on disk, so the deleted file turns the graphs off.
  Open("GraphicsMenu");
  EXPECT_FALSE(Enabled("CompDef"));
}

TEST_F(MainForm, TableWindowsOpenInsideTheFrame) {
  TMainForm& f = Form();
  f.Action(QStringLiteral("DataAxLoads"))->trigger();
  TTableForm* layers = f.TableWindows().Find(f.Tables().NewSoil);
  ASSERT_NE(layers, nullptr);
  // A sub-table window opened from a row button joins the frame too.
  QPushButton* sand = layers->FlexButton(soil_layers::kParameters, 0);
  ASSERT_NE(sand, nullptr);
  sand->click();
  ProcessEvents();
  const auto children = f.MdiArea()->subWindowList();
  ASSERT_EQ(children.size(), 2);
  // Each table sits inside its frame rather than being a window of its own, and the frame carries
  // the table's title.
  for (QMdiSubWindow* child : children) {
    EXPECT_FALSE(child->widget()->isWindow());
    EXPECT_EQ(child->windowTitle(), child->widget()->windowTitle());
  }
  // The sub-table opened last is the active one.
  EXPECT_EQ(f.MdiArea()->activeSubWindow(), children[1]);

  // The Window menu lists them, the active one ticked.
  Open("ArrangeMenu");
  QAction* first = f.findChild<QAction*>(QStringLiteral("WindowEntry1"));
  QAction* second = f.findChild<QAction*>(QStringLiteral("WindowEntry2"));
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(first->isChecked());
  EXPECT_TRUE(second->isChecked());
  // Triggering an entry activates its window.
  first->trigger();
  EXPECT_EQ(f.MdiArea()->activeSubWindow(), children[0]);

  // Closing a frame closes its table window.
  children[1]->close();
  ProcessEvents();
  EXPECT_EQ(f.MdiArea()->subWindowList().size(), 1);
}

// The Data menu's dialogs open inside the frame, once each; a unit switch
// reaches an open dialog.
TEST_F(MainForm, DialogsOpenInsideTheFrame) {
  Form().Action(QStringLiteral("DataTitle"))->trigger();
  Form().Action(QStringLiteral("DataProp"))->trigger();
  // A second DataTitle reuses the open title dialog, so two dialogs are counted in all.
  Form().Action(QStringLiteral("DataTitle"))->trigger();
  int dialogs = 0;
  for (QMdiSubWindow* sub : Form().MdiArea()->subWindowList())
    if (qobject_cast<TInputDialog*>(sub->widget())) ++dialogs;
  EXPECT_EQ(dialogs, 2);
  // The switch reaches the open dialogs without an error; Units changes.
  Form().Action(QStringLiteral("SIUnits"))->trigger();
  EXPECT_EQ(Form().Data().Units, 2);
}

// Types into a field or a cell as the user does.
void TypeField(TDataEdit& field, const QString& text) {
  field.setFocus();
  field.selectAll();
  QTest::keyClicks(&field, text);
}

void TypeCell(TTableForm& form, int col, int row, const QString& text) {
  // Each step is asserted, so a failed move or commit ends the test there instead of typing into
  // the wrong cell.
  ASSERT_TRUE(form.MoveTo(col, row));
  QTableWidget* grid = form.Grid();
  // Opening the editor and taking the visible QLineEdit in the viewport finds the editor just
  // opened; other editors may be hidden.
  grid->edit(grid->currentIndex());
  QLineEdit* editor = nullptr;
  for (auto* e : grid->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) editor = e;
  ASSERT_NE(editor, nullptr);
  editor->setText(text);
  // Committing through the form runs its own check and store, as leaving the cell does.
  ASSERT_TRUE(form.CommitCell());
}

QString FileText(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  // Read as Latin-1; when the file cannot be opened the expectation fails and the text is empty.
  return QString::fromLatin1(file.readAll());
}

// A wall entered as a user does — menus, dialogs, table windows — is saved,
// read back and saved again to the same file, and it runs.
TEST_F(MainForm, WallEnteredThroughDialogsAndTablesSavesReopensAndRuns) {
  TMainForm& f = Form();
  f.show();
  // Switched to SI first, so the values typed below are in SI units.
  f.Action(QStringLiteral("SIUnits"))->trigger();

  f.Action(QStringLiteral("DataProp"))->trigger();
  auto* prop = OpenDialog<TDlgProp>(f);
  ASSERT_NE(prop, nullptr);
  TypeField(*prop->deNI(), "40");
  TypeField(*prop->deXGS(), "0.25");
  TypeField(*prop->DeFH(), "4");
  TypeField(*prop->deXLN(), "0.5");

  f.Action(QStringLiteral("DataCSD"))->trigger();
  auto* csd = OpenDialog<TdlgCSD>(f);
  ASSERT_NE(csd, nullptr);
  TypeField(*csd->deWidth(), "1");
  TypeField(*csd->dePYW(), "1");
  TypeField(*csd->deHW(), "20");
  TypeField(*csd->DeHW2(), "20");

  InputTables& t = f.Data().Tables();
  // ShowTable returns the table's window, opening it when needed.
  TTableForm* stiffness = f.ShowTable(t.PileSect);
  ASSERT_NE(stiffness, nullptr);
  TypeCell(*stiffness, 1, 0, "40");
  TypeCell(*stiffness, 3, 0, "50000");
  TTableForm* soil = f.ShowTable(t.NewSoil);
  ASSERT_NE(soil, nullptr);
  TypeCell(*soil, 0, 0, "4");
  TypeCell(*soil, 1, 0, "12");
  // The sub-table at column 2 of the first soil layer; showing it opens its own window.
  TGridTable* sand = t.NewSoil.SubTable(2, 0);
  ASSERT_NE(sand, nullptr);
  TTableForm* parameters = f.ShowTable(*sand);
  ASSERT_NE(parameters, nullptr);
  // Both rows of the parameter table are filled with the same values.
  for (int row : {0, 1}) {
    TypeCell(*parameters, 0, row, "18");
    TypeCell(*parameters, 1, row, "32");
    TypeCell(*parameters, 2, row, "25000");
  }

  const QString first = dir.filePath(QStringLiteral("wall.ks5d"));
  save_answer = first;
  f.Action(QStringLiteral("FileSave"))->trigger();
  ASSERT_TRUE(QFileInfo::exists(first));
  EXPECT_EQ(f.Data().IncrementCount, 40);
  EXPECT_EQ(f.Data().Units, 2);
  // Saving clears Modified; on failure the message adds the tables' own flag to tell which part
  // stayed modified.
  EXPECT_FALSE(f.Project().Modified()) << "saved; tables changed: " << f.Data().Tables().Modified();
  std::vector<std::string> asked;
  // Every question is recorded and answered No; after a save, a new file must ask none.
  ScopedQuestionSink answers([&asked](QWidget*, const std::string& q) {
    asked.push_back(q);
    return Answer::kNo;
  });

  f.Action(QStringLiteral("FileNew"))->trigger();
  EXPECT_TRUE(asked.empty()) << asked.front();
  f.OpenFileName(first);
  const QString second = dir.filePath(QStringLiteral("again.ks5d"));
  save_answer = second;
  f.Action(QStringLiteral("FileSaveAs"))->trigger();
  // Save As of the reopened file must give the same text, so reading and writing keep every value.
  EXPECT_EQ(FileText(second), FileText(first));

  f.Action(QStringLiteral("CompRun"))->trigger();
  // The run writes its report beside the input under the .ks5o extension.
  const QString report = FileText(dir.filePath(QStringLiteral("again.ks5o")));
  std::string said;
  for (const std::string& m : recorded.messages) said += m + " | ";
  EXPECT_TRUE(report.contains(QStringLiteral("RESULTS -- ITERATION"))) << said;
  EXPECT_FALSE(report.contains(QStringLiteral("ERROR"))) << report.toStdString();
  Open("GraphicsMenu");
  // The run loads its results into the graphs, so the Graphics items turn on.
  EXPECT_TRUE(Enabled("CompDef")) << "results loaded into the graphs";
}

TEST(RecentFiles, MoveToTopAndDropTheEleventh) {
  TRecentFiles recent;
  // Ten entries, newest on top.
  for (int n = 1; n <= 10; ++n) recent.PutOnTop(QStringLiteral("/w/f%1.ks5d").arg(n));
  EXPECT_EQ(recent.Entries().constFirst(), QStringLiteral("/w/f10.ks5d"));
  // Putting an existing entry on top moves it rather than adding it again.
  recent.PutOnTop(QStringLiteral("/w/f9.ks5d"));
  EXPECT_EQ(recent.Entries().mid(0, 3),
            QStringList({"/w/f9.ks5d", "/w/f10.ks5d", "/w/f8.ks5d"}));
  // Putting the top entry on top again changes nothing.
  recent.PutOnTop(QStringLiteral("/w/f9.ks5d"));
  EXPECT_EQ(recent.Entries()[1], QStringLiteral("/w/f10.ks5d"));
  // An eleventh entry drops the oldest, f1, keeping the count at 10.
  recent.PutOnTop(QStringLiteral("/w/new.ks5d"));
  EXPECT_EQ(recent.Count(), 10);
  EXPECT_EQ(recent.Entries().constFirst(), QStringLiteral("/w/new.ks5d"));
  EXPECT_FALSE(recent.Entries().contains(QStringLiteral("/w/f1.ks5d")));

  // Menu numbers are index + 1; a file inside the given folder is shown relative to it.
  EXPECT_EQ(TRecentFiles::MenuText(0, QStringLiteral("/work/Wall.ks5d"),
                                   QStringLiteral("/work")),
            QStringLiteral("1 Wall.ks5d"));
  EXPECT_EQ(TRecentFiles::MenuText(1, QStringLiteral("/other/Wall.ks5d"),
                                   QStringLiteral("/work")),
            QStringLiteral("2 /other/Wall.ks5d"));
  // A sibling folder that merely starts with the same letters is not inside.
  EXPECT_EQ(TRecentFiles::MenuText(2, QStringLiteral("/workshop/A&B.ks5d"),
                                   QStringLiteral("/work")),
            QStringLiteral("3 /workshop/A&&B.ks5d"));
}

TEST_F(MainForm, OpenedFilesAreRememberedAcrossSessions) {
  const QString a = Example(QStringLiteral("cantilever-sand.ks5d"));
  const QString b = Example(QStringLiteral("wall-on-springs.ks5d"), QStringLiteral("sub/b.ks5d"));
  Form().OpenFileName(a);
  // The name as it is: Cantilever-sand.ks5d would be another file.
  EXPECT_TRUE(Contains(recorded.messages,
                       "Data file: cantilever-sand.ks5d, has been read by KESTRA 2015"));
  Form().OpenFileName(b);
  Form().OpenFileName(a);
  // Reopening a moves it back on top; each file is listed once.
  EXPECT_EQ(Form().RecentFiles().Entries(), QStringList({a, b}));

  // The menu shows them relative to the current folder (now a's folder).
  Open("FileMenu");
  // Only as many recent items show as there are entries.
  EXPECT_TRUE(Visible("RecentFile1"));
  EXPECT_TRUE(Visible("RecentFile2"));
  EXPECT_FALSE(Visible("RecentFile3"));
  EXPECT_EQ(Form().Action(QStringLiteral("RecentFile1"))->text(),
            QStringLiteral("1 cantilever-sand.ks5d"));
  EXPECT_EQ(Form().Action(QStringLiteral("RecentFile2"))->text(),
            QStringLiteral("2 sub/b.ks5d"));

  // The recent item opens its file.
  Form().Action(QStringLiteral("RecentFile2"))->trigger();
  EXPECT_EQ(Form().Data().FileName, b.toStdString());

  TAppSettings stored;
  stored.Read();
  // The stored settings already hold b on top after it was opened from the menu.
  EXPECT_EQ(stored.recent.Entries(), QStringList({b, a}));
}

TEST_F(MainForm, SavePromptAnswers) {
  const QString a = Example(QStringLiteral("cantilever-sand.ks5d"));
  const QString b = Example(QStringLiteral("wall-on-springs.ks5d"));
  Form().OpenFileName(a);
  const QByteArray before = [&] {
    QFile f(a);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // Toggling an option marks the project modified, so opening another file asks about saving.
  Form().Action(QStringLiteral("OptionsSurcharge"))->trigger();

  {
    // Cancel keeps the open project, still modified.
    ScopedQuestionSink cancel([](QWidget*, const std::string&) { return Answer::kCancel; });
    Form().OpenDroppedFile(b);
    EXPECT_EQ(Form().Data().FileName, a.toStdString());
    EXPECT_TRUE(Form().Project().Modified());
  }
  {
    int asked = 0;
    // No opens b without saving, asking exactly once; a's bytes are unchanged afterwards.
    ScopedQuestionSink no([&](QWidget*, const std::string& q) {
      EXPECT_EQ(q, "Do you want to save any changes?");
      ++asked;
      return Answer::kNo;
    });
    Form().OpenDroppedFile(b);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Form().Data().FileName, b.toStdString());
  }
  QFile f(a);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);

  // Yes on a never-saved project whose name is refused keeps it open.
  Form().FileNewClick();
  Form().Action(QStringLiteral("OptionsSurcharge"))->trigger();
  ScopedQuestionSink yes([](QWidget*, const std::string&) { return Answer::kYes; });
  save_answer.clear();
  EXPECT_FALSE(Form().MaybeSave());
  // The refused save dialog was titled with the default file name.
  EXPECT_EQ(save_titles.value(0), QStringLiteral("Save NewWall.ks5d As"));
  save_answer = dir.filePath(QStringLiteral("named.ks5d"));
  // With a name given, MaybeSave saves there, renames the caption and puts the file on top of the
  // recent list.
  EXPECT_TRUE(Form().MaybeSave());
  EXPECT_TRUE(QFileInfo::exists(save_answer));
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("KESTRA 2015.5.16 - Named"));
  EXPECT_EQ(Form().RecentFiles().Entries().value(0), save_answer);
}

TEST_F(MainForm, CommandLineFileWithoutExtensionMeansPreviousVersion) {
  Example(QStringLiteral("cantilever-sand.ks5d"), QStringLiteral("Wall.ks4d"));
  // Start takes the command-line arguments; the name without extension is found as Wall.ks4d.
  Form().Start({dir.filePath(QStringLiteral("Wall"))});
  EXPECT_EQ(Form().Data().FileName, dir.filePath(QStringLiteral("Wall.ks4d")).toStdString());
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("KESTRA 2015.5.16 - Wall.ks4d"));
  // No message, no recent entry.
  EXPECT_FALSE(Contains(recorded.messages, "has been read"));
  EXPECT_EQ(Form().RecentFiles().Count(), 0);

  // Saving a file of an older format asks for a new name.
  save_answer = dir.filePath(QStringLiteral("Wall.ks5d"));
  EXPECT_TRUE(Form().FileSaveClick());
  // The save dialog is titled with the old file's name, and the project takes the new name.
  EXPECT_EQ(save_titles.value(0), QStringLiteral("Save Wall.ks4d As"));
  EXPECT_EQ(Form().Data().FileName, save_answer.toStdString());

  // A fresh form is made so Start runs on a clean window.
  form.reset();
  Form().Start({dir.filePath(QStringLiteral("Missing"))});
  // A missing file leaves the form on the new-file name.
  EXPECT_EQ(Form().Data().FileName, std::string(kNewFileName));
}

TEST(NamesFile, NamesTheFourFilesOfTheRun) {
  // Lines end in CR LF: a fixed first line, the program folder, the input's folder, a fixed line,
  // then the input and three names made by swapping its extension for .ks5o, .ks5p and .ks5r.
  const std::string text = NamesFileText("/w/Wall.ks5d", "/opt/kestra");
  EXPECT_EQ(text,
            "2015.5.16\r\n/opt/kestra\r\n/w\r\n0\r\n/w/Wall.ks5d\r\n"
            "/w/Wall.ks5o\r\n/w/Wall.ks5p\r\n/w/Wall.ks5r\r\n");
}

TEST(DynamicLibrary, BindingFailuresAreOneFamily) {
  QTemporaryDir dir;
  const QString not_a_library = dir.filePath(QStringLiteral("text.so"));
  QFile file(not_a_library);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a library");
  file.close();

  TDynamicLibrary library;
  // Asking for an entry point before any Load throws rather than returning null.
  EXPECT_THROW(library.EntryPoint("_IKESTRA"), EDLLNotOpenError);
  library.SetFileName(dir.filePath(QStringLiteral("missing.so")));
  // A missing file fails with its own exception.
  EXPECT_THROW(library.Load(), EFileNotFoundError);
  library.SetFileName(not_a_library);
  // A file that exists but is not a library fails to initialise and leaves nothing loaded.
  EXPECT_THROW(library.Load(), EInitError);
  EXPECT_FALSE(library.IsLoaded());
  // Caught through EDLLError, the base, to check the init failure's text.
  try {
    library.Load();
  } catch (const EDLLError& e) {
    EXPECT_STREQ(e.what(), "Library failed to properly initialize");
  }

  // The engine library is looked for beside the test binary.
  library.SetFileName(QCoreApplication::applicationDirPath() +
                      QStringLiteral("/libKestra2015_DLL.so"));
  library.Load();
  EXPECT_TRUE(library.IsLoaded());
  EXPECT_NE(library.EntryPoint("_IKESTRA"), nullptr);
  // An unknown entry point gives nullptr rather than throwing.
  EXPECT_EQ(library.EntryPoint("NoSuchEntry"), nullptr);
  library.Unload();
  EXPECT_FALSE(library.IsLoaded());
}

// The whole path: open, run through the real engine, read the graphs.
TEST_F(MainForm, RunAnalysisFillsTheGraphsAndWritesTheReport) {
  // The folder name holds a space, so the run must not split paths.
  const QString input = Example(QStringLiteral("cantilever-sand.ks5d"),
                                QStringLiteral("with space/Wall.ks5d"));
  TMainForm& f = Form();
  f.OpenFileName(input);
  // An open table window shows that the run closes every window.
  f.ShowTable(f.Tables().PileSect);
  ProcessEvents();
  ASSERT_EQ(f.MdiArea()->subWindowList().size(), 1);
  // Cleared so only the run's own messages are compared.
  recorded.messages.clear();

  f.CompRunClick();
  ProcessEvents();
  EXPECT_EQ(recorded.messages,
            std::vector<std::string>({"Computations are completed. Please, check output "
                                      "file for results or error messages."}));
  EXPECT_TRUE(f.PlotDataLoaded());
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("with space/Wall.ks5o"))).size() > 0);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("with space/Wall.ks5r"))));
  ASSERT_GE(f.Graphs().pltDef.LineCount(CurveGroup::Lines), 1);
  EXPECT_GT(f.Graphs().pltDef.Line(CurveGroup::Lines, 0).Points.size(), 1u);
  EXPECT_GT(f.Graphs().pltMom.Line(CurveGroup::Lines, 0).Points.size(), 1u);
  // No names file is left beside the program after the run.
  EXPECT_FALSE(QFileInfo::exists(QCoreApplication::applicationDirPath() +
                                 QStringLiteral("/names.dat")));
  // The run leaves the input's folder current.
  EXPECT_EQ(QDir::currentPath(), QFileInfo(input).absolutePath());
  // Every window closed, and the results summary shown.
  ASSERT_EQ(f.MdiArea()->subWindowList().size(), 1);
  EXPECT_EQ(f.MdiArea()->subWindowList()[0]->widget()->objectName(),
            QStringLiteral("ResultsSummary"));

  Open("GraphicsMenu");
  for (const char* name : {"Comppy", "CompDef", "DefMomShear", "CompLD"}) {
    EXPECT_TRUE(Enabled(name)) << name;
  }
  EXPECT_TRUE(Enabled("btnViewOutput"));
  Open("ComputationMenu");
  EXPECT_TRUE(Enabled("CompOutput"));
  EXPECT_TRUE(Enabled("CompKernel"));
}

// Every entry of a folder with its size, contents and time of change, and
// the folder's own time: a file written, or made and removed, shows.
std::string Listing(const QString& folder) {
  namespace fs = std::filesystem;
  const fs::path root = folder.toStdString();
  // Starts with the folder's own time, so a file made and removed still changes the text.
  std::string out = std::to_string(fs::last_write_time(root).time_since_epoch().count());
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(root)) entries.push_back(e.path());
  // Sorted so the directory's iteration order does not matter.
  std::sort(entries.begin(), entries.end());
  for (const fs::path& p : entries) {
    std::ifstream in(p, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    out += "\n" + p.filename().string() + " " +
           std::to_string(fs::last_write_time(p).time_since_epoch().count()) + " " +
           std::to_string(std::hash<std::string>()(text));
  }
  return out;
}

// A staged example installed read-only (as a package installs it) opens,
// shows its stages and runs: the run saves the project in a folder the user
// chooses, the results go beside it, and nothing is written beside the
// installed file. Tests may run as root, where the folder's mode stops
// nothing: FolderWritable stands in for the check, the listing tells.
TEST_F(MainForm, StagedExampleInAReadOnlyFolderRunsFromACopyElsewhere) {
  const QString installed = dir.filePath(QStringLiteral("installed"));
  ASSERT_TRUE(QDir().mkpath(installed));
  const QString example = installed + QStringLiteral("/three-stage-excavation.ks5d");
  ASSERT_TRUE(QFile::copy(kExamples + QStringLiteral("/three-stage-excavation.ks5d"),
                          example));
  // Read and execute for everyone, write for no one.
  QFile(installed).setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  // Listing taken before the form opens anything, compared after each step.
  const std::string before = Listing(installed);
  TMainForm& f = Form();
  QStringList presets;
  f.ChooseSaveName = [&](const QString& preset, const QString&) {
    presets.append(preset);
    return save_answer;
  };
  // Returns false only for the installed folder.
  f.FolderWritable = [&](const QString& folder) { return QDir(folder) != QDir(installed); };

  f.OpenFileName(example);
  ASSERT_EQ(f.Data().StageCount, 3);
  f.Action(QStringLiteral("btnStage3"))->trigger();
  f.Action(QStringLiteral("btnStage2"))->trigger();
  EXPECT_EQ(f.Data().CurrentStage, 2);
  // Opening and switching stages must not write beside the installed file.
  EXPECT_EQ(Listing(installed), before) << "opening or switching wrote beside the file";

  const std::string cannot = "The folder \"" + installed.toStdString() +
                             "\" cannot be written. Save the project in another folder "
                             "to run the analysis; the results go beside it.";
  recorded.messages.clear();
  f.CompRunClick();  // and the choice of a folder cancelled
  EXPECT_EQ(recorded.messages, std::vector<std::string>({cannot}));
  ASSERT_EQ(presets.size(), 1);
  EXPECT_EQ(QFileInfo(presets[0]).fileName(), QStringLiteral("three-stage-excavation.ks5d"));
  // The save dialog is preset to the same file name in a folder other than the installed one.
  EXPECT_NE(QDir(QFileInfo(presets[0]).absolutePath()), QDir(installed));
  // With the choice refused, nothing ran.
  EXPECT_FALSE(f.PlotDataLoaded());

  ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("mine"))));
  // The second run saves here and runs from this copy.
  save_answer = dir.filePath(QStringLiteral("mine/dig.ks5d"));
  recorded.messages.clear();
  f.CompRunClick();
  ProcessEvents();
  EXPECT_EQ(recorded.messages,
            std::vector<std::string>({cannot, "Computations are completed. Please, check output "
                                              "file for results or error messages."}));
  EXPECT_EQ(QString::fromStdString(f.Data().FileName), save_answer);
  // The project is now the saved copy, still at stage 2, with its results loaded.
  EXPECT_EQ(f.Data().CurrentStage, 2);
  EXPECT_TRUE(f.PlotDataLoaded());
  EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("mine/dig.ks5o"))).size(), 0);
  // The results, stage files included, go beside the copy.
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("mine/dig.st3"))));
  EXPECT_EQ(f.windowTitle(), MainCaption(save_answer));
  EXPECT_EQ(Listing(installed), before);
  // Owner write restored so the temporary folder can be removed.
  QFile(installed).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(MainForm, RunStopsAtTheFirstFailingCheckOrACancelledName) {
  Form().CompRunClick();  // a new project whose name is refused
  EXPECT_TRUE(recorded.messages.empty());

  Form().OpenFileName(Example(QStringLiteral("cantilever-sand.ks5d")));
  // An end node of 500 in the first row of the stiffness table fails the first check; one message
  // is told and no report is written.
  Form().Tables().PileSect.SetCellInteger(1, 0, 500);
  recorded.messages.clear();
  Form().CompRunClick();
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_EQ(recorded.messages[0].rfind("End Node, 500 in row 1", 0), 0u);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("cantilever-sand.ks5o"))));
}

// The run check opens the window where the first error lies, in its stage,
// with the offending cell selected or the field focused.
TEST_F(MainForm, RunCheckShowsWhereTheErrorLies) {
  TMainForm& f = Form();
  f.OpenFileName(Example(QStringLiteral("cantilever-sand.ks5d")));
  TGridTable& sand = *f.Tables().NewSoil.SubTable(soil_layers::kParameters, 0);
  // An angle of 120 in the second row of the first layer's parameters fails the check.
  sand.SetCellFloat(soil_parameters::kFrictionAngle, 1, 120);
  recorded.messages.clear();
  f.CompRunClick();
  ProcessEvents();
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_EQ(recorded.messages[0].rfind(
                "Friction Angle: 120 deg. at the bottom of layer 1 of Soil Layers\n", 0),
            0u)
      << recorded.messages[0];
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("cantilever-sand.ks5o"))));
  TTableForm* window = f.TableWindows().Find(sand);
  ASSERT_NE(window, nullptr);
  // The window holding the bad cell is opened and shown, and that cell is made current.
  EXPECT_TRUE(window->isVisibleTo(&f));
  const QModelIndex cell = window->Grid()->currentIndex();
  EXPECT_EQ(cell.row(), 1);
  EXPECT_EQ(window->TableColumn(cell.column()),
            soil_parameters::kFrictionAngle);

  sand.SetCellFloat(soil_parameters::kFrictionAngle, 1, 32);
  // -12 in shows as -12 / 12 = -1 ft in the message.
  f.Data().FreeHeight = -12;
  recorded.messages.clear();
  f.CompRunClick();
  ProcessEvents();
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_EQ(recorded.messages[0].rfind("Free Height of Wall: -1 ft\nshould not be negative.", 0), 0u)
      << recorded.messages[0];
  auto* prop = OpenDialog<TDlgProp>(f);
  ASSERT_NE(prop, nullptr);
  // The wall properties dialog opens with its free-height field focused.
  EXPECT_EQ(prop->focusWidget(), prop->findChild<QWidget*>(QStringLiteral("DeFH")));
}

TEST_F(MainForm, RunCheckTurnsToTheStageOfTheError) {
  TMainForm& f = Form();
  f.OpenFileName(Example(QStringLiteral("three-stage-excavation.ks5d")));
  ASSERT_EQ(f.Data().StageCount, 3);
  // The bad ToNode is set in stage 3 and the project returned to stage 1, so the check has to find
  // it there.
  f.Project().SwitchToStage(3);
  f.Tables().PileSect.SetCellInteger(wall_stiffness::kToNode, 0, 2);
  f.Project().SwitchToStage(1);
  recorded.messages.clear();
  f.CompRunClick();
  ProcessEvents();
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_EQ(recorded.messages[0].rfind("Nodes 3 to 60 get no Flexural Stiffness (EI)", 0), 0u)
      << recorded.messages[0];
  // The check switches to stage 3 and selects the ToNode cell of the first row.
  EXPECT_EQ(f.Data().CurrentStage, 3);
  TTableForm* window = f.TableWindows().Find(f.Tables().PileSect);
  ASSERT_NE(window, nullptr);
  const QModelIndex cell = window->Grid()->currentIndex();
  EXPECT_EQ(cell.row(), 0);
  EXPECT_EQ(window->TableColumn(cell.column()), wall_stiffness::kToNode);
}

// An axial load at one node alone is asked about before the run; a wall
// above its buckling load is told after it. The wall on springs (EI 50 000
// kN-m2, k 10 000 kN/m2, free ends) buckles at sqrt(k EI) = 22 400 kN.
TEST_F(MainForm, RunWarnsOfAxialLoadsAtOneNodeAndOfAnUnstableWall) {
  TMainForm& f = Form();
  f.OpenFileName(Example(QStringLiteral("wall-on-springs.ks5d")));
  TGridTable& loads = f.Tables().BoundCond;
  ASSERT_EQ(loads.RowCount(), 1);  // 100 kN at the top
  // Column 5 of the only row takes an axial load of 1000.
  loads.SetCellFloat(5, 0, 1000);
  std::vector<std::string> asked;
  Answer answer = Answer::kNo;
  ScopedQuestionSink answers([&](QWidget*, const std::string& q) {
    asked.push_back(q);
    return answer;
  });
  recorded.messages.clear();
  f.CompRunClick();
  // The one question is answered No, which stops the run with no message and no report.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].rfind("Axial Load: 1000 kN in row 1 of Concentrated Loads\n", 0), 0u);
  EXPECT_TRUE(recorded.messages.empty());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("wall-on-springs.ks5o"))));

  loads.SetCellFloat(5, 0, 0);
  // A second row is added carrying 50 000.
  loads.SetRowCount(2);
  loads.SetCellInteger(0, 1, 1);
  loads.SetCellInteger(1, 1, 0);
  loads.SetCellInteger(2, 1, 200);
  loads.SetCellFloat(5, 1, 50000);
  asked.clear();
  f.CompRunClick();
  // No question is asked this time; the run goes ahead and tells one message, that the wall is
  // unstable.
  EXPECT_TRUE(asked.empty());
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_EQ(recorded.messages[0].rfind(
                "The wall is unstable: the axial load lies above its buckling load.\n", 0),
            0u)
      << recorded.messages[0];
}

// A table window open while another file is opened shows that file's rows,
// all of them when it showed all before.
TEST_F(MainForm, OpenTableWindowsShowTheProjectOpenedUnderThem) {
  TMainForm& f = Form();
  f.resize(1000, 800);
  TTableForm* layers = f.ShowTable(f.Tables().NewSoil);
  ASSERT_NE(layers, nullptr);
  ProcessEvents();
  // A new project has one soil layer, shown in one row.
  ASSERT_EQ(layers->Grid()->rowCount(), 1);
  ASSERT_EQ(layers->RowsShown(), 1);

  // Up to several layers, down to one and up again.
  for (const char* name : {"anchored-clay-si.ks5d", "cantilever-sand.ks5d", "anchored-clay-si.ks5d"}) {
    SCOPED_TRACE(name);
    f.OpenFileName(Example(QString::fromLatin1(name)));
    ProcessEvents();
    TTableForm* shown = f.TableWindows().Find(f.Tables().NewSoil);
    ASSERT_NE(shown, nullptr);
    const TGridTable& soil = f.Tables().NewSoil;
    // The examples whose names begin with a have at least two layers.
    if (name[0] == 'a') {
      ASSERT_GE(soil.RowCount(), 2);
    }
    EXPECT_EQ(shown->Grid()->rowCount(), soil.RowCount());
    // The window shows every row of the table and sizes itself to at most 10 of them.
    EXPECT_EQ(shown->RowsShown(), std::min(soil.RowCount(), 10));
    // A current cell is kept after the reload.
    EXPECT_TRUE(shown->Grid()->currentIndex().isValid());
    const int depth = shown->GridColumn(soil_layers::kBottomDepth);
    const int last = soil.RowCount() - 1;
    EXPECT_EQ(shown->Grid()->item(last, depth)->text().toStdString(),
              soil.CellText(soil_layers::kBottomDepth, last));
    // Reloading the window from the opened file must not mark the project modified.
    EXPECT_FALSE(f.Project().Modified());
  }
}

// A file that is not an input data file is not opened: the project open
// before stays, nothing is said to have been read, the recent files stay.
TEST_F(MainForm, AFileThatIsNotAnInputFileKeepsTheProjectOpen) {
  TMainForm& f = Form();
  const QString wall = Example(QStringLiteral("cantilever-sand.ks5d"));
  f.OpenFileName(wall);
  const std::string title = f.Data().Title;
  const int layers = f.Tables().NewSoil.RowCount();
  const QString notes = dir.filePath(QStringLiteral("notes.txt"));
  {
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Site visit 12 May: the wall leans a little.\nCall the contractor.\n");
  }
  recorded.messages.clear();
  // A text file is not read: the name, title, layers, recent list and caption stay those of the
  // wall.
  f.OpenFileName(notes);
  EXPECT_EQ(f.Data().FileName, wall.toStdString());
  EXPECT_EQ(f.Data().Title, title);
  EXPECT_EQ(f.Tables().NewSoil.RowCount(), layers);
  EXPECT_EQ(f.RecentFiles().Entries(), QStringList({wall}));
  EXPECT_EQ(f.windowTitle(), QStringLiteral("KESTRA 2015.5.16 - Cantilever-sand"));
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_FALSE(Contains(recorded.messages, "has been read"));
  EXPECT_TRUE(Contains(recorded.messages, "notes.txt\" was not opened."));
  // The one message is shown as a warning.
  EXPECT_EQ(recorded.kind_of[recorded.messages[0]], MessageKind::kWarning);
  EXPECT_FALSE(f.Project().Modified());
}

// The warnings of a run reach the user, named by their stage, in a warning
// box; a clean run keeps the program's text alone.
TEST_F(MainForm, RunTellsTheWarningsOfEachStage) {
  TMainForm& f = Form();
  f.OpenFileName(Example(QStringLiteral("three-stage-excavation.ks5d")));
  ASSERT_EQ(f.Data().StageCount, 3);
  ASSERT_EQ(f.Data().CurrentStage, 1);
  // Stage 1 allows almost no deflection.
  f.Data().MaxDeflection = 1e-6;
  recorded.messages.clear();
  f.CompRunClick();
  ProcessEvents();
  ASSERT_FALSE(recorded.messages.empty());
  const std::string& told = recorded.messages[0];
  // The first message is told as a warning, headed by the stage.
  EXPECT_EQ(recorded.kind_of[told], MessageKind::kWarning);
  EXPECT_NE(told.find("Warnings of the analysis:\nStage 1: MAX ALLOWABLE DEFLECTION EXCEEDED AT"),
            std::string::npos)
      << told;
  // Only stage 1 is named, so the other stages ran without this warning.
  EXPECT_EQ(told.find("Stage 2:"), std::string::npos) << told;
  // The completion text follows the warnings in the same message.
  EXPECT_NE(told.find("Computations are completed."), std::string::npos);
}

// The report's error line reaches the user in an error box.
TEST_F(MainForm, RunTellsTheErrorLineOfTheReport) {
  TMainForm& f = Form();
  f.OpenFileName(Example(QStringLiteral("wall-on-springs.ks5d")));
  // Without its springs the wall is free to move.
  f.Action(QStringLiteral("OptionsLateralSpring"))->trigger();
  ASSERT_FALSE(f.Data().ApplySprings);
  recorded.messages.clear();
  // Yes answers any question asked before the run.
  ScopedQuestionSink yes([](QWidget*, const std::string&) { return Answer::kYes; });
  f.CompRunClick();
  ProcessEvents();
  ASSERT_FALSE(recorded.messages.empty());
  const std::string& told = recorded.messages[0];
  // The whole error block of the report, as the library reads it.
  EXPECT_EQ(told.rfind("The analysis stopped:\nERROR -- SINGULAR SOLUTION: THE WALL IS FREE "
                       "TO MOVE OR HAS NO STIFFNESS NO RESULTS FOR THIS PROBLEM\n",
                       0),
            0u)
      << told;
  EXPECT_NE(told.find("Computations are completed."), std::string::npos);
  // The error block is told as an error, followed by the completion text.
  EXPECT_EQ(recorded.kind_of[told], MessageKind::kError);
}

// A script stands in for the editor and records its arguments.
TEST_F(MainForm, TextFilesReachTheEditorAsOneArgument) {
  const QString log = dir.filePath(QStringLiteral("editor.log"));
  const QString script = dir.filePath(QStringLiteral("editor.sh"));
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The script writes its argument count and arguments, each followed by |, to a temporary file,
  // then renames it, so the log appears complete.
  file.write(QStringLiteral("#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"%1.tmp\" && mv \"%1.tmp\" \"%1\"\n")
                 .arg(log).toUtf8());
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  const QString input = Example(QStringLiteral("cantilever-sand.ks5d"),
                                QStringLiteral("a folder/Wall.ks5d"));
  Form().OpenFileName(input);
  Form().SetTextEditor(script);
  Form().Action(QStringLiteral("CompInput"))->trigger();
  // The editor runs as a separate process, so the test waits up to 20 s for the log.
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(log), 20000);
  QFile written(log);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // A count of 1 shows the path, space included, came as a single argument.
  EXPECT_EQ(QString::fromUtf8(written.readAll()), QStringLiteral("1|") + input + QLatin1Char('|'));

  // With the editor started, no built-in viewer was made.
  EXPECT_TRUE(Form().findChildren<TTextViewer*>().isEmpty());

  // An editor that cannot be started gives way to the built-in viewer.
  recorded.messages.clear();
  Form().SetTextEditor(dir.filePath(QStringLiteral("no such editor")));
  Form().ShowTextFile(input);
  // The failed start is not told; the viewer opens on the same file instead.
  EXPECT_TRUE(recorded.messages.empty());
  const auto viewers = Form().findChildren<TTextViewer*>();
  ASSERT_EQ(viewers.size(), 1);
  EXPECT_EQ(viewers.constFirst()->FilePath(), input);
}

TEST_F(MainForm, EditorSettingDefaultsAndIsWrittenOnClose) {
  // Empty when the machine has neither an editor nor xdg-open: the
  // built-in viewer.
  EXPECT_EQ(Form().TextEditor(), DefaultTextEditor());
  // The option item opens the dialog whose EdtWord field holds the editor's path.
  Form().Action(QStringLiteral("OptionofTexeEditor1"))->trigger();
  auto* field = Form().findChild<QLineEdit*>(QStringLiteral("EdtWord"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), Form().TextEditor());
  field->setText(QStringLiteral("/usr/bin/my editor"));
  // The setting follows the field's text as it changes.
  EXPECT_EQ(Form().TextEditor(), QStringLiteral("/usr/bin/my editor"));
  // Closing the form writes the settings, which a fresh TAppSettings then reads back.
  EXPECT_TRUE(Form().close());

  TAppSettings stored;
  stored.Read();
  EXPECT_EQ(stored.text_editor, QStringLiteral("/usr/bin/my editor"));
}

}  // namespace
}  // namespace kestra
