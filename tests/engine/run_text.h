// Runs the text of an input data file through the engine's own run, as the
// entry point does but with no folder: results, report and notes in memory.
#pragma once

#include <string>

#include "analysis_run.h"

namespace kestra::test {

inline AnalysisResults RunText(const std::string& text) {
  RunWorkspace ws;
  AnalysisResults out;
  RunRequest request;
  request.input_text = text;
  request.version = "test        ";
  RunAnalysis(request, ws, out);
  return out;
}

}  // namespace kestra::test
