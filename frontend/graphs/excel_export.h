// Export of result graphs to a spreadsheet workbook (.xlsx) with the
// workbook library; what it holds is decided in workbook_content. No window
// code here.
#pragma once

#include <string>
#include <vector>

#include "plot_data.h"
#include "workbook_content.h"

namespace kestra {

// Writes the workbook of `graphs`, in this order, to `path`. The file is
// written beside the target and renamed over it only when complete, so an
// existing file survives any failure. False, with the reason in `error`,
// when the workbook cannot be written; nothing is thrown.
bool ExportGraphsToExcel(const std::vector<const TGraphPlot*>& graphs,
                         const std::string& path, std::string* error);

}  // namespace kestra
