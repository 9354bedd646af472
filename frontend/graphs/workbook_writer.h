// The workbook as an .xlsx file made here, without a workbook library: the
// XML parts of the sheets, texts, styles and scatter charts of a
// WorkbookContent, stored in a zip archive. The page writes its workbook
// with it; the desktop program writes the same content with the workbook
// library.
#pragma once

#include <string>

#include "workbook_content.h"

namespace kestra {

// The bytes of the .xlsx file. False, with the reason in `error`, when the
// content does not fit in an archive.
bool WriteWorkbookFile(const WorkbookContent& content, std::string* file, std::string* error);

// The legend's shape (white, black border) as a chart part writes it.
std::string ChartLegendShapeXml();

}  // namespace kestra
