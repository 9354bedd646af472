// Export of the graphs to a spreadsheet workbook.
#include <QAction>
#include <QFileInfo>
#include <utility>
#include <vector>

#include "export_dialog.h"
#include "main_form.h"

namespace kestra {

void TMainForm::WireExport() {
  SetCommandHandler(QStringLiteral("ExportExcel"), [this] {
    // The list follows the Graphics menu's enabling, computed afresh.
    UpdateMenu(Menu(QStringLiteral("GraphicsMenu")));
    // Each graph member of ResultGraphs is paired with the command whose action's enabling decides
    // whether the graph is offered for export.
    static constexpr std::pair<TGraphPlot ResultGraphs::*, const char*> kPlots[] = {
        {&ResultGraphs::pltPY, "Comppy"},     {&ResultGraphs::pltDef, "CompDef"},
        {&ResultGraphs::pltShear, "CompShear"}, {&ResultGraphs::pltMom, "CompMom"},
        {&ResultGraphs::pltSoil, "CompSoil"}, {&ResultGraphs::pltLD, "CompLD"},
        {&ResultGraphs::PltCombine, "CompCombine"},
    };
    std::vector<TExportPlot> plots;
    for (const auto& [graph, command] : kPlots) {
      const QAction* action = Action(QString::fromLatin1(command));
      // A missing action counts as disabled. Each entry points into graphs_, which must outlive
      // the modal dialog.
      plots.push_back({&(graphs_.*graph), action && action->isEnabled()});
    }
    TDlgExport dialog(this);
    // Beside the project, named after it.
    const QFileInfo project(QString::fromStdString(Data().FileName));
    // For "/work/wall.ks5" the proposed name is "/work/wall.xlsx".
    dialog.ProposedName = project.absolutePath() + QLatin1Char('/') +
                          project.completeBaseName() + QStringLiteral(".xlsx");
    dialog.FormActivate(std::move(plots));
    dialog.exec();
  });
}

}  // namespace kestra
