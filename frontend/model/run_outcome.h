// What the program tells the user when the engine has run.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// The message after a run, from its report: the usual one, and before it a
// warning when a wall of the run has no stable state, whose results are then
// no state the wall can hold.
std::string RunCompletedMessage(std::string_view report);

}  // namespace kestra
