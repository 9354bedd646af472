#include "stage_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "../../engine/test_support.h"
#include "analysis_run.h"
#include "input_file_reader.h"
#include "input_file_writer.h"
#include "input_tables.h"
#include "project.h"
#include "safe_file.h"
#include "sample_projects.h"
#include "word_reader.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;

// The second line of a file, the control record.
std::string ControlRecord(const std::string& text) {
  const size_t a = text.find("\r\n") + 2;
  return text.substr(a, text.find("\r\n", a) - a);
}

TEST(StageFileName, ReplacesTheExtension) {
  EXPECT_EQ(StageFileName("/a/Wall.ks5d", 2), "/a/Wall.st2");
  EXPECT_EQ(StageFileName("/a.b/Wall", 5), "/a.b/Wall.st5");
}

class StagedProjectTest : public ::testing::Test {
 protected:
  StagedProjectTest() {
    test::BuildCantilever(project.Data());
    project.Data().FileName = Path("Wall.ks5d");
  }
  std::string Path(const std::string& name) const {
    return (folder.path() / name).string();
  }
  // Stage k as the project holds it in memory.
  std::vector<std::string> Stage(int k) { return SplitTextLines(project.StageText(k)); }
  // Stage file k on disk.
  std::string StageFile(int k, const std::string& name = "Wall.ks5d") {
    return test::ReadText(StageFileName(Path(name), k));
  }
  bool StageFileExists(int k, const std::string& name = "Wall.ks5d") {
    return fs::exists(StageFileName(Path(name), k));
  }
  bool FolderEmpty() const { return fs::is_empty(folder.path()); }

  kestra::test::TempFolder folder;
  InputTables tables;
  TProject project{tables};
};

TEST_F(StagedProjectTest, StagesDifferOnlyInTitleAndTerminator) {
  project.SetStageCount(3);
  EXPECT_TRUE(project.Modified());
  const auto one = Stage(1), two = Stage(2), three = Stage(3);
  ASSERT_EQ(one.size(), three.size());
  EXPECT_EQ(one.front(), "Cantilevered sheet-pile wall in sand");
  EXPECT_EQ(three.front(), " Stage No : 3");
  EXPECT_EQ(three.back(), "3");
  for (size_t i = 1; i + 1 < one.size(); ++i) {
    EXPECT_EQ(one[i], three[i]) << "line " << i + 1;
    EXPECT_EQ(two[i], three[i]) << "line " << i + 1;
  }
  EXPECT_EQ(one[1], "1 0\t1\t0\t2\t2 0 3 0 0");
  EXPECT_TRUE(FolderEmpty()) << "stages live in memory until a save";

  project.Save();
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(StageFile(k), project.StageText(k)) << k;

  project.SwitchToStage(3);
  project.SetStageCount(2);
  EXPECT_EQ(project.StageText(3), "");
  EXPECT_EQ(project.Data().CurrentStage, 1);
  EXPECT_TRUE(StageFileExists(3)) << "until the next save";
  project.Save();
  EXPECT_FALSE(StageFileExists(3));
  EXPECT_TRUE(StageFileExists(2));
  project.SetStageCount(1);
  EXPECT_TRUE(project.Modified());
  EXPECT_EQ(project.StageText(1), "");
  project.Save();
  EXPECT_FALSE(StageFileExists(1));
  EXPECT_FALSE(StageFileExists(2));
  EXPECT_EQ(ControlRecord(test::ReadText(Path("Wall.ks5d"))), "1 0\t1\t0\t2\t2 0 1 0 0");
}

TEST_F(StagedProjectTest, SwitchingKeepsTheEditsOfTheStageLeft) {
  project.SetStageCount(3);
  project.SetModified(false);
  project.SwitchToStage(3);
  EXPECT_EQ(project.Data().Title, " Stage No : 3");
  project.Data().FreeHeight = 150;
  project.SwitchToStage(2);
  EXPECT_EQ(project.Data().FreeHeight, 120);
  EXPECT_FALSE(project.Modified());
  project.SwitchToStage(3);
  EXPECT_EQ(project.Data().FreeHeight, 150);
  project.CopyPreviousStage();
  EXPECT_EQ(project.Data().FreeHeight, 120);
  EXPECT_EQ(Stage(3).front(), " Stage No : 3");
  EXPECT_EQ(Stage(3)[2], Stage(2)[2]);
  EXPECT_TRUE(FolderEmpty());
}

// Each stage is read on a clean state: whatever one stage holds and another
// does not (tiebacks only from stage 2 on in the example; every option and
// table in stage 1 and none in stage 2 in the second case) never passes
// from the stage shown to the next, so each stage shown writes as that
// stage read alone. A stage left without edits keeps its text as it was,
// numbers spelt as the user wrote them (200000000, not the writer's 2E8),
// and a save leaves a stage file that holds it as it is.
TEST_F(StagedProjectTest, SwitchingWithoutEditsKeepsEveryStage) {
  const auto expect_unchanged = [&](const std::string& name, int stages,
                                    std::initializer_list<int> order) {
    // Each stage split from the input file, and as the writer gives it
    // back after reading that stage alone into a new project.
    std::vector<std::string> split =
        SplitStagedText(test::ReadText(Path(name)), stages);
    ASSERT_EQ(split.size(), static_cast<size_t>(stages));
    std::vector<std::string> written;
    for (int k = 1; k <= stages; ++k) {
      InputTables alone_tables;
      TReadResult alone =
          ReadInputText(split[k - 1], InputFileKind::kCurrent, alone_tables);
      ASSERT_EQ(alone.message, "");
      alone.data->CurrentStage = k;
      written.push_back(StageFileText(*alone.data));
    }
    const auto expect_stages_as_split = [&](const std::string& when) {
      for (int k = 1; k <= stages; ++k) {
        EXPECT_EQ(project.StageText(k), split[k - 1])
            << name << ": stage " << k << " " << when;
      }
    };
    for (int stage : order) {
      project.SwitchToStage(stage);
      EXPECT_EQ(StageFileText(project.Data()), written[stage - 1])
          << name << ": stage " << stage << " as shown";
      expect_stages_as_split("after showing stage " + std::to_string(stage));
    }
    project.UpdateCurrentStage();
    expect_stages_as_split("after the shown stage was brought up to date");
  };

  fs::copy_file(fs::path(KESTRA_EXAMPLES) / "three-stage-excavation.ks5d",
                Path("Dig.ks5d"));
  ASSERT_EQ(project.Open(Path("Dig.ks5d"), InputFileKind::kCurrent), "");
  expect_unchanged("Dig.ks5d", 3, {2, 1, 2, 3, 1, 3, 2, 1});
  EXPECT_FALSE(project.Data().ApplyTiebacks);
  project.Save();
  EXPECT_EQ(test::ReadText(Path("Dig.ks5d")),
            test::ReadText(fs::path(KESTRA_EXAMPLES) / "three-stage-excavation.ks5d"))
      << "saved without edits";
  const std::vector<std::string> split =
      SplitStagedText(test::ReadText(Path("Dig.ks5d")), 3);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(StageFile(k, "Dig.ks5d"), split[k - 1]) << k;
  // Stage 2 edited: only its file is written again, the others keep their
  // dates (set an hour back here, so that a rewrite shows).
  project.SwitchToStage(2);
  project.Data().FreeHeight += 1;
  std::vector<fs::file_time_type> times;
  for (int k = 1; k <= 3; ++k) {
    const std::string file = StageFileName(Path("Dig.ks5d"), k);
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(1));
    times.push_back(fs::last_write_time(file));
  }
  project.Save();
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(fs::last_write_time(StageFileName(Path("Dig.ks5d"), k)) == times[k - 1],
              k != 2)
        << "stage file " << k;
  }

  // Stage 1 holds everything a stage can, stage 2 a plain cantilever.
  {
    InputTables other_tables;
    TProgramData other(other_tables);
    test::BuildEverything(other);
    other.LongTermAnalysis = false;
    other.StageCount = 2;
    InputTables plain_tables;
    TProgramData plain(plain_tables);
    test::BuildCantilever(plain);
    plain.StageCount = 2;
    plain.CurrentStage = 2;
    test::WriteText(Path("Mixed.ks5d"), StageFileText(other) + StageFileText(plain));
  }
  ASSERT_EQ(project.Open(Path("Mixed.ks5d"), InputFileKind::kCurrent), "");
  const std::string saved = test::ReadText(Path("Mixed.ks5d"));
  expect_unchanged("Mixed.ks5d", 2, {2, 1, 2, 1, 2});
  project.Save();
  EXPECT_EQ(test::ReadText(Path("Mixed.ks5d")), saved);
}

TEST_F(StagedProjectTest, SaveJoinsTheStagesOpenSplitsSaveAsLeavesTheOldFiles) {
  project.SetStageCount(3);
  project.SwitchToStage(2);
  project.Data().FreeHeight = 96;
  project.Save();
  const std::string saved = test::ReadText(Path("Wall.ks5d"));
  std::string joined;
  for (int k = 1; k <= 3; ++k) joined += StageFile(k);
  EXPECT_EQ(saved, joined);
  EXPECT_EQ(saved, project.InputText());
  EXPECT_NE(saved.find("\r\n3\r\n"), std::string::npos);

  for (int k = 1; k <= 3; ++k) fs::remove(StageFileName(Path("Wall.ks5d"), k));
  EXPECT_EQ(project.Open(Path("Wall.ks5d"), InputFileKind::kCurrent), "");
  EXPECT_EQ(project.Data().StageCount, 3);
  EXPECT_EQ(project.Data().Title, "Cantilevered sheet-pile wall in sand");
  EXPECT_FALSE(StageFileExists(1)) << "opening writes nothing";
  project.SwitchToStage(2);
  EXPECT_EQ(project.Data().FreeHeight, 96);

  project.SaveAs(Path("Copy.ks5d"));
  EXPECT_EQ(test::ReadText(Path("Copy.ks5d")), saved);
  EXPECT_EQ(test::ReadText(Path("Wall.ks5d")), saved);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(StageFile(k, "Copy.ks5d"), project.StageText(k)) << k;
  }
  EXPECT_FALSE(StageFileExists(1)) << "the old name's stage files are not made";
}

TEST_F(StagedProjectTest, OpeningAStagedOldFileConvertsItsStagesInMemory) {
  fs::copy_file(test::DataFile("staged.ks4d"), Path("Old.ks4d"));
  EXPECT_EQ(project.Open(Path("Old.ks4d"), InputFileKind::kPrevious), "");
  EXPECT_EQ(project.Data().StageCount, 2);
  EXPECT_EQ(Stage(1)[1], "1 0\t1\t0\t2\t2 0 2 0 0");
  EXPECT_EQ(Stage(2)[2], "40 6\t10\t0.00001\t120\t12");
  EXPECT_EQ(project.Data().FreeHeight, 96) << "stage 1 shown";
  EXPECT_TRUE(project.NeedsName());
  EXPECT_FALSE(StageFileExists(1, "Old.ks4d"));
  EXPECT_FALSE(StageFileExists(2, "Old.ks4d"));
}

TEST_F(StagedProjectTest, AStageTheFileLacksStopsTheSaveUntilShown) {
  EXPECT_EQ(SplitStagedText("A\r\n1\r\n Stage No : 2\r\n2\r\n", 3),
            (std::vector<std::string>{"A\r\n1\r\n", " Stage No : 2\r\n2\r\n"}));
  EXPECT_EQ(SplitStagedText("A\n1\n Stage No : 2\n2", 1),
            (std::vector<std::string>{"A\r\n1\r\n"}));

  // The example without its third stage.
  std::string text = test::ReadText(fs::path(KESTRA_EXAMPLES) / "three-stage-excavation.ks5d");
  text.erase(text.find(" Stage No : 3"));
  test::WriteText(Path("Two.ks5d"), text);
  EXPECT_EQ(project.Open(Path("Two.ks5d"), InputFileKind::kCurrent), "");
  EXPECT_EQ(project.Data().StageCount, 3);
  EXPECT_EQ(project.StageText(3), "");
  try {
    project.Save();
    ADD_FAILURE() << "saved without stage 3";
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "Stage 3 of 3 is missing from the file.");
  }
  EXPECT_EQ(test::ReadText(Path("Two.ks5d")), text);
  EXPECT_FALSE(StageFileExists(1, "Two.ks5d"));
  // Shown, it starts as the stage shown before.
  project.SwitchToStage(2);
  const Extended free_height = project.Data().FreeHeight;
  project.SwitchToStage(3);
  EXPECT_EQ(project.Data().FreeHeight, free_height);
  project.SwitchToStage(1);
  project.Save();
  EXPECT_EQ(SplitTextLines(StageFile(3, "Two.ks5d")).front(), " Stage No : 3");
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// A file that cannot be opened, or a folder, leaves the open project as it
// was.
TEST(ProjectOpen, UnreadableFileKeepsTheProject) {
  InputTables tables;
  TProject project{tables};
  project.Data().Title = "Kept";
  EXPECT_THROW(project.Open("/nonexistent/folder/wall.ks5d", InputFileKind::kCurrent), EInOutError);
  EXPECT_EQ(project.Data().Title, "Kept");
  kestra::test::TempFolder folder;
  try {
    project.Open(folder.path().string(), InputFileKind::kCurrent);
    ADD_FAILURE() << "opened a folder";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("it is a folder, not a file."), std::string::npos);
  }
  EXPECT_EQ(project.Data().Title, "Kept");
}

// Projects on tables of their own share nothing: the Python package opens,
// edits and writes one per thread without holding its interpreter's lock.
TEST(ProjectsOnThreads, OpenSwitchAndWriteAsOnOneThread) {
  const auto work = [](const fs::path& folder, std::string& out) {
    const char* examples[] = {"three-stage-excavation.ks5d", "short-long-term.ks5d",
                              "anchored-clay-si.ks5d"};
    InputTables tables;
    TProject project{tables};
    for (int round = 0; round < 5; ++round) {
      for (const char* name : examples) {
        const fs::path path = folder / name;
        fs::copy_file(fs::path(KESTRA_EXAMPLES) / name, path,
                      fs::copy_options::overwrite_existing);
        out += project.Open(path.string(), InputFileKind::kCurrent);
        for (int k = project.Data().StageCount; k >= 1; --k) project.SwitchToStage(k);
        out += InputFileText(project.Data());
      }
    }
  };
  kestra::test::TempFolder one, two, alone;
  std::string a, b, expected;
  work(alone.path(), expected);
  std::thread first([&] { work(one.path(), a); });
  std::thread second([&] { work(two.path(), b); });
  first.join();
  second.join();
  EXPECT_EQ(a, expected);
  EXPECT_EQ(b, expected);
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// Every entry of a folder with its contents and time of change, and the
// folder's own time: a file written, or made and removed, shows.
std::string Listing(const fs::path& folder) {
  std::ostringstream out;
  out << fs::last_write_time(folder).time_since_epoch().count() << "\n";
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(folder)) entries.push_back(e.path());
  std::sort(entries.begin(), entries.end());
  for (const fs::path& p : entries) {
    const std::string text = test::ReadText(p);
    out << p.filename().string() << " "
        << fs::last_write_time(p).time_since_epoch().count() << " "
        << text.size() << " " << std::hash<std::string>()(text) << "\n";
  }
  return out.str();
}

// The engine's results for the text of an input data file, in memory.
AnalysisResults RunText(const std::string& text) {
  RunWorkspace workspace;
  AnalysisResults results;
  RunRequest request;
  request.input_text = text;
  request.version = "2015.5.16   ";
  request.files = {"Dig.ks5d", "Dig.ks5o", "Dig.ks5p"};
  request.time = Now();
  RunAnalysis(request, workspace, results);
  return results;
}

// A staged example installed read-only (as a package installs it) opens,
// shows each stage and saves as elsewhere without a word written beside
// it. Tests may run as root, where the folder's mode stops nothing: the
// folder's listing tells.
TEST(ReadOnlyFolder, StagedExampleOpensSwitchesRunsAndSavesAsElsewhere) {
  kestra::test::TempFolder folder;
  const fs::path installed = folder.path() / "examples";
  fs::create_directory(installed);
  const fs::path example = installed / "three-stage-excavation.ks5d";
  fs::copy_file(fs::path(KESTRA_EXAMPLES) / "three-stage-excavation.ks5d", example);
  fs::permissions(installed, fs::perms::owner_read | fs::perms::owner_exec |
                                 fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  const std::string before = Listing(installed);

  InputTables tables;
  TProject project{tables};
  std::string message = "not opened";
  try {
    message = project.Open(example.string(), InputFileKind::kCurrent);
  } catch (const EInOutError& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "");
  EXPECT_EQ(project.Data().StageCount, 3);
  for (int stage : {2, 3, 1, 3}) {
    try {
      project.SwitchToStage(stage);
    } catch (const EInOutError& e) {
      ADD_FAILURE() << "stage " << stage << ": " << e.what();
    }
    EXPECT_EQ(project.Data().CurrentStage, stage);
  }
  const Extended free_height = project.Data().FreeHeight;
  project.Data().FreeHeight = free_height + 1;
  project.SwitchToStage(1);

  // A run analyses the stages in memory, the edit of stage 3 with them.
  const AnalysisResults edited = RunText(project.InputText());
  const AnalysisResults installed_run = RunText(test::ReadText(example));
  EXPECT_TRUE(edited.ok()) << edited.error;
  ASSERT_EQ(edited.problems.size(), 3u);
  ASSERT_EQ(installed_run.problems.size(), 3u);
  EXPECT_EQ(edited.problems[1].stations.front().deflection,
            installed_run.problems[1].stations.front().deflection);
  EXPECT_NE(edited.problems[2].stations.front().deflection,
            installed_run.problems[2].stations.front().deflection);

  const fs::path copy = folder.path() / "mine" / "Dig.ks5d";
  fs::create_directory(copy.parent_path());
  project.SaveAs(copy.string());
  EXPECT_EQ(project.Data().FileName, copy.string());
  EXPECT_EQ(Listing(installed), before) << "the installed folder changed";

  // The copy holds the edit of stage 3 and every other stage as it was.
  InputTables again_tables;
  TProject again{again_tables};
  ASSERT_EQ(again.Open(copy.string(), InputFileKind::kCurrent), "");
  again.SwitchToStage(3);
  EXPECT_EQ(again.Data().FreeHeight, free_height + 1);
  for (int k : {1, 2}) {
    EXPECT_EQ(test::ReadText(StageFileName(copy.string(), k)),
              JoinLines(ReadTextLines(StageFileName(copy.string(), k))));
  }
  fs::permissions(installed, fs::perms::owner_all);
}

}  // namespace
}  // namespace kestra
