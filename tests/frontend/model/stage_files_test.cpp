#include "stage_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "../../engine/test_support.h"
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
  std::vector<std::string> Stage(int k, const std::string& name = "Wall.ks5d") {
    return ReadTextLines(StageFileName(Path(name), k));
  }

  kestra::test::TempFolder folder;
  InputTables tables;
  TProject project{tables};
};

TEST_F(StagedProjectTest, StageFilesDifferOnlyInTitleAndTerminator) {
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

  project.SwitchToStage(3);
  project.SetStageCount(2);
  EXPECT_FALSE(fs::exists(StageFileName(Path("Wall.ks5d"), 3)));
  EXPECT_EQ(project.Data().CurrentStage, 1);
  project.SetStageCount(1);
  EXPECT_FALSE(fs::exists(StageFileName(Path("Wall.ks5d"), 1)));
}

TEST_F(StagedProjectTest, SwitchingWritesTheEditsOfTheStageLeft) {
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
}

// Each stage is read on a clean state: whatever one stage holds and another
// does not (tiebacks only from stage 2 on in the example; every option and
// table in stage 1 and none in stage 2 in the second case) never passes
// from the stage shown to the next, so each stage shown writes as that
// stage read alone. A stage left without edits keeps its file as it was,
// numbers spelt as the user wrote them (200000000, not the writer's 2E8).
TEST_F(StagedProjectTest, SwitchingWithoutEditsKeepsEveryStageFile) {
  const auto expect_unchanged = [&](const std::string& name, int stages,
                                    std::initializer_list<int> order) {
    // Each stage file split from the input file, and as the writer gives it
    // back after reading that stage alone into a new project.
    std::vector<std::string> split, written;
    for (int k = 1; k <= stages; ++k) {
      split.push_back(test::ReadText(StageFileName(Path(name), k)));
      InputTables alone_tables;
      TReadResult alone = ReadInputFile(StageFileName(Path(name), k),
                                        InputFileKind::kCurrent, alone_tables);
      ASSERT_EQ(alone.message, "");
      alone.data->CurrentStage = k;
      written.push_back(StageFileText(*alone.data));
    }
    const auto expect_files_as_split = [&](const std::string& when) {
      for (int k = 1; k <= stages; ++k) {
        EXPECT_EQ(test::ReadText(StageFileName(Path(name), k)), split[k - 1])
            << name << ": stage " << k << " " << when;
      }
    };
    for (int stage : order) {
      project.SwitchToStage(stage);
      EXPECT_EQ(StageFileText(project.Data()), written[stage - 1])
          << name << ": stage " << stage << " as shown";
      expect_files_as_split("after showing stage " + std::to_string(stage));
    }
    project.UpdateCurrentStage();  // as Run Analysis does
    expect_files_as_split("after the shown stage was brought up to date");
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

  // Stage 1 holds everything a stage can, stage 2 a plain cantilever.
  {
    InputTables other_tables;
    TProject other{other_tables};
    test::BuildEverything(other.Data());
    other.Data().LongTermAnalysis = false;
    other.Data().FileName = Path("Mixed.ks5d");
    other.SetStageCount(2);
    InputTables plain_tables;
    TProject plain{plain_tables};
    test::BuildCantilever(plain.Data());
    plain.Data().FileName = Path("Mixed.ks5d");
    plain.Data().StageCount = 2;
    plain.Data().CurrentStage = 2;
    WriteCurrentStage(plain.Data());
    other.Save();
  }
  ASSERT_EQ(project.Open(Path("Mixed.ks5d"), InputFileKind::kCurrent), "");
  const std::string saved = test::ReadText(Path("Mixed.ks5d"));
  expect_unchanged("Mixed.ks5d", 2, {2, 1, 2, 1, 2});
  project.Save();
  EXPECT_EQ(test::ReadText(Path("Mixed.ks5d")), saved);
}

TEST_F(StagedProjectTest, SaveAssemblesOpenSplitsSaveAsMoves) {
  project.SetStageCount(3);
  project.SwitchToStage(2);
  project.Data().FreeHeight = 96;
  project.Save();
  const std::string saved = test::ReadText(Path("Wall.ks5d"));
  std::string joined;
  for (int k = 1; k <= 3; ++k) joined += JoinLines(Stage(k));
  EXPECT_EQ(saved, joined);
  EXPECT_NE(saved.find("\r\n3\r\n"), std::string::npos);

  for (int k = 1; k <= 3; ++k) fs::remove(StageFileName(Path("Wall.ks5d"), k));
  EXPECT_EQ(project.Open(Path("Wall.ks5d"), InputFileKind::kCurrent), "");
  EXPECT_EQ(project.Data().StageCount, 3);
  EXPECT_EQ(project.Data().Title, "Cantilevered sheet-pile wall in sand");
  project.SwitchToStage(2);
  EXPECT_EQ(project.Data().FreeHeight, 96);

  project.SaveAs(Path("Copy.ks5d"));
  EXPECT_EQ(test::ReadText(Path("Copy.ks5d")), saved);
  EXPECT_TRUE(fs::exists(Path("Wall.ks5d")));
  EXPECT_FALSE(fs::exists(StageFileName(Path("Wall.ks5d"), 1)));
  EXPECT_TRUE(fs::exists(StageFileName(Path("Copy.ks5d"), 3)));
}

TEST_F(StagedProjectTest, OpeningAStagedOldFileRewritesItsStageFiles) {
  fs::copy_file(test::DataFile("staged.ks4d"), Path("Old.ks4d"));
  EXPECT_EQ(project.Open(Path("Old.ks4d"), InputFileKind::kPrevious), "");
  EXPECT_EQ(project.Data().StageCount, 2);
  EXPECT_EQ(Stage(1, "Old.ks4d")[1], "1 0\t1\t0\t2\t2 0 2 0 0");
  EXPECT_EQ(Stage(2, "Old.ks4d")[2], "40 6\t10\t0.00001\t120\t12");
  EXPECT_EQ(project.Data().FreeHeight, 96) << "stage 1 shown";
  EXPECT_TRUE(project.NeedsName());
}

TEST_F(StagedProjectTest, SplitWritesOnlyTheStagesItCanDelimit) {
  test::WriteText(Path("Two.ks5d"), "A\r\n1\r\n Stage No : 2\r\n2\r\n");
  test::WriteText(StageFileName(Path("Two.ks5d"), 4), "stale");
  EXPECT_EQ(SplitStagedFile(Path("Two.ks5d"), 3), 2);
  EXPECT_EQ(Stage(2, "Two.ks5d"), (std::vector<std::string>{" Stage No : 2", "2"}));
  EXPECT_FALSE(fs::exists(StageFileName(Path("Two.ks5d"), 3)));
  EXPECT_FALSE(fs::exists(StageFileName(Path("Two.ks5d"), 4)));
  // A missing stage file stops the assembly before the target is touched.
  EXPECT_THROW(AssembleStagedFile(Path("Two.ks5d"), 3, Path("Two.ks5d")),
               EInOutError);
  EXPECT_EQ(test::ReadText(Path("Two.ks5d")), "A\r\n1\r\n Stage No : 2\r\n2\r\n");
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
