// The checks made before an analysis is run: the first failing one gives
// the message to show, and the run stops.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestra {

class TProgramData;

std::optional<std::string> ValidateInputMessage(const TProgramData& data);

// Data that runs but may not mean what the user meant: each warning is
// shown before the run, which goes on.
std::vector<std::string> RunWarnings(const TProgramData& data);

}  // namespace kestra
