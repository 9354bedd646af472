/*
 * Rewrites an input file in the current format without writing anything but the new file. The old
 * text is read into fresh tables. A single-stage project is written from the data. Otherwise the
 * text is split into stages, every stage must read without a message, and the joined stages are
 * written. Every check comes before WriteFileReplacing, so any failure throws with new_path
 * untouched.
 */
#include "input_file_convert.h"

#include <vector>

#include "input_file_reader.h"
#include "input_file_writer.h"
#include "input_tables.h"
#include "program_data.h"
#include "safe_file.h"
#include "stage_files.h"
#include "word_reader.h"

namespace kestra {

void ConvertInputFile(const std::string& old_path, InputFileKind kind,
                      const std::string& new_path) {
  const std::string text = ReadFileText(old_path);
  InputTables tables;
  TReadResult read = ReadInputText(text, kind, tables);
  if (!read.message.empty()) throw EInOutError(read.message);
  TProgramData& d = *read.data;
  // Fewer than two stages means the whole project is the data just read.
  if (d.StageCount < 2) {
    WriteFileReplacing(new_path, InputFileText(d));
    return;
  }
  const int stages = d.StageCount;
  std::vector<std::string> split = SplitStagedText(text, stages);
  // The split can hold fewer pieces than StageCount. That is checked after the loop, so a broken
  // stage's own message is reported first.
  const int found = static_cast<int>(split.size());
  // Every stage must read completely, whatever its format: a stage cut
  // short would otherwise go into the new file as it is.
  for (int k = 1; k <= found; ++k) {
    const std::string message = ReadSplitStage(d, kind, k, split[k - 1]);
    if (!message.empty()) {
      throw EInOutError("Stage " + std::to_string(k) + ": " + message);
    }
  }
  if (found < stages) {
    throw EInOutError("The file holds " + std::to_string(found) + " of its " +
                      std::to_string(stages) + " stages.");
  }
  // The split stage texts are joined and written only after all have read and the count matched.
  WriteFileReplacing(new_path, JoinStages(split));
}

}  // namespace kestra
