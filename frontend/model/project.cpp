/*
 * Keeps the open project: a TProgramData on the window's tables and, for a staged file, each
 * stage's text in memory. Opening reads the whole file into the tables and splits a staged one
 * into stages_. Switching, copying or resizing stages first stores the shown stage's text there.
 * Writing gathers every stage, writes the main file and then the stage files. Saved clears both
 * the project's flag and the tables' changed flags once the file on disk matches memory.
 */
#include "project.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>

#include "input_file_reader.h"
#include "input_file_writer.h"
#include "input_tables.h"
#include "safe_file.h"
#include "stage_files.h"
#include "word_reader.h"

namespace kestra {
namespace {

// A stage's text as the writer would give it back, read on tables of its
// own so that the shown state is not touched; empty when the text does not
// read whole.
std::string WriterTextOfStage(const std::string& text, int stage) {
  if (text.empty()) return {};
  try {
    InputTables scratch;
    TReadResult read = ReadInputText(text, InputFileKind::kCurrent, scratch);
    if (!read.data || !read.message.empty()) return {};
    read.data->CurrentStage = stage;
    return StageFileText(*read.data);
  } catch (...) {
    return {};
  }
}

}  // namespace

TProject::TProject(InputTables& tables) : tables_(tables) { New(); }

bool TProject::Modified() const { return modified_ || tables_.Modified(); }

void TProject::New() {
  // The old model goes before the new one is made; the new one's constructor puts the shared
  // tables back to their defaults.
  data_.reset();
  data_ = std::make_unique<TProgramData>(tables_);
  stages_.clear();
  stage_files_ = false;
  Saved();
}

std::string TProject::Open(const std::string& path, InputFileKind kind) {
  // A folder or a file that cannot be read leaves the open project as it is.
  return OpenText(ReadFileText(path), path, kind);
}

std::string TProject::OpenWhole(const std::string& path, InputFileKind kind,
                                bool& opened) {
  opened = false;
  const std::string text = ReadFileText(path);
  {
    // Read on tables of its own first: the shown ones keep the project.
    InputTables scratch;
    // Only a read that yields data and no message counts as whole; otherwise the reader's message
    // is returned with `opened` false. The same text is then read a second time, onto the shown
    // tables.
    TReadResult trial = ReadInputText(text, kind, scratch);
    if (!trial.data || !trial.message.empty()) return trial.message;
  }
  opened = true;
  return OpenText(text, path, kind);
}

std::string TProject::OpenText(const std::string& text,
                               const std::string& file_name,
                               InputFileKind kind) {
  data_.reset();
  stages_.clear();
  TReadResult read;
  try {
    read = ReadInputText(text, kind, tables_);
  } catch (const std::bad_alloc&) {
    // The tables may already hold part of the file. A fresh model resets them before the exception
    // leaves, so data_ is never null.
    data_ = std::make_unique<TProgramData>(tables_);  // never without a project
    throw TooLargeToHold(file_name);
  } catch (...) {
    data_ = std::make_unique<TProgramData>(tables_);
    throw;
  }
  data_ = std::move(read.data);
  data_->FileName = file_name;
  std::string message = std::move(read.message);
  stage_files_ = data_->StageCount > 1;
  if (data_->StageCount > 1) {
    data_->CurrentStage = 1;
    stages_ = SplitStagedText(text, data_->StageCount);
    // Resizing to StageCount leaves any stage the text did not hold as an empty string, which
    // SwitchToStage and AllStages treat as missing.
    stages_.resize(static_cast<size_t>(data_->StageCount));
    std::string converted = ConvertStages(*data_, kind, stages_);
    // The conversion's message is used only when the reader had none.
    if (message.empty()) message = std::move(converted);
  }
  // The stages in memory are in the current format now.
  data_->FormatHasExtras = true;
  data_->FormatHasTiebacks = true;
  Saved();
  return message;
}

bool TProject::NeedsName() const {
  std::string ext =
      std::filesystem::path(data_->FileName).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
    return static_cast<char>(std::tolower(c));
  });
  // The extension is compared lower-cased, so "Wall.KS5D" needs no name while "Wall.ks5" does.
  return data_->FileName == kNewFileName || ext != ".ks5d";
}

std::string TProject::ShownStageText() const {
  const TProgramData& d = *data_;
  std::string text = StageFileText(d);
  const std::string& kept = stages_[static_cast<size_t>(d.CurrentStage - 1)];
  // Callers ensure stages_ is non-empty and that CurrentStage lies within it before this indexing.
  // The kept text wins when reading it back gives the same writer text, so numbers keep the
  // spelling the user wrote.
  if (!kept.empty() && text == WriterTextOfStage(kept, d.CurrentStage)) {
    return kept;
  }
  return text;
}

void TProject::KeepShownStage() {
  if (data_->StageCount < 2 || stages_.empty()) return;
  std::string text = ShownStageText();
  stages_[static_cast<size_t>(data_->CurrentStage - 1)] = std::move(text);
}

std::vector<std::string> TProject::AllStages() const {
  std::vector<std::string> stages = stages_;
  stages[static_cast<size_t>(data_->CurrentStage - 1)] = ShownStageText();
  for (size_t k = 0; k < stages.size(); ++k) {
    if (stages[k].empty()) {
      // This is a stage the file lacked and that was never shown, for example "Stage 3 of 4 is
      // missing from the file."
      throw EInOutError("Stage " + std::to_string(k + 1) + " of " +
                        std::to_string(stages.size()) +
                        " is missing from the file.");
    }
  }
  return stages;
}

std::string TProject::InputText() const {
  if (data_->StageCount < 2 || stages_.empty()) return InputFileText(*data_);
  return JoinStages(AllStages());
}

std::string TProject::StageText(int stage) const {
  if (stage < 1 || stage > static_cast<int>(stages_.size())) return {};
  if (stage == data_->CurrentStage) return ShownStageText();
  return stages_[static_cast<size_t>(stage - 1)];
}

void TProject::Write(const std::string& path) {
  TProgramData& d = *data_;
  // Switched-off options empty their tables before any text is made from them.
  ApplySwitchesToTables(d);
  if (d.StageCount < 2 || stages_.empty()) {
    WriteFileReplacing(path, InputFileText(d));
    // The stages this file had are gone with it.
    if (stage_files_) DeleteStageFilesAbove(path, 0);
    return;
  }
  // AllStages throws before anything is written if a stage is missing. After a successful write,
  // stages_ matches what is on disk.
  const std::vector<std::string> stages = AllStages();
  WriteFileReplacing(path, JoinStages(stages));
  WriteStageFiles(path, stages);
  stages_ = stages;
}

void TProject::Save() {
  Write(data_->FileName);
  // This line is reached only when Write returns, so a failed save keeps the modified flags and
  // stage_files_ as they were.
  stage_files_ = data_->StageCount > 1;
  Saved();
}

void TProject::SaveAs(const std::string& path) {
  TProgramData& d = *data_;
  Write(path);
  // PreviousFileName changes only for a different path. FileName is set only after Write succeeds,
  // so a throw leaves it unchanged.
  if (d.FileName != path) d.PreviousFileName = d.FileName;
  d.FileName = path;
  stage_files_ = d.StageCount > 1;
  Saved();
}

void TProject::SwitchToStage(int stage) {
  TProgramData& d = *data_;
  if (stage == d.CurrentStage || stage < 1 ||
      stage > static_cast<int>(stages_.size()))
    return;
  // The flag is restored after the switch, so viewing another stage does not set it by itself; the
  // tables' changed flags are not restored.
  const bool modified = modified_;
  KeepShownStage();
  d.CurrentStage = stage;
  const std::string& text = stages_[static_cast<size_t>(stage - 1)];
  // A stage the file did not hold starts as the stage shown before.
  if (!text.empty()) ReadStageText(d, text);
  // Reading the stage may change StageCount, so it is set back to the number of stages in memory.
  d.StageCount = static_cast<int>(stages_.size());
  modified_ = modified;
}

void TProject::UpdateCurrentStage() {
  ApplySwitchesToTables(*data_);
  KeepShownStage();
}

std::string TProject::CopyPreviousStage() {
  TProgramData& d = *data_;
  if (d.CurrentStage < 2 || stages_.empty()) return {};
  const int stage = d.CurrentStage;
  // The stage number is lowered while stage k - 1 is read, then restored: on stage 3 this reads
  // stages_[1] and stores the result as stages_[2]. An empty previous stage leaves the tables as
  // they were, and they are still stored.
  d.CurrentStage = stage - 1;
  const std::string& previous = stages_[static_cast<size_t>(stage - 2)];
  std::string message = previous.empty() ? std::string() : ReadStageText(d, previous);
  d.CurrentStage = stage;
  d.StageCount = static_cast<int>(stages_.size());
  ApplySwitchesToTables(d);
  stages_[static_cast<size_t>(stage - 1)] = StageFileText(d);
  return message;
}

std::string TProject::SetStageCount(int count) {
  TProgramData& d = *data_;
  const int old = d.StageCount;
  // The edits of the stage shown go with it into the new count.
  KeepShownStage();
  std::string message = ApplyStageCount(d, count, stages_);
  // Only a real change of count marks the project modified; a count above one means stage files
  // may now exist.
  if (d.StageCount != old) {
    modified_ = true;
    if (d.StageCount > 1) stage_files_ = true;
  }
  return message;
}

void TProject::Saved() {
  modified_ = false;
  tables_.ResetChanged();
}

}  // namespace kestra
