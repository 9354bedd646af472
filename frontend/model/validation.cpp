/*
 * Checks a project's input before analysis and lists each problem as an error or a warning, with
 * where it lies and a message for the user. ValidateInput builds a Validator over one
 * TProgramData, and Run performs the checks in a fixed order. Each check looks only at the options
 * and tables that take part in the analysis. Each problem it adds is placed either on a scalar
 * field, through a Field, or on a table cell reached from a top-level table by a path of owning
 * cells. ValidateProject repeats this for every stage by switching the project to it, and
 * ProblemTable follows a problem's root and path back to the table it names.
 */
#include "validation.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "enum_column.h"
#include "float_column.h"
#include "input_tables.h"
#include "number_text.h"
#include "program_data.h"
#include "project.h"
#include "stage_files.h"
#include "units.h"

namespace kestra {
namespace {

std::string Real(Extended value) { return FormatGeneral(value, 15); }

// A value entered outside the tables, by its name in the list of scalars,
// with the window that edits it.
struct Field {
  // The scalar's name from ScalarName goes to InputProblem::field; the window is both the
  // problem's table and the place the message points to, and control is empty for values chosen
  // from the Options Menu.
  const char* name;
  const char* window;
  const char* component;
  const char* caption;
  const char* control;
};

// clang-format off
constexpr Field kIncrementCount{ScalarName(&TProgramData::IncrementCount), "Wall Properties", "DlgProp",
                                "Increments (nodes)", "deNI"};
constexpr Field kIncrementLength{ScalarName(&TProgramData::IncrementLength), "Wall Properties", "DlgProp",
                                 "Increment Length", "deXGS"};
constexpr Field kFreeHeight{ScalarName(&TProgramData::FreeHeight), "Wall Properties", "DlgProp",
                            "Free Height of Wall", "DeFH"};
constexpr Field kMaxDeflection{ScalarName(&TProgramData::MaxDeflection), "Wall Properties", "DlgProp",
                               "Maximum Allowable Deflection for computation iteration", "deXLN"};
constexpr Field kClosureTolerance{ScalarName(&TProgramData::ClosureTolerance), "Wall Properties", "DlgProp",
                                  "Deflection Closure Tolerance", "deSlope"};
constexpr Field kWidthActive{ScalarName(&TProgramData::WidthActive), "Wall Configuration", "dlgCSD",
                             "Width for Active Earth Press. Calculation, Wa", "deWidth"};
constexpr Field kWidthPY{ScalarName(&TProgramData::WidthPY), "Wall Configuration", "dlgCSD",
                         "Width for Generating p-y Soil Resistance, Wp", "dePYW"};
constexpr Field kWaterBackfill{ScalarName(&TProgramData::WaterDepthBackfill), "Wall Configuration", "dlgCSD",
                               "Depth to the Water Table in backfill side, DWb", "deHW"};
constexpr Field kWaterExcavation{ScalarName(&TProgramData::WaterDepthExcavation), "Wall Configuration", "dlgCSD",
                                 "Depth to the Water Table in excavation side, DWe", "DeHW2"};
constexpr Field kActiveFactor{ScalarName(&TProgramData::ActivePressureFactor), "Wall Configuration", "dlgCSD",
                              "Modification Factor for Active Earth Pressure", "deGw"};
constexpr Field kBackfillSlope{ScalarName(&TProgramData::BackfillSlope), "Wall Configuration", "dlgCSD",
                               "Slope of the backfill, Beta", "beta"};
constexpr Field kUniformSurcharge{ScalarName(&TProgramData::UniformSurcharge), "Wall Configuration", "dlgCSD",
                                  "Uniform Distributed Load at the top of backfill side", "deSP"};
// Kept from older files; nothing edits it.
constexpr Field kLegacySurcharge{ScalarName(&TProgramData::LegacySurcharge), "Input Data File", "",
                                 "Surcharge of an older file", ""};
// Units, earth-pressure option and stage count name no control, so a problem on them leads only to
// their dialog component.
constexpr Field kUnits{ScalarName(&TProgramData::Units), "Options", "OptionsUnits", "Units", ""};
constexpr Field kPressureDistribution{ScalarName(&TProgramData::PressureDistribution), "Options",
                                      "OptionsKoutpt", "Earth-Pressure Options", ""};
constexpr Field kStageCount{ScalarName(&TProgramData::StageCount), "Staged Construction Options",
                            "OptionsStaged", "Number of Construction Stages", ""};
// clang-format on

// Runs of blanks become one space: a sub-table's title is "Sand  3".
std::string OneSpaced(const std::string& text) {
  // A space is added only after some text, so leading blanks vanish, and the loop below drops the
  // trailing one: "\tSand  3\r\n" gives "Sand 3".
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The header lines as one caption, without the comma that leads to the
// unit on the grid's last header line.
std::string ColumnCaption(const TGridTable& table, int col) {
  // Each header line is followed by a space, then the whole is one-spaced and its trailing commas
  // dropped: {"Bottom", "Depth,"} gives "Bottom Depth".
  std::string caption;
  for (const std::string& line : table.Column(col).Header()) {
    caption += line + ' ';
  }
  caption = OneSpaced(caption);
  while (!caption.empty() && caption.back() == ',') caption.pop_back();
  return caption;
}

std::string UnitOf(const TGridTable& table, int col) {
  // Only float columns carry a dimension. Other columns, and a label that no token changed, give
  // no unit; a unit comes with a leading space so it can be appended directly.
  const auto* f = dynamic_cast<const TFloatColumn*>(&table.Column(col));
  if (!f) return {};
  const std::string label = TableUnitLabel(f->Dimension(), table.TableUnits());
  if (label.empty() || label == f->Dimension()) return {};
  return " " + label;
}

// Sand and silt have a friction angle among their parameters.
bool HasFrictionAngle(int soil_type) {
  return soil_type == Code(SoilType::Sand) || soil_type == Code(SoilType::Silt);
}

bool IsSoilTable(const TGridTable* table, const InputTables& t) {
  // A table owned by one of these is a layer's parameter sub-table, which CellWhere and CheckTable
  // describe by its layer.
  return table == &t.NewSoil || table == &t.LongSoil;
}

class Validator {
 public:
  // units_ is clamped for building unit labels, while english_ tests the raw code, so an
  // out-of-range code never converts depths as English.
  explicit Validator(const TProgramData& data)
      : d_(data),
        t_(data.Tables()),
        units_(ClampUnitSystem(data.Units)),
        english_(data.Units == kEnglishUnits) {}

  // The order matters: TableCells reports out-of-list codes and non-finite cells first, and later
  // checks skip non-finite values so each is told once. The list is moved out, so a Validator
  // serves a single Run.
  std::vector<InputProblem> Run() {
    Codes();
    NonFiniteScalars();
    for (const TGridTable* table : TablesInUse()) TableCells(*table);
    Wall();
    Stiffness();
    SlopeAgainstFriction();
    SoilBelowTip();
    Widths();
    for (const TGridTable* soil : SoilTablesInUse()) SoilLayers(*soil);
    NegativeDepths();
    TrapezoidSupport();
    StiffnessGaps();
    WaterWeight();
    IsolatedAxialLoad();
    return std::move(problems_);
  }

 private:
  // Where things lie.

  InputProblem& Add(Severity severity, InputProblem place,
                    std::string message) {
    // The place is taken by value so that Cell or At can build it in the call; the returned
    // reference holds only until the next Add.
    place.severity = severity;
    place.message = std::move(message);
    problems_.push_back(std::move(place));
    return problems_.back();
  }

  InputProblem Cell(const TGridTable& table, int row, int col) const {
    InputProblem p;
    p.table = OneSpaced(table.WindowTitle());
    p.component = t_.ComponentName(table);
    const TGridTable* top = &table;
    // Walking from the table up to its outermost owner, each level's owning cell is put in front.
    // The path therefore reads from the top-level table down as row, column pairs, and root names
    // that top-level table.
    for (const TGridTable* owner = table.Owner(); owner;
         top = owner, owner = owner->Owner()) {
      const auto [r, c] = OwningCell(*owner, *top);
      p.path.insert(p.path.begin(), {r, c});
    }
    p.root = t_.ComponentName(*top);
    // A row and column of -1 place the problem on the table as a whole, and then no column caption
    // is set.
    p.row = row;
    p.column = col;
    if (col >= 0 && col < table.ColumnCount()) {
      p.column_caption = ColumnCaption(table, col);
    }
    return p;
  }

  static std::pair<int, int> OwningCell(const TGridTable& owner,
                                        const TGridTable& sub) {
    // Columns are searched first, then rows; a sub-table not found in its owner gives {-1, -1}.
    for (int c = 0; c < owner.ColumnCount(); ++c) {
      for (int r = 0; r < owner.RowCount(); ++r) {
        if (owner.SubTable(c, r) == &sub) return {r, c};
      }
    }
    return {-1, -1};
  }

  static InputProblem At(const Field& field) {
    InputProblem p;
    p.table = field.window;
    p.component = field.component;
    p.column_caption = field.caption;
    p.field = field.name;
    p.control = field.control;
    return p;
  }

  // "in row 2 of Surcharge Loads"; a soil layer's parameters are told by
  // their layer: "at the top of layer 3 of Soil Layers".
  std::string CellWhere(const TGridTable& table, int row) const {
    // In a layer's parameters row 0 is the top of the layer and any other row its bottom, and the
    // layer is numbered by the sub-table's label rather than by a row. In other tables row index 1
    // reads "in row 2 of ...".
    if (IsSoilTable(table.Owner(), t_)) {
      return std::string(row == 0 ? "at the top" : "at the bottom") +
             " of layer " + std::to_string(table.LabelNumber()) + " of " +
             table.Owner()->Caption();
    }
    return "in row " + std::to_string(row + 1) + " of " +
           OneSpaced(table.WindowTitle());
  }

  std::string CheckTable(const TGridTable& table) const {
    if (IsSoilTable(table.Owner(), t_)) {
      return "Please check " + table.Owner()->Caption();
    }
    const std::string caption = OneSpaced(table.WindowTitle());
    // " Table" is added only when the caption does not already end in "Table": "Wall Stiffness
    // Table" stays as it is, while "Surcharge Loads" becomes "Surcharge Loads Table".
    const bool named = caption.size() >= 5 &&
                       caption.compare(caption.size() - 5, 5, "Table") == 0;
    return "Please check " + caption + (named ? "" : " Table");
  }

  // What takes part in the analysis: the tables of switched-off options are
  // emptied before it, the soil data are written only when the pressures or
  // the p-y curves are generated.

  bool SoilDataUsed() const {
    // Soil data matter when p-y curves are generated, or when generated earth pressure of
    // distribution 2 or 3 is kept and no user pressure is given.
    return d_.GeneratePYCurves != 0 ||
           (!d_.UserPressure && d_.KeepGeneratedPressure != 0 &&
            d_.PressureDistribution > 1);
  }

  // Long-term data take part only in a project of a single stage.
  bool LongTermUsed() const { return d_.LongTermAnalysis && d_.StageCount < 2; }

  bool TrapezoidUsed() const {
    return !d_.UserPressure &&
           (d_.GeneratePYCurves != 0 || d_.KeepGeneratedPressure != 0) &&
           d_.PressureDistribution == 3;
  }

  std::vector<const TGridTable*> SoilTablesInUse() const {
    std::vector<const TGridTable*> tables;
    // The long-term soil table needs long-term analysis and either generated p-y curves or kept
    // generated pressure. Unlike SoilDataUsed, it does not test the distribution code.
    if (SoilDataUsed()) tables.push_back(&t_.NewSoil);
    if (LongTermUsed() &&
        (d_.GeneratePYCurves != 0 ||
         (!d_.UserPressure && d_.KeepGeneratedPressure != 0))) {
      tables.push_back(&t_.LongSoil);
    }
    return tables;
  }

  std::vector<const TGridTable*> TablesInUse() const {
    // The wall stiffness table always takes part; each other table takes part only while its
    // option is on, and the soil tables are added last.
    std::vector<const TGridTable*> tables{&t_.PileSect};
    const std::pair<bool, const TGridTable*> optional[] = {
        {d_.ApplyRestraints, &t_.SoilLayer},
        {d_.ApplyConcentratedLoads, &t_.BoundCond},
        {d_.ApplySprings, &t_.SoilStrength},
        {d_.ApplyTiebacks, &t_.TiebackTable1},
        {d_.ApplyPYModifiers, &t_.PYMod},
        {d_.UserPressure, &t_.DistLoad},
        {d_.UserPressure && LongTermUsed(), &t_.LongDist},
        {d_.ApplySurcharge && SoilDataUsed(), &t_.SurchargeTable},
        {d_.ApplyExternalPY, &t_.PYCurves2},
        {d_.ApplyEICurves, &t_.MEICurves2},
    };
    for (const auto& [used, table] : optional) {
      if (used) tables.push_back(table);
    }
    for (const TGridTable* soil : SoilTablesInUse()) tables.push_back(soil);
    return tables;
  }

  // Codes outside their lists, and numbers that are not numbers.

  void Codes() {
    if (d_.Units < kEnglishUnits || d_.Units > kOtherUnits) {
      Add(Severity::kError, At(kUnits),
          "Units: " + std::to_string(d_.Units) +
              "\nshould be 1 (English), 2 (SI) or 3 (other units, F, L)."
              "\nPlease choose the units on the Options Menu");
    }
    // Codes 0 to 3 pass this test.
    if (d_.PressureDistribution < 0 || d_.PressureDistribution > 3) {
      Add(Severity::kError, At(kPressureDistribution),
          "Earth-Pressure Option: " + std::to_string(d_.PressureDistribution) +
              "\nshould be 1 (specified by user), 2 (triangular) or 3 "
              "(trapezoidal distribution).\nPlease choose one of the "
              "Earth-Pressure Options on the Options Menu");
    }
    if (d_.StageCount < 1 || d_.StageCount > kMaxStages) {
      Add(Severity::kError, At(kStageCount),
          "Number of Construction Stages: " + std::to_string(d_.StageCount) +
              "\nshould be from 1 to " + std::to_string(kMaxStages) +
              ".\nPlease check Staged Construction Options");
    }
  }

  // IncrementCount is an integer and needs no finiteness test; each non-finite value below gets
  // its own error on its field.
  void NonFiniteScalars() {
    const std::pair<const Field*, Extended> values[] = {
        {&kIncrementLength, d_.IncrementLength},
        {&kFreeHeight, d_.FreeHeight},
        {&kMaxDeflection, d_.MaxDeflection},
        {&kClosureTolerance, d_.ClosureTolerance},
        {&kWidthActive, d_.WidthActive},
        {&kWidthPY, d_.WidthPY},
        {&kWaterBackfill, d_.WaterDepthBackfill},
        {&kWaterExcavation, d_.WaterDepthExcavation},
        {&kActiveFactor, d_.ActivePressureFactor},
        {&kBackfillSlope, d_.BackfillSlope},
        {&kUniformSurcharge, d_.UniformSurcharge},
    };
    for (const auto& [field, value] : values) {
      if (std::isfinite(value)) continue;
      Add(Severity::kError, At(*field),
          std::string(field->caption) + ": " + Real(value) +
              "\nis not a finite number.\nPlease check on " + field->window +
              " Window");
    }
    // Every non-finite entry of the legacy surcharge adds its own error, all placed on the same
    // field.
    for (const Extended value : d_.LegacySurcharge) {
      if (std::isfinite(value)) continue;
      Add(Severity::kError, At(kLegacySurcharge),
          std::string(kLegacySurcharge.caption) + ": " + Real(value) +
              "\nis not a finite number.\nPlease check the surcharge record "
              "of the input data file");
    }
  }

  // Every cell of a table and of its sub-tables: choice codes within their
  // lists, floats finite.
  void TableCells(const TGridTable& table) {
    for (int row = 0; row < table.RowCount(); ++row) {
      for (int col = 0; col < table.ColumnCount(); ++col) {
        const TColumn& column = table.Column(col);
        if (const auto* choice = dynamic_cast<const TEnumColumn*>(&column)) {
          // A cell that holds no integer reads as 0 and so falls outside every list.
          const int code = table.CellInteger(col, row).value_or(0);
          int last = static_cast<int>(choice->Choices().size());
          // The restraint case column of SoilLayer accepts codes up to restraints::kBothCase
          // rather than its number of choices.
          if (&table == &t_.SoilLayer && col == restraints::kCase) {
            last = restraints::kBothCase;
          }
          if (code < 1 || code > last) {
            Add(Severity::kError, Cell(table, row, col),
                ColumnCaption(table, col) + ": " + std::to_string(code) + " " +
                    CellWhere(table, row) +
                    "\nis none of the column's choices, 1 to " +
                    std::to_string(last) + ".\n" + CheckTable(table));
          }
        } else if (column.Kind() == ColumnKind::kFloat) {
          // A cell refuses a non-finite number, but a change of units may
          // carry a huge one beyond the range.
          const Extended value = table.CellFloat(col, row).value_or(0);
          // A float cell that holds no value reads as 0 and passes.
          if (!std::isfinite(value)) {
            Add(Severity::kError, Cell(table, row, col),
                ColumnCaption(table, col) + ": " + Real(value) + " " +
                    CellWhere(table, row) + "\nis not a finite number.\n" +
                    CheckTable(table));
          }
        } else if (const TGridTable* sub = table.SubTable(col, row)) {
          // Sub-tables are looked for only in columns that are neither choice nor float columns,
          // and each is checked in full and recursively.
          TableCells(*sub);
        }
      }
    }
  }

  // The wall.

  Extended WallLength() const { return d_.IncrementCount * d_.IncrementLength; }

  // Depths of the tables are shown in ft for English units, the wall's
  // lengths kept in inches.
  Extended StoredDepth(Extended shown) const {
    // English depths shown in feet are stored in inches: 20 ft shown is 240 stored, and
    // ShownDepth(240) gives 20; other systems keep the value.
    return english_ ? shown * 12 : shown;
  }
  Extended ShownDepth(Extended stored) const {
    return english_ ? stored / 12 : stored;
  }
  // Depths are labelled as "L2": "ft" in English, "m" in SI and "L" in system 3.
  std::string DepthUnit() const { return " " + TableUnitLabel("L2", units_); }

  void Wall() {
    const std::string please = "\nPlease check on Wall Properties Window";
    if (d_.IncrementCount < 1) {
      Add(Severity::kError, At(kIncrementCount),
          std::string(kIncrementCount.caption) + ": " +
              std::to_string(d_.IncrementCount) +
              "\nshould be greater than 0." + please);
    }
    const std::string length_unit = " " + FieldUnitLabel("L", units_);
    // The finiteness test leaves non-finite lengths to NonFiniteScalars, while !(x > 0) catches 0
    // and negatives.
    if (std::isfinite(d_.IncrementLength) && !(d_.IncrementLength > 0)) {
      Add(Severity::kError, At(kIncrementLength),
          std::string(kIncrementLength.caption) + ": " +
              Real(d_.IncrementLength) + length_unit +
              "\nshould be greater than 0." + please);
    }
    // A non-finite free height was told by NonFiniteScalars, so the remaining checks stop here.
    if (!std::isfinite(d_.FreeHeight)) return;
    const std::string free_height = std::string(kFreeHeight.caption) + ": " +
                                    Real(ShownDepth(d_.FreeHeight)) +
                                    DepthUnit();
    if (d_.FreeHeight < 0) {
      Add(Severity::kError, At(kFreeHeight),
          free_height + "\nshould not be negative." + please);
      return;
    }
    const Extended length = WallLength();
    // Without a valid count and increment length the wall length means nothing, and their own
    // errors are already told, so the comparison is skipped.
    if (d_.IncrementCount < 1 || !(d_.IncrementLength > 0) ||
        !std::isfinite(length)) {
      return;
    }
    // For example, 40 increments of 12 in give 480 in, shown as 40 ft; a stored free height of 480
    // or more is an error.
    if (!(d_.FreeHeight < length)) {
      Add(Severity::kError, At(kFreeHeight),
          free_height + "\nshould be less than the Wall Length, NINC x HINC: " +
              Real(ShownDepth(length)) + DepthUnit() +
              ",\nso that the tip of the wall lies below the excavation." +
              please);
    }
  }

  // The wall's stiffness.

  // Nodes a range of stiffness rows spreads its EI over, and the rows whose
  // from-node and to-node bound it.
  struct StiffnessRange {
    // from_row and to_row are the rows whose From Node and To Node bound the range; they are equal
    // for a row standing alone.
    int from_node, to_node;
    int from_row, to_row;
  };

  // The ranges in the order the engine distributes them: a row with
  // "interpolate" reaches to the to-node of the next, and the last row never
  // continues.
  static std::vector<StiffnessRange> StiffnessRanges(const TGridTable& table) {
    using namespace wall_stiffness;
    std::vector<StiffnessRange> ranges;
    bool continued = false;
    StiffnessRange open{};
    // For example, rows (1→10, interpolate), (20→30, interpolate) and (30→40) give the ranges 1–30
    // from the first two rows and 30–40 from the last two. The second row's own From Node goes
    // unused, and a row reached by interpolation always closes the open range and opens the next
    // one at its To Node.
    for (int row = 0; row < table.RowCount(); ++row) {
      const int from = table.CellInteger(kFromNode, row).value_or(0);
      const int to = table.CellInteger(kToNode, row).value_or(0);
      // The last row cannot continue, whatever its interpolate code, so every open range is closed
      // by the end of the table.
      const bool continues =
          row + 1 < table.RowCount() &&
          table.CellInteger(kInterpolate, row).value_or(0) == kInterpolateCode;
      if (!continued) open = {from, from, row, row};
      if (continued || !continues) {
        open.to_node = to;
        open.to_row = row;
        ranges.push_back(open);
        open = {to, to, row, row};
      }
      continued = continues;
    }
    return ranges;
  }

  void Stiffness() {
    using namespace wall_stiffness;
    const TGridTable& table = t_.PileSect;
    const std::string please =
        "\nPlease check on Wall Properties Windows and Wall Stiffness Table";
    for (int row = 0; row < table.RowCount(); ++row) {
      for (const auto& [col, which] :
           {std::pair{kFromNode, "Initial Node, "}, {kToNode, "End Node, "}}) {
        // From Node is checked before To Node, and the break below reports at most one node per
        // row.
        const int node = table.CellInteger(col, row).value_or(0);
        if (node > d_.IncrementCount) {
          Add(Severity::kError, Cell(table, row, col),
              which + std::to_string(node) + " in row " +
                  std::to_string(row + 1) + " of Wall Stiffness definition\n" +
                  "is greater than number of nodes defined, " +
                  std::to_string(d_.IncrementCount) + "." + please);
          break;
        }
      }
    }
    for (int row = 0; row < table.RowCount(); ++row) {
      const Extended ei = table.CellFloat(kEI, row).value_or(0);
      // A non-finite EI was already told by TableCells, so only 0 and negatives are reported here.
      if (std::isfinite(ei) && !(ei > 0)) {
        Add(Severity::kError, Cell(table, row, kEI),
            "Flexural Stiffness (EI): " + Real(ei) + UnitOf(table, kEI) +
                " in row " + std::to_string(row + 1) +
                " of Wall Stiffness definition\nshould be greater than 0." +
                please);
      }
    }
    const std::vector<StiffnessRange> ranges = StiffnessRanges(table);
    for (const StiffnessRange& r : ranges) {
      // A range whose end lies above its start is told at the row of its To Node, and the From
      // Node's row is named when the range spans two rows.
      if (r.to_node >= r.from_node) continue;
      Add(Severity::kError, Cell(table, r.to_row, kToNode),
          "End Node, " + std::to_string(r.to_node) + " in row " +
              std::to_string(r.to_row + 1) +
              " of Wall Stiffness definition\nlies above Initial Node, " +
              std::to_string(r.from_node) +
              (r.from_row != r.to_row
                   ? " in row " + std::to_string(r.from_row + 1)
                   : std::string()) +
              "." + please);
    }
    // The coverage check uses the same ranges, so interpolated chains count as the engine spreads
    // them.
    NodesWithoutStiffness(ranges);
  }

  // Every node of the wall needs EI from some range of rows.
  void NodesWithoutStiffness(const std::vector<StiffnessRange>& ranges) {
    using namespace wall_stiffness;
    const int nodes = d_.IncrementCount;
    if (nodes < 1) return;
    // Nodes 0 to nodes are tracked, and range ends are clamped so that nodes outside the wall
    // cover nothing.
    std::vector<bool> covered(static_cast<size_t>(nodes) + 1, false);
    for (const StiffnessRange& r : ranges) {
      for (int n = std::max(r.from_node, 0); n <= std::min(r.to_node, nodes);
           ++n) {
        covered[static_cast<size_t>(n)] = true;
      }
    }
    for (int first = 0; first <= nodes; ++first) {
      if (covered[static_cast<size_t>(first)]) continue;
      // A gap runs over consecutive uncovered nodes and is told once: with 40 nodes and ranges
      // 0–20 and 25–40, nodes 21 to 24 give one error.
      int last = first;
      while (last < nodes && !covered[static_cast<size_t>(last) + 1]) ++last;
      // The row to mend: the one whose range ends above the gap, else the
      // one that starts nearest below it.
      const StiffnessRange* above = nullptr;
      const StiffnessRange* below = nullptr;
      for (const StiffnessRange& r : ranges) {
        // Reversed ranges were told above and cannot anchor the gap's place.
        if (r.to_node < r.from_node) continue;
        if (r.to_node < first && (!above || r.to_node > above->to_node)) {
          above = &r;
        }
        if (r.from_node > last && (!below || r.from_node < below->from_node)) {
          below = &r;
        }
      }
      // When no range lies on either side, the problem is placed on the stiffness table as a
      // whole.
      InputProblem place = Cell(t_.PileSect, -1, -1);
      if (above) {
        place = Cell(t_.PileSect, above->to_row, kToNode);
      } else if (below) {
        place = Cell(t_.PileSect, below->from_row, kFromNode);
      }
      const std::string span = first == last
                                   ? "Node " + std::to_string(first) + " gets"
                                   : "Nodes " + std::to_string(first) + " to " +
                                         std::to_string(last) + " get";
      Add(Severity::kError, place,
          span +
              " no Flexural Stiffness (EI):\nno row of Wall Stiffness "
              "definition reaches " +
              (first == last ? "it" : "them") +
              ".\nPlease check on Wall Properties Windows and Wall Stiffness "
              "Table");
      // Jumping to the end of the gap lets the loop's increment move past it.
      first = last;
    }
  }

  // Each range gives its end nodes half its EI, so that ranges meeting at a
  // node add up: a range that starts after the node where the one before
  // ends leaves both end nodes at half their EI.
  void StiffnessGaps() {
    const std::vector<StiffnessRange> ranges = StiffnessRanges(t_.PileSect);
    for (size_t i = 1; i < ranges.size(); ++i) {
      const StiffnessRange& a = ranges[i - 1];
      const StiffnessRange& b = ranges[i];
      // Only ranges next to each other in table order are compared. Ranges that meet or overlap
      // pass, a range ending at 20 followed by one starting at 21 is warned, and one starting at
      // 23 leaves nodes 21 and 22 with none.
      if (b.from_node <= a.to_node) continue;
      const std::string ra = std::to_string(a.to_row + 1);
      const std::string rb = std::to_string(b.from_row + 1);
      const std::string na = std::to_string(a.to_node);
      const std::string nb = std::to_string(b.from_node);
      Add(Severity::kWarning,
          Cell(t_.PileSect, b.from_row, wall_stiffness::kFromNode),
          "Rows " + ra + " and " + rb +
              " of Wall Stiffness definition share no node:\nrow " + ra +
              " ends at node " + na + " and row " + rb + " starts at node " +
              nb + ",\nso nodes " + na + " and " + nb +
              " get only half of their EI" +
              (b.from_node > a.to_node + 1 ? " and the nodes between none"
                                           : "") +
              ".\nPlease let row " + rb + " start at node " + na +
              " in the Wall Stiffness Table");
    }
  }

  // The soil.

  void SlopeAgainstFriction() {
    // A slope that is 0, negative or not a number needs no check. Only the short-term soil table
    // is looked at, with the friction angle at the top of each sand or silt layer.
    if (!(d_.BackfillSlope > 0)) return;
    const TGridTable& soil = t_.NewSoil;
    for (int row = 0; row < soil.RowCount(); ++row) {
      const int type =
          soil.CellInteger(soil_layers::kSoilType, row).value_or(0);
      if (!HasFrictionAngle(type)) continue;
      const TGridTable* params = soil.SubTable(soil_layers::kParameters, row);
      if (!params) continue;
      const std::optional<Extended> angle =
          params->CellFloat(soil_parameters::kFrictionAngle, 0);
      // An error is raised only when the top friction angle lies below the slope; a parameter
      // table without that cell is skipped.
      if (!angle || !(*angle < d_.BackfillSlope)) continue;
      const std::string layer = std::to_string(row + 1);
      const InputProblem place =
          Cell(*params, 0, soil_parameters::kFrictionAngle);
      // The sand message gives both values in degrees, while the silt message gives no unit.
      if (type == Code(SoilType::Sand)) {
        Add(Severity::kError, place,
            "Slope of the Backfill: " + Real(d_.BackfillSlope) +
                " deg.\nis greater than friction angle, " + Real(*angle) +
                " deg.,\nin layer " + layer +
                "\nPlease check on Wall Configuration and Soil Layers Windows");
      } else {
        Add(Severity::kError, place,
            "Slope of the Backfill: " + Real(d_.BackfillSlope) +
                "\nis greater than friction angle, " + Real(*angle) +
                ",\nin layer " + layer + "\nPlease check Soil Layers");
      }
    }
  }

  void SoilBelowTip() {
    // The depth of the soil matters only when generated pressures are kept or p-y curves are
    // generated with code 1.
    if (d_.KeepGeneratedPressure == 0 && d_.GeneratePYCurves != 1) return;
    std::vector<const TGridTable*> tables{&t_.NewSoil};
    if (LongTermUsed()) tables.push_back(&t_.LongSoil);
    for (const TGridTable* soil : tables) {
      if (soil->RowCount() == 0) continue;
      // Only the last layer's bottom is compared with the wall length, in feet for English units.
      // With 480 in (40 ft), 39.5 ft is an error, while the slack of 1e-9 × 40 lets 39.99999999
      // pass.
      Extended length = WallLength();
      if (english_) length /= 12;
      const int last = soil->RowCount() - 1;
      const Extended depth =
          soil->CellFloat(soil_layers::kBottomDepth, last).value_or(0);
      // Lengths typed in other units than the depths need not meet exactly.
      const Extended slack = 1e-9 * std::fabs(length);
      if (!(depth < length - slack)) continue;
      const std::string unit = english_ ? " ft" : " m";
      Add(Severity::kError, Cell(*soil, last, soil_layers::kBottomDepth),
          "Depth of Bottom of Soil Layering: " + Real(depth) + unit +
              "\nshould extend at least below Depth of Wall: " + Real(length) +
              unit +
              "\nPlease check Soil Layer Data and/or Wall Properties Windows");
    }
  }

  // A new project has both widths 0: the generated pressures and p-y curves
  // would then be zero, which the user did not mean.
  void Widths() {
    const std::string unit = " " + FieldUnitLabel("L", units_);
    // Wa is needed for generated distributions 2 and 3 and for tiebacks; the message gives the
    // pressure as the reason whenever both apply.
    const bool pressure_generated = d_.PressureDistribution > 1;
    if ((pressure_generated || d_.ApplyTiebacks) &&
        std::isfinite(d_.WidthActive) && !(d_.WidthActive > 0)) {
      Add(Severity::kError, At(kWidthActive),
          "Width for Active Earth Press. Calculation, Wa: " +
              Real(d_.WidthActive) + unit + "\nshould be greater than 0 " +
              (pressure_generated ? "to generate the earth pressure"
                                  : "to share the tieback loads") +
              ".\nPlease check on Wall Configuration Window");
    }
    // Wp is needed only when GeneratePYCurves is 1.
    if (d_.GeneratePYCurves == 1 && std::isfinite(d_.WidthPY) &&
        !(d_.WidthPY > 0)) {
      Add(Severity::kError, At(kWidthPY),
          "Width for Generating p-y Soil Resistance, Wp: " + Real(d_.WidthPY) +
              unit + "\nshould be greater than 0 to generate the p-y curves." +
              "\nPlease check on Wall Configuration Window");
    }
  }

  void SoilLayers(const TGridTable& soil) {
    using namespace soil_layers;
    const std::string please = "\nPlease check " + soil.Caption();
    // above holds the last finite bottom depth; non-finite depths are left to TableCells and are
    // neither checked nor compared with.
    std::optional<Extended> above;  // the bottom of the layer above
    for (int row = 0; row < soil.RowCount(); ++row) {
      const Extended bottom = soil.CellFloat(kBottomDepth, row).value_or(0);
      const std::string layer = std::to_string(row + 1);
      const std::string shown =
          "Depth at Bottom of the Layer: " + Real(bottom) + DepthUnit() +
          " in row " + layer + " of " + soil.Caption();
      if (std::isfinite(bottom)) {
        std::string problem;
        // Only the first problem found is told, so a negative bottom is not also reported as out
        // of order, though it still becomes the depth the next layer is compared with.
        if (bottom < 0) {
          problem = "should not be negative.";
        } else if (!above && bottom == 0) {
          problem =
              "should lie below the top of the wall: the layer has no "
              "thickness.";
        } else if (above && bottom == *above) {
          // row is zero-based and so is the number of the layer above. Bottoms 10, 10, 8 tell that
          // layer 2 has no thickness and that layer 3 lies above layer 2's bottom, 10.
          problem = "is the bottom of layer " + std::to_string(row) +
                    ": layer " + layer + " has no thickness.";
        } else if (above && bottom < *above) {
          problem = "lies above the bottom of layer " + std::to_string(row) +
                    ", " + Real(*above) + DepthUnit() +
                    ": the layers are out of order.";
        }
        if (!problem.empty()) {
          Add(Severity::kError, Cell(soil, row, kBottomDepth),
              shown + "\n" + problem + please);
        }
        above = bottom;
      }
      // Every layer's parameters are checked with its soil type, whether or not its bottom depth
      // was finite.
      if (const TGridTable* params = soil.SubTable(kParameters, row)) {
        const int type = soil.CellInteger(kSoilType, row).value_or(0);
        SoilParameters(*params, type);
      }
    }
  }

  void SoilParameters(const TGridTable& params, int type) {
    using namespace soil_parameters;
    const std::string please = "\n" + CheckTable(params);
    for (int row = 0; row < params.RowCount(); ++row) {
      // Each row of the parameters, the top and the bottom of the layer, is checked on its own.
      const Extended weight = params.CellFloat(kUnitWeight, row).value_or(0);
      if (std::isfinite(weight) && !(weight > 0)) {
        Add(Severity::kError, Cell(params, row, kUnitWeight),
            "Total Unit Weight: " + Real(weight) + UnitOf(params, kUnitWeight) +
                " " + CellWhere(params, row) + "\nshould be greater than 0." +
                please);
      }
      if (!HasFrictionAngle(type)) continue;
      const Extended angle = params.CellFloat(kFrictionAngle, row).value_or(0);
      if (!std::isfinite(angle)) continue;
      const std::string shown =
          "Friction Angle: " + Real(angle) + " deg. " + CellWhere(params, row);
      // For example, 55 gives a warning and 90 or -1 an error, while 50 itself passes.
      if (angle < 0 || angle >= 90) {
        Add(Severity::kError, Cell(params, row, kFrictionAngle),
            shown + "\nshould be at least 0 and below 90 deg." + please);
      } else if (angle > 50) {
        Add(Severity::kWarning, Cell(params, row, kFrictionAngle),
            shown + "\nis above 50 deg., more than soils commonly have." +
                please);
      }
    }
  }

  // Depths measured from the top of the wall.
  void NegativeDepths() {
    struct DepthTable {
      bool used;
      const TGridTable* table;
      int col;
    };
    const DepthTable tables[] = {
        {d_.ApplyTiebacks, &t_.TiebackTable1, tiebacks::kDepth},
        {d_.ApplyPYModifiers, &t_.PYMod, py_modifiers::kDepth},
        {d_.UserPressure, &t_.DistLoad, distributed_loads::kDepth},
        {d_.UserPressure && LongTermUsed(), &t_.LongDist,
         distributed_loads::kDepth},
    };
    for (const auto& [used, table, col] : tables) {
      if (!used) continue;
      for (int row = 0; row < table->RowCount(); ++row) {
        const Extended depth = table->CellFloat(col, row).value_or(0);
        // A non-finite depth is not below 0, so it is left to TableCells.
        if (!(depth < 0)) continue;
        Add(Severity::kError, Cell(*table, row, col),
            ColumnCaption(*table, col) + ": " + Real(depth) +
                UnitOf(*table, col) + " " + CellWhere(*table, row) +
                "\nshould not be negative.\n" + CheckTable(*table));
      }
    }
  }

  // The trapezoidal diagram spreads the pressure above the excavation
  // between the supports there: without one it has no shape.
  void TrapezoidSupport() {
    // Springs and tiebacks are compared with the free height in stored lengths; the first one
    // above it ends the check with no problem.
    if (!TrapezoidUsed()) return;
    const Extended h = d_.FreeHeight;
    if (!std::isfinite(h)) return;
    if (d_.ApplySprings) {
      const TGridTable& table = t_.SoilStrength;
      for (int row = 0; row < table.RowCount(); ++row) {
        const int node = table.CellInteger(springs::kFromNode, row).value_or(0);
        // A spring's depth is its From Node times the increment length, so with 12 in increments
        // node 15 lies at 180 in.
        if (node * d_.IncrementLength < h) return;
      }
    }
    if (d_.ApplyTiebacks) {
      const TGridTable& table = t_.TiebackTable1;
      for (int row = 0; row < table.RowCount(); ++row) {
        const Extended depth =
            table.CellFloat(tiebacks::kDepth, row).value_or(0);
        // Tieback depths are shown in feet for English units and converted: 15 ft is 180 in, above
        // a free height of 240 in.
        if (StoredDepth(depth) < h) return;
      }
    }
    // Reached when no applied spring or tieback lies above the free height, including when neither
    // option is on.
    Add(Severity::kError, At(kPressureDistribution),
        "Generate Trapezoidal-Distribution Pressure (Anchored Walls)\nneeds a "
        "tieback or a lateral spring above the excavation,\nhigher than the "
        "Free Height of Wall: " +
            Real(ShownDepth(h)) + DepthUnit() +
            ".\nPlease check the Tieback and Lateral Spring Tables, or choose "
            "another of the Earth-Pressure Options");
  }

  // Units other than English and SI still weigh water in pounds per cubic
  // inch; it acts wherever the backfill water table lies above the tip.
  void WaterWeight() {
    // Any code other than 1 and 2 goes on, out-of-range codes included.
    if (d_.Units == kEnglishUnits || d_.Units == kSIUnits) return;
    const Extended tip = WallLength();
    // The backfill water depth and the wall length are compared as stored; with no soil data in
    // the analysis there is no warning.
    if (!SoilDataUsed() || !(d_.WaterDepthBackfill < tip)) return;
    const std::string unit = " " + FieldUnitLabel("L", units_);
    Add(Severity::kWarning, At(kUnits),
        "Units F, L: the unit weight of water is taken as 0.036, pounds per "
        "cubic inch,\nwhatever F and L stand for, and the water table at the "
        "backfill, " +
            Real(d_.WaterDepthBackfill) + unit +
            ",\nlies above the tip of the wall, " + Real(tip) + unit +
            ".\nPlease use English or SI units for a wall in water");
  }

  // The analysis takes the axial force in the wall from the axial loads
  // entered at each node, not from the loads above: one entered at a single
  // node (the top, say) acts on no part of the wall. Rows are followed as
  // the engine distributes them, interpolated chains included.
  void IsolatedAxialLoad() {
    using namespace concentrated_loads;
    if (!d_.ApplyConcentratedLoads) return;
    const TGridTable& loads = t_.BoundCond;
    bool continued = false;  // the row before runs on into this one
    int start = 0;
    Extended value = 0;
    for (int row = 0; row < loads.RowCount(); ++row) {
      // Here a missing interpolate code reads as 1, and the last row is not forced to end its
      // chain, so a chain still open at the end is not checked.
      const bool continues =
          loads.CellInteger(kInterpolate, row).value_or(1) == kInterpolateCode;
      const int to = loads.CellInteger(kToNode, row).value_or(0);
      const Extended axial = loads.CellFloat(kAxialLoad, row).value_or(0);
      // A range starts at its first row's From Node and is judged by that row's axial load.
      if (!continued) {
        start = loads.CellInteger(kFromNode, row).value_or(0);
        value = axial;
      }
      if (!continues || continued) {  // this row ends a range
        // For example, a single row from node 1 to node 1 with axial load 50 is warned at node 1.
        // Only the first such range is told.
        if (start == to && value != 0) {
          Add(Severity::kWarning, Cell(loads, row, kAxialLoad),
              "Axial Load: " + Real(value) + " " + FieldUnitLabel("F", units_) +
                  " in row " + std::to_string(row + 1) +
                  " of Concentrated Loads\nacts at node " +
                  std::to_string(start) +
                  " alone. The analysis takes the axial force in the wall\n"
                  "from the loads entered at each node: enter it on every "
                  "node it acts on\n(From Node at the top, To Node where it "
                  "is carried off).\nPlease check Concentrated Loads Table");
          return;
        }
        // A row linked on by interpolation starts its range at this To Node with this row's axial
        // load.
        start = to;
        value = axial;
      }
      continued = continues;
    }
  }

  const TProgramData& d_;
  const InputTables& t_;
  int units_;
  bool english_;
  std::vector<InputProblem> problems_;
};

}  // namespace

std::vector<InputProblem> ValidateInput(const TProgramData& data) {
  // A fresh Validator for each call, since Run hands over its list.
  return Validator(data).Run();
}

std::vector<InputProblem> ValidateProject(TProject& project) {
  TProgramData& data = project.Data();
  // A single-stage project is checked as shown, without switching stages, and its problems carry
  // no stage.
  if (data.StageCount < 2) return ValidateInput(data);
  const int shown = data.CurrentStage;
  std::vector<InputProblem> problems;
  try {
    // The stage count is read again on each pass and capped at kMaxStages.
    for (int stage = 1; stage <= std::min(data.StageCount, kMaxStages);
         ++stage) {
      project.SwitchToStage(stage);
      // The data are taken from the project after each switch, and every problem found is tagged
      // with its stage.
      for (InputProblem& p : ValidateInput(project.Data())) {
        p.stage = stage;
        problems.push_back(std::move(p));
      }
    }
  } catch (...) {
    // The stage shown before, if it can be read; the first failure is told.
    try {
      project.SwitchToStage(shown);
    } catch (...) {
    }
    // A failure while restoring is swallowed, so the exception that stopped the stages is the one
    // rethrown.
    throw;
  }
  // Switching back leaves the stage the user was looking at on show.
  project.SwitchToStage(shown);
  return problems;
}

const InputProblem* FirstError(const std::vector<InputProblem>& problems) {
  // Warnings are passed over; the first error in list order is returned, and nullptr when there is
  // none.
  for (const InputProblem& p : problems) {
    if (p.IsError()) return &p;
  }
  return nullptr;
}

TGridTable* ProblemTable(InputTables& tables, const InputProblem& problem) {
  // Problems on scalar fields from At carry no root and so lead to no table.
  if (problem.root.empty()) return nullptr;
  TGridTable* table = nullptr;
  for (TGridTable* t : tables.TopLevelTables()) {
    // If several top-level tables share the component name, the last one wins.
    if (tables.ComponentName(*t) == problem.root) table = t;
  }
  // The path is read in row, column pairs, matching SubTable's column-then-row arguments. A
  // missing sub-table stops the walk with nullptr, and an odd last entry is ignored.
  for (size_t i = 0; table && i + 1 < problem.path.size(); i += 2) {
    table = table->SubTable(problem.path[i + 1], problem.path[i]);
  }
  return table;
}

}  // namespace kestra
