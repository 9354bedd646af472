/*
 * RunEngine sits behind both exported entry points and runs one whole analysis rooted at the
 * current directory, catching every exception and printing it to stderr. KESTRA_SUMMARY turns a
 * report's text into results, summarises and formats them, and copies the text into the caller's
 * buffer.
 */
#include "kestra/ikestra.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "analysis_run.h"
#include "kestra/summary.h"

namespace {

int32_t RunEngine(int32_t code) {
  // A wrong code returns 1 before any AnalysisRun is made.
  if (code != KESTRA_CONSISTENCY_CODE) return 1;
  // Nothing may escape into the host program: not an exception, not exit.
  try {
    kestra::AnalysisRun run(std::filesystem::path("."));
    run.Execute();
  } catch (const std::exception& e) {
    std::fprintf(stderr, " KESTRA: %s\n", e.what());
  } catch (...) {
    std::fputs(" KESTRA: UNEXPECTED ERROR\n", stderr);
  }
  // Also 0 after a caught exception: the failure shows only on stderr.
  return 0;
}

}  // namespace

extern "C" int32_t IKESTRA(int32_t code) { return RunEngine(code); }
extern "C" int32_t _IKESTRA(int32_t code) { return RunEngine(code); }

extern "C" size_t KESTRA_SUMMARY(const char* report, size_t length, char* text,
                                 size_t capacity) {
  std::string summary;
  try {
    // A null report is read as empty text, whatever `length` says.
    summary = kestra::FormatSummary(kestra::Summarize(kestra::ResultsFromReport(
        report ? std::string_view(report, length) : std::string_view())));
  } catch (const std::exception& e) {
    summary = std::string("The summary could not be made: ") + e.what() + "\n";
  }
  if (text != nullptr && capacity > 0) {
    // One byte is kept for the NUL: a 10-byte summary with capacity 4 copies 3 bytes and still
    // returns 10, so the caller can size a buffer and call again.
    const size_t n = std::min(summary.size(), capacity - 1);
    std::memcpy(text, summary.data(), n);
    text[n] = '\0';
  }
  return summary.size();
}
