#include "input_file_convert.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "input_file_reader.h"
#include "input_file_writer.h"
#include "input_tables.h"
#include "program_data.h"
#include "safe_file.h"
#include "stage_files.h"
#include "word_reader.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;

// The stage files of a staged file are made in a folder of their own.
class TWorkFolder {
 public:
  TWorkFolder() {
    std::string name = (fs::temp_directory_path() / "kestra-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
      throw EInOutError("Cannot create a temporary folder.");
    }
    path_ = name;
  }
  ~TWorkFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TWorkFolder(const TWorkFolder&) = delete;
  TWorkFolder& operator=(const TWorkFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

void ConvertInputFile(const std::string& old_path, InputFileKind kind,
                      const std::string& new_path) {
  InputTables tables;
  TReadResult read = ReadInputFile(old_path, kind, tables);
  if (!read.message.empty()) throw EInOutError(read.message);
  TProgramData& d = *read.data;
  if (d.StageCount < 2) {
    d.FileName = new_path;
    WriteInputFile(d);
    return;
  }
  TWorkFolder folder;
  const std::string work = (folder.path() / "work.ks5d").string();
  WriteFileReplacing(work, ReadFileText(old_path));
  d.FileName = work;
  const int stages = d.StageCount;
  const int found = SplitStagedFile(work, stages);
  // Every stage must read completely, whatever its format: a stage cut
  // short would otherwise go into the new file as it is.
  for (int k = 1; k <= found; ++k) {
    const std::string message = ReadSplitStage(d, kind, k);
    if (!message.empty()) {
      throw EInOutError("Stage " + std::to_string(k) + ": " + message);
    }
  }
  if (found < stages) {
    throw EInOutError("The file holds " + std::to_string(found) + " of its " +
                      std::to_string(stages) + " stages.");
  }
  AssembleStagedFile(work, stages, new_path);
}

}  // namespace kestra
