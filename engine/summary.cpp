/*
 * Turns analysis results into a summary across problems and prints it as a text table. Results
 * come either from memory or from ResultsFromReport, which walks the report line by line through a
 * small state machine over results headings, the unit line, station rows and tieback tables.
 * Summarize picks the largest deflection, moments, shear and reactions per problem and across
 * problems, plus the governing force for each tieback station. All comparisons use values rounded
 * as the report prints them, so both sources pick the same entries. Labels come from the title
 * line before each results heading. FormatSummary adds a governing column only when there is more
 * than one problem.
 */
#include "kestra/summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis_run.h"
#include "layout.h"

namespace kestra {
namespace {

// Only spaces and carriage returns are stripped; tabs stay part of the text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  // substr clamps to the view's length, so a line shorter than the prefix simply compares unequal.
  return s.substr(0, prefix.size()) == prefix;
}

bool Contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

// The report's lines, one at a time.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  // Returns the text between newlines and drops one trailing '\r'. A blank line in the middle
  // comes back empty, but a final '\n' yields no extra empty line, because text_ is then empty.
  bool Next(std::string_view& line) {
    if (text_.empty()) return false;
    const size_t end = text_.find('\n');
    line = text_.substr(0, end);
    text_ = end == std::string_view::npos ? std::string_view() : text_.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  }

 private:
  std::string_view text_;
};

constexpr std::string_view kResultsHeading = "     RESULTS -- ITERATION";
constexpr std::string_view kStagePrefix = "Stage No :";
constexpr std::string_view kLongTermPrefix = "Long Term :";

// The problem's title line, as the report prints it before the results:
// "Stage No : 2  TITLE" for a stage, "Long Term :  TITLE" for the second of
// a short- and long-term pair, else the title.
std::string LabelFor(std::string_view title_line, size_t index) {
  const std::string_view t = Trim(title_line);
  // The stage number is read from the three characters after the prefix; atoi skips leading spaces
  // and gives 0 when no digit follows. Example: "Stage No : 2  TITLE" reads " 2 " and gives "Stage
  // 2".
  if (StartsWith(t, kStagePrefix))
    return "Stage " +
           std::to_string(std::atoi(std::string(t.substr(kStagePrefix.size(), 3)).c_str()));
  if (StartsWith(t, kLongTermPrefix)) return "Long term";
  // index is zero-based, so the first problem is "Problem 1".
  return "Problem " + std::to_string(index + 1);
}

std::string TitleFrom(std::string_view title_line) {
  std::string_view t = Trim(title_line);
  // Skips the prefix and the next two characters; for "Stage No : 2  TITLE" that drops " 2", and
  // the trimmed rest is "TITLE".
  if (StartsWith(t, kStagePrefix)) t = Trim(t.substr(kStagePrefix.size() + 2));
  else if (StartsWith(t, kLongTermPrefix)) t = Trim(t.substr(kLongTermPrefix.size()));
  return std::string(t);
}

// The title line before each results heading.
std::vector<std::string> TitleLines(std::string_view report) {
  std::vector<std::string> titles;
  Lines lines(report);
  std::string_view line, last;
  // last holds the most recent non-blank line, so each heading gets the last non-blank line before
  // it. A heading with none before it records an empty title.
  while (lines.Next(line)) {
    if (StartsWith(line, kResultsHeading)) titles.emplace_back(last);
    if (!Trim(line).empty()) last = line;
  }
  return titles;
}

bool ParseNumber(std::string_view token, double& v) {
  token = Trim(token);
  auto r = std::from_chars(token.data(), token.data() + token.size(), v);
  // The whole token must be consumed. from_chars accepts no leading '+', so "1.000E+02" parses but
  // "+1.0" fails.
  return r.ec == std::errc() && r.ptr == token.data() + token.size();
}

// Whitespace-separated numbers of a line; false when one is not a number.
bool ParseNumbers(std::string_view line, std::vector<double>& values) {
  values.clear();
  while (true) {
    line = Trim(line);
    if (line.empty()) return true;
    // Tokens end at a single space, and the next Trim skips the rest of a run of spaces. A tab
    // inside a line makes its token fail. A blank line succeeds with no values.
    const size_t end = line.find(' ');
    double v = 0.0;
    if (!ParseNumber(line.substr(0, end), v)) return false;
    values.push_back(v);
    if (end == std::string_view::npos) return true;
    line.remove_prefix(end);
  }
}

// Orders of "larger": by size, upwards, downwards.
double magnitude(double v) { return std::fabs(v); }
// Every comparison keeps the larger key: down(v) = -v is larger for the more negative v, so a
// minimum is found as the largest key.
double up(double v) { return v; }
double down(double v) { return -v; }

// A value as the report prints it: station values with three significant
// digits, tieback forces with four. Extremes are compared so, so that the
// summary of results in memory and of the same results read back from the
// report pick the same station: ties in print go to the shallower station
// and the earlier problem.
double Printed(double v, int digits = 3) {
  // Without the text where the digits allow it: every station of every
  // problem passes here.
  double printed = 0.0;
  // When ReadBackExp succeeds its result is used. Otherwise the value is formatted through the
  // report's E12.3 or E15.4 layout and parsed back, so the rounding is that of the printed field.
  if (ReadBackExp(v, digits, printed)) return printed;
  // The two layouts are built once, on first use.
  static const Layout kThree("(E12.3)"), kFour("(E15.4)");
  return std::strtod((digits == 4 ? kFour : kThree).Format({v}).c_str(), nullptr);
}

// `value` at `s` replaces `best` when it is larger by `key`.
template <class Key>
void Keep(ValueAt& best, const StationRow& s, double value, Key key) {
  // The comparison rounds both sides but the stored value stays unrounded. Strict > keeps the
  // earlier row on a printed tie.
  if (!best.found() || key(Printed(value)) > key(Printed(best.value)))
    best = {value, s.depth, s.station};
}

ProblemSummary SummarizeProblem(const ProblemResults& p, std::string label) {
  ProblemSummary s;
  s.label = std::move(label);
  s.title = p.title;
  s.iterations = p.iterations;
  s.closed = p.closed;
  s.unstable = p.unstable;
  s.off_curve = p.off_curve;
  s.exceed_count = p.exceed_count;
  s.warnings = p.warnings;
  for (const StationRow& row : p.stations) {
    Keep(s.deflection, row, row.deflection, magnitude);
    // A zero moment enters neither extreme. A problem whose moments all have one sign leaves the
    // other extreme not found, and it prints as "-".
    if (row.moment > 0) Keep(s.positive_moment, row, row.moment, up);
    if (row.moment < 0) Keep(s.negative_moment, row, row.moment, down);
    Keep(s.shear, row, row.shear, magnitude);
    // The same net reaction feeds both the maximum and the minimum, so one station can hold both.
    Keep(s.reaction_max, row, row.net_reaction, up);
    Keep(s.reaction_min, row, row.net_reaction, down);
  }
  s.tiebacks = p.tiebacks;
  return s;
}

template <class Key>
void Govern(Governing& g, const ValueAt& v, int problem, Key key) {
  // A problem whose extreme was not found cannot govern. g.problem below zero means nothing has
  // governed yet.
  if (!v.found()) return;
  // Strict > on printed values leaves a tie with the earlier problem.
  if (g.problem < 0 || key(Printed(v.value)) > key(Printed(g.at.value))) g = {v, problem};
}

}  // namespace

ResultsSummary Summarize(const AnalysisResults& results) {
  ResultsSummary s;
  s.error = results.error;
  // The units of the first problem stand for the whole summary.
  if (!results.problems.empty()) s.units = results.problems.front().units;
  // Only the report's title lines tell a stage or a long-term analysis.
  const std::vector<std::string> titles = TitleLines(results.report);
  for (size_t i = 0; i < results.problems.size(); ++i) {
    // Problems beyond the title lines found fall back to a numbered label.
    const std::string label = i < titles.size() ? LabelFor(titles[i], i)
                                                : "Problem " + std::to_string(i + 1);
    s.problems.push_back(SummarizeProblem(results.problems[i], label));
    const ProblemSummary& p = s.problems.back();
    const int n = static_cast<int>(i);
    Govern(s.deflection, p.deflection, n, magnitude);
    Govern(s.positive_moment, p.positive_moment, n, up);
    Govern(s.negative_moment, p.negative_moment, n, down);
    Govern(s.shear, p.shear, n, magnitude);
    Govern(s.reaction_max, p.reaction_max, n, up);
    Govern(s.reaction_min, p.reaction_min, n, down);
    for (const TiebackRow& t : p.tiebacks) {
      GoverningTieback* g = nullptr;
      // Tiebacks are matched across problems by station alone, and an entry is added only when
      // none exists, so there is one entry per station.
      for (GoverningTieback& existing : s.tiebacks)
        if (existing.row.station == t.station) g = &existing;
      if (g == nullptr) {
        s.tiebacks.push_back({t, n});
      } else if (std::fabs(Printed(t.force_per_tieback, 4)) >
                 std::fabs(Printed(g->row.force_per_tieback, 4))) {
        *g = {t, n};
      }
    }
  }
  // The first of a short- and long-term pair is the short-term one.
  for (size_t i = 1; i < s.problems.size(); ++i)
    if (s.problems[i].label == "Long term" &&
        s.problems[i - 1].label == "Problem " + std::to_string(i))
      s.problems[i - 1].label = "Short term";
  // Tieback blocks print in station order, whatever problem first brought the station in.
  std::stable_sort(s.tiebacks.begin(), s.tiebacks.end(),
                   [](const GoverningTieback& a, const GoverningTieback& b) {
                     return a.row.station < b.row.station;
                   });
  return s;
}

AnalysisResults ResultsFromReport(std::string_view report) {
  AnalysisResults r;
  r.report = std::string(report);
  // Outside is between tables and gathers warnings. Heading runs from a results heading to the
  // column header. Units is the one line after that header. Rows holds the station rows.
  // TiebackHead waits for the dashed rule, and Tiebacks holds the tieback rows.
  enum { Outside, Heading, Units, Rows, TiebackHead, Tiebacks } state = Outside;
  std::vector<std::string> errors, recent, pending;  // pending: data warnings
  std::vector<double> values;
  std::string_view line, title_line;
  Lines lines(report);
  while (lines.Next(line)) {
    const std::string_view trimmed = Trim(line);
    // When the analysis ends with no results read and no ERROR line, the last one or two non-blank
    // lines before it are joined into the error.
    if (Contains(line, "END OF ANALYSIS")) {
      // A stop of the soil modules is a warning text, not an ERROR line.
      if (r.problems.empty() && errors.empty() && !recent.empty())
        errors.push_back(recent.size() >= 2 ? recent[recent.size() - 2] + " " + recent.back()
                                            : recent.back());
      continue;
    }
    if (!trimmed.empty()) {
      recent.emplace_back(trimmed);
      // Only the last three non-blank lines are kept.
      if (recent.size() > 3) recent.erase(recent.begin());
    }
    // The error block runs from its first line to the end of the analysis.
    if (Contains(line, "ERROR") || Contains(line, "TOO MUCH DATA FOR AVAILABLE STORAGE"))
      errors.emplace_back(trimmed);
    else if (!errors.empty() && !trimmed.empty())
      errors.back() += " " + std::string(trimmed);
    if (StartsWith(line, kResultsHeading)) {
      ProblemResults p;
      // The iteration count is the number after the heading; atoi gives 0 when there is none.
      p.iterations = std::atoi(std::string(line.substr(kResultsHeading.size())).c_str());
      p.title = TitleFrom(title_line);
      errors.clear();  // the analysis went on: no error stopped it there
      // Warnings met since the previous table belong to this problem.
      p.warnings = std::move(pending);
      pending.clear();
      r.problems.push_back(std::move(p));
      state = Heading;
      continue;
    }
    // Lines seen in the Heading state never become titles, so the title stays the line before the
    // heading. Each other non-blank line may be the next problem's title.
    if (!trimmed.empty() && state != Heading) title_line = line;
    if (state == Outside) {
      // Between tables, lines starting "***** " are held as warnings of the next problem.
      if (StartsWith(trimmed, "***** ")) pending.emplace_back(trimmed);
      // A tieback table belongs to the last problem read.
      if (StartsWith(line, "     TIE BACK RESULTS") && !r.problems.empty()) state = TiebackHead;
      continue;
    }
    ProblemResults& p = r.problems.back();
    if (state == Heading) {
      if (StartsWith(line, "   STA I      X")) {
        state = Units;
      } else if (StartsWith(trimmed, "***** ")) {
        p.warnings.emplace_back(trimmed);
        if (Contains(line, "DEFLECTION OFF Q - W CURVES")) p.off_curve = true;
        if (Contains(line, "SOLUTION NOT CLOSED")) {
          p.closed = false;
          p.open_count = 1;  // the report does not say how many
        }
        if (Contains(line, "WALL UNSTABLE")) p.unstable = true;
        if (Contains(line, "MAX ALLOWABLE DEFLECTION EXCEEDED AT")) {
          // The count is read from up to four characters after the "***" that follows "EXCEEDED
          // AT".
          const size_t at = line.find("***", line.find("EXCEEDED AT"));
          if (at != std::string_view::npos)
            p.exceed_count = std::atoi(std::string(line.substr(at + 3, 4)).c_str());
        }
      }
      continue;
    }
    if (state == Units) {
      // The length label stands in columns 12 to 14.
      const std::string_view length = line.size() >= 15 ? Trim(line.substr(12, 3)) : "";
      // "IN" gives unit system 1 and "M" gives 2. Anything else, a line too short to hold the
      // label included, gives 3.
      p.unit_system = length == "IN" ? 1 : length == "M" ? 2 : 3;
      p.units = UnitNamesFor(p.unit_system);
      state = Rows;
      continue;
    }
    if (state == Rows) {
      if (StartsWith(line, "   ------")) continue;
      // A station row is a line of exactly eight numbers, the first being the station. The first
      // line that is not one ends the table.
      if (ParseNumbers(line, values) && values.size() == 8) {
        p.stations.push_back({static_cast<int>(values[0]), values[1], values[2], values[3],
                              values[4], values[5], values[6], values[7]});
        continue;
      }
      state = Outside;
      continue;
    }
    if (state == TiebackHead) {
      // The dashed rule under the tieback header starts its rows.
      if (StartsWith(line, "   -----")) state = Tiebacks;
      continue;
    }
    if (state == Tiebacks) {
      // A tieback row holds six numbers; the first is not kept, and the second is the station.
      if (ParseNumbers(line, values) && values.size() == 6) {
        p.tiebacks.push_back({static_cast<int>(values[1]), values[2], values[3], values[4],
                              values[5]});
        continue;
      }
      state = Outside;
    }
  }
  // Only the last error block is reported.
  if (!errors.empty()) r.error = errors.back();
  return r;
}

namespace {

// Pad never truncates, so a label longer than kLabelWidth pushes its row to the right.
constexpr int kLabelWidth = 36;
constexpr int kColumnWidth = 12;

// Values as the report prints them.
std::string Number(double v, int digits = 3) {
  char buf[32];
  const double printed = Printed(v, digits);
  // Maps a rounded -0.0 to 0.0 so it prints without a sign. digits-1 decimals in E notation give
  // three or four significant digits.
  std::snprintf(buf, sizeof buf, "%.*E", digits - 1, printed == 0.0 ? 0.0 : printed);
  return buf;
}

std::string Pad(std::string_view text, int width, bool right) {
  std::string out(text);
  if (static_cast<int>(out.size()) < width) {
    const std::string fill(width - out.size(), ' ');
    out = right ? fill + out : out + fill;
  }
  return out;
}

class Table {
 public:
  explicit Table(const ResultsSummary& s) : s_(s) {}

  void Header(std::string& out) const {
    std::string line = Pad("", kLabelWidth, false);
    for (const ProblemSummary& p : s_.problems) line += Pad(p.label, kColumnWidth, true);
    // The governing column and the problem that governs it appear only when there is more than one
    // problem.
    if (s_.problems.size() > 1) line += Pad("Governing", kColumnWidth, true) + "  Governed by";
    out += Trimmed(line) + "\n";
  }

  // One row: a cell per problem, and the governing value with its problem.
  template <class Cell>
  void Row(std::string& out, std::string_view label, Cell cell, const std::string& governing,
           int governed_by) const {
    std::string line = Pad(label, kLabelWidth, false);
    for (const ProblemSummary& p : s_.problems) line += Pad(cell(p), kColumnWidth, true);
    if (s_.problems.size() > 1) {
      line += Pad(governing, kColumnWidth, true);
      if (governed_by >= 0) {
        line += "  " + s_.problems[governed_by].label;
        // The " *" refers to the footnote FormatSummary adds under the same condition.
        if (!s_.problems[governed_by].good()) line += " *";
      }
    }
    out += Trimmed(line) + "\n";
  }

  // A value and the depth it stands at, in two rows.
  void Value(std::string& out, const std::string& label, ValueAt ProblemSummary::*member,
             const Governing& g) const {
    const auto value = [member](const ProblemSummary& p) {
      const ValueAt& v = p.*member;
      return v.found() ? Number(v.value) : std::string("-");
    };
    const auto depth = [member](const ProblemSummary& p) {
      const ValueAt& v = p.*member;
      return v.found() ? Number(v.depth) : std::string("-");
    };
    const bool found = g.problem >= 0;
    // The depth row passes -1, so it names no problem. Its governing depth is the one stored with
    // the governing value.
    Row(out, label, value, found ? Number(g.at.value) : "-", g.problem);
    Row(out, "  at depth (" + s_.units.length + ")", depth, found ? Number(g.at.depth) : "-",
        -1);
  }

 private:
  // Right-aligned empty cells and padded labels would otherwise leave trailing spaces.
  static std::string Trimmed(std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  }
  const ResultsSummary& s_;
};

// Returns the first tieback of the problem at that station, or nullptr when the problem has none
// there.
const TiebackRow* TiebackAt(const ProblemSummary& p, int station) {
  for (const TiebackRow& t : p.tiebacks)
    if (t.station == station) return &t;
  return nullptr;
}

}  // namespace

std::string FormatSummary(const ResultsSummary& s) {
  std::string out = "RESULTS SUMMARY\n";
  if (!s.problems.empty()) out += "Title: " + s.problems.front().title + "\n";
  if (!s.error.empty()) {
    out += "ERROR: " + s.error + "\n";
    // With an error, any problems read before it are still summarized below.
    if (!s.problems.empty())
      out += "The analysis stopped; the values below are those of the problems analysed before "
             "the error.\n";
  }
  if (s.problems.empty()) return out + "No results.\n";
  const UnitNames& u = s.units;
  out += "Units: length " + u.length + ", force " + u.force + ", moment " + u.moment + "\n";
  for (const ProblemSummary& p : s.problems) {
    // An unstable wall is reported as unstable even when its solution is also not closed.
    if (p.unstable)
      out += p.label + ": WALL UNSTABLE, its values are no state the wall can hold.\n";
    else if (!p.closed)
      out += p.label + ": SOLUTION NOT CLOSED, its values are not a solution.\n";
  }
  out += "\n";
  const Table table(s);
  table.Header(out);
  table.Row(out, "Iterations",
            [](const ProblemSummary& p) { return std::to_string(p.iterations); }, "", -1);
  table.Row(out, "Solution",
            [](const ProblemSummary& p) {
              return std::string(p.unstable ? "UNSTABLE" : p.closed ? "closed" : "NOT CLOSED");
            },
            "", -1);
  table.Row(out, "Warnings",
            [](const ProblemSummary& p) { return std::to_string(p.warnings.size()); }, "", -1);
  table.Value(out, "Deflection, largest (" + u.length + ")", &ProblemSummary::deflection,
              s.deflection);
  table.Value(out, "Moment, largest positive (" + u.moment + ")",
              &ProblemSummary::positive_moment, s.positive_moment);
  table.Value(out, "Moment, largest negative (" + u.moment + ")",
              &ProblemSummary::negative_moment, s.negative_moment);
  table.Value(out, "Shear, largest (" + u.force + ")", &ProblemSummary::shear, s.shear);
  table.Value(out, "Net reaction/station, max (" + u.force + ")", &ProblemSummary::reaction_max,
              s.reaction_max);
  table.Value(out, "Net reaction/station, min (" + u.force + ")", &ProblemSummary::reaction_min,
              s.reaction_min);
  for (const GoverningTieback& g : s.tiebacks) {
    const int station = g.row.station;
    out += "Tieback at station " + std::to_string(station) + ", depth " +
           Number(g.row.depth) + " " + u.length + "\n";
    // Builds a cell function for one TiebackRow member. A problem without a tieback at this
    // station shows "-".
    const auto force = [station](double TiebackRow::*member) {
      return [station, member](const ProblemSummary& p) {
        const TiebackRow* t = TiebackAt(p, station);
        return t ? Number(t->*member, 4) : std::string("-");
      };
    };
    table.Row(out, "  Horizontal force/station (" + u.force + ")",
              force(&TiebackRow::horizontal_force), Number(g.row.horizontal_force, 4),
              g.problem);
    table.Row(out, "  Force along tieback/station (" + u.force + ")",
              force(&TiebackRow::axial_force), Number(g.row.axial_force, 4), g.problem);
    table.Row(out, "  Force per tieback (" + u.force + ")", force(&TiebackRow::force_per_tieback),
              Number(g.row.force_per_tieback, 4), g.problem);
  }
  // The footnote follows the same rule as the star in Row: it is added only with more than one
  // problem, when any governing value or tieback comes from a problem that is not good().
  bool governed_by_bad = false;
  for (const Governing* g : {&s.deflection, &s.positive_moment, &s.negative_moment, &s.shear,
                             &s.reaction_max, &s.reaction_min})
    governed_by_bad = governed_by_bad || (g->problem >= 0 && !s.problems[g->problem].good());
  for (const GoverningTieback& g : s.tiebacks)
    governed_by_bad = governed_by_bad || !s.problems[g.problem].good();
  if (governed_by_bad && s.problems.size() > 1)
    out += "* from a problem whose solution did not close or lost stability\n";
  out += "\nWarnings:";
  bool any = false;
  for (const ProblemSummary& p : s.problems)
    for (const std::string& w : p.warnings) {
      out += "\n  " + p.label + ": " + w;
      any = true;
    }
  out += any ? "\n" : " none\n";
  return out;
}

}  // namespace kestra
