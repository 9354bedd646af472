// Writes the project as an input data file or as the stage file of its
// current stage. Writing reads the project and changes nothing: the tables
// of switched-off options are left out, the last wall-stiffness row is
// written constant and the four control values follow the switches.
#pragma once

#include <string>

namespace kestra {

class TProgramData;

// The whole file as text, CR LF line ends.
std::string InputFileText(const TProgramData& data);
// The current stage as one problem: title " Stage No : k" from stage 2 on,
// no long-term block, terminator k.
std::string StageFileText(const TProgramData& data);

// What a save does to the project, so that it shows what was written: the
// tables of switched-off options are emptied (their data are gone), the
// last wall-stiffness row becomes constant and the control values are
// recomputed from the switches. The text written is the same before and
// after.
void ApplySwitchesToTables(TProgramData& data);

// To FileName, replacing the old file only after a complete write; throws
// EInOutError, and then the old file is as it was.
void WriteInputFile(const TProgramData& data);

}  // namespace kestra
