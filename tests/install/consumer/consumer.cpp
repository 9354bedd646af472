// The installed C++ interface: one analysis with its report.
#include <kestra/analysis.h>

#include <cstdio>

// Analyses an inline wall with the installed C++ library and exits 1 unless the results are ok and
// the report contains END OF ANALYSIS; otherwise it prints the first problem's station count.
int main() {
  const char* wall =
      "Column\n2 2 1 0 0 0 0 0 0 0\n100 0.1 1000 1E-9 0 1\n1 0 0 0\n1 100 0 0\n"
      "0 100 1 50000\n2\n1 0 100 0 0 1000\n1 50 50 10 0 0\n0\n0\n";
  kestra::Analyser analyser;
  const kestra::AnalysisResults& r = analyser.Analyse(wall);
  if (!r.ok() || r.report.find("END OF ANALYSIS") == std::string::npos) return 1;
  std::printf("%zu stations\n", r.problems.front().stations.size());
  return 0;
}
