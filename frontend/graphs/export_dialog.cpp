/*
 * Runs the "Export to Excel" dialog: FormActivate fills a check list from the graphs the caller
 * offers, and every tick change decides again whether Generate can be pressed. Select All and
 * Unselect All change only the enabled entries. Generate collects the ticked graphs in list order,
 * asks for a path through ChooseFileName and writes the workbook under a busy cursor with
 * ExportGraphsToExcel. It then reports a failure, or asks through OfferToOpen and hands the file
 * to OpenFile. Those three steps are std::function members set to Qt dialogs here and may be
 * replaced after construction; list entry i stands for plots_[i].
 */
#include "export_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "busy_cursor.h"
#include "desktop_open.h"
#include "excel_export.h"
#include "info_box_widget.h"
#include "plot_data.h"

namespace kestra {

TDlgExport::TDlgExport(QWidget* parent)
    : QDialog(parent),
      label1_(std::make_unique<QLabel>(
          QStringLiteral("The ticked plots are written to an Excel workbook (.xlsx)."),
          this)),
      label2_(std::make_unique<QLabel>(
          QStringLiteral("Please wait until all the data has been exported to Excel."),
          this)),
      label3_(std::make_unique<QLabel>(
          QStringLiteral("The workbook is saved where you choose; it can be opened afterwards."),
          this)),
      group_(std::make_unique<QGroupBox>(QStringLiteral("Available Plots"), this)),
      list_(std::make_unique<QListWidget>(group_.get())),
      select_all_(std::make_unique<QPushButton>(QStringLiteral("Select All"), group_.get())),
      unselect_all_(
          std::make_unique<QPushButton>(QStringLiteral("Unselect All"), group_.get())),
      generate_(std::make_unique<QPushButton>(QStringLiteral("Generate Excel File"), this)),
      close_(std::make_unique<QPushButton>(QStringLiteral("Close Window"), this)) {
  setObjectName(QStringLiteral("DlgExport"));
  setWindowTitle(QStringLiteral("Export to Excel"));
  label1_->setObjectName(QStringLiteral("Label1"));
  label2_->setObjectName(QStringLiteral("Label2"));
  label3_->setObjectName(QStringLiteral("Label3"));
  group_->setObjectName(QStringLiteral("GroupBox1"));
  list_->setObjectName(QStringLiteral("CheckListBoxPlots"));
  select_all_->setObjectName(QStringLiteral("Button1"));
  unselect_all_->setObjectName(QStringLiteral("Button2"));
  generate_->setObjectName(QStringLiteral("Button3"));
  close_->setObjectName(QStringLiteral("Button4"));
  // Generate is the default button, so Enter in the dialog presses it while it is enabled.
  generate_->setDefault(true);

  // The list takes the group's extra width, with the two selection buttons stacked on its right
  // and held at the top by the stretch.
  auto* group_layout = new QHBoxLayout(group_.get());
  group_layout->addWidget(list_.get(), 1);
  auto* group_buttons = new QVBoxLayout;
  group_buttons->addWidget(select_all_.get());
  group_buttons->addWidget(unselect_all_.get());
  group_buttons->addStretch();
  group_layout->addLayout(group_buttons);

  // The leading stretch pushes Generate and Close to the right edge.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(generate_.get());
  buttons->addWidget(close_.get());

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label1_.get());
  layout->addWidget(label2_.get());
  layout->addWidget(label3_.get());
  // Stretch factor 1 gives the group box all extra height; the labels and the button row keep
  // their natural size.
  layout->addWidget(group_.get(), 1);
  layout->addLayout(buttons);

  // A tick by the user fires itemChanged; code that changes ticks itself blocks this signal and
  // calls UpdateGenerate once afterwards.
  connect(list_.get(), &QListWidget::itemChanged, this, [this] { UpdateGenerate(); });
  connect(select_all_.get(), &QPushButton::clicked, this, &TDlgExport::Button1Click);
  connect(unselect_all_.get(), &QPushButton::clicked, this, &TDlgExport::Button2Click);
  connect(generate_.get(), &QPushButton::clicked, this, &TDlgExport::Button3Click);
  // Close only rejects the dialog; nothing is written.
  connect(close_.get(), &QPushButton::clicked, this, &QDialog::reject);

  // An empty return means the user cancelled, and Button3Click then stops; setDefaultSuffix adds
  // .xlsx to a name typed without it.
  ChooseFileName = [this] {
    QFileDialog dialog(this, QStringLiteral("Export to Excel"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Excel Workbook (*.xlsx)"));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    if (!ProposedName.isEmpty()) dialog.selectFile(ProposedName);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().constFirst()
               : QString();
  };
  // Yes is the default answer, so confirming at once opens the workbook.
  OfferToOpen = [this](const QString& message) {
    return QMessageBox::question(this, windowTitle(), message,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
  };
  // The failure callback captures owner and path by value, so it can still run after this lambda
  // has returned; the lambda returns true whatever OpenWithDesktop does.
  OpenFile = [this](const QString& path) {
    // Reported to the main window: the dialog may be closed by then.
    QWidget* owner = parentWidget() ? parentWidget() : this;
    OpenWithDesktop(path, owner, [owner, path](const QString& reason) {
      ShowInformation(owner, ("The workbook \"" + path + "\" is written but could not be "
                              "opened:\n" + reason +
                              ".\nSet a default application for .xlsx workbooks (for example "
                              "xdg-mime default libreoffice-calc.desktop application/"
                              "vnd.openxmlformats-officedocument.spreadsheetml.sheet) or "
                              "open the file yourself.").toStdString());
    });
    return true;
  };
  // The list is still empty here, so Generate starts disabled until FormActivate supplies a usable
  // graph.
  UpdateGenerate();
}

TDlgExport::~TDlgExport() = default;

// The QSignalBlocker keeps clear and setCheckState from calling UpdateGenerate once per entry; it
// runs once at the end. A null graph gets an empty caption and, like a disabled one, an entry
// without ItemIsEnabled that stays unchecked. Example: {A enabled, B disabled} gives A ticked and
// B greyed out, so Generate is enabled.
void TDlgExport::FormActivate(std::vector<TExportPlot> plots) {
  plots_ = std::move(plots);
  const QSignalBlocker quiet(list_.get());
  list_->clear();
  for (const TExportPlot& plot : plots_) {
    auto* item = new QListWidgetItem(
        plot.Graph ? QString::fromStdString(plot.Graph->Caption) : QString(), list_.get());
    const bool usable = plot.Enabled && plot.Graph;
    item->setFlags(usable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable
                          : Qt::ItemIsUserCheckable);
    item->setCheckState(usable ? Qt::Checked : Qt::Unchecked);
  }
  UpdateGenerate();
}

void TDlgExport::Button1Click() { SetAllChecked(true); }

void TDlgExport::Button2Click() { SetAllChecked(false); }

// Disabled entries keep their state: their graphs have nothing to export.
void TDlgExport::SetAllChecked(bool checked) {
  {
    // The blocker ends with this scope, so UpdateGenerate below runs once, after every new state
    // is set.
    const QSignalBlocker quiet(list_.get());
    for (int i = 0; i < list_->count(); ++i) {
      QListWidgetItem* item = list_->item(i);
      if (item->flags() & Qt::ItemIsEnabled) {
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
      }
    }
  }
  UpdateGenerate();
}

void TDlgExport::UpdateGenerate() { generate_->setEnabled(!CheckedGraphs().empty()); }

// Walks the list and plots_ side by side up to the shorter of the two and keeps the entries that
// are both enabled and ticked, in list order. FormActivate enables only entries that have a graph,
// so none of its entries yields a null pointer.
std::vector<const TGraphPlot*> TDlgExport::CheckedGraphs() const {
  std::vector<const TGraphPlot*> graphs;
  for (int i = 0; i < list_->count() && i < static_cast<int>(plots_.size()); ++i) {
    const QListWidgetItem* item = list_->item(i);
    if ((item->flags() & Qt::ItemIsEnabled) && item->checkState() == Qt::Checked) {
      graphs.push_back(plots_[static_cast<size_t>(i)].Graph);
    }
  }
  return graphs;
}

void TDlgExport::Button3Click() {
  const std::vector<const TGraphPlot*> graphs = CheckedGraphs();
  // With nothing ticked, or no way to choose a file, the click does nothing.
  if (graphs.empty() || !ChooseFileName) return;
  const QString path = ChooseFileName();
  if (path.isEmpty()) return;
  std::string error;
  bool written = false;
  {
    // The busy cursor lives only for the write, so it is restored before any message box appears.
    const BusyCursor busy;
    // QFile::encodeName turns the QString path into the local 8-bit file-name encoding before it
    // becomes a std::string.
    written = ExportGraphsToExcel(graphs, QFile::encodeName(path).toStdString(), &error);
  }
  if (!written) {
    ShowInformation(this, "The Excel file could not be written.\n" + error);
    return;
  }
  // The workbook is complete on disk; opening it is the user's choice.
  const QString message = QStringLiteral("Export to Excel Completed\nThe workbook was written to\n") +
                          QDir::toNativeSeparators(path) +
                          QStringLiteral("\nDo you want to open it now?");
  // Each hook is checked before use, so any of them may be cleared, and OpenFile runs only after a
  // yes.
  if (OfferToOpen && OfferToOpen(message) && OpenFile) OpenFile(path);
}

}  // namespace kestra
