#include "run_outcome.h"

#include <vector>

namespace kestra {
namespace {

struct Cause {
  const char* line;          // the report's warning, under a results heading
  const char* text;          // what the user is told
  std::vector<int> results;  // 1-based results blocks that show it
};

}  // namespace

std::string RunCompletedMessage(std::string_view report) {
  Cause causes[] = {
      {"***** WALL UNSTABLE: AXIAL LOAD ABOVE BUCKLING LOAD",
       "the axial load lies above its buckling load",
       {}},
      {"***** WALL UNSTABLE: STIFFNESS OF WALL AND SPRINGS NOT POSITIVE",
       "its stiffness and springs are not positive",
       {}},
  };
  int results = 0;
  while (!report.empty()) {
    const size_t end = report.find('\n');
    const std::string_view line = report.substr(0, end);
    report = end == std::string_view::npos ? std::string_view()
                                           : report.substr(end + 1);
    if (line.starts_with("     RESULTS -- ITERATION")) ++results;
    for (Cause& c : causes)
      if (results > 0 && line.find(c.line) != std::string_view::npos)
        c.results.push_back(results);
  }
  std::string message;
  for (const Cause& c : causes) {
    if (c.results.empty()) continue;
    message += "The wall is unstable";
    if (results > 1) {
      message += " in results ";
      for (size_t i = 0; i < c.results.size(); ++i)
        message += (i ? ", " : "") + std::to_string(c.results[i]);
      message += " of " + std::to_string(results);
    }
    message += std::string(": ") + c.text + ".\n";
  }
  if (!message.empty())
    message += "Its results are no state the wall can hold.\n\n";
  return message +
         "Computations are completed. Please, check output file for results "
         "or error messages.";
}

}  // namespace kestra
