#include <filesystem>
#include <string>

#include "analysis_run.h"
#include "kestra/analysis.h"

namespace kestra {

struct Analyser::Impl {
  RunWorkspace workspace;
  AnalysisResults results;
  std::string version, report_path, plot_path;
};

namespace {

std::string WithExtension(const std::string& path, const char* extension) {
  return std::filesystem::path(path).replace_extension(extension).string();
}

}  // namespace

Analyser::Analyser() : impl_(std::make_unique<Impl>()) {}
Analyser::~Analyser() = default;

const AnalysisResults& Analyser::Analyse(std::string_view input_text,
                                         const AnalysisOptions& options) {
  Impl& m = *impl_;
  m.version.assign(options.version, 0, 12);
  m.version.resize(12, ' ');
  m.report_path = options.report_path.empty()
                      ? WithExtension(options.input_path, ".ks5o")
                      : options.report_path;
  m.plot_path = options.plot_path.empty()
                    ? WithExtension(options.input_path, ".ks5p")
                    : options.plot_path;
  RunRequest request;
  request.input_text = input_text;
  request.version = m.version;
  request.files = {options.input_path, m.report_path, m.plot_path};
  request.time = options.time.month == 0 ? Now() : options.time;
  RunAnalysis(request, m.workspace, m.results);
  return m.results;
}

AnalysisResults Analyse(std::string_view input_text,
                        const AnalysisOptions& options) {
  Analyser analyser;
  return analyser.Analyse(input_text, options);
}

}  // namespace kestra
