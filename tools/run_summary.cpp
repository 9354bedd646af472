/*
 * Reads the plain-text report of an analysis line by line and builds a RunSummary: for each
 * problem whose results heading appears, its iteration count, closure, stability, warnings, table
 * rows and its largest deflection and moment with their depths, plus the units and the report's
 * error lines. SummarizeReport must run first, because FormatResultsCsv and FormatSummaryLine only
 * read the summary it returns. A three-state scan (outside a table, on its unit line, in its rows)
 * decides how each line is read, and the same units apply to every problem.
 */
#include "run_summary.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <cmath>
#include <sstream>

namespace kestra {
namespace {

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

bool ParseDouble(const std::string& token, double& v) {
  auto r = std::from_chars(token.data(), token.data() + token.size(), v);
  // The whole token must be consumed, so trailing text or an empty token fails.
  return r.ec == std::errc() && r.ptr == token.data() + token.size();
}

// "     ***** TEXT *****" gives TEXT.
std::string WarningText(std::string_view line) {
  std::string text = Trim(line);
  while (!text.empty() && (text.front() == '*' || text.front() == ' ')) text.erase(0, 1);
  while (!text.empty() && (text.back() == '*' || text.back() == ' ')) text.pop_back();
  return text;
}

std::string Number(double v) {
  char buf[32];
  // Three digits after the point with an upper-case exponent, e.g. 0.01234 gives 1.234E-02.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 3);
  std::string text(buf, r.ptr);
  for (char& c : text) c = c == 'e' ? 'E' : c;
  return text;
}

}  // namespace

RunSummary SummarizeReport(std::string_view report) {
  RunSummary s;
  std::istringstream in{std::string(report)};
  std::string line;
  // Outside until a table header, Units for the one line after it, then Rows until a line too
  // short to hold a row.
  enum { Outside, Units, Rows } state = Outside;
  // Holds the last three non-blank lines, oldest dropped first.
  std::vector<std::string> recent;  // the last lines before the end
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("END OF ANALYSIS") != std::string::npos) {
      // A stop of the soil modules is a warning text, not an ERROR line.
      if (s.problems.empty() && s.errors.empty() && !recent.empty())
        s.errors.push_back(recent.size() >= 2
                               ? recent[recent.size() - 2] + " " + recent.back()
                               : recent.back());
      continue;
    }
    if (!Trim(line).empty()) {
      recent.push_back(Trim(line));
      if (recent.size() > 3) recent.erase(recent.begin());
    }
    if (line.find("ERROR") != std::string::npos ||
        line.find("TOO MUCH DATA FOR AVAILABLE STORAGE") != std::string::npos) {
      // Only the first error records how many problems had results before it.
      if (s.errors.empty()) s.results_before_error = s.problems.size();
      s.errors.push_back(Trim(line));
    }
    if (line.rfind("     RESULTS -- ITERATION", 0) == 0) {
      ProblemSummary p;
      // The heading's prefix is 25 characters, so atoi starts right after ITERATION; no number
      // gives 0.
      p.iterations = std::atoi(line.c_str() + 25);
      s.problems.push_back(p);
      continue;
    }
    // Lines before the first results heading only feed the error list and recent.
    if (s.problems.empty()) continue;
    ProblemSummary& p = s.problems.back();
    if (line.find("SOLUTION NOT CLOSED") != std::string::npos) p.closed = false;
    if (line.find("***** WALL UNSTABLE") != std::string::npos)
      p.unstable = true;
    // Between the results heading and its table.
    if (state == Outside && line.rfind("     ***** ", 0) == 0)
      p.warnings.push_back(WarningText(line));
    if (line.rfind("   STA I      X", 0) == 0) {
      state = Units;
      continue;
    }
    if (state == Units) {
      // Labels stand in fixed columns: X at 12, moment at 46.
      if (line.size() >= 52) {
        // Lines shorter than 52 characters leave the units as they were; the moment label loses
        // its inner spaces too.
        s.length_unit = Trim(line.substr(12, 3));
        std::string m = line.substr(46, 6);
        std::erase(m, ' ');
        s.moment_unit = m;
      }
      state = Rows;
      continue;
    }
    if (state == Rows) {
      if (line.rfind("   ------", 0) == 0) continue;
      // Fixed columns: station I4 at 2, X E10.3 at 8, then six E12.3.
      if (line.size() < 90) {
        state = Outside;
        continue;
      }
      ResultRow row;
      row[0] = Trim(line.substr(2, 4));
      row[1] = Trim(line.substr(8, 10));
      for (int f = 0; f < 6; ++f) row[2 + f] = Trim(line.substr(18 + 12 * f, 12));
      p.rows.push_back(row);
      double x, defl, moment;
      // Strictly larger magnitude only, so of equal maxima the first keeps its depth; unparseable
      // values are skipped, and an all-zero table leaves 0 at depth 0.
      if (ParseDouble(row[1], x) && ParseDouble(row[2], defl) &&
          std::fabs(defl) > std::fabs(p.max_deflection)) {
        p.max_deflection = defl;
        p.max_deflection_depth = x;
      }
      // Index 4 is the moment column, after station, depth, deflection and slope.
      if (ParseDouble(row[1], x) && ParseDouble(row[4], moment) &&
          std::fabs(moment) > std::fabs(p.max_moment)) {
        p.max_moment = moment;
        p.max_moment_depth = x;
      }
    }
  }
  return s;
}

std::string FormatResultsCsv(const ProblemSummary& p, const RunSummary& s) {
  const std::string& L = s.length_unit;
  // Eight column names, matching the eight fields of each row.
  std::string out = "station,depth (" + L + "),deflection (" + L + "),slope,moment (" +
                    s.moment_unit + "),shear,net reaction per station,EI\n";
  for (const ResultRow& row : p.rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) out += ',';
      out += row[i];
    }
    out += '\n';
  }
  return out;
}

std::string FormatSummaryLine(std::string_view file, const RunSummary& s) {
  std::string out(file);
  out += ": ";
  if (!s.errors.empty()) {
    // The first error replaces all other content of the line.
    out += "ERROR: " + s.errors.front();
    return out;
  }
  if (s.problems.empty()) return out + "no results";
  std::string its;
  bool closed = true, unstable = false;
  // Starts at zero; the largest deflection and the largest moment are chosen separately and may
  // come from different problems.
  ProblemSummary worst;
  for (const ProblemSummary& p : s.problems) {
    if (!its.empty()) its += ',';
    its += std::to_string(p.iterations);
    // Closed only if every problem closed; unstable if any one is.
    closed = closed && p.closed;
    unstable = unstable || p.unstable;
    if (std::fabs(p.max_deflection) > std::fabs(worst.max_deflection)) {
      worst.max_deflection = p.max_deflection;
      worst.max_deflection_depth = p.max_deflection_depth;
    }
    if (std::fabs(p.max_moment) > std::fabs(worst.max_moment)) {
      worst.max_moment = p.max_moment;
      worst.max_moment_depth = p.max_moment_depth;
    }
  }
  if (s.problems.size() > 1)
    out += std::to_string(s.problems.size()) + " problems, ";
  out += "iterations " + its + (closed ? ", closed" : ", NOT CLOSED");
  if (unstable) out += ", UNSTABLE";
  const std::string& L = s.length_unit;
  // E.g. a deflection of -0.01234 at depth 120 with unit IN gives "max |deflection| 1.234E-02 IN
  // at depth 1.200E+02 IN".
  out += "; max |deflection| " + Number(std::fabs(worst.max_deflection)) + " " +
         L + " at depth " + Number(worst.max_deflection_depth) + " " + L;
  out += "; max |moment| " + Number(std::fabs(worst.max_moment)) + " " +
         s.moment_unit + " at depth " + Number(worst.max_moment_depth) + " " +
         L;
  return out;
}

}  // namespace kestra
