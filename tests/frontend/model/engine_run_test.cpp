// Files written by the front end are analysed by the engine without error.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include "../../engine/test_support.h"
#include "analysis_run.h"
#include "input_file_convert.h"
#include "input_tables.h"
#include "plot_data.h"
#include "program_data.h"
#include "project.h"
#include "safe_file.h"
#include "sample_projects.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;

// Runs the engine on `input` and returns the report.
std::string Analyse(const fs::path& folder, const fs::path& input) {
  kestra::test::WriteNamesFile(folder, input);
  EXPECT_TRUE(AnalysisRun(folder).Execute());
  return test::ReadText(fs::path(input).replace_extension(".ks5o"));
}

void ExpectClean(const std::string& report, const std::string& name) {
  EXPECT_NE(report.find("END OF ANALYSIS"), std::string::npos) << name;
  EXPECT_EQ(report.find("ERROR"), std::string::npos) << name << "\n" << report;
}

TEST(EngineRun, AnalysesWrittenProjects) {
  struct Row {
    const char* name;
    std::function<void(TProgramData&)> setup;
    int stages;
  };
  // clang-format off
  const Row rows[] = {
      {"cantilever",         [](TProgramData&) {},                                   1},
      {"long term",          [](TProgramData& d) { d.LongTermAnalysis = true; },     1},
      {"trapezoidal, tied",  [](TProgramData& d) {
                               d.ChoosePressureDistribution(3);
                               d.Toggle(ApplySwitch::kTiebacks);
                               TGridTable& t = d.Tables().TiebackTable1;
                               const Extended tie[] = {3, 2, 29e6, 15, 15, 8, 0};
                               for (int c = 0; c < 7; ++c) t.SetCellFloat(c, 0, tie[c]);
                             },                                                       1},
      {"SI",                 [](TProgramData& d) { d.SetUnits(2); },                  1},
      {"three stages",       [](TProgramData&) {},                                   3},
  };
  // clang-format on
  for (const Row& r : rows) {
    kestra::test::TempFolder folder;
    InputTables tables;
    TProject project(tables);
    test::BuildCantilever(project.Data());
    r.setup(project.Data());
    project.Data().FileName = (folder.path() / "Wall.ks5d").string();
    if (r.stages > 1) project.SetStageCount(r.stages);
    project.Save();
    ExpectClean(Analyse(folder.path(), project.Data().FileName), r.name);
  }
}

TEST(EngineRun, AnalysesConvertedOldFiles) {
  // clang-format off
  const std::pair<const char*, InputFileKind> files[] = {
      {"previous.ks4d", InputFileKind::kPrevious},
      {"older.ksd",     InputFileKind::kOlder},
      {"staged.ks4d",   InputFileKind::kPrevious},
  };
  // clang-format on
  for (const auto& [name, kind] : files) {
    kestra::test::TempFolder folder;
    const fs::path out = folder.path() / "New.ks5d";
    ConvertInputFile(test::DataFile(name).string(), kind, out.string());
    ExpectClean(Analyse(folder.path(), out), name);
  }
}

// The station lines of every results table of a report.
std::vector<std::string> ResultTables(const std::string& report) {
  std::vector<std::string> tables;
  std::istringstream in(report);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("   ------    ----", 0) == 0) {
      tables.emplace_back();
      inside = true;
    } else if (inside && line.find_first_not_of(' ') == std::string::npos) {
      inside = false;
    } else if (inside) {
      tables.back() += line + "\n";
    }
  }
  return tables;
}

// Stage 1 holds a restraint at the top, a concentrated load, a spring and a
// surcharge (a table of them, or the single legacy one); stage 2 none.
struct StagedOldFile {
  const char* name;
  InputFileKind kind;
  const char* control;  // R2 without the stage count
  const char* surcharge_1;
  const char* surcharge_2;
};

std::string OldStage(const StagedOldFile& f, int stage, int stage_count,
                     int terminator) {
  const bool first = stage == 1;
  std::string text = first ? "Staged wall with loads in stage 1\r\n"
                           : " Stage No : 2\r\n";
  std::string control = f.control;
  control[2] = first ? '1' : '0';
  text += control + " " + std::to_string(stage_count) +
          (f.kind == InputFileKind::kPrevious ? " 0" : "") + "\r\n";
  text += first ? "40 6\t10\t0.00001\t96\r\n2\t0\t0\t0\r\n"
                : "40 6\t10\t0.00001\t120\r\n";
  text += "0\t40\t1\t5300000000\r\n";
  text += first ? "1\r\n1\t20\t20\t1000\t0\t0\r\n1\r\n30\t30\t1\t5000\t0\r\n"
                : "0\r\n0\r\n";
  text += first ? "96" : "120";
  text += "\t12\t12\t1200\t1200\t1\t0\t0\r\n";
  text += first ? f.surcharge_1 : f.surcharge_2;
  text += "1\r\n4 480 \r\n0.069444444 0.0  32 0.0  90 0 \r\n"
          "0.069444444 0.0  32 0.0  90 0 \r\n";
  return text + std::to_string(terminator) + "\r\n";
}

// A stage of an old staged file comes out of the converter as it would
// alone: nothing of stage 1 passes into stage 2.
TEST(EngineRun, ConvertedStagesAnalyseAsTheStagesAlone) {
  // clang-format off
  const StagedOldFile files[] = {
      {"Old.ks4d", InputFileKind::kPrevious, "1 0\t1\t0\t2\t2 0",
       "0\t0\t0\t0\t0\t0\r\n1\r\n2\t100\t24\t0\r\n",
       "0\t0\t0\t0\t0\t0\r\n0\r\n"},
      {"Old.ksd",  InputFileKind::kOlder,    "1 0\t1\t0\t2\t2 0",
       "0\t24\t0\t100\t0\t0\r\n",
       "0\t0\t0\t0\t0\t0\r\n"},
  };
  // clang-format on
  for (const StagedOldFile& f : files) {
    SCOPED_TRACE(f.name);
    kestra::test::TempFolder folder;
    const fs::path staged = folder.path() / f.name;
    test::WriteText(staged, OldStage(f, 1, 2, 1) + OldStage(f, 2, 2, 2));
    const fs::path out = folder.path() / "Staged.ks5d";
    ConvertInputFile(staged.string(), f.kind, out.string());
    const std::vector<std::string> lines = ReadTextLines(out.string());
    const std::vector<std::string> results =
        ResultTables(Analyse(folder.path(), out));
    ASSERT_EQ(results.size(), 2u);

    size_t line = 0;
    for (int stage = 1; stage <= 2; ++stage) {
      SCOPED_TRACE("stage " + std::to_string(stage));
      const fs::path old_alone = fs::path(folder.path()) /
          ("Alone" + std::to_string(stage) + fs::path(f.name).extension().string());
      test::WriteText(old_alone, OldStage(f, stage, 1, 0));
      const fs::path alone = folder.path() / ("Alone" + std::to_string(stage) + ".ks5d");
      ConvertInputFile(old_alone.string(), f.kind, alone.string());
      const std::vector<std::string> alone_lines = ReadTextLines(alone.string());
      // The same records, but for the stage count and the terminator.
      for (size_t i = 2; i + 1 < alone_lines.size(); ++i) {
        ASSERT_LT(line + i, lines.size());
        EXPECT_EQ(lines[line + i], alone_lines[i]) << "line " << i + 1;
      }
      line += alone_lines.size();
      const std::vector<std::string> alone_results =
          ResultTables(Analyse(folder.path(), alone));
      ASSERT_EQ(alone_results.size(), 1u);
      EXPECT_EQ(results[stage - 1], alone_results[0]);
    }
    EXPECT_EQ(line, lines.size());
  }
}

// A wall under an almost vanishing load has results below 1E-99. Every
// number in the report and the plot data file is still one any reader
// takes, and the graphs load the plot data.
TEST(EngineRun, TinyResultsReadBack) {
  kestra::test::TempFolder folder;
  const fs::path input = folder.path() / "Tiny.ks5d";
  test::WriteText(input,
                  "Wall on springs, almost unloaded\r\n2 0\t1\t0\t0\t0 0 0 0 0\r\n"
                  "20 0.1\t1\t0.000001\t0\t1\r\n0\t20\t1\t50000\r\n"
                  "1\r\n1\t0\t0\t1E-100\t0\t0\r\n1\r\n0\t20\t1\t1000\t0\r\n0\r\n");
  const std::string report = Analyse(folder.path(), input);
  ExpectClean(report, "tiny");
  const std::string plot = test::ReadText(fs::path(input).replace_extension(".ks5p"));
  EXPECT_NE(report.find("E-10"), std::string::npos) << "three exponent digits";
  for (const std::string* text : {&report, &plot}) {
    std::istringstream words(*text);
    std::string word;
    while (words >> word) {
      // A sign right after a digit is an exponent that lost its letter.
      for (size_t i = 1; i < word.size(); ++i) {
        const bool digit_before = word[i - 1] >= '0' && word[i - 1] <= '9';
        EXPECT_FALSE(digit_before && (word[i] == '-' || word[i] == '+')) << word;
      }
    }
  }
  ResultGraphs graphs;
  PlotProject project;
  project.Units = 2;
  project.wall_length = 2;
  std::string error;
  EXPECT_TRUE(LoadPlotFile(graphs, plot, project, &error)) << error;
}

}  // namespace
}  // namespace kestra
