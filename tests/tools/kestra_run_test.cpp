/*
 * Tests the kestra-run tool and, where it is built, kestra-convert by running them as child
 * processes through a shell and checking exit codes, combined output and the files left in
 * temporary folders. RunCommand is the one path to a child: it appends 2>&1, reads all output
 * through popen and turns the wait status into an exit code. The tests expect exit 0 on success, 1
 * when any input fails, and 2 for usage errors, which are refused before anything is written. The
 * last tests read report texts directly through ResultsFromReport, Summarize and
 * FormatSummaryLine, the pieces behind the tool's summary lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "kestra/analysis.h"
#include "run_summary.h"
#include "test_support.h"

namespace {
namespace fs = std::filesystem;
using kestra::test::ReadFile;
using kestra::test::TempFolder;
using kestra::test::WriteFile;

// exit_code stays -1 when popen fails or the child did not exit normally.
struct Result {
  int exit_code = -1;
  std::string output;
};

Result RunCommand(const std::string& program, const std::string& args) {
  Result r;
  // stderr is merged into the pipe, so error messages show up in output together with the summary
  // lines.
  const std::string command = program + " " + args + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  // fgets reads at most 511 characters per call, so a longer line arrives in pieces that are
  // appended in order.
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
  const int status = pclose(p);
  // A child killed by a signal gives -1, so it cannot pass for exit 0, 1 or 2.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Arguments reach the shell exactly as given, without quoting.
Result RunTool(const std::string& args) { return RunCommand(KESTRA_RUN, args); }

void CopyExample(const char* name, const fs::path& to) {
  // copy_file throws if the target already exists, so each example can be copied only once into a
  // folder.
  fs::copy_file(fs::path(KESTRA_EXAMPLES) / name, to / name);
}

TEST(KestraRun, AnalysesFilesInParallelAndWritesOutputsBeside) {
  TempFolder dir;
  CopyExample("cantilever-fixed-tip.ks5d", dir.path());
  CopyExample("wall-on-springs.ks5d", dir.path());
  // With -j 2 two files may be analysed at once, so each summary line is found by searching the
  // output rather than by its position.
  const Result r = RunTool("-j 2 " + (dir.path() / "cantilever-fixed-tip.ks5d").string() +
                           " " + (dir.path() / "wall-on-springs.ks5d").string());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("cantilever-fixed-tip.ks5d: iterations 2, closed; max "
                          "|deflection| 5.180E+00 IN at depth 0.000E+00 IN; max "
                          "|moment| 3.600E+06 LBS-IN at depth 3.600E+02 IN\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("wall-on-springs.ks5d: iterations 2, closed"), std::string::npos);
  for (const char* ext : {".ks5o", ".ks5p", ".ks5r"}) {
    EXPECT_TRUE(fs::exists(dir.path() / (std::string("wall-on-springs") + ext)));
  }
  // Nothing else lands in the user's folder: no names file, no scratch files.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 8);
}

TEST(KestraRun, FailsForUnreadableOrErroneousFiles) {
  TempFolder dir;
  // A short, malformed project serves as the erroneous input.
  WriteFile(dir.path() / "bad.ks5d", "T\n1 0\t1\n");
  CopyExample("wall-on-springs.ks5d", dir.path());
  const Result r = RunTool((dir.path() / "bad.ks5d").string() + " " +
                           (dir.path() / "wall-on-springs.ks5d").string() + " " +
                           (dir.path() / "absent.ks5d").string());
  // One erroneous and one missing file make the exit code 1, yet the good file given between them
  // is still analysed.
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find("bad.ks5d: ERROR: ERROR -- INVALID INPUT DATA IN LINE"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("absent.ks5d: FAILED"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("wall-on-springs.ks5d: iterations 2"), std::string::npos);
}

TEST(KestraRun, CsvPerProblem) {
  TempFolder dir;
  CopyExample("short-long-term.ks5d", dir.path());
  CopyExample("wall-on-springs.ks5d", dir.path());
  const Result r = RunTool("--csv " + (dir.path() / "short-long-term.ks5d").string() + " " +
                           (dir.path() / "wall-on-springs.ks5d").string());
  ASSERT_EQ(r.exit_code, 0) << r.output;
  // A file holding two problems gives one CSV per problem, suffixed -1 and -2, while a
  // single-problem file keeps its plain name.
  EXPECT_TRUE(fs::exists(dir.path() / "short-long-term-1.csv"));
  EXPECT_TRUE(fs::exists(dir.path() / "short-long-term-2.csv"));
  const std::string csv = ReadFile(dir.path() / "wall-on-springs.csv");
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "station,depth (M),deflection (M),slope,moment (KN-M),shear,net reaction per "
            "station,EI");
  EXPECT_NE(csv.find("\n0,0.000E+00,0.945E-02,-0.447E-02,0.000E+00,"), std::string::npos) << csv;
  // 202 newlines: the header plus 201 station rows, 0 to 200.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 202) << "header and stations 0 to 200";
}

// Every example, the fuzz regressions and a broken file give the same three
// files in process, in child processes and through the library interface,
// apart from the date and the folder; and the same summary lines and CSV.
TEST(KestraRun, InProcessIsolatedAndLibraryGiveTheSameFiles) {
  // Gathers every .ks5d from the examples folder and from the fuzz regression folder.
  std::vector<fs::path> inputs;
  for (const char* from : {KESTRA_EXAMPLES, KESTRA_TEST_DATA "/fuzz"})
    for (const auto& e : fs::directory_iterator(from))
      if (e.path().extension() == ".ks5d") inputs.push_back(e.path());
  TempFolder in_process, isolated;
  std::string args;
  for (const fs::path& dir : {in_process.path(), isolated.path()}) {
    for (const fs::path& input : inputs) fs::copy_file(input, dir / input.filename());
    WriteFile(dir / "broken.ks5d", "T\n1 0\t1\n");
  }
  // The broken file is added by name only; it was written into both folders but was not in the
  // scanned sets.
  inputs.push_back("broken.ks5d");
  for (const fs::path& input : inputs) args += " " + input.filename().string();
  // Both runs cd into their own folder and pass bare file names, so each writes its outputs beside
  // its own copies.
  const Result a = RunCommand("cd " + in_process.path().string() + " && " KESTRA_RUN,
                              "--csv -j 2" + args);
  const Result b = RunCommand("cd " + isolated.path().string() + " && " KESTRA_RUN,
                              "--csv --isolated -j 2" + args);
  EXPECT_EQ(a.exit_code, 1);  // the broken file
  EXPECT_EQ(b.exit_code, 1);
  // The isolated run's output may hold extra text before the summary, so only its tail, as long as
  // the in-process output, must match it.
  EXPECT_EQ(a.output, b.output.substr(b.output.size() - a.output.size()))
      << "the summary lines";
  kestra::Analyser analyser;
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.filename().string());
    const fs::path x = in_process.path() / input.filename();
    const fs::path y = isolated.path() / input.filename();
    kestra::AnalysisOptions options;
    options.input_path = x.string();
    // input_path points at the in-process copy, so the library is told the same file the tool
    // analysed in that folder.
    const kestra::AnalysisResults& r = analyser.Analyse(ReadFile(x), options);
    auto with = [](fs::path p, const char* ext) { return p.replace_extension(ext); };
    // Reports go through GoldenDiff, where an empty result means a match; plot, notes and CSV
    // files must be identical bytes.
    EXPECT_EQ(kestra::test::GoldenDiff(ReadFile(with(y, ".ks5o")), ReadFile(with(x, ".ks5o"))), "");
    EXPECT_EQ(kestra::test::GoldenDiff(r.report, ReadFile(with(x, ".ks5o"))), "");
    for (const char* ext : {".ks5p", ".ks5r", ".csv"})
      EXPECT_TRUE(ReadFile(with(x, ext)) == ReadFile(with(y, ext))) << ext;
    EXPECT_EQ(r.plot, ReadFile(with(x, ".ks5p")));
    EXPECT_EQ(r.notes, ReadFile(with(x, ".ks5r")));
  }
}

TEST(KestraRun, UsageErrors) {
  // No arguments, a zero job count and -j without a value are each usage errors, exit 2.
  EXPECT_EQ(RunTool("").exit_code, 2);
  EXPECT_EQ(RunTool("-j 0 x.ks5d").exit_code, 2);
  EXPECT_EQ(RunTool("-j").exit_code, 2);
}

// The names and contents of every file below a folder.
std::string Listing(const fs::path& dir) {
  // Sorting makes the listing independent of directory iteration order, so two listings of an
  // unchanged folder compare equal.
  std::vector<std::string> lines;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    lines.push_back(e.path().string() + "\n" +
                    (e.is_regular_file() ? ReadFile(e.path()) : std::string("<dir>")));
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// Command lines that would write one file over another, over an input or
// over results of another input are refused before anything is written:
// "kestra-run *" in a folder holding a.ks5d and its outputs, an input named
// like an output, two inputs with one output name, an unknown option.
TEST(KestraRun, RefusesToOverwriteInputsOrOneOutputWithAnother) {
  struct Case {
    const char* args;  // {d} is the folder
    const char* message;
  };
  // clang-format off
  const Case cases[] = {
      {"{d}/a.ks5d {d}/a.ks5o {d}/a.ks5p {d}/a.ks5r", "a.ks5o: an output's name"},
      {"{d}/x.ks5o",                                   "x.ks5o: an output's name"},
      {"--csv {d}/a.ks5d {d}/a.csv",                   "a.csv: an output's name"},
      {"{d}/b.ks5d {d}/b.ks4d",                        "b.ks5d and "},
      {"{d}/a.ks5d {d}/a.ks5d",                        "a.ks5d and "},
      {"--verbose {d}/a.ks5d",                         "unknown option --verbose"},
      {"{d}/sub",                                      "sub: is a directory"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    TempFolder dir;
    CopyExample("wall-on-springs.ks5d", dir.path());
    // The example becomes a.ks5d, with stale outputs beside it and copies b.ks5d and b.ks4d, which
    // give two inputs sharing one output name.
    fs::rename(dir.path() / "wall-on-springs.ks5d", dir.path() / "a.ks5d");
    for (const char* name : {"a.ks5o", "a.ks5p", "a.ks5r", "x.ks5o", "a.csv"})
      WriteFile(dir.path() / name, std::string("results of before: ") + name);
    fs::copy_file(dir.path() / "a.ks5d", dir.path() / "b.ks5d");
    fs::copy_file(dir.path() / "a.ks5d", dir.path() / "b.ks4d");
    fs::create_directory(dir.path() / "sub");
    std::string args = c.args;
    // Every {d} is replaced by the folder path. The search restarts from the beginning each time,
    // which ends only because the path itself holds no {d}.
    for (size_t at; (at = args.find("{d}")) != std::string::npos;)
      args.replace(at, 3, dir.path().string());
    const std::string before = Listing(dir.path());
    const Result r = RunTool(args);
    // Each case must exit 2 with a message naming the clash, and the folder's names and contents
    // must be unchanged.
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(Listing(dir.path()), before) << "nothing written";
  }
}

// "--" ends the options: a file may be named like one.
TEST(KestraRun, DoubleDashEndsTheOptions) {
  TempFolder dir;
  CopyExample("wall-on-springs.ks5d", dir.path());
  // After --, a file named --csv.ks5d is an input. Its report is --csv.ks5o and no CSV is made, so
  // the name was not read as the option.
  fs::rename(dir.path() / "wall-on-springs.ks5d", dir.path() / "--csv.ks5d");
  const Result r = RunCommand("cd " + dir.path().string() + " && " KESTRA_RUN,
                              "-- --csv.ks5d");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(fs::exists(dir.path() / "--csv.ks5o"));
  EXPECT_FALSE(fs::exists(dir.path() / "--csv.csv")) << "--csv was a name";
}

// A CSV file that cannot be written is a failure of the run.
TEST(KestraRun, CsvThatCannotBeWrittenFails) {
  TempFolder dir;
  CopyExample("wall-on-springs.ks5d", dir.path());
  // A directory with the CSV's name makes the write fail, and the run must then exit 1 and say
  // cannot write.
  fs::create_directory(dir.path() / "wall-on-springs.csv");  // in the way
  const Result r = RunTool("--csv " + (dir.path() / "wall-on-springs.ks5d").string());
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find("cannot write"), std::string::npos) << r.output;
}

#ifdef KESTRA_CONVERT
// Built only when KESTRA_CONVERT is defined; it holds the converter's path.
Result RunConvert(const std::string& args) { return RunCommand(KESTRA_CONVERT, args); }

// Old projects brought up to date, then analysed.
TEST(KestraConvert, EveryOlderKindConvertsAndRuns) {
  struct Row {
    std::string file;
    const char* kind;
    int run_exit;  // the oldest format carries no weak-rock values: refused
  };
  const std::string data = std::string(KESTRA_FRONTEND_DATA) + "/";
  // clang-format off
  const Row rows[] = {
      {std::string(KESTRA_EXAMPLES) + "/three-stage-excavation.ks5d", "", 0},
      {data + "previous.ks4d", "",         0},
      {data + "older.ksd",     "",         0},
      {data + "oldest.ksd",    "--kind 4", 1},
      {data + "oldest.ksd",    "--kind 5", 1},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file + " " + row.kind);
    TempFolder dir;
    const fs::path out = dir.path() / "new.ks5d";
    // kind is empty for most rows; the leading space this leaves is ignored by the shell.
    const Result r = RunConvert(std::string(row.kind) + " " + row.file + " " + out.string());
    ASSERT_EQ(r.exit_code, 0) << r.output;
    ASSERT_TRUE(fs::exists(out));
    const Result run = RunTool(out.string());
    // Every conversion succeeds, but the tool refuses the converted oldest file with exit 1 and
    // the weak-rock message.
    EXPECT_EQ(run.exit_code, row.run_exit) << run.output;
    if (row.run_exit != 0) {
      EXPECT_NE(run.output.find("MUST BE POSITIVE FOR WEAK ROCK"), std::string::npos) << run.output;
    }
  }
}

TEST(KestraConvert, UnreadableFilesAndUsage) {
  TempFolder dir;
  // Only a title and one more line: the read fails part way, and no output may be left behind.
  WriteFile(dir.path() / "short.ks5d", "Title only\n1 0\n");
  EXPECT_EQ(RunConvert((dir.path() / "short.ks5d").string() + " " +
                       (dir.path() / "out.ks5d").string()).exit_code, 1);
  EXPECT_FALSE(fs::exists(dir.path() / "out.ks5d")) << "nothing written from a partial read";
  EXPECT_EQ(RunConvert((dir.path() / "absent.ks5d").string() + " " +
                       (dir.path() / "out.ks5d").string()).exit_code, 1);
  EXPECT_EQ(RunConvert("").exit_code, 2);

  // A folder, and a staged file cut short in its third stage: one message,
  // exit 1, nothing written.
  const Result folder = RunConvert(dir.path().string() + " " + (dir.path() / "out.ks5d").string());
  EXPECT_EQ(folder.exit_code, 1) << folder.output;
  EXPECT_NE(folder.output.find("is a folder"), std::string::npos) << folder.output;
  std::string staged = ReadFile(fs::path(KESTRA_EXAMPLES) / "three-stage-excavation.ks5d");
  size_t cut = 0;
  // Keeps the first 35 lines by ending the cut just after each newline; the cut is expected to
  // fall inside the third stage.
  for (int line = 0; line < 35; ++line) cut = staged.find('\n', cut) + 1;
  WriteFile(dir.path() / "cut.ks5d", staged.substr(0, cut));
  const Result cut_short = RunConvert((dir.path() / "cut.ks5d").string() + " " +
                                      (dir.path() / "out.ks5d").string());
  EXPECT_EQ(cut_short.exit_code, 1) << cut_short.output;
  EXPECT_NE(cut_short.output.find("Stage 3"), std::string::npos) << cut_short.output;
  EXPECT_FALSE(fs::exists(dir.path() / "out.ks5d"));
}
#endif

TEST(RunSummary, ReadsIterationsClosureAndLargestValues) {
  const std::string report =
      "     RESULTS -- ITERATION  7\n"
      "     --------------------\n"
      "\n"
      "     ***** SOLUTION NOT CLOSED WITHIN SPECIFIED'TOLERANCE *****\n"
      "\n"
      "   STA I      X         DEFL.       SLOPE      MOMENT      SHEAR    NET REACT/STA    EI \n"
      "              M           M                    KN- M         KN          KN        KN- M**2\n"
      "   ------    ----        ----       -----      ------      ------    ---------    ----------\n"
      "     0   0.000E+00   0.100E-01  -0.216E-01   0.000E+00   0.500E+04   0.100E+05   0.150E+11\n"
      "     1   0.500E+00  -0.200E-01  -0.216E-01  -0.600E+02   0.100E+05   0.100E+05   0.300E+11\n"
      "     2   0.100E+01   0.100E-01  -0.216E-01   0.500E+02   0.100E+05   0.100E+05   0.300E+11\n"
      "\n";
  // The summary is built from results parsed out of the report text alone.
  const kestra::ResultsSummary s = kestra::Summarize(kestra::ResultsFromReport(report));
  ASSERT_EQ(s.problems.size(), 1u);
  EXPECT_EQ(s.problems[0].iterations, 7);
  EXPECT_FALSE(s.problems[0].closed);
  // The largest magnitude wins and keeps its sign: deflections 0.01, -0.02 and 0.01 give -0.02 at
  // depth 0.5; the moment -60 at 0.5 is the largest negative moment.
  EXPECT_DOUBLE_EQ(s.deflection.at.value, -0.02);
  EXPECT_DOUBLE_EQ(s.negative_moment.at.depth, 0.5);
  EXPECT_EQ(s.units.length, "M");
  EXPECT_EQ(s.units.moment, "KN-M");
  // The line prints magnitudes, so -0.02 appears as 2.000E-02. The units come from the column
  // header, with KN- M read as KN-M.
  EXPECT_EQ(kestra::FormatSummaryLine("w.ks5d", s),
            "w.ks5d: iterations 7, NOT CLOSED; max |deflection| 2.000E-02 M at depth "
            "5.000E-01 M; max |moment| 6.000E+01 KN-M at depth 5.000E-01 M");
}

TEST(RunSummary, AWallWithoutAStableStateIsMarked) {
  const std::string report =
      "     RESULTS -- ITERATION  2\n"
      "     --------------------\n"
      "\n"
      "     ***** WALL UNSTABLE: AXIAL LOAD ABOVE BUCKLING LOAD *****\n"
      "\n";
  const kestra::ResultsSummary s = kestra::Summarize(kestra::ResultsFromReport(report));
  ASSERT_EQ(s.problems.size(), 1u);
  // The unstable banner sets the flag, while the problem still counts as closed, as the line shows
  // "closed, UNSTABLE".
  EXPECT_TRUE(s.problems[0].unstable);
  EXPECT_NE(kestra::FormatSummaryLine("w.ks5d", s).find("iterations 2, closed, UNSTABLE;"),
            std::string::npos);
}

}  // namespace
