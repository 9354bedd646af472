// What the program tells the user when the engine has run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "message_kind.h"

namespace kestra {

struct RunOutcome {
  MessageKind kind = MessageKind::kInformation;
  std::string message;
};

// The message after a run, read from its report: the usual text, and before
// it the report's error line, a wall without a stable state (whose results
// are then no state the wall can hold) and the warnings of each problem.
// `names` names the problems in order ("Stage 2", "Long-Term"); without a
// name a problem is "Results k" when there are several.
RunOutcome RunCompleted(std::string_view report,
                        const std::vector<std::string>& names = {});

// The message alone.
inline std::string RunCompletedMessage(std::string_view report) {
  return RunCompleted(report).message;
}

}  // namespace kestra
