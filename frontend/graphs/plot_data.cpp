/*
 * Holds result graphs as curves of (X, Y) points and fills the eight graphs of the main window
 * from a plot data file read word by word. TGraphPlot keeps four curve groups behind Group, and
 * its sizing methods add or cut curves and points at the end; Load sizes each graph with them
 * before storing rows by index. Load reads a first block of earth pressures, p-y curves and result
 * rows, then the further blocks it announces, each filling one more curve of the depth graphs. It
 * then pads curves to a common length and sets axis captions from the unit flag. Counts are
 * checked against the words left, so a damaged file ends in EInOutError, which LoadPlotFile turns
 * into false.
 */
#include "plot_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "input_tables.h"
#include "plot_layout.h"
#include "program_data.h"
#include "soil_input.h"
#include "word_reader.h"

namespace kestra {

TGraphPlot::TGraphPlot(std::string caption, std::string curve_name)
    : Caption(std::move(caption)), CurveName(std::move(curve_name)) {}

// Maps a group to its vector; any value not named falls back to Lines. The const overload reuses
// this one through const_cast and hands back a const reference.
std::vector<TLine>& TGraphPlot::Group(CurveGroup g) {
  switch (g) {
    case CurveGroup::LayerLines: return layer_lines_;
    case CurveGroup::Lines2: return lines2_;
    case CurveGroup::Lines3: return lines3_;
    default: return lines_;
  }
}

const std::vector<TLine>& TGraphPlot::Group(CurveGroup g) const {
  return const_cast<TGraphPlot*>(this)->Group(g);
}

// Negative n counts as zero. Added curves are numbered from their position: with two curves and n
// = 4, they get Value 3 and 4. Their point count follows the first curve of Lines whatever the
// group, so rows can then be written by index without another resize.
void TGraphPlot::SetLineCount(CurveGroup g, int n) {
  std::vector<TLine>& lines = Group(g);
  const size_t want = n < 0 ? 0 : static_cast<size_t>(n);
  if (lines.size() > want) lines.resize(want);
  while (lines.size() < want) {
    TLine line;
    line.Value = static_cast<Extended>(lines.size() + 1);
    line.Points.resize(lines_.empty() ? 0 : lines_.front().Points.size());
    lines.push_back(std::move(line));
  }
}

void TGraphPlot::SetCurvePointCount(TLine& line, int n) {
  line.Points.resize(n < 0 ? 0 : static_cast<size_t>(n));
}

void TGraphPlot::SetPointCount(CurveGroup g, int n) {
  for (TLine& line : Group(g)) SetCurvePointCount(line, n);
}

int TGraphPlot::PointCount(CurveGroup g) const {
  const std::vector<TLine>& lines = Group(g);
  return lines.empty() ? 0 : static_cast<int>(lines.front().Points.size());
}

// std::to_chars with no format writes the shortest text that reads back as the same double, so
// Value 2 under CurveName "Load #" gives "Load #2", and 2.5 gives "Load #2.5".
std::string TGraphPlot::CurveLabel(const TLine& line) const {
  if (!line.Name.empty()) return line.Name;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(line.Value));
  return CurveName + std::string(buf, r.ptr);
}

namespace {

// Builds a graph with its captions and units; CurveName becomes the prefix CurveLabel puts before
// a curve's Value.
TGraphPlot Graph(const char* caption, const char* curve_name, const char* x,
                 const char* xu, const char* y, const char* yu, bool on_top) {
  TGraphPlot g(caption, curve_name);
  g.XCaption = x;
  g.XUnits = xu;
  g.YCaption = y;
  g.YUnits = yu;
  g.XOnTop = on_top;
  return g;
}

}  // namespace

// Only the Lines group counts: a graph whose curves have at most one point each, or that has only
// layer entries, has nothing to draw.
bool HasCurveToDraw(const TGraphPlot& graph) {
  for (int k = 0; k < graph.LineCount(CurveGroup::Lines); ++k) {
    if (graph.Line(CurveGroup::Lines, k).Points.size() > 1) return true;
  }
  return false;
}

ResultGraphs::ResultGraphs()
    : pltPY(Graph("p-y Curves", "Depth ", "y", "L", "p", "F/L", false)),
      pltDef(Graph("Deflection vs Depth", "Load #", "Deflection", "L", "Depth", "", true)),
      pltMom(Graph("Moment vs Depth", "Load #", "Bending Moment", "", "Depth", "", true)),
      pltShear(Graph("Shear vs Depth", "Load #", "Shear", "", "Depth", "", true)),
      pltSoil(Graph("Net Reaction vs Depth", "Load #", "Reaction", "F", "Depth", "", true)),
      pltDMS(Graph("Deflection, Moment, Shear vs Depth", "Curve #", "Deflection", "L",
                   "Depth", "", true)),
      pltLD(Graph("Earth Pressure Distribution", "Curve #", "Distributed load", "F/L",
                  "Depth", "", true)),
      PltCombine(Graph("Earth Pressure Combined", "Curve #", "Distributed Load", "F/L",
                       "Depth", "L2", true)) {}

// Pointers in declaration order; Load uses them to empty every graph first and to set every
// graph's units last.
std::array<TGraphPlot*, 8> ResultGraphs::All() {
  return {&pltPY, &pltDef, &pltMom, &pltShear, &pltSoil, &pltDMS, &pltLD, &PltCombine};
}

namespace {

constexpr CurveGroup kMain = CurveGroup::Lines;

// A count read from the file; one that more words would be needed for
// than the file still holds cannot be right.
int ReadCount(TWordReader& in, size_t words_per_item) {
  // Example: a count of 100 with four words per item needs at least 400 words left. Zero and
  // negative counts pass; callers treat them as no items, because the resizes clamp negatives to
  // zero and their loops do not run.
  const int n = in.ReadInteger();
  if (n > 0 && static_cast<size_t>(n) * words_per_item > in.RemainingWords())
    throw EInOutError("This file either invalid or incomplete.");
  return n;
}

// The number of result blocks: every further block needs at least six
// more words (its counts and unit flag).
int ReadBlockCount(TWordReader& in) {
  // Example: a count of 4 needs at least 18 more words.
  const int n = in.ReadInteger();
  if (n > 1 && static_cast<size_t>(n - 1) * 6 > in.RemainingWords())
    throw EInOutError("This file either invalid or incomplete.");
  return n;
}

// p-y curves of one block: shorter curves repeat their last point.
void ReadPyCurves(TWordReader& in, TGraphPlot& py) {
  // Each curve is its Value and then a count of X, Y pairs, so each needs at least two words.
  // Padding waits until all curves are read because the longest length is known only then: curves
  // of 3 and 5 points both end with 5, the first repeating its third point twice. A curve with no
  // points is filled with (0, 0). Each block calls this again, so pltPY ends with the last block's
  // curves.
  const int n = ReadCount(in, 2);
  py.SetLineCount(kMain, n);
  size_t longest = 0;
  std::vector<size_t> read(std::max(n, 0));
  for (int k = 0; k < n; ++k) {
    TLine& line = py.Line(kMain, k);
    line.Value = in.ReadFloat();
    const int m = ReadCount(in, 2);
    TGraphPlot::SetCurvePointCount(line, m);
    for (int j = 0; j < m; ++j) {
      line.Points[j].X = in.ReadFloat();
      line.Points[j].Y = in.ReadFloat();
    }
    read[k] = line.Points.size();
    longest = std::max(longest, line.Points.size());
  }
  for (int k = 0; k < n; ++k) {
    TLine& line = py.Line(kMain, k);
    const TFloatPoint last = read[k] > 0 ? line.Points[read[k] - 1] : TFloatPoint{};
    line.Points.resize(longest, last);
  }
}

struct ResultRow {
  Extended depth, deflection, moment, shear, reaction;
};

// A braced initializer evaluates its elements left to right, so the five reads fill depth,
// deflection, moment, shear and reaction in file order. Example with flag 1: depth 120 and moment
// 5000 become 10 and 5, and deflection and reaction stay as read.
ResultRow ReadResultRow(TWordReader& in, int units) {
  ResultRow r{in.ReadFloat(), in.ReadFloat(), in.ReadFloat(), in.ReadFloat(),
              in.ReadFloat()};
  if (units == 1) {  // inches to feet, pounds to kips
    r.depth /= 12;
    r.moment /= 1000;
    r.shear /= 1000;
  }
  return r;
}

// Each point is (value, depth), with depth on Y; pltDMS keeps deflection, moment and shear in its
// three groups at the same index. The caller must have sized curve and j, because Line and vector
// indexing do no bounds check.
void PutRow(ResultGraphs& g, int curve, int j, const ResultRow& r) {
  g.pltDef.Line(kMain, curve).Points[j] = {r.deflection, r.depth};
  g.pltMom.Line(kMain, curve).Points[j] = {r.moment, r.depth};
  g.pltShear.Line(kMain, curve).Points[j] = {r.shear, r.depth};
  g.pltSoil.Line(kMain, curve).Points[j] = {r.reaction, r.depth};
  g.pltDMS.Line(CurveGroup::Lines, curve).Points[j] = {r.deflection, r.depth};
  g.pltDMS.Line(CurveGroup::Lines2, curve).Points[j] = {r.moment, r.depth};
  g.pltDMS.Line(CurveGroup::Lines3, curve).Points[j] = {r.shear, r.depth};
}

// The block's last row lies one station below the tip, where the wall has
// no moment, shear or reaction: it is read past, not shown.
int StationsOnTheWall(int rows) { return rows > 1 ? rows - 1 : rows; }

// Every row is read, so the reader ends at the next field, but only the shown rows are stored: 41
// rows give 40 points.
void ReadResultRows(ResultGraphs& g, int curve, TWordReader& in, int units,
                    int rows) {
  const int shown = StationsOnTheWall(rows);
  for (int j = 0; j < rows; ++j) {
    const ResultRow r = ReadResultRow(in, units);
    if (j < shown) PutRow(g, curve, j, r);
  }
}

// The four single depth graphs get `curves` curves, then each group of pltDMS gets pltDef's count;
// added curves take the length of each graph's first Lines curve.
void MatchDepthGraphs(ResultGraphs& g, int curves) {
  for (TGraphPlot* p : {&g.pltDef, &g.pltMom, &g.pltShear, &g.pltSoil}) p->SetLineCount(kMain, curves);
  for (CurveGroup grp : {CurveGroup::Lines, CurveGroup::Lines2, CurveGroup::Lines3})
    g.pltDMS.SetLineCount(grp, g.pltDef.LineCount(kMain));
}

// Points never read, still (0, 0), repeat the point before them.
void CompleteShortCurves(TGraphPlot& p, CurveGroup grp) {
  // With one curve or none there is nothing to match. The loop runs forward and copies from the
  // point already repaired, so (1, 2), (0, 0), (0, 0) becomes (1, 2) three times. The first point
  // is never changed, and a point read as (0, 0) is treated like one never read.
  if (p.LineCount(grp) <= 1) return;
  for (int k = 0; k < p.LineCount(grp); ++k) {
    auto& pts = p.Line(grp, k).Points;
    for (size_t j = 1; j < pts.size(); ++j)
      if (std::fabs(pts[j].X) < 1e-7 && std::fabs(pts[j].Y) < 1e-7) pts[j] = pts[j - 1];
  }
}

// LayerLines gets one entry per soil layer plus two. Entry i < w carries the layer's type code as
// X and its bottom depth as Y. Entries w and w + 1 hold the wall tip and the excavation height at
// X 0. A type the switch does not name keeps "LAYER i+1" and code 0, and WallLineCount is set to
// the number of layer entries.
void LayerOverlay(TGraphPlot& dms, const PlotProject& project) {
  const int w = static_cast<int>(project.layers.size());
  dms.SetLineCount(CurveGroup::LayerLines, w + 2);
  for (int i = 0; i < w + 2; ++i) {
    TLine& entry = dms.Line(CurveGroup::LayerLines, i);
    entry.Points.assign(1, TFloatPoint{});
    entry.Name = "LAYER " + std::to_string(i + 1);
  }
  for (int i = 0; i < w; ++i) {
    TLine& entry = dms.Line(CurveGroup::LayerLines, i);
    const auto [type, bottom] = project.layers[i];
    int code = 0;
    switch (static_cast<SoilType>(type)) {
      case SoilType::SoftClay:
      case SoilType::StiffClayWithFreeWater:
      case SoilType::StiffClayWithoutFreeWater:
        entry.Name = " CLAY ";
        code = kClayCode;
        break;
      case SoilType::Sand:
        entry.Name = " SAND ";
        code = kSandCode;
        break;
      case SoilType::Silt:
        entry.Name = " SILT ";
        code = kSiltCode;
        break;
      case SoilType::StrongRock:
        entry.Name = "STRONG ROCK";
        code = kStrongRockCode;
        break;
      case SoilType::WeakRock:
        entry.Name = "WEAK ROCK";
        code = kWeakRockCode;
        break;
    }
    entry.Points[0] = {static_cast<Extended>(code), bottom};
  }
  dms.WallLineCount = w;
  // Wall length and free height are in inches for English units, so 240 becomes 20; other unit
  // systems use them as they are.
  const Extended feet = project.Units == 1 ? 12.0 : 1.0;
  TLine& tip = dms.Line(CurveGroup::LayerLines, w);
  tip.Name = "PILE";
  tip.Points[0] = {0, project.wall_length / feet};
  TLine& excavation = dms.Line(CurveGroup::LayerLines, w + 1);
  excavation.Name = "PILE";
  excavation.Points[0] = {0, project.free_height / feet};
}

// Every graph's Lines curves are emptied first, so points added by the resizes below start at (0,
// 0) rather than keeping values from an earlier file; r tracks the most curves seen, at least one.
void Load(ResultGraphs& g, TWordReader& in, const PlotProject& project) {
  for (TGraphPlot* p : g.All()) p->SetPointCount(kMain, 0);
  int r = 1;

  // Block 1: earth pressures.
  g.pltLD.SetLineCount(kMain, 1);
  g.PltCombine.SetLineCount(kMain, 3);
  int nEP = ReadCount(in, 4);
  g.pltLD.SetPointCount(kMain, nEP);
  g.PltCombine.SetPointCount(kMain, nEP);
  int largest_ep = nEP;
  const char* names[3] = {"Total Earth Pressure", "from Soils ", "from Surcharge Loads"};
  for (int c = 0; c < 3; ++c) g.PltCombine.Line(kMain, c).Name = names[c];
  for (int j = 0; j < nEP; ++j) {
    Extended row[4];
    for (Extended& v : row) v = in.ReadFloat();
    g.pltLD.Line(kMain, 0).Points[j] = {row[1], row[0]};
    // PltCombine's depth is converted with the project's units here, while pltLD's depth waits for
    // the file's own unit flag read after the rows.
    const Extended depth = project.Units == 1 ? row[0] / 12 : row[0];
    for (int c = 0; c < 3; ++c) g.PltCombine.Line(kMain, c).Points[j] = {row[1 + c], depth};
  }
  int units = in.ReadInteger();
  if (units == 1)
    for (TFloatPoint& pt : g.pltLD.Line(kMain, 0).Points) pt.Y /= 12;

  ReadPyCurves(in, g.pltPY);

  // A count below 1 would leave no curve for the first block's rows, so the file is rejected.
  const int nRes = ReadBlockCount(in);
  if (nRes < 1) throw EInOutError("This file either invalid or incomplete.");
  g.pltDef.SetLineCount(kMain, nRes);
  r = std::max(r, nRes);
  MatchDepthGraphs(g, g.pltDef.LineCount(kMain));
  const int nRows = ReadCount(in, 5);
  int nNode = StationsOnTheWall(nRows);
  int largest_node = nNode;
  for (TGraphPlot* p : {&g.pltDef, &g.pltMom, &g.pltShear, &g.pltSoil}) p->SetPointCount(kMain, nNode);
  // This word lies between the row count and the rows; reading it keeps the reader in step.
  in.ReadInteger();
  for (CurveGroup grp : {CurveGroup::Lines, CurveGroup::Lines2, CurveGroup::Lines3})
    g.pltDMS.SetPointCount(grp, nNode);
  g.pltDMS.ShowThree = true;
  ReadResultRows(g, 0, in, units, nRows);
  MatchDepthGraphs(g, r);
  // A stage name the reader gave to the project before goes; one problem
  // has none (the names the user gave stay).
  for (TGraphPlot* p : {&g.pltDef, &g.pltMom, &g.pltShear, &g.pltSoil, &g.pltDMS}) {
    std::string& name = p->Line(kMain, 0).Name;
    if (name.starts_with("Stage: ") || name == "Short-Term") name.clear();
  }
  // nRes is at least 1 here, so pltDMS has curve 0 and the layer overlay is built.
  if (g.pltDMS.LineCount(kMain) > 0) LayerOverlay(g.pltDMS, project);

  // The loop bound comes from the first block's count, so 3 means two more blocks, each filling
  // curve s of the depth graphs and of pltLD.
  const int blocks = r;
  for (int s = 1; s < blocks; ++s) {
    g.pltLD.SetLineCount(kMain, r);
    nEP = ReadCount(in, 4);
    TGraphPlot::SetCurvePointCount(g.pltLD.Line(kMain, s), nEP);
    largest_ep = std::max(largest_ep, nEP);
    for (int j = 0; j < nEP; ++j) {
      Extended row[4];
      for (Extended& v : row) v = in.ReadFloat();
      g.pltLD.Line(kMain, s).Points[j] = {row[1], row[0]};
    }
    units = in.ReadInteger();
    if (units == 1)
      for (TFloatPoint& pt : g.pltLD.Line(kMain, s).Points) pt.Y /= 12;
    ReadPyCurves(in, g.pltPY);
    const int n = ReadBlockCount(in);
    g.pltDef.SetLineCount(kMain, n);
    r = std::max(r, n);
    // r never shrinks: if this block announces fewer curves, pltDef is brought back to r before
    // the other graphs are matched to it, so index s exists.
    if (g.pltDef.LineCount(kMain) < r) g.pltDef.SetLineCount(kMain, r);
    MatchDepthGraphs(g, g.pltDef.LineCount(kMain));
    for (TGraphPlot* p : {&g.pltDef, &g.pltMom, &g.pltShear, &g.pltSoil, &g.pltDMS}) {
      // Example: with LongTermAnalysis the first two curves read "Short-Term" and "Long-Term";
      // without it, three blocks give "Stage: 1", "Stage: 2" and "Stage: 3".
      p->Line(kMain, 0).Name = project.LongTermAnalysis ? "Short-Term" : "Stage: 1";
      p->Line(kMain, s).Name = project.LongTermAnalysis && s == 1
                                   ? "Long-Term"
                                   : "Stage: " + std::to_string(s + 1);
    }
    const int rows = ReadCount(in, 5);
    nNode = StationsOnTheWall(rows);
    largest_node = std::max(largest_node, nNode);
    // Only this block's curve takes its length: earlier curves keep theirs.
    for (TGraphPlot* p : {&g.pltDef, &g.pltMom, &g.pltShear, &g.pltSoil})
      TGraphPlot::SetCurvePointCount(p->Line(kMain, s), nNode);
    for (CurveGroup grp : {CurveGroup::Lines, CurveGroup::Lines2, CurveGroup::Lines3})
      TGraphPlot::SetCurvePointCount(g.pltDMS.Line(grp, s), nNode);
    in.ReadInteger();
    ReadResultRows(g, s, in, units, rows);
    MatchDepthGraphs(g, r);
    g.pltLD.SetLineCount(kMain, r);
  }

  // pltLD curves shorter than the longest pressure block get (0, 0) points, which
  // CompleteShortCurves below turns into copies of the point before them.
  g.pltLD.SetLineCount(kMain, r);
  for (int k = 0; k < g.pltLD.LineCount(kMain); ++k)
    if (static_cast<int>(g.pltLD.Line(kMain, k).Points.size()) < largest_ep)
      TGraphPlot::SetCurvePointCount(g.pltLD.Line(kMain, k), largest_ep);
  MatchDepthGraphs(g, r);
  // With a single curve there is only one length, so padding is needed only for several blocks.
  // Example: blocks of 40 and 45 stations leave curve 0 with 5 added points that end up repeating
  // its 40th.
  if (r > 1) {
    for (TGraphPlot* p : {&g.pltDef, &g.pltMom, &g.pltShear, &g.pltSoil})
      for (int k = 0; k < p->LineCount(kMain); ++k)
        if (static_cast<int>(p->Line(kMain, k).Points.size()) < largest_node)
          TGraphPlot::SetCurvePointCount(p->Line(kMain, k), largest_node);
    for (CurveGroup grp : {CurveGroup::Lines, CurveGroup::Lines2, CurveGroup::Lines3})
      for (int k = 0; k < g.pltDMS.LineCount(grp); ++k)
        if (static_cast<int>(g.pltDMS.Line(grp, k).Points.size()) < largest_node)
          TGraphPlot::SetCurvePointCount(g.pltDMS.Line(grp, k), largest_node);
  }
  // PltCombine and pltPY are not completed here: PltCombine is filled from block 1 only, and p-y
  // curves were padded as they were read.
  for (TGraphPlot* p : {&g.pltLD, &g.pltDef, &g.pltMom, &g.pltShear, &g.pltSoil})
    CompleteShortCurves(*p, kMain);
  for (CurveGroup grp : {CurveGroup::Lines, CurveGroup::Lines2, CurveGroup::Lines3})
    CompleteShortCurves(g.pltDMS, grp);

  // units holds the flag of the last block read; it decides both the captions and, clamped to
  // 1..3, every graph's Units.
  const bool english = units == 1;
  for (TGraphPlot* p : {&g.pltDef, &g.pltMom, &g.pltShear, &g.pltSoil, &g.pltLD})
    p->YCaption = english ? "Depth (ft)" : "Depth (m)";
  g.pltMom.XCaption = english ? "Bending Moment (in-kips)" : "Bending Moment (m-kN)";
  g.pltShear.XCaption = english ? "Shear (kips)" : "Shear (kN)";
  // pltDMS takes its three sets of axis captions from the deflection, moment and shear graphs, so
  // its three panels carry the same words as those graphs.
  g.pltDMS.XCaption = g.pltDef.XCaption;
  g.pltDMS.YCaption = g.pltDef.YCaption;
  g.pltDMS.XUnits = g.pltDef.XUnits;
  g.pltDMS.XCaption2 = g.pltMom.XCaption;
  g.pltDMS.YCaption2 = g.pltMom.YCaption;
  g.pltDMS.XUnits2 = g.pltMom.XUnits;
  g.pltDMS.XCaption3 = g.pltShear.XCaption;
  g.pltDMS.YCaption3 = g.pltShear.YCaption;
  g.pltDMS.XUnits3 = g.pltShear.XUnits;
  for (TGraphPlot* p : g.All()) p->SetUnits(units);
}

}  // namespace

// The graphs are filled in place, so on false they hold whatever was read before the error. Only
// EInOutError becomes false; any other exception reaches the caller, and error may be null.
bool LoadPlotFile(ResultGraphs& graphs, const std::string& contents,
                  const PlotProject& project, std::string* error) {
  TWordReader in(contents);
  try {
    Load(graphs, in, project);
    return true;
  } catch (const EInOutError& e) {
    if (error) *error = e.what();
    return false;
  }
}

// Builds one layer per row of the soil table; a cell the table gives no value for becomes 0
// through value_or. The wall length is IncrementCount times IncrementLength.
PlotProject PlotProjectOf(const TProgramData& data, const InputTables& tables) {
  PlotProject project;
  project.Units = data.Units;
  project.LongTermAnalysis = data.LongTermAnalysis;
  const TGridTable& soil = tables.NewSoil;
  for (int row = 0; row < soil.RowCount(); ++row) {
    project.layers.emplace_back(
        soil.CellInteger(soil_layers::kSoilType, row).value_or(0),
        static_cast<double>(
            soil.CellFloat(soil_layers::kBottomDepth, row).value_or(0)));
  }
  project.wall_length =
      static_cast<double>(data.IncrementCount * data.IncrementLength);
  project.free_height = static_cast<double>(data.FreeHeight);
  return project;
}

}  // namespace kestra
