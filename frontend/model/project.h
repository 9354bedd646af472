// The open project as the main window keeps it: the model on the window's
// tables, every stage of a staged project in memory, and the modified flag
// that, with the tables' changed flags, decides whether to ask before the
// project is replaced. Only Save and Save As write files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "input_file_kind.h"
#include "program_data.h"

namespace kestra {

class InputTables;

class TProject {
 public:
  // Starts with a new project.
  explicit TProject(InputTables& tables);
  TProject(const TProject&) = delete;
  TProject& operator=(const TProject&) = delete;

  TProgramData& Data() { return *data_; }
  const TProgramData& Data() const { return *data_; }
  InputTables& Tables() { return tables_; }

  // The modified flag or any table's changed flag.
  bool Modified() const;
  void SetModified(bool modified) { modified_ = modified; }

  // File New.
  void New();
  // File Open: reads the file, and for a staged one splits it into its
  // stages in memory (converting those of older formats); writes nothing.
  // A file that cannot be read throws EInOutError and keeps the project.
  // Returns the reader's message, empty when the whole file was read.
  std::string Open(const std::string& path, InputFileKind kind);
  // File Open in the desktop program: a file that does not read whole (not
  // an input data file at all, or one cut short) is not opened and the
  // project stays as it was; `opened` tells which. Returns the reader's
  // message as Open does.
  std::string OpenWhole(const std::string& path, InputFileKind kind, bool& opened);
  // The same from the text of a file; FileName becomes `file_name`.
  std::string OpenText(const std::string& text, const std::string& file_name,
                       InputFileKind kind);
  // Never saved, or of an older format: File Save must ask for a name.
  bool NeedsName() const;
  // File Save to FileName; a staged project also writes the stage files
  // whose text changed. Empties the tables of switched-off options first.
  // Throws EInOutError; the old file stays.
  void Save();
  // File Save As: the new file and, for a staged project, its stage files;
  // the old ones stay. On failure FileName is left as it was.
  void SaveAs(const std::string& path);

  // The input data file as Save writes it, from memory: a staged project's
  // stages one after another, the shown one as the tables hold it. Throws
  // EInOutError when a stage the file did not hold was never shown.
  std::string InputText() const;
  // Stage `stage` (1-based) as its stage file holds it; empty for a stage
  // the file did not hold, or for a project without stages.
  std::string StageText(int stage) const;

  // Stage commands, in memory.
  void SwitchToStage(int stage);
  // "Update Current Stage": the shown stage is kept as the tables hold it.
  void UpdateCurrentStage();
  // Reads stage k - 1 and keeps it as stage k.
  std::string CopyPreviousStage();
  std::string SetStageCount(int count);

 private:
  void Saved();
  // The shown stage's text: the writer's text of the tables when it differs
  // from what the kept text gives, so a stage looked at and left keeps its
  // text byte for byte (numbers as the user wrote them).
  std::string ShownStageText() const;
  void KeepShownStage();
  // Every stage, the shown one as the tables hold it; throws when one is
  // missing.
  std::vector<std::string> AllStages() const;
  void Write(const std::string& path);

  InputTables& tables_;
  std::unique_ptr<TProgramData> data_;
  // Stage k's text at k - 1 while StageCount > 1; empty otherwise.
  std::vector<std::string> stages_;
  // Stage files of FileName may be on disk: a save of one stage deletes
  // them.
  bool stage_files_ = false;
  bool modified_ = false;
};

}  // namespace kestra
