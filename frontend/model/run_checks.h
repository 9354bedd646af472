// The checks made before an analysis is run: the first failing one gives
// the message to show, and the run stops.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestra {

class TProgramData;

std::optional<std::string> ValidateInputMessage(const TProgramData& data);

// Data that runs but may not do what the user meant, each message naming
// the table and rows or the fields concerned; they do not stop the run.
std::vector<std::string> RunCheckWarnings(const TProgramData& data);

}  // namespace kestra
