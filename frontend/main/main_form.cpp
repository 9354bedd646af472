/*
 * Builds the main window: an MDI area holding the input dialogs, table windows and options dialog,
 * with menus and tool buttons created as actions kept by object name and found by that name later.
 * Every command runs through Guard, which shows an escaping standard exception and then
 * re-evaluates the tool buttons. A command that another window provides is looked up by its action
 * name in handlers_, and otherwise falls back to a local action or does nothing. Each menu's
 * checks and enabling are recomputed from the project data when it is about to show, after the
 * active child has committed its entry. A run saves the project, validates it, loads the engine
 * library, calls its entry point inside a temporary working folder, and then loads the plot file
 * the engine wrote beside the input file.
 */
#include "main_form.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrl>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "busy_cursor.h"
#include "desktop_open.h"
#include "dynlib.h"
#include "icons.h"
#include "info_box_widget.h"
#include "gl_window.h"
#include "input_forms.h"
#include "install_layout.h"
#include "names_file.h"
#include "plot_form.h"
#include "question_box.h"
#include "run_outcome.h"
#include "stage_dialog.h"
#include "stage_files.h"
#include "text_editor.h"
#include "validation.h"

namespace kestra {
namespace {

// The Window menu lists at most 50 sub-windows; any beyond that are left out.
constexpr int kMaxWindowEntries = 50;
// The only argument passed to the engine's entry point; a result of 1 is reported as inconsistent
// executables.
constexpr int32_t kConsistencyCode = 16;

// toStdString and fromStdString convert through UTF-8.
std::string Std(const QString& text) { return text.toStdString(); }
QString QStr(const std::string& text) { return QString::fromStdString(text); }

// The engine takes the current directory; the GUI has one thread, so the
// directory is changed for the call and restored afterwards.
class ScopedCurrentDir {
 public:
  // The previous path is captured before the change and restored in the destructor, on any exit
  // from the scope.
  explicit ScopedCurrentDir(const QString& dir) : previous_(QDir::currentPath()) {
    QDir::setCurrent(dir);
  }
  ~ScopedCurrentDir() { QDir::setCurrent(previous_); }
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

 private:
  QString previous_;
};

}  // namespace

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent),
      project_(std::make_unique<TProject>(tables_)),
      table_windows_(this) {
  setObjectName(QStringLiteral("MainForm"));
  // The area is a child of the window and is deleted with it.
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("ClientArea"));
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Each window opens at its own size, also beside a maximised one: a
  // four-column table is not stretched across the screen.
  mdi_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
  setCentralWidget(mdi_);
  setAcceptDrops(true);
  // The 3D view draws with OpenGL inside this window.
  PrepareForOpenGL(this);
  setWindowIcon(ToolIcon(QStringLiteral("profile")));

  // createMenus and createToolBars look actions up by name through Action(), so createActions must
  // run first.
  createActions();
  createMenus();
  createToolBars();
  createStatusBar();
  readSettings();
  // WireDialogs installs the handlers that the Data commands look up when triggered, so they are
  // in place before any command can run.
  WireDialogs();
  WireGraphWindows();
  WireExport();
  WireSideView();
  WireView3D();
  WireSummary();

  // Returns the chosen path and the 1-based index of the chosen filter, or an empty pair on
  // cancel. For example, choosing the second filter gives 2; indexOf returning -1 gives 0, which
  // FileOpenClick treats as "no kind".
  ChooseOpenName = [this]() -> std::pair<QString, int> {
    QFileDialog dialog(this, QStringLiteral("Open"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters{
        QStringLiteral("Kestra 2015 (*.ks5d)"),
        QStringLiteral("Kestra 2013 (*.ks4d)"),
        QStringLiteral("Kestra 3.0 (*.ksd)"),
        QStringLiteral("Kestra 2.0 (*.ksd)"),
        QStringLiteral("All Files (*)")};
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("ks5d"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return {};
    }
    return {dialog.selectedFiles().constFirst(),
            static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
  };
  // Starts at the preset path and returns the chosen path, or an empty string when the dialog is
  // cancelled.
  ChooseSaveName = [this](const QString& preset, const QString& title) {
    QFileDialog dialog(this, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Kestra 2015 (*.ks5d)"),
                           QStringLiteral("All Files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("ks5d"));
    dialog.selectFile(preset);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return QString();
    }
    return dialog.selectedFiles().constFirst();
  };
  // Asks the file system whether the folder can be written; SaveForRun uses this.
  FolderWritable = [](const QString& folder) {
    return QFileInfo(folder).isWritable();
  };

  // The caption and the menu and button state follow the project as constructed.
  UpdateCaption();
  AfterProjectChange();
  resize(1000, 700);
}

TMainForm::~TMainForm() {
  // The table windows refer to the tables: they go first.
  table_windows_.CloseAll();
}

// ---------------------------------------------------------------------------
// Construction

QAction* TMainForm::NewAction(const QString& name, const QString& caption,
                              const QKeySequence& shortcut) {
  // Registered in actions_ under its object name; a second action with the same name replaces the
  // first in the map.
  auto* action = new QAction(caption, this);
  action->setObjectName(name);
  // An empty key sequence leaves the action without a shortcut.
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  actions_[name] = action;
  return action;
}

QAction* TMainForm::NewButton(const QString& name, const QString& hint,
                              const QString& icon) {
  // The hint serves as the action's text, tool tip and status tip.
  QAction* action = NewAction(name, hint);
  action->setToolTip(hint);
  action->setStatusTip(hint);
  action->setIcon(ToolIcon(icon));
  return action;
}

QMenu* TMainForm::NewMenu(const QString& name, const QString& caption,
                          QWidget* parent) {
  // Registered in menus_ by name, the way NewAction registers actions.
  auto* menu = new QMenu(caption, parent);
  menu->setObjectName(name);
  menus_[name] = menu;
  return menu;
}

void TMainForm::Connect(QAction* action, std::function<void()> command) {
  // The command is moved into the slot and runs through Guard on each trigger.
  connect(action, &QAction::triggered, this,
          [this, command = std::move(command)] { Guard(command); });
}

// Input/output failures end the command and are shown; nothing may escape
// into the event loop.
void TMainForm::Guard(const std::function<void()>& command) {
  try {
    // Only std::exception is caught; anything else propagates.
    command();
  } catch (const std::exception& e) {
    ShowError(this, e.what());
  }
  // Runs after every command, failed or not, since most commands change what the buttons may do.
  UpdateToolbar();
}

void TMainForm::SetCommandHandler(const QString& name,
                                  std::function<void()> handler) {
  // Replaces any handler already installed under the name.
  handlers_[name] = std::move(handler);
}

void TMainForm::Handled(const QString& name,
                        const std::function<void()>& fallback) {
  // An installed handler wins over the fallback; an empty std::function counts as absent, and with
  // neither present nothing runs.
  const auto it = handlers_.find(name);
  if (it != handlers_.end() && it->second) {
    it->second();
  } else if (fallback) {
    fallback();
  }
}

void TMainForm::createActions() {
  // File.
  Connect(NewAction(QStringLiteral("FileNew"), QStringLiteral("&New"),
                    QKeySequence(QStringLiteral("Ctrl+N"))),
          [this] { FileNewClick(); });
  Connect(NewAction(QStringLiteral("FileOpen"), QStringLiteral("&Open..."),
                    QKeySequence(QStringLiteral("Ctrl+O"))),
          [this] { FileOpenClick(); });
  Connect(NewAction(QStringLiteral("FileSave"), QStringLiteral("&Save"),
                    QKeySequence(QStringLiteral("Ctrl+S"))),
          [this] { FileSaveClick(); });
  Connect(NewAction(QStringLiteral("FileSaveAs"), QStringLiteral("Save &As...")),
          [this] { FileSaveAsClick(); });
  Connect(NewAction(QStringLiteral("FileExit"), QStringLiteral("E&xit"),
                    QKeySequence(QStringLiteral("Ctrl+Q"))),
          [this] { close(); });
  // A fixed set of TRecentFiles::kSize entries, hidden until FileMenuShow fills them.
  for (int n = 0; n < TRecentFiles::kSize; ++n) {
    QAction* entry = NewAction(QStringLiteral("RecentFile") + QString::number(n + 1),
                               QString());
    entry->setVisible(false);
    Connect(entry, [this, n] {
      // The list may have shrunk since the menu was shown, so the index is checked again.
      if (n >= settings_.recent.Count()) return;
      // Copied before MaybeSave: a save may reach AddRecentFile, which reorders the entries.
      const QString path = settings_.recent.Entries()[n];
      if (MaybeSave()) OpenFileName(path);
    });
    recent_actions_.append(entry);
  }

  // Data: the tables open where no dialog of their own exists yet.
  InputTables& t = tables_;
  // The grid is captured by reference; tables_ is a member, so it lives as long as the form.
  const auto table = [this](TGridTable& grid) {
    return [this, &grid] { ShowTable(grid); };
  };
  const auto data_item = [&](const char* name, const char* caption,
                             std::function<void()> fallback) {
    const QString key = QString::fromLatin1(name);
    Connect(NewAction(key, QString::fromLatin1(caption)),
            [this, key, fallback = std::move(fallback)] { Handled(key, fallback); });
  };
  data_item("DataTitle", "&Title", {});
  data_item("DataProp", "Wall &Properties", table(t.PileSect));
  data_item("DataCSD", "&Wall Configuration", {});
  // The short-term soil table opens from this entry only without a long-term analysis; the two
  // entries below work only with one.
  data_item("DataAxLoads", "&Soil Layer Data", [this] {
    if (!Data().LongTermAnalysis) ShowTable(tables_.NewSoil);
  });
  data_item("ShortTerm2", "Short-Term", [this] {
    if (Data().LongTermAnalysis) ShowTable(tables_.NewSoil);
  });
  data_item("LongTerm2", "Long-Term", [this] {
    if (Data().LongTermAnalysis) ShowTable(tables_.LongSoil);
  });
  data_item("DistributedActiveEarthPressureMenu",
            "&Distributed Active Earth Pressure", table(t.DistLoad));
  data_item("ShortTerm1", "Short-Term", table(t.DistLoad));
  data_item("LongTerm1", "Long-Term", table(t.LongDist));
  data_item("DataRebar", "&Additional Surcharge Loads", table(t.SurchargeTable));
  data_item("DataBoundCond", "&Concentrated Loads on the Wall",
            table(t.BoundCond));
  data_item("TiebackGroundAnchorData1", "Tieback (Ground Anchor) Data",
            table(t.TiebackTable1));
  data_item("DataSoilLayer", "&Boundary Condition on Deflection or Slope",
            table(t.SoilLayer));
  data_item("DataPYMod", "Modification &Factors for p-y Curves", table(t.PYMod));
  data_item("DataPYCurves", "Sets of &External p-y Curves", table(t.PYCurves2));
  data_item("DataSoilSpring", "&Lateral Springs and Rotational Restraints",
            table(t.SoilStrength));
  data_item("DataEICurves", "Sets of Nonlinear Moment vs EI Curves",
            table(t.MEICurves2));

  // Options.
  auto* units = new QActionGroup(this);
  // The code is the item's 1-based position in UnitItems. UpdateMenu checks units 1, 2 and 3
  // against EnglishUnits, SIUnits and FLUnits, so that list must keep this order.
  int code = 1;
  for (const auto& [name, caption] : UnitItems()) {
    QAction* item = NewAction(QString::fromLatin1(name), QString::fromLatin1(caption));
    item->setCheckable(true);
    units->addAction(item);
    Connect(item, [this, code] {
      Data().SetUnits(code);
      project_->SetModified(true);
      // Open dialogs and tables are reloaded so they show their values in the new units.
      RefreshChildren();
    });
    ++code;
  }
  auto* pressure = new QActionGroup(this);
  // Same numbering for the pressure choices, checked in UpdateMenu as Userinput 1, Gentriangular 2
  // and Gentrape 3.
  code = 1;
  for (const auto& [name, caption] : PressureItems()) {
    QAction* item = NewAction(QString::fromLatin1(name), QString::fromLatin1(caption));
    item->setCheckable(true);
    pressure->addAction(item);
    Connect(item, [this, code] {
      Data().ChoosePressureDistribution(code);
      project_->SetModified(true);
    });
    ++code;
  }
  QAction* py = NewAction(QStringLiteral("OptionsKPYOP"),
                          QStringLiteral("Generate &p-y Curves"));
  py->setCheckable(true);
  Connect(py, [this] {
    Data().ToggleGeneratePYCurves();
    project_->SetModified(true);
  });
  for (const ApplyItem& item : ApplyItems()) {
    QAction* action = NewAction(QString::fromLatin1(item.name),
                                QString::fromLatin1(item.caption));
    action->setCheckable(true);
    Connect(action, [this, which = item.which] { ToggleApply(which); });
  }
  QAction* long_term = NewAction(QStringLiteral("OptionsLong"),
      QStringLiteral("Conduct Short-Term and Long-Term &Analyses"));
  long_term->setCheckable(true);
  Connect(long_term, [this] {
    Data().ToggleLongTermAnalysis();
    project_->SetModified(true);
    // The soil and pressure entries switch between the single entries and the short-term/long-term
    // submenus.
    SetLongTermMode();
  });
  QAction* staged = NewAction(QStringLiteral("OptionsStaged"),
      QStringLiteral("Conduct &Staged-Construction Analysis..."));
  staged->setCheckable(true);
  Connect(staged, [this] {
    // The handler installed by WireDialogs runs the dialog modally, so the stage state read
    // afterwards is the one it left.
    Handled(QStringLiteral("OptionsStaged"));
    UpdateStageState();
  });
  Connect(NewAction(QStringLiteral("OptionofTexeEditor1"),
                    QStringLiteral("&Option of Text Editor...")),
          [this] { ShowOptionsDialog(); });

  // Stage construction.
  for (int stage = 1; stage <= kMaxStages; ++stage) {
    QAction* item = NewAction(
        QStringLiteral("Stage%1Menu").arg(stage),
        QStringLiteral("Stage &%1").arg(stage));
    item->setCheckable(true);
    // Each Stage n entry switches to stage n; SwitchToStage ignores n beyond the stage count.
    Connect(item, [this, stage] { SwitchToStage(stage); });
  }
  Connect(NewAction(QStringLiteral("SaveCurrentStage"),
                    QStringLiteral("Update &Current Stage")),
          [this] {
            // The current stage is updated only when the active child has given up its entry.
            if (CommitActiveChild()) project_->UpdateCurrentStage();
          });
  Connect(NewAction(QStringLiteral("CopyPreviousStage"),
                    QStringLiteral("Copy &Previous Stage")),
          [this] {
            const std::string message = project_->CopyPreviousStage();
            // An empty message means there is nothing to report.
            if (!message.empty()) ShowInformation(this, message);
          });

  // Computation.
  Connect(NewAction(QStringLiteral("CompRun"), QStringLiteral("&Run Analysis")),
          [this] { CompRunClick(); });
  Connect(NewAction(QStringLiteral("CompInput"), QStringLiteral("Edit I&nput Text")),
          [this] { ShowTextFile(QStr(Data().FileName)); });
  Connect(NewAction(QStringLiteral("CompKernel"),
                    QStringLiteral("Edit &Processor-Run Notes")),
          [this] { ShowTextFile(CurrentFile(".ks5r")); });
  Connect(NewAction(QStringLiteral("CompOutput"), QStringLiteral("Edit &Output Text")),
          [this] { ShowTextFile(CurrentFile(".ks5o")); });
  // No fallback: these commands do nothing until a handler is installed under their name.
  const auto elsewhere = [this](const char* name, const char* caption) {
    const QString key = QString::fromLatin1(name);
    Connect(NewAction(key, QString::fromLatin1(caption)),
            [this, key] { Handled(key); });
  };
  elsewhere("CompSummary", "Results &Summary");
  elsewhere("CompLayers", "&View Wall Geometry");
  elsewhere("View3D", "3D View");

  // Graphics: the graph windows are installed as handlers.
  elsewhere("Comppy", "p-&y Curves");
  elsewhere("CompDef", "&Deflection vs Depth");
  elsewhere("CompMom", "&Moment vs Depth");
  elsewhere("CompShear", "&Shear vs Depth");
  elsewhere("CompSoil", "Net &Reaction vs Depth");
  elsewhere("DefMomShear", "&Deflection, Moment and Shear");
  elsewhere("CompLD", "Earth &Pressure Distribution");
  elsewhere("CompCombine", "Earth Pressure Combined");
  elsewhere("ExportExcel", "Export Plots To Excel");

  // Window.
  Connect(NewAction(QStringLiteral("WindowCascade"), QStringLiteral("&Cascade")),
          [this] { mdi_->cascadeSubWindows(); });
  Connect(NewAction(QStringLiteral("WindowArrange"), QStringLiteral("&Arrange Icons")),
          [this] { ArrangeIcons(); });

  // Help: the documents installed with the program, opened by the desktop's
  // program for their type.
  const auto documents = [this](const char* name, const char* caption,
                                std::vector<const char*> files) {
    const QString key = QString::fromLatin1(name);
    Connect(NewAction(key, QString::fromLatin1(caption)), [this, key, files] {
      // With no handler installed, each listed document is opened in turn.
      Handled(key, [this, files] {
        for (const char* document : files) OpenDocument(QString::fromLatin1(document));
      });
    });
  };
  documents("HelpContents", "&Contents", {"user-guide.html"});
  documents("UserssManual1", "&User's Manual", {"user-guide.html"});
  documents("Tec1", "&Technical Manual", {"engine.md", "verification.md"});
  Connect(NewAction(QStringLiteral("HelpAbout"), QStringLiteral("&About...")),
          [this] {
            Handled(QStringLiteral("HelpAbout"), [this] {
              ShowInformation(this,
                              "KESTRA 2015.5.16\rAnalysis of flexible "
                              "earth-retaining walls\rHalcor. Licensed for use "
                              "under the licence agreement supplied with the "
                              "program.");
            });
          });
  Connect(NewAction(QStringLiteral("CheckforUpdates1"), QStringLiteral("Check for &Updates")),
          [this] {
            Handled(QStringLiteral("CheckforUpdates1"), [this] {
              ShowInformation(
                  this,
                  std::string("This is KESTRA ") + kProgramVersion +
                      ".\n\nThe program does not look for updates on the "
                      "network itself. A newer version comes as a new kestra "
                      "package (kestra_VERSION_amd64.deb) from the place this "
                      "one came from, installed with\n  sudo apt-get install "
                      "./kestra_VERSION_amd64.deb\nor is built from its source "
                      "as its README describes.");
            });
          });
}

// A document of the installed docs/ folder; when it is missing or nothing
// opens it, the user is told what was tried.
void TMainForm::OpenDocument(const QString& name) {
  // Built with UTF-16 strings, so a program folder with non-ASCII characters keeps its name.
  const QString path = QString::fromStdU16String(
      DocumentPath(QCoreApplication::applicationDirPath().toStdU16String(),
                   name.toStdU16String())
          .u16string());
  // Only the user guide has its own wording; every other document is called the manual.
  const QString what = name == QStringLiteral("user-guide.html")
                           ? QStringLiteral("the user guide")
                           : QStringLiteral("the manual");
  const auto cannot = [this, path, what](const QString& reason) {
    ShowWarning(this, Std(QStringLiteral("Cannot open ") + what + QStringLiteral(" \"") +
                          path + QStringLiteral("\".\n") + reason +
                          QStringLiteral(".\nSet a default web browser "
                                         "(xdg-settings set default-web-browser "
                                         "NAME.desktop) or open the file in "
                                         "a browser.")));
  };
  // A missing file is reported without trying to open it; otherwise `cannot` is passed along to
  // OpenWithDesktop.
  if (!QFileInfo::exists(path))
    cannot(QStringLiteral("The file is missing"));
  else
    OpenWithDesktop(path, this, cannot);
}

void TMainForm::createMenus() {
  QMenuBar* bar = menuBar();
  const auto add = [this](QMenu* menu, const char* name) {
    menu->addAction(Action(QString::fromLatin1(name)));
  };

  QMenu* file = NewMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"), bar);
  for (const char* name : {"FileNew", "FileOpen", "FileSave", "FileSaveAs"}) {
    add(file, name);
  }
  file->addSeparator();
  file->addActions(recent_actions_);
  // Kept so FileMenuShow can hide it when the recent list is empty.
  recent_separator_ = file->addSeparator();
  add(file, "FileExit");

  QMenu* data = NewMenu(QStringLiteral("DataMenu"), QStringLiteral("Da&ta"), bar);
  add(data, "DataTitle");
  data->addSeparator();
  add(data, "DataProp");
  add(data, "DataCSD");
  add(data, "DataAxLoads");
  QMenu* soil = NewMenu(QStringLiteral("SoilLayerDataMenu"),
                        QStringLiteral("&Soil Layer Data"), data);
  add(soil, "ShortTerm2");
  add(soil, "LongTerm2");
  data->addMenu(soil);
  data->addSeparator();
  add(data, "DistributedActiveEarthPressureMenu");
  QMenu* loading = NewMenu(QStringLiteral("DataLoading"),
                           QStringLiteral("&Distributed Active Earth Pressure"), data);
  add(loading, "ShortTerm1");
  add(loading, "LongTerm1");
  data->addMenu(loading);
  add(data, "DataRebar");
  add(data, "DataBoundCond");
  add(data, "TiebackGroundAnchorData1");
  data->addSeparator();
  add(data, "DataSoilLayer");
  add(data, "DataPYMod");
  data->addSeparator();
  add(data, "DataPYCurves");
  add(data, "DataSoilSpring");
  add(data, "DataEICurves");

  QMenu* options = NewMenu(QStringLiteral("OptionsMenu"), QStringLiteral("&Options"), bar);
  QMenu* units = NewMenu(QStringLiteral("OptionsUnits"), QStringLiteral("&Units"), options);
  for (const char* name : {"EnglishUnits", "SIUnits", "FLUnits"}) add(units, name);
  options->addMenu(units);
  options->addSeparator();
  QMenu* pressure = NewMenu(QStringLiteral("OptionsKoutpt"),
                            QStringLiteral("Earth-Pressure Options"), options);
  for (const char* name : {"Userinput", "Gentriangular", "Gentrape"}) {
    add(pressure, name);
  }
  options->addMenu(pressure);
  add(options, "OptionsKPYOP");
  options->addSeparator();
  for (const ApplyItem& item : ApplyItems()) add(options, item.name);
  options->addSeparator();
  add(options, "OptionsLong");
  add(options, "OptionsStaged");
  options->addSeparator();
  add(options, "OptionofTexeEditor1");

  QMenu* stage = NewMenu(QStringLiteral("StageMenu"),
                         QStringLiteral("&Stage Construction"), bar);
  for (int n = 1; n <= kMaxStages; ++n) {
    stage->addAction(Action(QStringLiteral("Stage%1Menu").arg(n)));
  }
  stage->addSeparator();
  add(stage, "SaveCurrentStage");
  add(stage, "CopyPreviousStage");

  QMenu* comp = NewMenu(QStringLiteral("ComputationMenu"),
                        QStringLiteral("&Computation"), bar);
  add(comp, "CompRun");
  comp->addSeparator();
  for (const char* name : {"CompInput", "CompKernel", "CompOutput"}) add(comp, name);
  add(comp, "CompSummary");
  comp->addSeparator();
  add(comp, "CompLayers");
  add(comp, "View3D");

  QMenu* graphics = NewMenu(QStringLiteral("GraphicsMenu"), QStringLiteral("&Graphics"), bar);
  add(graphics, "Comppy");
  graphics->addSeparator();
  for (const char* name :
       {"CompDef", "CompMom", "CompShear", "CompSoil", "DefMomShear"}) {
    add(graphics, name);
  }
  graphics->addSeparator();
  add(graphics, "CompLD");
  add(graphics, "CompCombine");
  graphics->addSeparator();
  add(graphics, "ExportExcel");

  QMenu* window = NewMenu(QStringLiteral("ArrangeMenu"), QStringLiteral("&Window"), bar);
  add(window, "WindowCascade");
  add(window, "WindowArrange");
  // The sub-window entries are appended after this separator; WindowMenuShow hides it when no
  // window is open.
  window_separator_ = window->addSeparator();

  // The 3D view's controls appear once that view exists.
  QMenu* view3d = NewMenu(QStringLiteral("Show3DView"), QStringLiteral("Show 3DView"), bar);

  QMenu* help = NewMenu(QStringLiteral("HelpMenu"), QStringLiteral("&Help"), bar);
  for (const char* name :
       {"HelpContents", "UserssManual1", "Tec1", "HelpAbout", "CheckforUpdates1"}) {
    add(help, name);
  }

  for (QMenu* menu : {file, data, options, stage, comp, graphics, window, view3d, help}) {
    bar->addMenu(menu);
  }
  // Hidden until the 3D view exists.
  view3d->menuAction()->setVisible(false);
  // Only these menus are refreshed on opening, by object name; the soil and loading submenus
  // follow DataMenuShow.
  for (QMenu* menu : {file, data, options, units, pressure, stage, comp,
                      graphics, window}) {
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
  }
}

void TMainForm::createToolBars() {
  toolbar_ = addToolBar(QStringLiteral("Tools"));
  toolbar_->setObjectName(QStringLiteral("ToolBar"));
  toolbar_->setMovable(false);
  toolbar_->setIconSize(QSize(24, 24));
  // Returns the action so the 3D buttons can be collected below.
  const auto button = [this](const char* name, const char* hint, const char* icon,
                             std::function<void()> command) {
    QAction* action = NewButton(QString::fromLatin1(name), QString::fromLatin1(hint),
                                QString::fromLatin1(icon));
    Connect(action, std::move(command));
    toolbar_->addAction(action);
    return action;
  };
  const auto trigger = [this](const char* name) {
    // Triggers the menu action found by name at click time, so the button and the menu share the
    // same handler-or-fallback path.
    return [this, key = QString::fromLatin1(name)] { Action(key)->trigger(); };
  };
  const auto elsewhere = [this](const char* name) {
    return [this, key = QString::fromLatin1(name)] { Handled(key); };
  };

  button("btnNew", "New Data File", "new", [this] { FileNewClick(); });
  button("btnOpen", "Open Data File", "open", [this] { FileOpenClick(); });
  button("btnSave", "Save Data File", "save", [this] { FileSaveClick(); });
  toolbar_->addSeparator();
  button("btnTitle", "Title", "title", trigger("DataTitle"));
  button("btnProp", "Wall Properties", "properties", trigger("DataProp"));
  button("btnCSD", "Wall Configuration", "configuration", trigger("DataCSD"));
  button("btnSoilLayers", "Soil Layers", "soil", trigger("DataAxLoads"));
  toolbar_->addSeparator();
  button("btnRun", "Run Analysis", "run", [this] { CompRunClick(); });
  // The tool button has its own handler, which opens the staged dialog without blocking, unlike
  // the menu entry.
  button("btnStaged", "Stage Construction Option", "stages", [this] {
    Handled(QStringLiteral("btnStaged"));
    UpdateStageState();
  });
  button("btnViewOutput", "View Output File", "output",
         [this] { ShowTextFile(CurrentFile(".ks5o")); });
  toolbar_->addSeparator();
  button("btnSoilProfile", "View Soil Profile", "profile", elsewhere("CompLayers"));
  button("btn3D", "3D View", "view3d", elsewhere("View3D"));
  toolbar_->addSeparator();
  button("btnPY", "View p-y Curves", "py", elsewhere("Comppy"));
  button("btnDef", "Deflection Diagram", "deflection", elsewhere("CompDef"));
  button("btnMom", "Moment Diagram", "moment", elsewhere("CompMom"));
  button("btnShear", "Shear Diagram", "shear", elsewhere("CompShear"));
  button("btnSoil", "Net Reaction Diagram", "reaction", elsewhere("CompSoil"));
  button("btnDMS", "DMV Diagrams", "dms", elsewhere("DefMomShear"));
  button("btnLD", "Pressure Diagram", "pressure", elsewhere("CompLD"));
  toolbar_->addSeparator();
  stage_buttons_ = new QActionGroup(this);
  // Exclusive: one stage button is checked at a time.
  stage_buttons_->setExclusive(true);
  for (int n = 1; n <= kMaxStages; ++n) {
    const QString digit = QString::number(n);
    QAction* stage = NewButton(QStringLiteral("btnStage") + digit,
                               QStringLiteral("Stage Const. ") + digit,
                               QStringLiteral("stage") + digit);
    stage->setCheckable(true);
    stage_buttons_->addAction(stage);
    Connect(stage, [this, n] { SwitchToStage(n); });
    toolbar_->addAction(stage);
  }
  // Kept with the 3D buttons so it is hidden and shown together with them.
  QAction* view3d_separator = toolbar_->addSeparator();
  view3d_buttons_.append(view3d_separator);
  for (const auto& [name, hint, icon] :
       {std::tuple{"btnPan", "Panning", "pan"},
        {"btnZoomWindow", "Zoom Window", "zoomwindow"},
        {"btnZooming", "Zooming", "zooming"},
        {"btnRotating", "Rotating", "rotate"},
        {"btnZoomIn", "Zoom In", "zoomin"},
        {"btnZoomOut", "Zoom Out", "zoomout"},
        {"btnRestartView", "Restart View", "restart"},
        {"btnDeformed", "Deformed Shape", "deformed"}}) {
    // Each 3D button's handler is installed under the button's own name.
    view3d_buttons_.append(button(name, hint, icon, elsewhere(name)));
  }
  for (QAction* action : view3d_buttons_) action->setVisible(false);
}

void TMainForm::createStatusBar() {
  status_text_ = new QLabel(this);
  status_text_->setObjectName(QStringLiteral("StatusText"));
  // A stretch of 1 gives the label the free width of the status bar.
  statusBar()->addWidget(status_text_, 1);
}

void TMainForm::readSettings() {
  settings_.Read();
  // Without a stored editor, the default one is used.
  if (settings_.text_editor.isEmpty()) settings_.text_editor = DefaultTextEditor();
}

void TMainForm::writeSettings() { settings_.Write(); }

QAction* TMainForm::Action(const QString& name) const {
  const auto it = actions_.find(name);
  // nullptr for a name never registered.
  return it == actions_.end() ? nullptr : it->second;
}

QMenu* TMainForm::Menu(const QString& name) const {
  const auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------
// Start-up, closing and dropped files

void TMainForm::Start(const QStringList& arguments) {
  // Only the first argument counts, and an empty one is ignored; with no usable argument, the
  // project stays as constructed.
  if (!arguments.isEmpty() && !arguments.constFirst().isEmpty()) {
    // A path given but not naming a file starts a new project instead.
    const QFileInfo file(CommandLineFile(arguments.constFirst()));
    if (file.isFile()) {
      const QString path = file.absoluteFilePath();
      // Relative names in the project then resolve beside the file.
      QDir::setCurrent(file.absolutePath());
      Guard([&] {
        const std::string message =
            project_->Open(Std(path), KindFromExtension(Std(path)));
        if (!message.empty()) ShowInformation(this, message);
        // Results already beside the file are shown; a missing plot file only clears the loaded
        // flag, silently.
        LoadPlotData(false);
      });
    } else {
      project_->New();
    }
  }
  // Runs in every case, so the window shows whatever project resulted.
  UpdateCaption();
  AfterProjectChange();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // The active child commits first, so MaybeSave sees its entry; either refusal keeps the window
  // open.
  if (!CommitActiveChild() || !MaybeSave()) {
    event->ignore();
    return;
  }
  // Settings are written before the children close.
  writeSettings();
  CloseAllChildren();
  event->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* mime = event->mimeData();
  // Only a local file as the first URL is accepted; other URLs are ignored.
  if (mime->hasUrls() && !mime->urls().isEmpty() &&
      mime->urls().constFirst().isLocalFile()) {
    event->acceptProposedAction();
  }
}

void TMainForm::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.constFirst().isLocalFile()) return;
  event->acceptProposedAction();
  const QString path = urls.constFirst().toLocalFile();
  // Run through Guard, so a failure while opening is shown rather than escaping the drop handler.
  Guard([&] { OpenDroppedFile(path); });
}

void TMainForm::OpenDroppedFile(const QString& path) {
  if (!MaybeSave()) return;
  QDir::setCurrent(QFileInfo(path).absolutePath());
  OpenFileName(path);
}

// ---------------------------------------------------------------------------
// File commands

bool TMainForm::MaybeSave() {
  // An unmodified project is let go without a question.
  if (!project_->Modified()) return true;
  switch (AskQuestion(this, "Do you want to save any changes?")) {
    case Answer::kCancel:
      return false;
    case Answer::kNo:
      return true;
    case Answer::kYes:
      break;
  }
  // A save that failed or was cancelled keeps the project open.
  return FileSaveClick() && Data().FileName != kNewFileName;
}

void TMainForm::FileNewClick() {
  if (!MaybeSave()) return;
  project_->New();
  // The plot data belonged to the former project.
  plot_data_loaded_ = false;
  // The graphs still hold the former project's results.
  plot_windows_->CloseAll();
  UpdateCaption();
  AfterProjectChange();
}

void TMainForm::FileOpenClick() {
  if (!MaybeSave()) return;
  const auto [path, filter] = ChooseOpenName();
  if (path.isEmpty()) return;
  // "All Files" says nothing about the format: the extension decides.
  std::optional<InputFileKind> kind;
  // Filter values from 1 up to, but not including, kAllFiles are cast straight onto InputFileKind,
  // so the filter order must follow that enumeration; 0 and later values leave the extension to
  // decide.
  if (filter >= 1 && filter < static_cast<int>(InputFileKind::kAllFiles)) {
    kind = static_cast<InputFileKind>(filter);
  }
  OpenFileName(path, kind);
}

void TMainForm::OpenFileName(const QString& path,
                             std::optional<InputFileKind> kind) {
  const QFileInfo file(path);
  const QString absolute = file.absoluteFilePath();
  // A file that cannot be read must not cost the open project.
  if (!file.isFile() || !file.isReadable()) {
    ShowInformation(this, Std(QStringLiteral("Cannot open file \"") + absolute +
                              QStringLiteral("\".")));
    return;
  }
  // With no kind given, the extension decides.
  const InputFileKind read_kind = kind.value_or(KindFromExtension(Std(absolute)));
  std::string message;
  bool opened = false;
  try {
    // `opened` tells whether OpenWhole has already changed the project.
    message = project_->OpenWhole(Std(absolute), read_kind, opened);
  } catch (...) {
    if (!opened) throw;  // the project was not touched
    // A failure after the project was changed leaves a new, empty project in place, shown in every
    // window, before the exception reaches Guard.
    project_->New();
    UpdateCaption();
    AfterProjectChange();
    throw;
  }
  // A file that is not an input data file, or does not read to its end,
  // is not opened: the project open before stays.
  if (!opened) {
    ShowWarning(this, message + "\n\n" + Std(QStringLiteral("The file \"") + absolute +
                      QStringLiteral("\" was not opened.")));
    return;
  }
  // Relative names in the new project resolve beside its file.
  QDir::setCurrent(file.absolutePath());
  UpdateCaption();
  // The graphs of the previous file close; plot data already beside the new file is loaded.
  plot_windows_->CloseAll();
  LoadPlotData(false);
  // Every open window shows the new project before any message takes the
  // focus from it.
  AfterProjectChange();
  if (!message.empty()) ShowWarning(this, message);
  // The recent list and the settings file are updated at once.
  AddRecentFile(absolute);
  // The name as it is: on Linux another first letter names another file.
  ShowInformation(this, Std(QStringLiteral("Data file: ") + file.fileName() +
                            QStringLiteral(", has been read by KESTRA 2015")));
}

bool TMainForm::FileSaveClick() {
  // The active child's entry must be in the model before it is written.
  if (!CommitActiveChild()) return false;
  if (project_->NeedsName()) return FileSaveAsClick();
  try {
    // A failed save is shown here and reported as false, which MaybeSave and SaveForRun rely on.
    project_->Save();
  } catch (const std::exception& e) {
    ShowError(this, e.what());
    return false;
  }
  return true;
}

bool TMainForm::FileSaveAsClick() { return SaveAsIn(QString()); }

bool TMainForm::SaveAsIn(const QString& folder) {
  if (!CommitActiveChild()) return false;
  const QFileInfo current(QStr(Data().FileName));
  QString preset = current.absoluteFilePath();
  // A file in another format is offered under the new extension, for example "wall.ks4d" as
  // "wall.ks5d" in the same folder. The comparison ignores case, so "WALL.KS5D" keeps its name.
  if (current.suffix().compare(QStringLiteral("ks5d"), Qt::CaseInsensitive) != 0) {
    preset = current.absolutePath() + QLatin1Char('/') +
             current.completeBaseName() + QStringLiteral(".ks5d");
  }
  // A given folder replaces only the directory, for example the home folder with "wall.ks5d".
  if (!folder.isEmpty()) preset = QDir(folder).filePath(QFileInfo(preset).fileName());
  const QString title = QStringLiteral("Save ") + current.fileName() +
                        QStringLiteral(" As");
  QString chosen = ChooseSaveName(preset, title);
  if (chosen.isEmpty()) return false;
  chosen = QFileInfo(chosen).absoluteFilePath();
  try {
    project_->SaveAs(Std(chosen));
  } catch (const std::exception& e) {
    ShowError(this, e.what());
    // The caption is refreshed even after a failure, in case the save changed the file name before
    // failing.
    UpdateCaption();
    return false;
  }
  UpdateCaption();
  AddRecentFile(chosen);
  // After a successful Save As, every child window closes.
  CloseAllChildren();
  UpdateToolbar();
  return true;
}

void TMainForm::AddRecentFile(const QString& path) {
  settings_.recent.PutOnTop(path);
  writeSettings();
}

// ---------------------------------------------------------------------------
// Running an analysis

// The engine reads the input data file saved from the stages in memory and
// writes the results beside it; a folder that cannot take them (an
// installed example) must not stop the run.
bool TMainForm::SaveForRun() {
  if (!CommitActiveChild()) return false;
  // An unnamed project skips the folder check; FileSaveClick asks it for a name.
  if (Data().FileName != kNewFileName) {
    const QString folder = QFileInfo(QStr(Data().FileName)).absolutePath();
    if (!FolderWritable(folder)) {
      ShowInformation(this, Std(QStringLiteral("The folder \"") + folder +
                                QStringLiteral("\" cannot be written. Save the project "
                                               "in another folder to run the analysis; "
                                               "the results go beside it.")));
      // Save As starts in the home folder.
      return SaveAsIn(QDir::homePath());
    }
  }
  return FileSaveClick();
}

void TMainForm::CompRunClick() {
  if (!SaveForRun()) return;
  TProgramData& data = Data();
  // Still unnamed after the save, the Save As was cancelled: nothing runs.
  if (data.FileName == kNewFileName) return;
  std::vector<InputProblem> problems;
  std::string failure;
  try {
    // A failure while checking is kept and shown only after the windows have been refreshed.
    problems = ValidateProject(*project_);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // Each stage was read to be checked.
  if (data.StageCount > 1) RefreshChildren();
  if (!failure.empty()) {
    ShowError(this, failure);
    return;
  }
  // The first error stops the run and is shown where it lies.
  if (const InputProblem* error = FirstError(problems)) {
    ShowProblem(*error);
    ShowWarning(this, error->message);
    return;
  }
  // Each warning is asked about in turn; any answer other than Yes shows the warning's place and
  // stops.
  for (const InputProblem& warning : problems) {
    if (AskQuestion(this, warning.message +
                              "\n\nRun the analysis all the same?") !=
        Answer::kYes) {
      ShowProblem(warning);
      return;
    }
  }
  // A library still held from a run is not loaded again.
  if (library_) {
    ShowError(this, "Attempt to reinitialize DLL");
    return;
  }
  // A private working folder: the names file and the engine's scratch
  // files stay out of the program's folder and away from other runs.
  QTemporaryDir work(QDir::tempPath() + QStringLiteral("/kestra-run-XXXXXX"));
  const QString program_folder = QCoreApplication::applicationDirPath();
  if (!work.isValid() ||
      !WriteNamesFile(Std(work.path()), data.FileName, Std(program_folder))) {
    ShowError(this, "The names file for the analysis could not be written.");
    return;
  }

  using Entry = int32_t (*)(int32_t);
  Entry entry = nullptr;
  library_ = std::make_unique<TDynamicLibrary>();
  try {
    library_->SetFileName(QString::fromStdU16String(
        EngineLibraryPath(program_folder.toStdU16String()).u16string()));
    library_->Load();
    entry = reinterpret_cast<Entry>(library_->EntryPoint("_IKESTRA"));
    if (!entry) throw EDLLError("_IKESTRA is not exported");
  } catch (const EDLLError&) {
    // Released, so the next run may try to load it again.
    library_.reset();
    ShowError(this, "Attempt to initialize DLL failed");
    return;
  }

  int32_t result = 0;
  {
    // The working folder and the busy cursor last only for the engine call, ending before any
    // message.
    ScopedCurrentDir in_work(work.path());
    BusyCursor busy;
    result = entry(kConsistencyCode);
  }
  if (result == 1) {
    ShowError(this,
                    "Computations can not be performed. Executable files are "
                    "not consistent.\rYou may need to reinstall the program."
                    "\rPlease contact Halcor technical support.");
  } else {
    // The report is read from beside the input file; if it cannot be opened, an empty text is
    // passed on.
    std::ifstream report(Std(CurrentFile(".ks5o")), std::ios::binary);
    // The problems of the run as the graphs name them.
    std::vector<std::string> names;
    // Stage problems are named "Stage 1" to "Stage N": three stages give three names. A long-term
    // run gives the short-term/long-term pair, and a single analysis gives none.
    if (data.StageCount > 1) {
      for (int k = 1; k <= data.StageCount; ++k) names.push_back("Stage " + std::to_string(k));
    } else if (data.LongTermAnalysis) {
      names = {"Short-Term", "Long-Term"};
    }
    const RunOutcome outcome = RunCompleted(
        std::string(std::istreambuf_iterator<char>(report), {}), names);
    ShowMessage(this, outcome.kind, outcome.message);
    // Errors in the plot file are shown this time, since a run was expected to write it.
    LoadPlotData(true);
    Handled(QStringLiteral("View3DRefresh"));
  }
  UpdateToolbar();
  // Children close and the library is released whatever the result.
  CloseAllChildren();
  library_.reset();
  // The names file goes with the working folder.
  if (result != 1) Handled(QStringLiteral("CompSummary"));
}

// Where a problem of the run check lies: its stage, its table's window with
// the cell selected, or the input window with its field focused.
void TMainForm::ShowProblem(const InputProblem& problem) {
  // The stage is switched first, so the table or dialog shows that stage's data.
  if (problem.stage > 0 && problem.stage != Data().CurrentStage) {
    SwitchToStage(problem.stage);
  }
  if (TGridTable* table = ProblemTable(tables_, problem)) {
    if (TTableForm* form = ShowTable(*table)) {
      // A negative row or column means no particular cell.
      if (problem.row >= 0 && problem.column >= 0) {
        form->MoveTo(problem.column, problem.row);
      }
      form->Grid()->setFocus();
    }
    return;
  }
  // Only problems of these two components open a dialog; others lead nowhere.
  const std::pair<const char*, DialogKind> windows[] = {
      {"DlgProp", DialogKind::kProp}, {"dlgCSD", DialogKind::kCSD}};
  for (const auto& [component, kind] : windows) {
    if (problem.component != component || !dialogs_) continue;
    TInputDialog* dialog = dialogs_->Show(kind);
    // Show opens the dialog if it is not open yet.
    if (!dialog || problem.control.empty()) return;
    // The control name is matched against the object names that MakeField gives.
    if (auto* field = dialog->findChild<QWidget*>(
            QString::fromStdString(problem.control))) {
      field->setFocus();
    }
  }
}

void TMainForm::LoadPlotData(bool show_errors) {
  const QString path = CurrentFile(".ks5p");
  if (!QFileInfo(path).isFile()) {
    // A missing file clears the flag only in a quiet load; after a run, it leaves the flag as it
    // was.
    if (!show_errors) plot_data_loaded_ = false;
    return;
  }
  std::ifstream in(Std(path), std::ios::binary);
  if (!in) {
    // An unreadable file always clears the flag.
    plot_data_loaded_ = false;
    if (show_errors) {
      ShowError(this, "An error occured in running the main program.");
    }
    return;
  }
  const std::string contents((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  const PlotProject project = PlotProjectOf(Data(), tables_);
  std::string error;
  plot_data_loaded_ = LoadPlotFile(graphs_, contents, project, &error);
  if (!plot_data_loaded_ && show_errors) {
    ShowError(this, "An error occured in running the main program.");
  }
  // Reached once the file has been opened, whether it parsed or not.
  plot_windows_->GraphsChanged();
}

// ---------------------------------------------------------------------------
// Text files

void TMainForm::ShowTextFile(const QString& path) {
  ShowTextFileIn(this, settings_.text_editor, path);
}

void TMainForm::ShowOptionsDialog() {
  if (!options_dialog_) {
    // Created once and then kept in a sub-window. Its getter and setter act on
    // settings_.text_editor, which writeSettings later saves.
    options_dialog_ = new TDlgOptions(
        [this] { return settings_.text_editor; },
        [this](const QString& editor) { settings_.text_editor = editor; });
    QMdiSubWindow* sub = mdi_->addSubWindow(options_dialog_);
    sub->setWindowIcon(windowIcon());
    sub->adjustSize();
  }
  // Reloaded from the settings on every showing.
  options_dialog_->Activate();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(options_dialog_->parentWidget())) {
    sub->showNormal();
    mdi_->setActiveSubWindow(sub);
  }
}

// ---------------------------------------------------------------------------
// Command enabling

QString TMainForm::CurrentFile(const char* extension) const {
  return QStr(WithExtension(project_->Data().FileName, extension));
}

bool TMainForm::PlotAvailable() const {
  // The flag alone is not enough: the file must still exist.
  return plot_data_loaded_ && QFileInfo(CurrentFile(".ks5p")).isFile();
}

bool TMainForm::GraphEnabled(const TGraphPlot& graph) const {
  return PlotAvailable() && HasCurveToDraw(graph);
}

void TMainForm::UpdateMenu(QMenu* menu) {
  // The active child gives up its entry first, so the model is current.
  CommitActiveChild();
  // Each object name matches at most one branch.
  const QString name = menu->objectName();
  if (name == QLatin1String("FileMenu")) FileMenuShow();
  if (name == QLatin1String("DataMenu")) DataMenuShow();
  if (name == QLatin1String("OptionsMenu")) OptionsMenuShow();
  if (name == QLatin1String("OptionsUnits")) {
    const int units = Data().Units;
    Action(QStringLiteral("EnglishUnits"))->setChecked(units == 1);
    Action(QStringLiteral("SIUnits"))->setChecked(units == 2);
    Action(QStringLiteral("FLUnits"))->setChecked(units == 3);
  }
  if (name == QLatin1String("OptionsKoutpt")) {
    // Called before the choice is read.
    Data().EarthPressureMenuOpened();
    const int choice = Data().PressureDistribution;
    Action(QStringLiteral("Userinput"))->setChecked(choice == 1);
    Action(QStringLiteral("Gentriangular"))->setChecked(choice == 2);
    Action(QStringLiteral("Gentrape"))->setChecked(choice == 3);
  }
  if (name == QLatin1String("StageMenu")) StageMenuShow();
  if (name == QLatin1String("ComputationMenu")) ComputationMenuShow();
  if (name == QLatin1String("GraphicsMenu")) GraphicsMenuShow();
  if (name == QLatin1String("ArrangeMenu")) WindowMenuShow();
}

void TMainForm::FileMenuShow() {
  const int count = settings_.recent.Count();
  const QString here = QDir::currentPath();
  for (int n = 0; n < recent_actions_.size(); ++n) {
    QAction* entry = recent_actions_[n];
    entry->setVisible(n < count);
    if (n < count) {
      // The menu text is built against the current folder.
      entry->setText(TRecentFiles::MenuText(n, settings_.recent.Entries()[n], here));
    }
  }
  recent_separator_->setVisible(count > 0);
}

void TMainForm::DataMenuShow() {
  const TProgramData& d = Data();
  const auto enable = [this](const char* name, bool on) {
    Action(QString::fromLatin1(name))->setEnabled(on);
  };
  enable("DataProp", true);
  // Each Apply switch enables the command of its table.
  enable("DataSoilLayer", d.ApplyRestraints);
  enable("DataBoundCond", d.ApplyConcentratedLoads);
  enable("DataSoilSpring", d.ApplySprings);
  enable("TiebackGroundAnchorData1", d.ApplyTiebacks);
  enable("DataPYCurves", d.ApplyExternalPY);
  enable("DataEICurves", d.ApplyEICurves);
  enable("DataPYMod", d.ApplyPYModifiers);
  enable("DataRebar", d.ApplySurcharge);
  const bool soil = SoilDataOffered(d);
  enable("DataAxLoads", soil);
  enable("DataCSD", soil);
  const bool user_pressure = UserPressureOffered(d);
  enable("DistributedActiveEarthPressureMenu", user_pressure);
  Menu(QStringLiteral("DataLoading"))->menuAction()->setEnabled(user_pressure);
  // The short-term and long-term entries show only for a long-term analysis with a single stage.
  const bool both = d.LongTermAnalysis && d.StageCount == 1;
  for (const char* name : {"ShortTerm1", "LongTerm1", "ShortTerm2", "LongTerm2"}) {
    Action(QString::fromLatin1(name))->setVisible(both);
  }
  SetLongTermMode();
}

void TMainForm::OptionsMenuShow() {
  TProgramData& d = Data();
  // Called before the switches are read.
  d.OptionsMenuOpened();
  for (const ApplyItem& item : ApplyItems()) {
    Action(QString::fromLatin1(item.name))->setChecked(d.Switch(item.which));
  }
  QAction* long_term = Action(QStringLiteral("OptionsLong"));
  // The long-term analysis is offered only with one stage, and staged construction only without
  // long-term: the two options exclude each other.
  long_term->setEnabled(d.StageCount == 1);
  long_term->setChecked(d.LongTermAnalysis);
  QAction* staged = Action(QStringLiteral("OptionsStaged"));
  staged->setEnabled(!d.LongTermAnalysis);
  staged->setChecked(d.StageCount > 1);
  Action(QStringLiteral("OptionsKPYOP"))->setChecked(d.GeneratePYCurves == 1);
}

void TMainForm::StageMenuShow() {
  const TProgramData& d = Data();
  for (int n = 1; n <= kMaxStages; ++n) {
    QAction* item = Action(QStringLiteral("Stage%1Menu").arg(n));
    // Stage 1 is enabled only when there are stages, and stage n when n ≤ StageCount. With three
    // stages, 1 to 3 are enabled; with one stage, none is.
    item->setEnabled(n == 1 ? d.StageCount > 1 : n <= d.StageCount);
    item->setChecked(n == d.CurrentStage);
  }
  Action(QStringLiteral("SaveCurrentStage"))->setEnabled(d.StageCount > 1);
  Action(QStringLiteral("CopyPreviousStage"))
      ->setEnabled(d.StageCount > 1 && d.CurrentStage > 1);
}

void TMainForm::ComputationMenuShow() {
  const auto exists = [](const QString& path) { return QFileInfo(path).isFile(); };
  Action(QStringLiteral("CompInput"))->setEnabled(exists(QStr(Data().FileName)));
  Action(QStringLiteral("CompKernel"))->setEnabled(exists(CurrentFile(".ks5r")));
  Action(QStringLiteral("CompOutput"))->setEnabled(exists(CurrentFile(".ks5o")));
  Action(QStringLiteral("CompSummary"))->setEnabled(exists(CurrentFile(".ks5o")));
  Action(QStringLiteral("CompLayers"))->setEnabled(PlotAvailable());
}

void TMainForm::GraphicsMenuShow() {
  const bool available = PlotAvailable();
  const auto set = [this](const char* name, bool on) {
    Action(QString::fromLatin1(name))->setEnabled(on);
  };
  set("Comppy", GraphEnabled(graphs_.pltPY));
  const bool def = GraphEnabled(graphs_.pltDef);
  const bool mom = GraphEnabled(graphs_.pltMom);
  const bool shear = GraphEnabled(graphs_.pltShear);
  set("CompDef", def);
  set("CompMom", mom);
  set("CompShear", shear);
  set("CompSoil", GraphEnabled(graphs_.pltSoil));
  set("DefMomShear", def && mom && shear);
  set("CompLD", GraphEnabled(graphs_.pltLD));
  set("CompCombine", available);
  set("ExportExcel", available);
}

void TMainForm::WindowMenuShow() {
  QMenu* menu = Menu(QStringLiteral("ArrangeMenu"));
  // Rebuilt on every showing; deleteLater, because the menu is still being opened.
  for (QAction* entry : window_entries_) {
    menu->removeAction(entry);
    entry->deleteLater();
  }
  window_entries_.clear();
  const QList<QMdiSubWindow*> children = mdi_->subWindowList();
  window_separator_->setVisible(!children.isEmpty());
  QMdiSubWindow* active = mdi_->activeSubWindow();
  for (QMdiSubWindow* child : children) {
    if (window_entries_.size() >= kMaxWindowEntries) break;
    QString caption = child->windowTitle();
    // '&' is doubled, so it shows instead of marking a shortcut.
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto* entry = new QAction(caption, menu);
    entry->setObjectName(QStringLiteral("WindowEntry%1").arg(window_entries_.size() + 1));
    entry->setCheckable(true);
    entry->setChecked(child == active);
    // A window closed while the menu is open is ignored when its entry is chosen.
    QPointer<QMdiSubWindow> target(child);
    connect(entry, &QAction::triggered, this, [this, target] {
      if (!target) return;
      if (target->isMinimized()) target->showNormal();
      mdi_->setActiveSubWindow(target);
    });
    menu->addAction(entry);
    window_entries_.append(entry);
  }
}

void TMainForm::SetLongTermMode() {
  const bool long_term = Data().LongTermAnalysis;
  Menu(QStringLiteral("SoilLayerDataMenu"))->menuAction()->setVisible(long_term);
  Menu(QStringLiteral("DataLoading"))->menuAction()->setVisible(long_term);
  Action(QStringLiteral("DataAxLoads"))->setVisible(!long_term);
  Action(QStringLiteral("DistributedActiveEarthPressureMenu"))->setVisible(!long_term);
  Action(QStringLiteral("OptionsStaged"))->setEnabled(!long_term);
  Action(QStringLiteral("btnStaged"))->setEnabled(!long_term);
  UpdateToolbar();
}

void TMainForm::UpdateToolbar() {
  // Does nothing before the toolbar exists.
  if (!toolbar_) return;
  const auto set = [this](const char* name, bool on) {
    Action(QString::fromLatin1(name))->setEnabled(on);
  };
  const bool def = GraphEnabled(graphs_.pltDef);
  const bool mom = GraphEnabled(graphs_.pltMom);
  const bool shear = GraphEnabled(graphs_.pltShear);
  set("btnPY", GraphEnabled(graphs_.pltPY));
  set("btnDef", def);
  set("btnMom", mom);
  set("btnShear", shear);
  set("btnSoil", GraphEnabled(graphs_.pltSoil));
  set("btnDMS", def && mom && shear);
  set("btnLD", GraphEnabled(graphs_.pltLD));
  set("btnViewOutput", QFileInfo(CurrentFile(".ks5o")).isFile());
  const TProgramData& d = Data();
  set("btnSoilLayers", !d.LongTermAnalysis && SoilDataOffered(d));
  set("btnStaged", !d.LongTermAnalysis);
  set("btnDeformed", def);
}

void TMainForm::UpdateStageState() {
  const TProgramData& d = Data();
  const bool staged = d.StageCount > 1;
  status_text_->setText(staged ? QStringLiteral("Construction Stage Number: ") +
                                     QString::number(d.CurrentStage)
                               : QString());
  Menu(QStringLiteral("StageMenu"))->menuAction()->setVisible(staged);
  for (int n = 1; n <= kMaxStages; ++n) {
    QAction* button = Action(QStringLiteral("btnStage%1").arg(n));
    button->setVisible(staged);
    // Buttons 1 and 2 follow the staged state, and n ≥ 3 needs StageCount ≥ n. With two stages,
    // buttons 1 and 2 are enabled and 3 is not.
    button->setEnabled(n <= 2 ? staged : d.StageCount >= n);
    button->setChecked(n == d.CurrentStage);
  }
}

void TMainForm::UpdateCaption() {
  setWindowTitle(MainCaption(QStr(Data().FileName)));
}

void TMainForm::AfterProjectChange() {
  RefreshChildren();
  SetLongTermMode();
  UpdateStageState();
  UpdateToolbar();
}

// ---------------------------------------------------------------------------
// Model commands

void TMainForm::ToggleApply(ApplySwitch which) {
  TProgramData& d = Data();
  // A switch turned off closes its table's window.
  if (!d.Toggle(which)) table_windows_.Close(d.SwitchTable(which));
  project_->SetModified(true);
}

void TMainForm::SwitchToStage(int stage) {
  // On a refusal, the buttons show the current stage again, undoing the check the exclusive group
  // gave the clicked one.
  if (!CommitActiveChild()) {
    UpdateStageState();
    return;
  }
  const TProgramData& d = Data();
  // A stage out of range is not switched to, but the windows are refreshed anyway.
  if (stage >= 1 && stage <= d.StageCount) project_->SwitchToStage(stage);
  RefreshChildren();
  UpdateStageState();
}

// Open dialogs and table windows show the model as it is now, not as it
// was when they were last activated.
void TMainForm::RefreshChildren() {
  if (dialogs_) dialogs_->ReloadAll();
  table_windows_.RefreshAll();
  // An open 3D view draws the new project.
  Handled(QStringLiteral("View3DRefresh"));
}

// ---------------------------------------------------------------------------
// Child windows

bool TMainForm::CommitActiveChild() {
  QMdiSubWindow* sub = mdi_->activeSubWindow();
  // With no active sub-window, only the dialogs are committed.
  if (!sub) return !dialogs_ || dialogs_->CommitAll();
  // Only an active table window commits its cell; inactive ones keep their edits.
  if (auto* form = qobject_cast<TTableForm*>(sub->widget())) {
    if (!form->CommitCell()) return false;
  }
  // Every open dialog stores its fields (or keeps the focus on a rejected
  // one), so a save holds them all and closing them later changes nothing.
  return !dialogs_ || dialogs_->CommitAll();
}

void TMainForm::WireDialogs() {
  TDialogHost host;
  host.project = project_.get();
  host.show_table = [this](TGridTable& table) { ShowTable(table); };
  host.close_table = [this](const TGridTable& table) { table_windows_.Close(table); };
  dialogs_ = std::make_unique<TInputDialogs>(host, [this](QWidget* dialog) {
    // Each dialog's frame is deleted on close, taking the dialog with it.
    QMdiSubWindow* sub = mdi_->addSubWindow(dialog);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(windowIcon());
    dialog->show();
    mdi_->setActiveSubWindow(sub);
  });
  for (const auto& [name, kind] :
       {std::pair{"DataTitle", DialogKind::kTitle}, {"DataProp", DialogKind::kProp},
        {"DataCSD", DialogKind::kCSD}, {"DataRebar", DialogKind::kRebar},
        {"TiebackGroundAnchorData1", DialogKind::kTieback},
        {"DataSoilSpring", DialogKind::kSpring},
        {"DataBoundCond", DialogKind::kConLoads}}) {
    // `kind` is copied into the lambda because a structured binding cannot be captured directly
    // before C++20.
    SetCommandHandler(QString::fromLatin1(name), [this, kind = kind] {
      if (CommitActiveChild()) dialogs_->Show(kind);
    });
  }
  // The menu shows the staged-construction dialog modal, the tool button not.
  SetCommandHandler(QStringLiteral("OptionsStaged"), [this] {
    if (!CommitActiveChild()) return;
    // Lives on the stack for the duration of exec().
    TDlgStaged dialog(*project_, this);
    dialog.StagesChanged = [this] { UpdateStageState(); };
    dialog.FormActivate();
    dialog.exec();
  });
  SetCommandHandler(QStringLiteral("btnStaged"), [this] {
    if (!CommitActiveChild()) return;
    // Modeless, and deleted when closed.
    auto* dialog = new TDlgStaged(*project_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->StagesChanged = [this] { UpdateStageState(); };
    dialog->FormActivate();
    dialog->show();
  });
}

void TMainForm::CloseAllChildren() {
  // Table windows go first, leaving empty frames behind.
  table_windows_.CloseAll();
  for (QMdiSubWindow* sub : mdi_->subWindowList()) {
    // Emptied by the table windows' closing; the rest close normally.
    if (!sub->widget()) {
      sub->deleteLater();
    } else {
      sub->close();
    }
  }
}

TTableForm* TMainForm::ShowTable(TGridTable& table) {
  TTableForm* form = table_windows_.Show(table);
  // nullptr when no window is given for the table.
  if (!form) return nullptr;
  QMdiSubWindow* sub = Adopt(form);
  form->show();
  if (sub->isMinimized()) sub->showNormal();
  mdi_->setActiveSubWindow(sub);
  return form;
}

QMdiSubWindow* TMainForm::Adopt(TTableForm* form) {
  // A window already in a frame keeps it.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) return sub;
  // The window has sized itself to whole rows and columns; the frame
  // takes that size rather than the layout's minimum.
  const QSize sized = form->size();
  QMdiSubWindow* sub = mdi_->addSubWindow(form);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowIcon(windowIcon());
  // A window released by its table leaves an empty frame behind.
  QPointer<QMdiSubWindow> frame(sub);
  // When the window goes, its frame goes too.
  connect(form, &QObject::destroyed, this, [frame] {
    if (frame) frame->deleteLater();
  });
  // New windows cascade from the top left rather than fill the row.
  const int step = 2 * style()->pixelMetric(QStyle::PM_TitleBarHeight);
  // `placed` counts the windows before this one, wrapping after eight: the tenth window (placed 9)
  // lands one step in.
  const int placed = static_cast<int>(mdi_->subWindowList().size()) - 1;
  sub->move((placed % 8) * step, (placed % 8) * step);
  sub->show();
  // Restores the size the window chose for itself.
  form->resize(sized);
  FitSubWindow(sub);
  // Every later resize of the window refits its frame, through eventFilter.
  form->installEventFilter(this);
  return sub;
}

// Sub-table windows are opened by their owner's window, not by a command:
// they are taken into the frame once constructed.
void TMainForm::childEvent(QChildEvent* event) {
  QMainWindow::childEvent(event);
  if (event->type() != QEvent::ChildAdded || !event->child()->isWidgetType()) return;
  QPointer<QObject> child(event->child());
  // Queued: ChildAdded arrives while the child is still being constructed, so it cannot yet be
  // cast to TTableForm. The QPointer covers a child deleted before then.
  QMetaObject::invokeMethod(
      this,
      [this, child] {
        if (auto* form = qobject_cast<TTableForm*>(child.data())) {
          QMdiSubWindow* sub = Adopt(form);
          mdi_->setActiveSubWindow(sub);
        }
      },
      Qt::QueuedConnection);
}

// The table window sizes itself to whole rows and columns; its frame
// follows.
void TMainForm::FitSubWindow(QMdiSubWindow* sub) {
  QWidget* inner = sub ? sub->widget() : nullptr;
  // fitting_ blocks re-entry through the resize that this method itself causes; maximised and
  // minimised frames are left alone.
  if (!inner || fitting_ || sub->isMaximized() || sub->isMinimized()) return;
  fitting_ = true;
  const QSize inner_size = inner->size();
  const QMargins frame = sub->contentsMargins();
  QMargins layout;
  if (sub->layout()) layout = sub->layout()->contentsMargins();
  // The frame's size is the inner size plus the frame and layout margins: 400×300 inside, with
  // margins of 4, 30, 4 and 4 and no layout, gives 408×334.
  const QSize wanted =
      inner_size + QSize(frame.left() + frame.right() + layout.left() + layout.right(),
                         frame.top() + frame.bottom() + layout.top() + layout.bottom());
  if (sub->size() != wanted) sub->resize(wanted);
  // The layout may have moved the window while the frame was resized.
  inner->resize(inner_size);
  fitting_ = false;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    // Only resizes of table windows are acted on; every event continues to the base filter.
    if (auto* form = qobject_cast<TTableForm*>(watched)) {
      FitSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::ArrangeIcons() {
  int x = 0;
  const int bottom = mdi_->viewport()->height();
  for (QMdiSubWindow* sub : mdi_->subWindowList()) {
    // Only minimised windows are placed, left to right along the bottom; the others are not moved.
    if (!sub->isMinimized()) continue;
    sub->move(x, bottom - sub->height());
    x += sub->width();
  }
}

}  // namespace kestra
