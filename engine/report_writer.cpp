/*
 * Writes each section of the report as fixed-layout lines appended to a string, through
 * AppendLayout or through a Layout parsed once per function. Headings and rows are separate calls:
 * a heading writer puts up the banner and column lines, then a row writer is called once per row
 * with the same out. The caller therefore sets the order of sections and rows. Empty lines come
 * from the leading and trailing slashes of each layout. SplitPath and JoinLines are plain text
 * helpers.
 */
#include "report_writer.h"

#include "layout.h"
#include "tiebacks.h"

namespace kestra {
namespace {

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

// Trace: the two leading slashes give two empty lines, then come the star row, the title and the
// star row. The last slash leaves an empty line that is ended when writing stops, so one empty
// line follows.
void WriteBanner(std::string& out, std::string_view framed_title) {
  AppendLayout(out, "(//6X,50('*')/6X,A/6X,50('*')/)", {framed_title});
}

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  // A drive is taken only for an ASCII letter followed by a colon. For example "C:\runs\wall.dat"
  // gives drive "C:", directory "\runs\", name "wall" and extension ".dat".
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    parts.drive = std::string(path.substr(0, 2));
    path.remove_prefix(2);
  }
  // Either slash separates. The directory keeps its trailing separator, and a path with neither is
  // all file name.
  const size_t slash = path.find_last_of("/\\");
  std::string_view file = path;
  if (slash != std::string_view::npos) {
    parts.directory = std::string(path.substr(0, slash + 1));
    file = path.substr(slash + 1);
  }
  // The dot is sought only in the file part, and the last one counts: "wall.v2.dat" gives name
  // "wall.v2". A name with no dot has an empty extension.
  const size_t dot = file.find_last_of('.');
  if (dot != std::string_view::npos) {
    parts.name = std::string(file.substr(0, dot));
    parts.extension = std::string(file.substr(dot));
  } else {
    parts.name = std::string(file);
  }
  return parts;
}

void WriteReportHeader(std::string& out, std::string_view version,
                       const FileNames& files, const LocalTime& t) {
  AppendLayout(
      out,
      "(5X,73('=')//20X,'  KESTRA for Windows, Version ',A12//20X,'   A "
      "Program for the Analysis of '/20X,'   Flexible Retaining Walls "
      "'//5X,73('=')//)",
      {version});
  // Only the input file's drive and directory are written; the report and plot lines show name and
  // extension alone.
  const PathParts in = SplitPath(files.input);
  const PathParts rep = SplitPath(files.report);
  const PathParts plot = SplitPath(files.plot);
  AppendLayout(
      out,
      "(5X,'Path to file locations      : ',A,A/5X,'Name of input data file  "
      "   : ',A,A)",
      {TrimRight(in.drive), TrimRight(in.directory), in.name, in.extension});
  AppendLayout(out, "(5X,'Name of output file         : ',A,A)",
               {rep.name, rep.extension});
  AppendLayout(out, "(5X,'Name of plot output file    : ',A,A)",
               {plot.name, plot.extension});
  // An empty line between the file names and the date heading.
  out += '\n';
  AppendLayout(out, "(5X,73('-')/26X,'Time and Date of Analysis'/5X,73('-')/)");
  static constexpr const char* kMonths[] = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  // A month outside 1-12 leaves out the date and time line, though the heading above it is still
  // written.
  if (t.month >= 1 && t.month <= 12) {
    // I2.2 pads with a zero: day 7 at 9:05:03 prints as 07 and 09:05:03.
    AppendLayout(
        out,
        "(15X,'Date:  ',A,' ',I2.2,', ',I4,5X,'Time:  ',I2.2,':',"
        "I2.2,':',I2.2)",
        {kMonths[t.month - 1], t.day, t.year, t.hour, t.minute, t.second});
  }
}

void WriteTitleLine(std::string& out, const TitleLine& t) {
  // staged wins over NPROB. A single or first problem writes title; later unstaged problems write
  // the long-term label with first_title.
  if (t.staged)
    AppendLayout(out, "(/6X,'Stage No :',I2,2X,A70)", {t.NPROB, t.first_title});
  else if (t.NPROB <= 1)
    AppendLayout(out, "(/6X,A70)", {t.title});
  else
    AppendLayout(out, "(/6X,'Long Term :',2X,A70)", {t.first_title});
}

void WriteControlParameters(std::string& out, const ControlRecord& c) {
  WriteBanner(out, "*        PROGRAM CONTROL PARAMETERS              *");
  // The two generation options print as 0 or 1: IEPOPT above 1 and IPYOPT equal to 2 print 1, any
  // other value 0.
  AppendLayout(out,
               "(6X,'NO OF POINTS FOR SPECIFIED DEFLECTIONS AND SLOPES  = ',I2/"
               "6X,'NO OF POINTS FOR WALL STIFFNESS AND LOAD DATA      = ',I2/"
               "6X,'GENERATE EARTH PRESSURE INTERNALLY                 = ',I2/"
               "6X,'GENERATE SOIL RESISTANCE (P-Y) CURVES INTERNALLY   = ',I2/"
               "6X,'NO OF P-Y MODIFICATION FACTORS FOR GEN. P-Y CURVES = ',I2/"
               "6X,'NO OF USER-SPECIFIED SOIL RESISTANCE (P-Y) CURVES  = ',I2)",
               {c.NSPEC, c.NEIREC, c.IEPOPT > 1 ? 1 : 0, c.IPYOPT == 2 ? 1 : 0,
                c.NPYMOD, c.NPYUSR});
}

void WriteWallRecord(std::string& out, const WallRecord& w,
                     const UnitLabels& u) {
  AppendLayout(
      out,
      "(6X,'NUMBER OF INCREMENTS                               = ',I3/"
      "6X,'INCREMENT LENGTH                                   = ',F9.3,A3/"
      "6X,'FREE HEIGHT OF WALL                                = ',F9.3,A3)",
      {w.NINC, w.HINC, u.L3, w.H, u.L3});
  // 1P puts one digit before the point in the E field of YCLOSE.
  AppendLayout(
      out,
      "(6X,'MAXIMUM ALLOWABLE DEFLECTION                       = ',F9.3,A3/"
      "6X,'DEFLECTION CLOSURE TOLERANCE                       = ',1P,E9.3,"
      "A3)",
      {w.YALLOW, u.L3, w.YCLOSE, u.L3});
}

void WriteSpecifiedHeading(std::string& out) {
  WriteBanner(out, "*        SPECIFIED DEFLECTIONS AND SLOPES        *");
  AppendLayout(out, "(5X,'     STA      CASE       DEFLECTION        SLOPE'/)");
}

void WriteSpecifiedPoint(std::string& out, const SpecifiedPoint& p) {
  // case_code below 2 carries a deflection, 2 a slope, and anything above both; a value not
  // carried prints NONE.
  if (p.case_code < 2)
    AppendLayout(out, "(10X,I3,7X,I2,8X,E10.3,9X,'NONE')",
                 {p.station, p.case_code, p.deflection});
  else if (p.case_code == 2)
    AppendLayout(out, "(10X,I3,7X,I2,11X,'NONE',8X,E10.3)",
                 {p.station, p.case_code, p.slope});
  else
    AppendLayout(out, "(10X,I3,7X,I2,3X,2(5X,E10.3))",
                 {p.station, p.case_code, p.deflection, p.slope});
}

void WriteNoRecords(std::string& out) {
  // An empty line, then a line of blanks only.
  AppendLayout(out, "(/'                    ')");
}

// The banner is spelled out rather than taken from WriteBanner, whose trailing slash would leave
// an empty line. The '' in the column line writes one apostrophe after S.
void WriteStiffnessHeading(std::string& out, const UnitLabels& u) {
  // No empty line below this banner.
  AppendLayout(
      out,
      "(//6X,'**************************************************'/6X,'*     "
      "   STIFFNESS AND LOAD DATA                 *'/"
      "6X,'**************************************************'/"
      "6X,'EI - FLEXURAL RIGIDITY,  Q - TRANSVERSE LOAD,'/"
      "6X,'S - STIFFNESS OF TRANSVERSE RESISTANCE,'/"
      "6X,'T - TORQUE,              P - AXIAL LOAD,'/"
      "6X,'R - STIFFNESS OF TORSIONAL RESISTANCE.'//"
      "'     FROM TO CONTD     EI         Q        S''        T         R   "
      "      P'/)");
  // Each column's unit is pieced together from the labels and literal signs; EI's, for example,
  // from F4, "-", L2, "**" and "2".
  AppendLayout(
      out,
      "(18X,A4,A1,A2,A2,A1,4X,A4,4X,A4,A1,A2,3X,A3,A1,A3,2X,A3,A1,A3,4X,A4)",
      {u.F4, "-", u.L2, "**", "2", u.F4, u.F4, "/", u.L2, u.L3, "-", u.F3, u.L3,
       "-", u.F3, u.F4});
}

void WriteStiffnessRecord(std::string& out, int k, int from, int to, int kont,
                          const double (&v)[6]) {
  // Each layout is parsed on first use and reused for every record.
  static const Layout kStart("(5X,I4,4X,I3,1X,6E10.3)");
  static const Layout kEnd("(9X,I4,I3,1X,6E10.3)");
  static const Layout kSingle("(5X,2I4,I3,1X,6E10.3)");
  // k picks the station columns: 2 shows from alone under FROM, 3 or 4 show to alone under TO, and
  // any other value shows both.
  if (k == 2) {
    const LayoutValue values[] = {from, kont, v[0], v[1], v[2], v[3], v[4], v[5]};
    kStart.Write(out, values);
  } else if (k == 3 || k == 4) {
    const LayoutValue values[] = {to, kont, v[0], v[1], v[2], v[3], v[4], v[5]};
    kEnd.Write(out, values);
  } else {
    const LayoutValue values[] = {from, to,   kont, v[0], v[1],
                                  v[2], v[3], v[4], v[5]};
    kSingle.Write(out, values);
  }
}

void WriteSpecifiedPressureHeading(std::string& out) {
  WriteBanner(out, "*        SPECIFIED ACTIVE EARTH PRESSURE         *");
}

void WritePressureColumnHeading(std::string& out, const UnitLabels& u) {
  AppendLayout(
      out,
      "(//8X,' DEPTH         ACTIVE EARTH PRESSURE'/8X,1X,A3,17X,A4,A1,A2/"
      "8X,'--------       ------------------------')",
      {u.L3, u.F4, "/", u.L2});
}

void WritePressureRow(std::string& out, double depth, double pressure) {
  static const Layout kRow("(6X,E10.3,10X,E10.3)");
  const LayoutValue values[] = {depth, pressure};
  kRow.Write(out, values);
}

void WriteUserCurvesHeading(std::string& out) {
  WriteBanner(out, "*     INPUTTED  SOIL RESISTANCE (P-Y) CURVES     *");
}

void WriteUserCurve(std::string& out, const UserPyCurve& c, int flag,
                    int previous_flag, bool combined, const UnitLabels& u) {
  AppendLayout(out,
               "(/'     FROM TO CONTD      P-MULTIPLIER  Y-MULTIPLIER''      "
               "POINTS     '/)");
  const int n = static_cast<int>(c.points.size());
  // k encodes the flags: 1 neither, 2 this curve opens a chain, 3 it closes one, 4 it continues
  // one. For example, previous_flag 1 and flag 0 give 3, and the station goes under TO.
  const int k = 2 * previous_flag + flag + 1;
  // In a combined run CONTD is always 0, whatever flag holds. The last branch's 8X,I4 fills the
  // same 12 columns as 10X,I3.
  if (combined)
    AppendLayout(out, "(/9X,I4,I3,5X,2E14.3,1(10X,I3))",
                 {c.station, 0, c.p_multiplier, c.y_multiplier, n});
  else if (k == 2)
    AppendLayout(out, "(/5X,I4,4X,I3,5X,2E14.3,1(10X,I3))",
                 {c.station, flag, c.p_multiplier, c.y_multiplier, n});
  else if (k == 3 || k == 4)
    AppendLayout(out, "(/9X,I4,I3,5X,2E14.3,1(10X,I3))",
                 {c.station, flag, c.p_multiplier, c.y_multiplier, n});
  else
    AppendLayout(
        out, "(/5X,2I4,I3,5X,2E14.3,1(8X,I4))",
        {c.station, c.station, flag, c.p_multiplier, c.y_multiplier, n});
  AppendLayout(out,
               "(//18X,'    Y    ',12X,'   P    "
               "'/18X,2X,A3,16X,A4,A1,A2/18X,'---------',"
               "12X,'--------')",
               {u.L3, u.F4, "/", u.L2});
  static const Layout kRow("(17X,E10.3,10X,E10.3)");
  // Each row shows the point as multiplied: deflection from x times y_multiplier, resistance from
  // y times p_multiplier.
  for (const CurvePoint& pt : c.points) {
    const LayoutValue values[] = {pt.x * c.y_multiplier, pt.y * c.p_multiplier};
    kRow.Write(out, values);
  }
}

void WriteResultsHeading(std::string& out, int iteration, bool off_curve,
                         int exceed_count, int open_count) {
  AppendLayout(out,
               "(//'     RESULTS -- ITERATION',I3/'     --------------------')",
               {iteration});
  // The three warnings are independent; any mix may follow the heading, each after an empty line.
  if (off_curve)
    AppendLayout(out, "(/'     ***** DEFLECTION OFF Q - W CURVES *****')");
  if (exceed_count > 0)
    AppendLayout(
        out,
        "(/'     ***** MAX ALLOWABLE DEFLECTION EXCEEDED AT ***',I4,'  *** "
        "STATIONS *****')",
        {exceed_count});
  // open_count only decides whether this line appears; its value is not printed.
  if (open_count > 0)
    AppendLayout(
        out,
        "(/'     ***** SOLUTION NOT CLOSED WITHIN SPECIFIED''TOLERANCE "
        "*****')");
}

void WriteSolutionWarnings(std::string& out, Instability instability,
                           int beyond_ei_curve) {
  // An Instability holds one value, so at most one instability line is written; the EI-curve count
  // is reported apart from it.
  if (instability == Instability::kAxialLoad)
    AppendLayout(
        out,
        "(/'     ***** WALL UNSTABLE: AXIAL LOAD ABOVE BUCKLING LOAD *****')");
  if (instability == Instability::kStiffness)
    AppendLayout(
        out,
        "(/'     ***** WALL UNSTABLE: STIFFNESS OF WALL AND SPRINGS NOT "
        "POSITIVE *****')");
  if (beyond_ei_curve > 0)
    AppendLayout(
        out,
        "(/'     ***** MOMENT BEYOND MOMENT - EI CURVE AT ***',I4,'  *** "
        "STATIONS *****')",
        {beyond_ei_curve});
}

void WriteResultsTable(std::string& out, std::span<const StationResult> rows,
                       const UnitLabels& u) {
  AppendLayout(
      out,
      "(/'   STA I      X         DEFL.       SLOPE','      MOMENT      SHEAR "
      "   NET REACT/STA    EI ')");
  AppendLayout(
      out,
      "(12X,A3,9X,A3,19X,A3,A1,A2,7X,A4,8X,A4,7X,A3,A1,A2,A2,A1/'   ------    "
      "----        ----       -----','      ------      ------    ---------    "
      "----------')",
      {u.L3, u.L3, u.F3, "-", u.L2, u.F4, u.F4, u.F3, "-", u.L2, "**", "2"});
  static const Layout kRow("(2X,I4,2X,E10.3,6E12.3)");
  // The station number is the row's position in rows, counted from 0.
  for (size_t i = 0; i < rows.size(); ++i) {
    const StationResult& r = rows[i];
    const LayoutValue values[] = {static_cast<int>(i), r.x,     r.deflection,
                                  r.slope,             r.moment, r.shear,
                                  r.reaction,          r.ei};
    kRow.Write(out, values);
  }
}

void WriteTiebackResults(std::string& out, std::span<const TiebackForce> forces,
                         const UnitLabels& u) {
  AppendLayout(
      out,
      "(//'     TIE BACK RESULTS'/'     ----------------'//'     N     STA    "
      "     X       ',' HOR.FORCE/STA.     FORCE/STA.     FORCE/TIE BACK'/'   "
      "                  ',A3,12X,A3,15X,A3,15X,A3/'   -----  -----    "
      "--------    ',' --------------   --------------   --------------')",
      {u.L3, u.F3, u.F3, u.F3});
  static const Layout kRow("(1X,I5,2X,I5,2X,E12.3,3(2X,E15.4))");
  // Tiebacks are numbered from 1 in the order given.
  int n = 0;
  for (const TiebackForce& f : forces) {
    const LayoutValue values[] = {++n,          f.station, f.depth,
                                  f.horizontal, f.axial,   f.per_tieback};
    kRow.Write(out, values);
  }
}

void WriteRunError(std::string& out, RunError error, int line,
                   std::string_view detail) {
  switch (error) {
    // None writes nothing.
    case RunError::None:
      break;
    // Trace: the two leading slashes give two empty lines before the text, and the two trailing
    // ones two empty lines after it.
    case RunError::TooMuchData:
      AppendLayout(out, "(//'     TOO MUCH DATA FOR AVAILABLE STORAGE'//)");
      break;
    case RunError::StationsNotInOrder:
      AppendLayout(out, "(//'     ERROR STOP -- STATIONS NOT IN ORDER')");
      break;
    case RunError::DataBeyondEnd:
      AppendLayout(out, "(//'     ERROR -- NON-ZERO TABLE 4 DATA BEYOND END')");
      break;
    case RunError::StationOutsideWall:
      AppendLayout(out, "(//'     ERROR STOP -- STATION OUTSIDE THE WALL')");
      break;
    case RunError::InvalidInput:
      AppendLayout(out,
                   "(//'     ERROR -- INVALID INPUT DATA IN LINE',I6,"
                   "': ',A)",
                   {line, detail});
      break;
    case RunError::Singular:
      AppendLayout(
          out,
          "(//'     ERROR -- SINGULAR SOLUTION: THE WALL IS FREE TO MOVE OR "
          "HAS NO STIFFNESS'/'     NO RESULTS FOR THIS PROBLEM')");
      break;
    case RunError::ExcavationOutsideProfile:
      AppendLayout(
          out,
          "(/1X,'EXECUTION HAS BEEN TERMINATED BECAUSE THE EXCAVATION LEVEL'/"
          "1X,'IS NOT THE TOP OF A LAYER OF THE SOIL PROFILE.'/)");
      break;
    case RunError::TooManySublayers:
      AppendLayout(
          out,
          "(/1X,'EXECUTION HAS BEEN TERMINATED BECAUSE SUBDIVISION OF'/"
          "1X,'A LAYER HAS LED TO CREATION OF MORE THAN 20 LAYERS.'/)");
      break;
    case RunError::NoSupportForTrapezoid:
      AppendLayout(
          out,
          "(//'     ERROR -- THE TRAPEZOIDAL EARTH PRESSURE NEEDS A TIEBACK OR "
          "A SPRING ABOVE THE EXCAVATION LEVEL')");
      break;
    case RunError::FreeHeightNotPositive:
      AppendLayout(
          out,
          "(//'     ERROR -- SURCHARGE LOADS NEED A POSITIVE FREE HEIGHT OF "
          "THE WALL')");
      break;
    case RunError::SoilData:
      // Soil data errors arrive as finished report text and are appended as they are, with no
      // layout.
      out += detail;
      break;
    case RunError::ScratchFile:
      AppendLayout(out, "(//'     ERROR -- CANNOT USE THE SCRATCH FILE ',A)",
                   {detail});
      break;
    case RunError::CannotOpenInput:
      AppendLayout(out, "(//'     ERROR -- CANNOT OPEN INPUT DATA FILE ',A)",
                   {detail});
      break;
  }
}

void WriteEndOfAnalysis(std::string& out) {
  // Three leading slashes give three empty lines before the closing line.
  AppendLayout(out, "(///'     END OF ANALYSIS                             ')");
}

// Lines are split on '\n', trimmed of blanks and '\r' at both ends, and empty ones dropped; the
// rest are joined by one blank. Example: " A \r\n\n B\n" gives "A B"; blanks inside a line stay.
std::string JoinLines(std::string_view text) {
  std::string joined;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\r')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += line;
  }
  return joined;
}

void WritePartialEiWarning(std::string& out, int first, int last,
                           bool some_zero) {
  // some_zero only changes the wording of the warning.
  AppendLayout(out,
               "(/'     ***** STIFFNESS RANGES SHARE NO STATION: EI ',A,' AT',"
               "I5,' TO',I5,' *****')",
               {some_zero ? "HALVED OR ZERO" : "HALVED", first, last});
}

void WriteWaterWeightWarning(std::string& out) {
  // Fixed text: no value of the run is written into it.
  AppendLayout(out,
               "(/'     ***** UNIT WEIGHT OF WATER 0.036 IS LBS/IN**3, "
               "WHATEVER F AND L ARE *****')");
}

}  // namespace kestra
