/*
 * Turns an engine report into the message shown after a run. ResultsFromReport parses the report
 * into an error line and a warning list for each problem. The text is built in a fixed order: the
 * error, then one line for each stability cause naming the results that report it, then the other
 * warnings grouped by problem, and last the completion sentence. The kind starts as information,
 * becomes error when the report has one, and otherwise becomes warning once any instability or
 * other warning appears.
 */
#include "run_outcome.h"

#include "kestra/summary.h"

namespace kestra {
namespace {

struct Cause {
  const char* line;          // the report's warning
  const char* text;          // what the user is told
  std::vector<int> results;  // 1-based problems that show it
};

// A warning line of the report without its frame of asterisks.
std::string Unframed(std::string_view w) {
  // Trims asterisks and spaces from both ends only: "** WALL UNSTABLE **" gives "WALL UNSTABLE",
  // and a line of nothing but asterisks gives an empty string.
  const size_t first = w.find_first_not_of("* ");
  if (first == std::string_view::npos) return {};
  return std::string(w.substr(first, w.find_last_not_of("* ") + 1 - first));
}

// With count 3 and no name at index 1 this gives "Results 2". With a single problem it gives an
// empty name, so that problem's warning line has no prefix.
std::string Name(const std::vector<std::string>& names, size_t i, size_t count) {
  if (i < names.size() && !names[i].empty()) return names[i];
  return count > 1 ? "Results " + std::to_string(i + 1) : std::string();
}

}  // namespace

RunOutcome RunCompleted(std::string_view report,
                        const std::vector<std::string>& names) {
  const AnalysisResults summary = ResultsFromReport(report);
  const size_t count = summary.problems.size();
  RunOutcome outcome;
  std::string& message = outcome.message;

  if (!summary.error.empty()) {
    outcome.kind = MessageKind::kError;
    // The run stops at an error: it belongs to the problem after the last
    // one with results.
    const size_t at = count;
    // With two problems parsed, the error is put on names[2]; a missing or empty name leaves out
    // the " in" part.
    const std::string where =
        at < names.size() && !names[at].empty() ? " in " + names[at] : "";
    message += "The analysis stopped" + where + ":\n";
    message += summary.error + "\n";
    message += "\n";
  }

  Cause causes[] = {
      {"WALL UNSTABLE: AXIAL LOAD ABOVE BUCKLING LOAD",
       "the axial load lies above its buckling load",
       {}},
      {"WALL UNSTABLE: STIFFNESS OF WALL AND SPRINGS NOT POSITIVE",
       "its stiffness and springs are not positive",
       {}},
  };
  std::string warnings;
  for (size_t i = 0; i < count; ++i) {
    const ProblemResults& p = summary.problems[i];
    // A loss of stability is told on its own, the other warnings in a list.
    std::string listed;
    for (const std::string& framed : p.warnings) {
      const std::string w = Unframed(framed);
      bool cause = false;
      // There is no break: each line is checked against every cause, and matching any of them
      // keeps it out of the listed warnings.
      for (Cause& c : causes) {
        if (w != c.line) continue;
        c.results.push_back(static_cast<int>(i + 1));
        cause = true;
      }
      if (!cause) listed += (listed.empty() ? "" : "; ") + w;
    }
    // A problem whose only warnings are stability causes adds no line to the list.
    if (listed.empty()) continue;
    const std::string name = Name(names, i, count);
    warnings += (name.empty() ? "" : name + ": ") + listed + "\n";
  }
  bool unstable = false;
  for (const Cause& c : causes) {
    if (c.results.empty()) continue;
    unstable = true;
    message += "The wall is unstable";
    // Result numbers are listed only when there are several problems, for example "in results 1, 3
    // of 3".
    if (count > 1) {
      message += " in results ";
      for (size_t i = 0; i < c.results.size(); ++i)
        message += (i ? ", " : "") + std::to_string(c.results[i]);
      message += " of " + std::to_string(count);
    }
    message += std::string(": ") + c.text + ".\n";
  }
  if (unstable) message += "Its results are no state the wall can hold.\n\n";
  if (!warnings.empty()) message += "Warnings of the analysis:\n" + warnings + "\n";
  // An error kind set above is never lowered to warning.
  if ((unstable || !warnings.empty()) && outcome.kind == MessageKind::kInformation)
    outcome.kind = MessageKind::kWarning;
  message +=
      "Computations are completed. Please, check output file for results "
      "or error messages.";
  return outcome;
}

}  // namespace kestra
