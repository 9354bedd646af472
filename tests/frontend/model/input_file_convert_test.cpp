/*
 * Tests ConvertInputFile, which reads an input file of a given kind and writes a current file at
 * the output path, throwing EInOutError when it cannot. Each conversion runs in its own temporary
 * folder. The checks look at the second line of the result, read it back as a current file, and
 * make sure no stage files and, on failure, no output file are left.
 */
#include "input_file_convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "../../engine/test_support.h"
#include "input_file_reader.h"
#include "input_file_writer.h"
#include "input_tables.h"
#include "program_data.h"
#include "safe_file.h"
#include "sample_projects.h"
#include "word_reader.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;

TEST(ConvertInputFile, EveryKindBecomesACurrentFile) {
  struct Row {
    const char* file;
    InputFileKind kind;
    const char* control;  // the control record of the converted file
  };
  // clang-format off
  const Row rows[] = {
      {"previous.ks4d", InputFileKind::kPrevious, "1 0\t1\t0\t2\t2 0 1 0 0"},
      {"older.ksd",     InputFileKind::kOlder,    "1 0\t1\t0\t2\t2 1 1 0 0"},
      {"oldest.ksd",    InputFileKind::kOldest,   "1 0\t1\t0\t2\t2 0 1 0 0"},
      {"oldest.ksd",    InputFileKind::kAllFiles, "1 0\t1\t0\t2\t2 0 1 0 0"},
      {"staged.ks4d",   InputFileKind::kPrevious, "1 0\t1\t0\t2\t2 0 2 0 0"},
  };
  // clang-format on
  for (const Row& r : rows) {
    kestra::test::TempFolder folder;
    const fs::path out = folder.path() / "New.ks5d";
    ConvertInputFile(test::DataFile(r.file).string(), r.kind, out.string());
    const std::string text = test::ReadText(out);
    // a is where the second line starts, so for "T\r\n1 0\r\n" it is 3 and the substring is "1 0".
    const size_t a = text.find("\r\n") + 2;
    EXPECT_EQ(text.substr(a, text.find("\r\n", a) - a), r.control) << r.file;

    // The converted file reads as a current one and writes back unchanged;
    // no stage files are left beside either file.
    InputTables tables;
    // Read back as a current file, the result must give no message.
    TReadResult read = ReadInputFile(out.string(), InputFileKind::kCurrent, tables);
    EXPECT_EQ(read.message, "") << r.file;
    // Only single-stage results are compared whole with what the writer gives for the read data.
    if (read.data->StageCount == 1) {
      EXPECT_EQ(InputFileText(*read.data), text) << r.file;
    }
    // Neither the converted file nor the staged data file may leave a .st1 stage file beside it.
    EXPECT_FALSE(fs::exists(folder.path() / "New.st1")) << r.file;
  }
  EXPECT_FALSE(fs::exists(test::DataFile("staged.st1")));
}

TEST(ConvertInputFile, UnreadableFileWritesNothing) {
  kestra::test::TempFolder folder;
  const fs::path bad = folder.path() / "bad.ks4d";
  // The old file stops after two items of its control record, so reading fails.
  test::WriteText(bad, "Title\r\n1 0\t1\r\n");
  const fs::path out = folder.path() / "New.ks5d";
  EXPECT_THROW(ConvertInputFile(bad.string(), InputFileKind::kPrevious, out.string()),
               EInOutError);
  // A missing input file throws as well, even for the current kind.
  EXPECT_THROW(ConvertInputFile((folder.path() / "none").string(),
                                InputFileKind::kCurrent, out.string()),
               EInOutError);
  // Neither failure may create the output file.
  EXPECT_FALSE(fs::exists(out));
}

// A staged file converts only when every stage it announces reads
// completely; otherwise nothing is written and the message says why.
TEST(ConvertInputFile, IncompleteStagedFilesWriteNothing) {
  // Keeps the first count lines of a file, each ended with CRLF again; a shorter file gives all
  // its lines.
  const auto first_lines = [](const fs::path& file, size_t count) {
    std::string text;
    const std::vector<std::string> lines = ReadTextLines(file.string());
    for (size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i] + "\r\n";
    return text;
  };
  const fs::path example = fs::path(KESTRA_EXAMPLES) / "three-stage-excavation.ks5d";
  std::string seven_stages = first_lines(example, 100);
  // The control record's stage count goes from 3 to 7; the replaced text is nine characters long.
  seven_stages.replace(seven_stages.find("2 0 3 0 0"), 9, "2 0 7 0 0");
  struct Row {
    const char* name;
    std::string text;
    InputFileKind kind;
    const char* message;  // a part of it
  };
  // Cuts of the three-stage example at 20, 29 and 35 lines end inside or between stages; the
  // message names the stage or the count of stages read.
  const Row rows[] = {
      {"cut in stage 3.ks5d", first_lines(example, 35), InputFileKind::kCurrent,
       "Stage 3: This file either invalid or incomplete."},
      {"cut in stage 2.ks5d", first_lines(example, 20), InputFileKind::kCurrent,
       "Stage 2: This file either invalid or incomplete."},
      {"stage 3 missing.ks5d", first_lines(example, 29), InputFileKind::kCurrent,
       "holds 2 of its 3 stages"},
      {"stage 2 missing.ks4d", first_lines(test::DataFile("staged.ks4d"), 14),
       InputFileKind::kPrevious, "holds 1 of its 2 stages"},
      {"seven stages.ks5d", seven_stages, InputFileKind::kCurrent,
       "Error on Line 2 Item 8\rA wall has at most 5 construction stages; this file gives 7."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    kestra::test::TempFolder folder;
    const fs::path old_file = folder.path() / r.name;
    test::WriteText(old_file, r.text);
    const fs::path out = folder.path() / "New.ks5d";
    try {
      ConvertInputFile(old_file.string(), r.kind, out.string());
      // Reaching this line means nothing was thrown, which fails the case.
      ADD_FAILURE() << "converted";
    } catch (const EInOutError& e) {
      EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(out));
    // The folder must hold only the old file: no output and no stage files.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()),
                            fs::directory_iterator()), 1)
        << "no stage files beside the old file";
  }
}

// A folder, or a file that cannot be read, is one message, never an abort.
TEST(ConvertInputFile, FolderIsAMessage) {
  kestra::test::TempFolder folder;
  const fs::path out = folder.path() / "New.ks5d";
  try {
    ConvertInputFile(folder.path().string(), InputFileKind::kCurrent, out.string());
    ADD_FAILURE() << "converted a folder";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("is a folder"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace kestra
