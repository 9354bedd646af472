// kestra-run: analyses input data files from the command line, by default
// in process on a pool of threads through the library interface; with
// --isolated through the engine library's entry point, exactly as the
// desktop program does, each run in a child process and a private working
// folder of its own.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <atomic>
#include <chrono>
#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "install_layout.h"
#include "kestra/analysis.h"
#include "names_file.h"
#include "run_summary.h"

namespace fs = std::filesystem;

namespace {

// Passed to the engine's entry point in the child; an answer of 0 means the library matches this
// program, and any other answer makes that file's run end with status 2.
constexpr int32_t kConsistencyCode = 16;

// All four are absolute; main derives report, plot and notes from input by swapping the extension,
// so the outputs always sit beside the input.
struct Job {
  fs::path input, report, plot, notes;
};

fs::path ProgramFolder() {
  std::error_code ec;
  // When the link cannot be read, the current working folder is used instead.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

fs::path LibraryPath() { return kestra::EngineLibraryPath(ProgramFolder()); }

// Runs in the child process: a folder of its own, the library loaded fresh.
int RunChild(const Job& job) {
  // mkdtemp replaces the XXXXXX in place, so the string must be writable; each child gets a unique
  // folder, so parallel children never share a working folder.
  std::string tmpl = (fs::temp_directory_path() / "kestra-run-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) {
    std::perror("kestra-run: temporary folder");
    return 2;
  }
  const fs::path folder(tmpl);
  int rc = 2;
  // The names file is written into the new folder before changing into it; if either step fails,
  // rc stays 2 and the library is never loaded.
  if (kestra::WriteNamesFile(folder.string(), job.input.string(), ProgramFolder().string()) &&
      chdir(folder.c_str()) == 0) {
    // Loaded after fork, so each child starts from a fresh copy of the library's state; RTLD_NOW
    // makes unresolved symbols fail here rather than during the run.
    if (void* lib = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL)) {
      using Entry = int32_t (*)(int32_t);
      if (auto entry = reinterpret_cast<Entry>(dlsym(lib, "_IKESTRA"))) {
        rc = entry(kConsistencyCode) == 0 ? 0 : 2;
        if (rc != 0)
          std::cerr << "kestra-run: the engine library does not match this "
                       "program\n";
      } else {
        std::cerr << "kestra-run: _IKESTRA not found in " << LibraryPath()
                  << "\n";
      }
      dlclose(lib);
    } else {
      std::cerr << "kestra-run: " << dlerror() << "\n";
    }
  }
  std::error_code ec;
  // Leave the folder before removing it; both calls take an error code so cleanup cannot throw,
  // and the folder is removed whether or not the run succeeded.
  fs::current_path(fs::temp_directory_path(), ec);
  fs::remove_all(folder, ec);
  return rc;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // An unreadable file gives an empty string, not an error.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  // The stream state after the write covers both a failed open and a failed write.
  return static_cast<bool>(out);
}

// False when a file could not be written (the message is printed).
bool WriteCsvFiles(const Job& job, const std::string& report) {
  const kestra::ReportTables tables = kestra::ReadResultsTables(report);
  bool written = true;
  const size_t n = tables.problems.size();
  for (size_t i = 0; i < n; ++i) {
    // One problem writes beside the input with the extension swapped; several are numbered from 1,
    // e.g. two problems in wall.ks5d give wall-1.csv and wall-2.csv.
    fs::path path = job.input;
    if (n == 1)
      path.replace_extension(".csv");
    else
      path.replace_filename(job.input.stem().string() + "-" + std::to_string(i + 1) + ".csv");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << kestra::FormatResultsCsv(tables.problems[i], tables);
    // A failed file does not stop the loop, so every problem's CSV is still attempted.
    if (!out) {
      std::cerr << "kestra-run: cannot write " << path.string() << "\n";
      written = false;
    }
  }
  return written;
}

void Usage() {
  std::cerr << "usage: kestra-run [-j N] [--csv] [--isolated] [--] FILE.ks5d ...\n"
               "Analyses each input data file and writes its report (.ks5o),\n"
               "plot data (.ks5p) and run notes (.ks5r) beside it. With --csv\n"
               "also the results of each problem as FILE.csv (FILE-1.csv,\n"
               "FILE-2.csv ... when the file holds several problems). With\n"
               "--isolated each file runs in a child process through the\n"
               "engine library's entry point.\n";
}

// What the runner prints about one file, worked out where it was analysed.
struct Outcome {
  // Status 3 is only set by RunIsolated, when the child ended on a signal.
  int status = 0;  // 0 analysed, 2 not readable or not written, 3 crashed
  std::string line;
  bool failed = false;  // an error line or no results
};

// From the report in both modes, so that a run in process and one in a
// child process print the same line.
Outcome Summarize(const Job& job, const std::string& report, bool csv) {
  // The status stays 0 here even when the CSV files fail, so the summary line is still printed and
  // only failed marks the file.
  Outcome o;
  const kestra::ResultsSummary summary =
      kestra::Summarize(kestra::ResultsFromReport(report));
  o.line = kestra::FormatSummaryLine(job.input.filename().string(), summary);
  o.failed = !summary.error.empty() || summary.problems.empty();
  if (csv && !WriteCsvFiles(job, report)) o.failed = true;
  return o;
}

// A single updating line on a terminal: files done, files with an error
// line, rate.
class Progress {
 public:
  Progress(size_t total, bool shown)
      : total_(total), shown_(shown), start_(Clock::now()) {}

  void Done(bool failed) {
    // The count is taken from this call's own increment, so concurrent callers each see a distinct
    // value without holding the lock.
    const size_t done = ++done_;
    if (failed) ++failed_;
    if (!shown_) return;
    const auto now = Clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    // At most one line per 100 ms, but the call that reaches the total always prints, so the final
    // count is shown.
    if (done != total_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    std::fprintf(stderr, "\r%zu/%zu files, %zu with an error, %.0f files/s ",
                 done, total_, failed_.load(), seconds > 0 ? done / seconds : 0.0);
    // The carriage return rewrites one line in place; the newline after the last file lets later
    // output start on its own line.
    if (done == total_) std::fputc('\n', stderr);
    std::fflush(stderr);
  }

 private:
  using Clock = std::chrono::steady_clock;
  size_t total_;
  bool shown_;
  Clock::time_point start_, last_{};
  std::atomic<size_t> done_{0}, failed_{0};
  std::mutex mutex_;
};

// In process: every thread keeps one analyser and takes the next file.
std::vector<Outcome> RunInProcess(const std::vector<Job>& jobs, unsigned threads,
                                  bool csv, Progress& progress) {
  // Sized up front so each thread writes only the slot of the index it took, with no lock.
  std::vector<Outcome> outcomes(jobs.size());
  // Each increment hands out one index, so every file is analysed exactly once across threads.
  std::atomic<size_t> next{0};
  auto work = [&] {
    // One analyser per thread, reused for each of its files; r is used before that thread's next
    // Analyse call.
    kestra::Analyser analyser;
    kestra::AnalysisOptions options;
    std::string input;
    for (size_t i; (i = next++) < jobs.size();) {
      const Job& job = jobs[i];
      Outcome& o = outcomes[i];
      std::ifstream in(job.input, std::ios::binary);
      std::error_code ec;
      if (!in || !fs::is_regular_file(job.input, ec)) {
        o.status = 2;
        o.line = "kestra-run: cannot read " + job.input.string();
        progress.Done(true);
        continue;
      }
      // The buffer is reused across files, keeping its capacity.
      input.assign(std::istreambuf_iterator<char>(in), {});
      options.input_path = job.input.string();
      const kestra::AnalysisResults& r = analyser.Analyse(input, options);
      // Each WriteFile is called before the && test, so all three outputs are attempted even after
      // one fails.
      bool written = WriteFile(job.report, r.report);
      written = WriteFile(job.plot, r.plot) && written;
      written = WriteFile(job.notes, r.notes) && written;
      if (!written) {
        o.status = 2;
        o.line = "kestra-run: cannot write the results of " + job.input.string();
      } else {
        o = Summarize(job, r.report, csv);
      }
      progress.Done(o.status != 0 || o.failed);
    }
  };
  std::vector<std::thread> pool;
  // The calling thread works too, so n threads means n - 1 extra ones; threads is at least 1, so a
  // non-empty list always gets a worker.
  const size_t n = std::min<size_t>(threads, jobs.size());
  for (size_t t = 1; t < n; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return outcomes;
}

// A child process per file, as many at once as `threads`.
std::vector<Outcome> RunIsolated(const std::vector<Job>& jobs, unsigned jobs_at_once,
                                 bool csv, Progress& progress) {
  std::vector<Outcome> outcomes(jobs.size());
  // Child process id to job index, for matching each finished child to its file.
  std::map<pid_t, size_t> running;
  size_t next = 0;
  // Flushed before forking so no pending text is copied into the children.
  std::cout.flush();
  while (next < jobs.size() || !running.empty()) {
    while (next < jobs.size() && running.size() < jobs_at_once) {
      const Job& job = jobs[next];
      std::error_code ec;
      if (!fs::is_regular_file(job.input, ec)) {
        outcomes[next].status = 2;
        outcomes[next++].line = "kestra-run: cannot read " + job.input.string();
        progress.Done(true);
        continue;
      }
      pid_t pid = fork();
      // _exit ends the child without running the parent's exit handlers or flushing copied
      // buffers; RunChild's 0 or 2 becomes the exit status.
      if (pid == 0) _exit(RunChild(job));
      if (pid < 0) {
        std::perror("kestra-run: fork");
        // A failed fork leaves the line empty, so main prints only the FAILED line for it.
        outcomes[next++].status = 2;
        progress.Done(true);
        continue;
      }
      running[pid] = next++;
    }
    // Every remaining file was skipped before any child started, so there is nothing to wait for.
    if (running.empty()) break;
    int ws = 0;
    pid_t pid = wait(&ws);
    if (pid < 0) {
      // A wait interrupted by a signal is retried; any other error ends the loop.
      if (errno == EINTR) continue;
      break;
    }
    auto it = running.find(pid);
    if (it == running.end()) continue;
    Outcome& o = outcomes[it->second];
    o.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 3;  // a signal: the engine crashed
    // The report is read back from its file beside the input, so both modes summarise the same
    // text.
    if (o.status == 0) o = Summarize(jobs[it->second], ReadFile(jobs[it->second].report), csv);
    progress.Done(o.status != 0 || o.failed);
    running.erase(it);
  }
  return outcomes;
}

}  // namespace

std::string Lower(std::string s) {
  // The cast to unsigned char keeps bytes above 127 valid for tolower.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// What would write one file over another: an input named like an output
// ("kestra-run *" in a folder of results), two inputs with one output
// name, a folder. Each is printed; nothing is analysed then.
std::vector<std::string> Refused(const std::vector<Job>& jobs, bool csv) {
  std::vector<std::string> refused;
  std::map<fs::path, const Job*> outputs;  // output name (lower case) -> input
  for (const Job& job : jobs) {
    const std::string ext = Lower(job.input.extension().string());
    std::error_code ec;
    if (fs::is_directory(job.input, ec)) {
      refused.push_back(job.input.filename().string() + ": is a directory");
    } else if (ext == ".ks5o" || ext == ".ks5p" || ext == ".ks5r" ||
               (csv && ext == ".csv")) {
      refused.push_back(job.input.filename().string() +
                        ": an output's name, not an input data file");
    }
    // Folder plus lower-cased stem: wall.ks5d and Wall.ksd in one folder give the same key, since
    // their outputs would share the name wall.ks5o up to case.
    fs::path key = job.input.parent_path() / Lower(job.input.stem().string());
    // emplace keeps the first job for a key, so the message names the earlier input and the
    // current one.
    const auto [at, fresh] = outputs.emplace(key, &job);
    if (!fresh)
      refused.push_back(at->second->input.filename().string() + " and " +
                        job.input.filename().string() +
                        ": their results would have one name (" +
                        job.report.filename().string() + ")");
  }
  for (const std::string& r : refused) std::cerr << "kestra-run: " << r << "\n";
  if (!refused.empty())
    std::cerr << "kestra-run: nothing analysed, nothing written\n";
  return refused;
}

int main(int argc, char** argv) {
  // hardware_concurrency may return 0; at least one job then runs at a time.
  unsigned jobs_at_once = std::max(1u, std::thread::hardware_concurrency());
  std::vector<Job> jobs;
  bool csv = false, isolated = false, options = true;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // After "--", and for any argument not starting with '-', the argument is a file name; a lone
    // "-" falls through to an unknown option.
    if (!options || arg.empty() || arg[0] != '-') {
      names.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options = false;
      continue;
    }
    if (arg == "--csv") {
      csv = true;
      continue;
    }
    if (arg == "--isolated") {
      isolated = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      Usage();
      return 0;
    }
    if (arg == "-j" || arg.rfind("-j", 0) == 0) {
      // Both "-j8" and "-j 8" are taken; "-j" as the last argument gives an empty value and the
      // error below.
      std::string value = arg.size() > 2 ? arg.substr(2)
                          : i + 1 < argc ? argv[++i]
                                         : "";
      char* end = nullptr;
      long n = std::strtol(value.c_str(), &end, 10);
      // The end-pointer test rejects trailing text such as "4x"; the range is 1 to 256.
      if (value.empty() || *end != '\0' || n < 1 || n > 256) {
        std::cerr << "kestra-run: -j needs a number from 1 to 256\n";
        return 2;
      }
      jobs_at_once = static_cast<unsigned>(n);
      continue;
    }
    std::cerr << "kestra-run: unknown option " << arg << "\n";
    Usage();
    return 2;
  }
  for (const std::string& name : names) {
    std::error_code ec;
    Job job;
    job.input = fs::absolute(name, ec);
    // A copy is changed each time, e.g. /d/wall.ks5d gives /d/wall.ks5o.
    job.report = fs::path(job.input).replace_extension(".ks5o");
    job.plot = fs::path(job.input).replace_extension(".ks5p");
    job.notes = fs::path(job.input).replace_extension(".ks5r");
    jobs.push_back(job);
  }
  if (jobs.empty()) {
    Usage();
    return 2;
  }
  // Checked before any analysis, so a refusal leaves every existing file untouched.
  if (!Refused(jobs, csv).empty()) return 2;

  // A progress line only on a terminal, and only for more than a few dozen.
  Progress progress(jobs.size(), jobs.size() > 36 && isatty(STDERR_FILENO));
  const std::vector<Outcome> outcomes =
      isolated ? RunIsolated(jobs, jobs_at_once, csv, progress)
               : RunInProcess(jobs, jobs_at_once, csv, progress);

  int failures = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Outcome& o = outcomes[i];
    // Only status 2 carries a message for stderr; a crash (status 3) gets just the FAILED line.
    if (o.status == 2 && !o.line.empty()) std::cerr << o.line << "\n";
    if (o.status != 0) {
      std::cout << jobs[i].input.filename().string()
                << ": FAILED (the analysis did not complete)\n";
      ++failures;
      continue;
    }
    std::cout << o.line << "\n";
    // A file with an error line or no results still prints its summary but makes the exit status
    // 1.
    if (o.failed) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
