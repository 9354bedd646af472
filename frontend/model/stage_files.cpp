/*
 * Keeps a staged project as one text for each stage and moves those texts to and from per-stage
 * files. SplitStagedText cuts a combined text at lines holding " Stage No :". WriteStageFiles
 * writes only the stage files that changed and removes the ones above the stage count.
 * ConvertStages and ApplyStageCount read each stage text into the shared TProgramData and write it
 * back out through StageFileText, keeping the first non-empty message and setting CurrentStage
 * back afterwards, since every read changes the data the user sees.
 */
#include "stage_files.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "input_file_reader.h"
#include "input_file_writer.h"
#include "program_data.h"
#include "safe_file.h"
#include "word_reader.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;

// Keeps only the first non-empty message; later ones are dropped.
void Remember(std::string& first, std::string message) {
  if (first.empty()) first = std::move(message);
}

// A stage the file did not hold reads nothing: the project stays as shown.
std::string ReadIfHeld(TProgramData& data, const std::string& text) {
  return text.empty() ? std::string() : ReadStageText(data, text);
}

// The text of a file that exists and reads; nothing otherwise.
std::optional<std::string> ExistingText(const std::string& path) {
  std::error_code ec;
  // A missing file, a folder, and a file that fails to read all give nullopt, so the caller writes
  // the stage again.
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  try {
    return ReadFileText(path);
  } catch (const EInOutError&) {
    return std::nullopt;
  }
}

}  // namespace

std::string StageFileName(const std::string& file_name, int stage) {
  // For "wall.in" and stage 2 this gives "wall.st2".
  return fs::path(file_name)
      .replace_extension(".st" + std::to_string(stage))
      .string();
}

std::vector<std::string> SplitStagedText(const std::string& text,
                                         int stage_count) {
  const std::vector<std::string> lines = SplitTextLines(text);
  std::vector<size_t> starts{0};
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].find(" Stage No :") != std::string::npos) starts.push_back(i);
  }
  starts.push_back(lines.size());
  const int count = std::min({static_cast<int>(starts.size()) - 1,
                              stage_count, kMaxStages});
  std::vector<std::string> stages;
  for (int k = 1; k <= count; ++k) {
    const auto first = lines.begin() + static_cast<std::ptrdiff_t>(starts[k - 1]);
    const auto last = lines.begin() + static_cast<std::ptrdiff_t>(starts[k]);
    stages.push_back(JoinLines(std::vector<std::string>(first, last)));
  }
  return stages;
}

std::string JoinStages(const std::vector<std::string>& stages) {
  std::string text;
  // Each stage is split and joined again, so LF line ends come out as CR LF.
  for (const std::string& stage : stages) text += JoinLines(SplitTextLines(stage));
  return text;
}

void WriteStageFiles(const std::string& file_name,
                     const std::vector<std::string>& stages) {
  const int count = std::min(static_cast<int>(stages.size()), kMaxStages);
  for (int k = 1; k <= count; ++k) {
    const std::string path = StageFileName(file_name, k);
    // A stage file that holds the stage already keeps its date.
    if (ExistingText(path) != stages[k - 1]) {
      WriteFileReplacing(path, stages[k - 1]);
    }
  }
  DeleteStageFilesAbove(file_name, count);
}

void DeleteStageFilesAbove(const std::string& file_name, int keep) {
  // A keep of 0 or less removes every stage file from 1 up.
  for (int k = std::max(keep, 0) + 1; k <= kMaxStages; ++k) {
    std::error_code ec;
    fs::remove(StageFileName(file_name, k), ec);
  }
}

std::string ReadSplitStage(TProgramData& data, InputFileKind format,
                           int stage, std::string& text) {
  data.CurrentStage = stage;
  // A stage in the current format is read as it is and its text is left unchanged.
  if (format == InputFileKind::kCurrent) return ReadIfHeld(data, text);
  data.FormatHasExtras = format == InputFileKind::kPrevious;
  data.FormatHasTiebacks = false;
  std::string message = ReadIfHeld(data, text);
  // After the read, the text is replaced with the stage written again in the current format.
  text = StageFileText(data);
  return message;
}

std::string ConvertStages(TProgramData& data, InputFileKind format,
                          std::vector<std::string>& stages) {
  if (format == InputFileKind::kCurrent) return {};
  std::string first;
  const int count = std::min(data.StageCount, static_cast<int>(stages.size()));
  for (int k = 1; k <= count; ++k) {
    Remember(first, ReadSplitStage(data, format, k, stages[k - 1]));
  }
  data.FormatHasExtras = true;
  data.FormatHasTiebacks = true;
  data.CurrentStage = 1;
  // Stage 1 is read again last, so the data shows stage 1 when the conversion ends.
  if (!stages.empty()) Remember(first, ReadIfHeld(data, stages.front()));
  return first;
}

std::string ApplyStageCount(TProgramData& data, int count,
                            std::vector<std::string>& stages) {
  const int old = data.StageCount;
  data.StageCount = std::clamp(count, 1, kMaxStages);
  // The shown stage goes back to 1 when the project becomes single-stage, leaves being
  // single-stage, or loses stages.
  if (data.StageCount == 1 || old == 1 || data.StageCount < old) {
    data.CurrentStage = 1;
  }
  std::string first;
  if (data.StageCount == 1) {
    stages.clear();
    return first;
  }
  // Going from one stage to several discards the old texts. Each stage then reads nothing and is
  // filled from the data as it stands.
  if (old == 1) stages.clear();
  if (data.StageCount != old) {
    const int count_now = data.StageCount;
    const int shown = data.CurrentStage;
    // New stages are empty strings. Reading them leaves the data as the previous stage left it, so
    // each new stage starts as a copy of the stage before it.
    stages.resize(static_cast<size_t>(count_now));
    for (int k = 1; k <= count_now; ++k) {
      data.CurrentStage = k;
      Remember(first, ReadIfHeld(data, stages[k - 1]));
      data.StageCount = count_now;  // a stage carries its own count
      stages[k - 1] = StageFileText(data);
    }
    data.CurrentStage = shown;
    // The shown stage is read again last, so the data matches the stage on screen.
    Remember(first, ReadIfHeld(data, stages[shown - 1]));
    data.StageCount = count_now;
  }
  return first;
}

}  // namespace kestra
