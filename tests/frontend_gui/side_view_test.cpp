/*
 * Tests TDlgSideView, the side-view window the main form opens, over the SI example with a plot
 * data file written beside it so that the view's command is enabled. The fixture copies the
 * example into a scratch folder, writes the plot data under the same base name, stubs the open and
 * save choosers to return empty answers, and opens the input. Views lists the side views among the
 * MDI sub-windows; OpenView triggers a command and returns the view only when exactly one exists,
 * so a duplicate window makes it null. Tests check the drawn wall, the depth in the caption,
 * refreshing on activation, placement inside the work area, and printing.
 */
#include "side_view.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "main_form.h"
#include "widget_test_support.h"

namespace kestra {
namespace {

using testing::ProcessEvents;
using testing::RecordedMessages;

// The SI example (a 10 m wall with 6 m free height) opened beside a plot
// data file, so that "View Wall Geometry" is enabled.
class SideView : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    previous_dir = testing::UseScratchFolder(dir);
    const QString input = dir.filePath(QStringLiteral("anchored-wall-si.ks5d"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRA_EXAMPLES "/anchored-wall-si.ks5d"), input));
    QFile::setPermissions(input, QFile::ReadOwner | QFile::WriteOwner);
    // Same base name as the input, with the .ks5p extension; PlotDataLoaded is asserted below, so
    // OpenFileName must find and read this file.
    QFile plot(dir.filePath(QStringLiteral("anchored-wall-si.ks5p")));
    ASSERT_TRUE(plot.open(QIODevice::WriteOnly));
    plot.write("2\n0 1 1 0\n10 2 2 0\n1\n0\n1\n3 0\n"
               "0 0.5 0 0 0\n5 0.2 24 15 3\n10 0 0 0 0\n");
    plot.close();

    form = std::make_unique<TMainForm>();
    // Empty answers, as a cancelled dialog would give, so no file dialog can block the test.
    form->ChooseOpenName = [] { return std::pair<QString, int>(); };
    form->ChooseSaveName = [](const QString&, const QString&) { return QString(); };
    form->resize(1000, 800);
    form->show();
    form->OpenFileName(input);
    ASSERT_TRUE(form->PlotDataLoaded());
    recorded.messages.clear();
  }
  void TearDown() override {
    form.reset();
    ProcessEvents();
    QDir::setCurrent(previous_dir);
  }

  QList<TDlgSideView*> Views() const {
    QList<TDlgSideView*> views;
    for (QMdiSubWindow* sub : form->MdiArea()->subWindowList()) {
      if (auto* view = qobject_cast<TDlgSideView*>(sub->widget())) views.append(view);
    }
    return views;
  }

  TDlgSideView* OpenView(const char* command = "CompLayers") {
    QAction* action = form->Action(QString::fromLatin1(command));
    EXPECT_TRUE(action->isEnabled()) << command;
    action->trigger();
    ProcessEvents();
    const QList<TDlgSideView*> views = Views();
    // Null for none or for more than one view, so a second window opened by a repeated command
    // fails the test.
    return views.size() == 1 ? views.front() : nullptr;
  }

  QTemporaryDir dir;
  QString previous_dir;
  std::unique_ptr<TMainForm> form;
  RecordedMessages recorded;
};

TEST_F(SideView, OpensFromTheCommandOneAtATime) {
  TDlgSideView* view = OpenView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->windowTitle(), QStringLiteral("Side View"));
  EXPECT_EQ(view->Label1()->text(), QStringLiteral("Wall Profile"));
  EXPECT_EQ(view->Button1()->text(), QStringLiteral("Print"));
  // The project's wall: 6 m free height, 10 m long.
  ASSERT_EQ(view->Geometry().outlines.size(), 1u);
  EXPECT_DOUBLE_EQ(static_cast<double>(view->Geometry().outlines[0][1].x), 0.15);
  EXPECT_DOUBLE_EQ(static_cast<double>(view->Geometry().data.ymax), 11.55);

  // The toolbar button and the menu command bring the same window forward.
  EXPECT_EQ(OpenView("btnSoilProfile"), view);
  // Both the toolbar button and the menu command bring the existing view forward and make it the
  // active sub-window.
  EXPECT_EQ(OpenView(), view);
  EXPECT_EQ(form->MdiArea()->activeSubWindow()->widget(), view);

  // Closed, it is forgotten; the next command makes a new one.
  form->MdiArea()->closeAllSubWindows();
  ProcessEvents();
  EXPECT_TRUE(Views().isEmpty());
  ASSERT_NE(OpenView(), nullptr);
}

// The view opens inside the work area, whatever its size and whatever
// windows are open before it.
TEST_F(SideView, OpensInsideTheWorkArea) {
  // Run at a large and at a small main window; SCOPED_TRACE tags any failure with the width.
  for (const QSize size : {QSize(1000, 800), QSize(700, 450)}) {
    SCOPED_TRACE(size.width());
    form->MdiArea()->closeAllSubWindows();
    ProcessEvents();
    form->resize(size);
    ProcessEvents();
    // Windows opened first push a new one down and to the right.
    form->Action(QStringLiteral("DataTitle"))->trigger();
    form->Action(QStringLiteral("DataProp"))->trigger();
    ProcessEvents();
    TDlgSideView* view = OpenView();
    ASSERT_NE(view, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    ASSERT_NE(sub, nullptr);
    // Sub-window geometry is in viewport coordinates, so the area is the viewport's size taken
    // from the origin.
    const QRect area(QPoint(0, 0), form->MdiArea()->viewport()->size());
    EXPECT_TRUE(area.contains(sub->geometry()))
        << sub->geometry().x() << "," << sub->geometry().y() << " "
        << sub->width() << "x" << sub->height() << " in " << area.width() << "x" << area.height();
  }
}

TEST_F(SideView, DrawsTheWallAndReadsTheDepthIntoTheCaption) {
  TDlgSideView* view = OpenView();
  ASSERT_NE(view, nullptr);
  QWidget* canvas = view->Canvas();
  const side_view::Device screen = side_view::Device::Screen(canvas->width(), canvas->height());
  // ViewMap turns model coordinates into canvas pixels for this view, giving the test the same
  // positions the drawing uses.
  const side_view::ViewMap map(view->View(), screen);

  const QImage image = canvas->grab().toImage();
  const int mid_wall = static_cast<int>(map.Y(5.5));
  // At depth 5.5 the column at x 0 is black, the wall, while a quarter of the way across is white.
  EXPECT_EQ(image.pixelColor(static_cast<int>(map.X(0)), mid_wall), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(canvas->width() / 4, mid_wall), QColor(Qt::white));

  const auto move = [canvas](double y) {
    // Moves at a third of the canvas width; only the height decides the depth shown.
    const QPointF at(canvas->width() / 3.0, y);
    QMouseEvent event(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &event);
  };
  move(map.Y(1.0));  // the wall top
  // Model y 1.0, the wall top, reads depth 0.0; y 7.0 reads 6.0, so depth is measured from the
  // wall top.
  EXPECT_EQ(view->windowTitle(), QStringLiteral("  Depth: 0.0"));
  move(map.Y(1.0 + 6.0));  // the excavation
  EXPECT_EQ(view->windowTitle(), QStringLiteral("  Depth: 6.0"));
}

TEST_F(SideView, ChangesShowOnTheNextActivation) {
  TDlgSideView* view = OpenView();
  ASSERT_NE(view, nullptr);
  form->Data().FreeHeight = 8;
  TTableForm* table = form->ShowTable(form->Tables().PileSect);
  ProcessEvents();
  auto* table_sub = qobject_cast<QMdiSubWindow*>(table->parentWidget());
  ASSERT_NE(table_sub, nullptr);
  form->MdiArea()->setActiveSubWindow(table_sub);
  ProcessEvents();
  // Changing FreeHeight and activating another window leaves the drawn geometry as it was.
  EXPECT_DOUBLE_EQ(static_cast<double>(view->Geometry().outlines[0][1].x), 0.15);

  form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
  ProcessEvents();
  // Activating the view again rebuilds the geometry from the changed data.
  EXPECT_DOUBLE_EQ(static_cast<double>(view->Geometry().outlines[0][1].x), 0.2);
}

TEST_F(SideView, PrintsOneLandscapePageToAPdfFile) {
  TDlgSideView* view = OpenView();
  ASSERT_NE(view, nullptr);
  const QString pdf = dir.filePath(QStringLiteral("profile.pdf"));
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  QString title;
  view->ChoosePrinter = [&](QPrinter& printer) {
    // The printer arrives already set to landscape, with the document name "Soil-Pile Profile",
    // before output is redirected to a PDF file.
    orientation = printer.pageLayout().orientation();
    title = printer.docName();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  };
  view->Button1()->click();
  EXPECT_EQ(orientation, QPageLayout::Landscape);
  EXPECT_EQ(title, QStringLiteral("Soil-Pile Profile"));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_GT(file.size(), 1000);
  EXPECT_TRUE(file.read(5) == "%PDF-");
  EXPECT_EQ(recorded.messages, std::vector<std::string>());

  // Cancelled: nothing is printed.
  file.close();
  // Removed so that the existence check below can tell whether the cancelled print wrote anything.
  QFile::remove(pdf);
  view->ChoosePrinter = [](QPrinter&) { return false; };
  view->Button1()->click();
  EXPECT_FALSE(QFileInfo::exists(pdf));

  // A file that cannot be written is reported, not a crash.
  view->ChoosePrinter = [&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("missing/folder/profile.pdf")));
    return true;
  };
  view->Button1()->click();
  // An output folder that does not exist produces exactly one recorded message.
  EXPECT_EQ(recorded.messages.size(), 1u);
}

}  // namespace
}  // namespace kestra
