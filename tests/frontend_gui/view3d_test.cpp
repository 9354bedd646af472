// The 3D view's window and its controls in the main window. Nothing here
// draws: the offscreen platform has no OpenGL context (the pictures are
// checked by view3d_render_test).
#include "view3d.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "deformed_shape_dialog.h"
#include "gl_window.h"
#include "main_form.h"
#include "widget_test_support.h"

namespace kestra {
namespace {

using testing::ProcessEvents;
using testing::RecordedMessages;

// Tests the 3-D view window of the main form through its actions, its Show menu and mouse events
// sent straight to its OpenGL widget. Each test gets a fixture that points settings and the
// working folder at a fresh temporary folder, builds a TMainForm whose file choosers return empty
// names, and copies an example project in before opening it. Helpers open the view by triggering
// View3D, close it through its MDI subwindow, count open 3-D views, and check that the Show menu
// and the eight buttons are shown or hidden together. Messages the form would show are captured in
// a RecordedMessages member.
const QString kExamples = QStringLiteral(KESTRA_EXAMPLES);
// The eight actions that ControlsVisible expects to share the Show menu's visibility; btnDeformed
// is among them because visibility, not enablement, is what is checked.
const char* const kButtons[] = {"btnPan",    "btnZoomWindow", "btnZooming",
                                "btnRotating", "btnZoomIn",   "btnZoomOut",
                                "btnRestartView", "btnDeformed"};

// SetUp and TearDown bracket each test, so the form is destroyed and its deferred deletions are
// run before the old working folder comes back.
class View3dWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // UseScratchFolder sends QSettings user paths and the current directory into dir, so whatever
    // the form saves lands in the temporary folder; the old working folder is kept for TearDown.
    previous_dir = testing::UseScratchFolder(dir);
    form = std::make_unique<TMainForm>();
    // Both choosers are replaced with ones that return empty names, so no modal file dialog can
    // wait for input during a test.
    form->ChooseSaveName = [](const QString&, const QString&) { return QString(); };
    form->ChooseOpenName = [] { return std::pair<QString, int>(); };
  }
  void TearDown() override {
    // The form goes first, and ProcessEvents then runs deferred deletions, so windows queued with
    // deleteLater are gone before the folder changes back.
    form.reset();
    ProcessEvents();
    QDir::setCurrent(previous_dir);
  }

  void OpenExample(const char* name) {
    const QString target = dir.filePath(QString::fromLatin1(name));
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(kExamples + QLatin1Char('/') + QString::fromLatin1(name),
                            target));
    // The copy gets owner read and write, whatever permissions the source had, so the form can
    // write beside it.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    form->OpenFileName(target);
  }

  QAction* Action(const char* name) { return form->Action(QString::fromLatin1(name)); }
  QMenu* ShowMenu() { return form->Menu(QStringLiteral("Show3DView")); }

  // ProcessEvents lets the opening finish before View3DWindow is read; the result is null if no
  // window came up.
  TDlgBlock* OpenView() {
    Action("View3D")->trigger();
    ProcessEvents();
    return form->View3DWindow();
  }
  void CloseView() {
    // The view is the widget of an MDI subwindow, and closing that subwindow is the user's close.
    // A view must be open, because View3DWindow() is dereferenced here.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->View3DWindow()->parentWidget())) {
      sub->close();
    }
    ProcessEvents();
  }
  // Counts every subwindow holding a TDlgBlock, so a second 3-D window would count as 2 even
  // though View3DWindow returns only one.
  int OpenViews() {
    int n = 0;
    for (QMdiSubWindow* sub : form->MdiArea()->subWindowList()) {
      if (qobject_cast<TDlgBlock*>(sub->widget())) ++n;
    }
    return n;
  }
  // all and any both start from the menu's visibility and take in each button in turn. If they
  // differ, some controls are shown and others hidden; that is reported as a failure, and all
  // (false) is returned.
  bool ControlsVisible() {
    bool all = ShowMenu()->menuAction()->isVisible();
    bool any = all;
    for (const char* name : kButtons) {
      all = all && Action(name)->isVisible();
      any = any || Action(name)->isVisible();
    }
    EXPECT_EQ(all, any) << "the menu and the buttons show together";
    return all;
  }

  // A left-button drag on the OpenGL window, from `from` to `to`.
  void Drag(TDlgBlock* block, QPoint from, QPoint to,
            Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* gl = block->GL();
    // The button argument is always Left. The buttons held are Left for the press and the moves
    // and none for the release, and the same modifiers go with every event.
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
      QMouseEvent event(type, QPointF(at), gl->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        buttons, mods);
      QCoreApplication::sendEvent(gl, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // The drag reaches its end in two moves through the midpoint, e.g. from (100,100) to (160,80)
    // by way of (130,90).
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  }

  // Declared first, so it is destroyed after the other members and the temporary folder outlives
  // everything that uses it.
  QTemporaryDir dir;
  QString previous_dir;
  std::unique_ptr<TMainForm> form;
  // Records every message raised while the fixture lives, in place of a modal box.
  RecordedMessages recorded;
};

// The controls appear only while a window is open, and the View3D menu action and btn3D both reach
// the same single window.
TEST_F(View3dWindow, OpensOnceShowsItsControlsAndHidesThemWhenClosed) {
  OpenExample("anchored-clay-si.ks5d");
  // With a project loaded but no view open, the Show menu and all the buttons are hidden.
  EXPECT_FALSE(ControlsVisible());
  EXPECT_EQ(form->View3DWindow(), nullptr);

  TDlgBlock* block = OpenView();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->windowTitle(), QStringLiteral("3-D View"));
  EXPECT_TRUE(ControlsVisible());
  // Before a run there is no deflected shape to show.
  EXPECT_FALSE(Action("btnDeformed")->isEnabled());

  // The menu item and the tool button bring back the same window.
  Action("btn3D")->trigger();
  ProcessEvents();
  EXPECT_EQ(form->View3DWindow(), block);
  EXPECT_EQ(OpenViews(), 1);

  CloseView();
  EXPECT_EQ(form->View3DWindow(), nullptr);
  EXPECT_EQ(OpenViews(), 0);
  EXPECT_FALSE(ControlsVisible());

  // Reopening after a close brings up a new window with its controls shown again.
  ASSERT_NE(OpenView(), nullptr);
  EXPECT_TRUE(ControlsVisible());
}

TEST_F(View3dWindow, MouseModeButtonsAreOneExclusiveGroup) {
  OpenExample("anchored-clay-si.ks5d");
  TDlgBlock* block = OpenView();
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(Action("btnRotating")->isChecked());
  EXPECT_EQ(block->MouseMode(), TDlgBlock::kRotate);

  struct Row {
    const char* button;
    int mode;
  };
  // Mode numbers as TDlgBlock reports them: pan 1, zooming 2, rotating 3, zoom window 4. The list
  // ends on pan, so the mode left for the next window differs from the default rotate.
  const Row rows[] = {{"btnPan", 1}, {"btnZoomWindow", 4}, {"btnZooming", 2},
                      {"btnRotating", 3}, {"btnPan", 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    Action(row.button)->trigger();
    EXPECT_EQ(block->MouseMode(), row.mode);
    // After each trigger only the pressed button is checked, which shows that the four act as one
    // exclusive group.
    for (const char* name : {"btnPan", "btnZoomWindow", "btnZooming", "btnRotating"}) {
      EXPECT_EQ(Action(name)->isChecked(), std::string(name) == row.button) << name;
    }
  }

  // A new window takes the mode the buttons show.
  CloseView();
  // The last row pressed btnPan, so a new window opening in pan rather than the default rotate
  // shows that it reads the mode from the buttons.
  block = OpenView();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->MouseMode(), TDlgBlock::kPan);
}

TEST_F(View3dWindow, ZoomButtonsRestartAndTheViewOutlivesTheWindow) {
  OpenExample("anchored-clay-si.ks5d");
  TDlgBlock* block = OpenView();
  ASSERT_NE(block, nullptr);
  EXPECT_DOUBLE_EQ(block->View().zoom, 1.0);
  Action("btnZoomIn")->trigger();
  // Zoom in multiplies by 1.4142, so 1.0 becomes exactly 1.4142. Zoom out divides by it, and
  // rounding is why only near equality to 1 is checked afterwards.
  EXPECT_DOUBLE_EQ(block->View().zoom, 1.4142);
  Action("btnZoomOut")->trigger();
  EXPECT_NEAR(block->View().zoom, 1.0, 1e-7);

  // SetView(4) picks a preset direction and the zoom in changes the scale, so the kept state
  // differs from a fresh view in both angle and zoom.
  block->SetView(4);
  Action("btnZoomIn")->trigger();
  block->GetMaxDims();
  // Copied by value, because block points to a different window after the reopen.
  const view3d::ViewState kept = block->View();

  // Closed and opened again, the view looks as it was left.
  CloseView();
  block = OpenView();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->View().angle, kept.angle);
  EXPECT_DOUBLE_EQ(block->View().zoom, kept.zoom);

  // Restart sets the rotation to zero and the zoom to 1, and moves the scene so that translation.z
  // is the negative of the extents' centre z.
  Action("btnRestartView")->trigger();
  EXPECT_EQ(block->View().angle, (std::array<double, 3>{0.0, 0.0, 0.0}));
  EXPECT_DOUBLE_EQ(block->View().zoom, 1.0);
  EXPECT_DOUBLE_EQ(block->View().translation.z, -block->Extents().centre.z);
}

TEST_F(View3dWindow, ShowMenuListsTheSceneAndTogglesItsParts) {
  OpenExample("anchored-clay-si.ks5d");
  TDlgBlock* block = OpenView();
  ASSERT_NE(block, nullptr);
  QStringList captions;
  for (QAction* a : ShowMenu()->actions()) captions.append(a->text());
  // Nine scene parts in this order, with the deformed shape last.
  EXPECT_EQ(captions,
            QStringList({"Wall", "Soil Layers", "Water Level", "Uniform Load at Backfill",
                         "Additional Surcharge", "Concentrated Loads", "Tie Backs",
                         "Boundary Conditions", "Lateral Springs", "Deformed Shape"}));

  // The menu is never shown on screen, so aboutToShow is emitted by hand; that refreshes the check
  // marks from the window's options.
  emit ShowMenu()->aboutToShow();
  for (QAction* a : ShowMenu()->actions()) {
    // Before a run every part is on, while the deformed shape is unchecked and also disabled.
    EXPECT_EQ(a->isChecked(), a->text() != QStringLiteral("Deformed Shape"))
        << a->text().toStdString();
  }
  EXPECT_FALSE(ShowMenu()->actions().last()->isEnabled());

  struct Row {
    const char* caption;
    // A pointer to the bool member of SceneOptions that each caption controls, so one loop can
    // test every item.
    bool view3d::SceneOptions::*option;
  };
  const Row rows[] = {
      {"Wall", &view3d::SceneOptions::wall},
      {"Soil Layers", &view3d::SceneOptions::soil_layers},
      {"Water Level", &view3d::SceneOptions::water_level},
      {"Uniform Load at Backfill", &view3d::SceneOptions::uniform_load},
      {"Additional Surcharge", &view3d::SceneOptions::additional_surcharge},
      {"Concentrated Loads", &view3d::SceneOptions::concentrated_loads},
      {"Tie Backs", &view3d::SceneOptions::tiebacks},
      {"Boundary Conditions", &view3d::SceneOptions::boundary_conditions},
      {"Lateral Springs", &view3d::SceneOptions::lateral_springs},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.caption);
    QAction* item = nullptr;
    // Items are found by caption, and the last match wins. A missing caption ends that row at the
    // assert.
    for (QAction* a : ShowMenu()->actions()) {
      if (a->text() == QString::fromLatin1(row.caption)) item = a;
    }
    ASSERT_NE(item, nullptr);
    // Each trigger flips the option. It goes off first, its unchecked state is confirmed after a
    // refresh, and then it goes back on so later rows start from the full scene.
    item->trigger();
    EXPECT_FALSE(block->Options().*row.option);
    emit ShowMenu()->aboutToShow();
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(block->Options().*row.option);
  }
}

TEST_F(View3dWindow, MouseDragsPanZoomAndZoomTheWindow) {
  // The form is shown at a fixed size so the GL widget gets a real size above 300 pixels each way,
  // large enough for every drag below.
  form->resize(1000, 800);
  form->show();
  OpenExample("anchored-clay-si.ks5d");
  TDlgBlock* block = OpenView();
  ASSERT_NE(block, nullptr);
  ProcessEvents();
  const double w = block->GL()->width();
  const double h = block->GL()->height();
  ASSERT_GT(w, 300);
  ASSERT_GT(h, 300);
  // A fixed scene point. The change in its screen position across a drag measures the pan.
  const view3d::Vec3 point{-3.0, 0.0, -5.0};

  Action("btnPan")->trigger();
  view3d::Vec3 before = view3d::ToScreen(block->View(), point);
  Drag(block, {100, 100}, {160, 80});
  view3d::Vec3 after = view3d::ToScreen(block->View(), point);
  // A pan follows the mouse one to one. Dragging from (100,100) to (160,80) moves the point 60 in
  // x and +20 in screen y: the mouse moved -20, so screen y runs opposite to widget y.
  EXPECT_NEAR(after.x - before.x, 60.0, 1e-6);
  EXPECT_NEAR(after.y - before.y, 20.0, 1e-6);

  // With Shift only the larger component counts.
  before = after;
  // Shift keeps only the larger of |60| and |20|, so the same drag moves the point 60 across and 0
  // in y.
  Drag(block, {100, 100}, {160, 80}, Qt::ShiftModifier);
  after = view3d::ToScreen(block->View(), point);
  EXPECT_NEAR(after.x - before.x, 60.0, 1e-6);
  EXPECT_NEAR(after.y - before.y, 0.0, 1e-6);

  // Other buttons and Alt do nothing.
  before = after;
  Drag(block, {100, 100}, {160, 80}, Qt::AltModifier);
  after = view3d::ToScreen(block->View(), point);
  EXPECT_NEAR(after.x - before.x, 0.0, 1e-9);

  Action("btnZooming")->trigger();
  Drag(block, {150, 250}, {150, 150});  // 100 pixels upward
  // Zooming scales by one plus the upward distance over the widget height. On a 400-pixel-high
  // widget, 100 pixels up gives 1 + 100/400 = 1.25.
  const double zoom = 1.0 + 100.0 / h;
  EXPECT_NEAR(block->View().zoom, zoom, 1e-9);

  Action("btnRotating")->trigger();
  Drag(block, {100, 100}, {250, 100});
  // Rotating turns about z by 90 degrees per full widget width: 150 pixels across a 600-pixel
  // widget gives 22.5 degrees.
  EXPECT_NEAR(block->View().angle[2], 90.0 * 150.0 / w, 1e-9);

  // SetView(1) keeps the zoom that the drag set, since the next check still expects that value.
  block->SetView(1);
  Action("btnZoomWindow")->trigger();
  Drag(block, {150, 100}, {150, 160});  // no width: ignored
  EXPECT_NEAR(block->View().zoom, zoom, 1e-9);
  Drag(block, {150, 100}, {270, 180});  // 120 x 80
  // A zoom window scales by the smaller of the width and height ratios, so the whole box fits. On
  // an 800 by 400 widget a 120 by 80 box gives min(6.67, 5) = 5 times the earlier zoom.
  EXPECT_NEAR(block->View().zoom, zoom * std::min(w / 120.0, h / 80.0), 1e-9);
}

TEST_F(View3dWindow, AfterARunTheDeformedShapeDialogIsOneAndAnInvalidFactorBlocksTheClose) {
  OpenExample("cantilever-sand.ks5d");
  // The deformed shape can be offered only after a run has loaded plot data into the form.
  form->CompRunClick();
  ProcessEvents();
  ASSERT_TRUE(form->PlotDataLoaded());
  TDlgBlock* block = OpenView();
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(Action("btnDeformed")->isEnabled());
  emit ShowMenu()->aboutToShow();
  EXPECT_TRUE(ShowMenu()->actions().last()->isEnabled());

  // Both the button and the menu item are triggered, yet only one dialog exists afterwards, so the
  // second request reaches the same dialog.
  Action("btnDeformed")->trigger();
  ShowMenu()->actions().last()->trigger();
  ProcessEvents();
  EXPECT_EQ(block->findChildren<TDlgDeformedShape*>().size(), 1);
  TDlgDeformedShape* dialog = block->DeformedShapeDialog();
  ASSERT_NE(dialog, nullptr);
  // A tool window of the main window: kept above it, beside the view.
  EXPECT_EQ(dialog->windowType(), Qt::Tool);
  EXPECT_EQ(dialog->parentWidget()->window(), form.get());
  // The dialog's rectangle, taken from its pos and size, must lie inside the screen's available
  // area.
  const QRect free = dialog->screen()->availableGeometry();
  EXPECT_TRUE(free.contains(QRect(dialog->pos(), dialog->size())))
      << dialog->pos().x() << "," << dialog->pos().y();

  recorded.messages.clear();
  // An unparsable factor in the dialog stops the view from closing: the window stays, its controls
  // stay visible, and one message quotes the bad text.
  dialog->EditDefFactor()->setText(QStringLiteral("abc"));
  CloseView();
  EXPECT_EQ(form->View3DWindow(), block);
  EXPECT_TRUE(ControlsVisible());
  EXPECT_EQ(recorded.messages,
            std::vector<std::string>({"'abc' is not a valid floating point value"}));

  // Corrected, the window closes and takes the dialog with it.
  CloseView();
  EXPECT_EQ(form->View3DWindow(), nullptr);
  EXPECT_FALSE(ControlsVisible());
}

TEST_F(View3dWindow, ANewProjectWithoutAWallOpensAnEmptyView) {
  // No project is opened, so the view shows a new project without a wall, whose extents and wall
  // length are zero.
  TDlgBlock* block = OpenView();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->Extents().across, 0.0);
  EXPECT_EQ(block->GetWallLength(), 0.0);
  // Every command still works on the empty scene.
  for (const char* name : {"btnZoomIn", "btnZoomOut", "btnRestartView"}) {
    Action(name)->trigger();
  }
  // With zero extents, SetView and ReverseView must still leave a finite zoom and raise no
  // message.
  block->SetView(4);
  block->ReverseView();
  EXPECT_TRUE(std::isfinite(block->View().zoom));
  EXPECT_TRUE(recorded.messages.empty());
}

TEST_F(View3dWindow, AnotherProjectIsDrawnAndCentredInTheOpenView) {
  OpenExample("anchored-clay-si.ks5d");
  TDlgBlock* block = OpenView();
  ASSERT_NE(block, nullptr);
  const double clay_bottom = block->Extents().bottom;
  block->SetView(4);

  // Opening another project while the view is open keeps the same window, takes the new wall's
  // extents and recentres the view on them in depth.
  OpenExample("cantilever-sand.ks5d");
  ASSERT_EQ(form->View3DWindow(), block);
  EXPECT_NE(block->Extents().bottom, clay_bottom);
  EXPECT_DOUBLE_EQ(block->View().translation.z, -block->Extents().centre.z);
  // The direction the user chose stays.
  EXPECT_DOUBLE_EQ(block->View().angle[0], 22.5);
}

}  // namespace
}  // namespace kestra
