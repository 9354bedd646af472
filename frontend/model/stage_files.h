// The stages of a staged project: one complete problem per stage, held as
// the text of its stage file. The input data file is the stages' texts one
// after another; Save also writes each beside it (Wall.ks5d keeps stage 2
// in Wall.st2). Everything here works on texts in memory except the two
// functions that write and delete stage files.
#pragma once

#include <string>
#include <vector>

#include "input_file_kind.h"

namespace kestra {

class TProgramData;

inline constexpr int kMaxStages = 5;

// `file_name` with its extension replaced by ".st" and the stage number.
std::string StageFileName(const std::string& file_name, int stage);

// Cuts the text of a staged input data file into its stages: a line
// holding " Stage No :" starts the next stage. Gives as many as the text
// delimits, at most `stage_count` (and kMaxStages), with CR LF line ends.
std::vector<std::string> SplitStagedText(const std::string& text,
                                         int stage_count);

// The input data file of a staged project: the stages one after another.
std::string JoinStages(const std::vector<std::string>& stages);

// Writes stage file k of `file_name` for each stage k, leaving a file that
// already holds the stage's text as it is, and deletes the stage files
// numbered above the stages. Throws EInOutError naming the file.
void WriteStageFiles(const std::string& file_name,
                     const std::vector<std::string>& stages);

// Deletes the stage files of `file_name` numbered above `keep`.
void DeleteStageFilesAbove(const std::string& file_name, int keep);

// Reads `text`, stage `stage` split from a file of `format`, into the
// project; one of an older format is replaced by the writer's text of what
// was read. An empty text (a stage the file did not hold) reads nothing.
// Returns the reader's message.
std::string ReadSplitStage(TProgramData& data, InputFileKind format,
                           int stage, std::string& text);

// Rewrites the stages split from a file of an older `format` in the current
// one, then shows stage 1; nothing to do for the current format. Returns
// the first reader message, if any.
std::string ConvertStages(TProgramData& data, InputFileKind format,
                          std::vector<std::string>& stages);

// The staged-construction dialog's OK with `count` stages (1 to 5), on the
// stages in memory: each is read and written again with the new count, a
// new stage starts as a copy of the one before it, surplus ones go; with 1
// stage none is kept and the project stays as shown. Returns the first
// reader message, if any.
std::string ApplyStageCount(TProgramData& data, int count,
                            std::vector<std::string>& stages);

}  // namespace kestra
