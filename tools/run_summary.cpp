#include "run_summary.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string>

namespace kestra {
namespace {

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

std::string Number(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 3);
  std::string text(buf, r.ptr);
  for (char& c : text) c = c == 'e' ? 'E' : c;
  return text;
}

}  // namespace

ReportTables ReadResultsTables(std::string_view report) {
  ReportTables t;
  std::istringstream in{std::string(report)};
  std::string line;
  enum { Outside, Units, Rows } state = Outside;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("     RESULTS -- ITERATION", 0) == 0) {
      t.problems.emplace_back();
      continue;
    }
    if (t.problems.empty()) continue;
    if (line.rfind("   STA I      X", 0) == 0) {
      state = Units;
      continue;
    }
    if (state == Units) {
      // Labels stand in fixed columns: X at 12, moment at 46.
      if (line.size() >= 52) {
        t.length_unit = Trim(line.substr(12, 3));
        std::string m = line.substr(46, 6);
        std::erase(m, ' ');
        t.moment_unit = m;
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
      t.problems.back().push_back(row);
    }
  }
  return t;
}

std::string FormatResultsCsv(const std::vector<ResultRow>& rows, const ReportTables& t) {
  const std::string& L = t.length_unit;
  std::string out = "station,depth (" + L + "),deflection (" + L + "),slope,moment (" +
                    t.moment_unit + "),shear,net reaction per station,EI\n";
  for (const ResultRow& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) out += ',';
      out += row[i];
    }
    out += '\n';
  }
  return out;
}

std::string FormatSummaryLine(std::string_view file, const ResultsSummary& s) {
  std::string out(file);
  out += ": ";
  if (!s.error.empty()) return out + "ERROR: " + s.error;
  if (s.problems.empty()) return out + "no results";
  std::string its;
  bool closed = true, unstable = false;
  for (const ProblemSummary& p : s.problems) {
    if (!its.empty()) its += ',';
    its += std::to_string(p.iterations);
    closed = closed && p.closed;
    unstable = unstable || p.unstable;
  }
  // The larger of the two moments; on a tie the earlier problem and station.
  const Governing& pos = s.positive_moment;
  const Governing& neg = s.negative_moment;
  const auto before = [](const Governing& a, const Governing& b) {
    return a.problem != b.problem ? a.problem < b.problem : a.at.station < b.at.station;
  };
  const Governing* moment = &pos;
  if (neg.problem >= 0 &&
      (pos.problem < 0 || std::fabs(neg.at.value) > pos.at.value ||
       (std::fabs(neg.at.value) == pos.at.value && before(neg, pos))))
    moment = &neg;
  if (s.problems.size() > 1) out += std::to_string(s.problems.size()) + " problems, ";
  out += "iterations " + its + (closed ? ", closed" : ", NOT CLOSED");
  if (unstable) out += ", UNSTABLE";
  const std::string& L = s.units.length;
  out += "; max |deflection| " + Number(std::fabs(s.deflection.at.value)) + " " + L +
         " at depth " + Number(s.deflection.at.depth) + " " + L;
  out += "; max |moment| " + Number(std::fabs(moment->at.value)) + " " + s.units.moment +
         " at depth " + Number(moment->at.depth) + " " + L;
  return out;
}

}  // namespace kestra
