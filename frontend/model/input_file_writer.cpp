/*
 * Turns a project into the text of an input data file. A TInputFileWriter built on the project
 * appends CR LF-ended lines to one string as Problem walks the records in a fixed order: title,
 * control line, wall, optional tables, soil data, curves and a terminator. The four control values
 * are derived from the switches by ControlValues, which both the writer and ApplySwitchesToTables
 * call, so a save shows the values that were written. InputFileText writes one problem, or a
 * short-term and a long-term problem when long-term analysis is on; StageFileText writes only the
 * current stage.
 */
#include "input_file_writer.h"

#include <string_view>

#include "input_line.h"
#include "input_tables.h"
#include "program_data.h"
#include "safe_file.h"
#include "soil_line_layout.h"

namespace kestra {
namespace {

// A cell with no value is written as 0, so a blank cell never stops the write.
Extended Float(const TGridTable& t, int col, int row) {
  return t.CellFloat(col, row).value_or(0);
}

int Integer(const TGridTable& t, int col, int row) {
  return t.CellInteger(col, row).value_or(0);
}

// Line breaks in a title would split R1.
std::string TitleLine(std::string title) {
  for (char& c : title) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return title;
}

// Rows of a table whose option is switched off are not written: the count
// says 0 and the rows are left out.
int RowsIf(bool on, const TGridTable& t) { return on ? t.RowCount() : 0; }

// The control values as the switches give them.
struct TControlValues {
  int pressure_option;
  int py_curve_option;
  int ei_curve_set_count;
  int tieback_count;
};

// UserPressure forces pressure option 1. Otherwise the stored distribution is used while p-y
// curves are generated or generated pressure is kept, and 0 when neither holds. For p-y curves,
// generation wins over external curves: GeneratePYCurves=1 with ApplyExternalPY on gives 2.
TControlValues ControlValues(const TProgramData& d) {
  const InputTables& t = d.Tables();
  const bool generated = d.GeneratePYCurves != 0 || d.KeepGeneratedPressure != 0;
  TControlValues v{};
  v.pressure_option = d.UserPressure ? 1 : generated ? d.PressureDistribution : 0;
  v.py_curve_option = d.GeneratePYCurves != 0 ? 2 : d.ApplyExternalPY ? 1 : 0;
  v.ei_curve_set_count = RowsIf(d.ApplyEICurves, t.MEICurves2);
  v.tieback_count = RowsIf(d.ApplyTiebacks, t.TiebackTable1);
  return v;
}

// Holds the project and its tables by reference, so both must outlive the writer. Each Problem
// call appends to out_, which lets InputFileText put two problems into one text.
class TInputFileWriter {
 public:
  explicit TInputFileWriter(const TProgramData& data)
      : d_(data),
        t_(data.Tables()),
        c_(ControlValues(data)),
        english_(data.Units == 1) {}

  // One problem, R1 to R13.
  void Problem(const std::string& title, bool long_term, int terminator) {
    Line(TInputLine().Text(TitleLine(title)));
    // Every count in the control line must match the rows written later. Without that, a reader of
    // the file would take one record for another.
    const int pressure_option = long_term ? LongTermPressureOption()
                                          : c_.pressure_option;
    Control(pressure_option);
    Wall();
    Restraints();
    Stiffness();
    ConcentratedLoads();
    SpringsAndTiebacks();
    // Each optional block below is written only when the control line has announced it. Their
    // order is the order the reader expects.
    if (d_.ApplyPYModifiers) PYModifiers();
    // Example: with long-term analysis and UserPressure set, the long-term problem gets option 1
    // and writes LongDist instead of DistLoad.
    if (pressure_option == 1) UserPressure(long_term ? t_.LongDist : t_.DistLoad);
    // Soil data are needed both for generated pressure (option 2 and up) and for generated p-y
    // curves, even when the user gives the pressure.
    if (pressure_option > 1 || c_.py_curve_option == 2) SoilData(long_term);
    ExternalPYCurves();
    EICurves();
    // The terminator is 9 when a long-term problem follows, otherwise 0, and the stage number in a
    // stage file.
    Line(TInputLine().Int(terminator));
  }

  std::string Text() const { return out_; }

 private:
  void Line(const TInputLine& line) {
    out_ += line.str();
    out_ += "\r\n";
  }

  // The long-term block generates a triangular pressure, whatever the
  // short-term distribution.
  int LongTermPressureOption() const {
    // This mirrors ControlValues, except that PressureDistribution is replaced by the fixed code 2
    // for a triangular pressure.
    if (d_.UserPressure) return 1;
    return d_.GeneratePYCurves != 0 || d_.KeepGeneratedPressure != 0 ? 2 : 0;
  }

  void Control(int pressure_option) {
    // The restraint, wall-section and p-y modifier counts here are the only counts for their
    // blocks, since those blocks write no count line of their own.
    Line(TInputLine()
             .Int(d_.Units, kSpace)
             .Int(RowsIf(d_.ApplyRestraints, t_.SoilLayer), kTab)
             .Int(t_.PileSect.RowCount(), kTab)
             .Int(RowsIf(d_.ApplyPYModifiers, t_.PYMod), kTab)
             .Int(pressure_option, kTab)
             .Int(c_.py_curve_option, kSpace)
             .Int(RowsIf(d_.ApplyExternalPY, t_.PYCurves2), kSpace)
             .Int(d_.StageCount, kSpace)
             .Int(c_.ei_curve_set_count, kSpace)
             .Int(c_.tieback_count));
  }

  void Wall() {
    Line(TInputLine()
             .Int(d_.IncrementCount, kSpace)
             .Real(d_.IncrementLength, kTab)
             .Real(d_.MaxDeflection, kTab)
             .Real(d_.ClosureTolerance, kTab)
             .Real(d_.FreeHeight, kTab)
             .Real(d_.WidthActive));
  }

  void Restraints() {
    // No count line is written here; the count is in the control line.
    if (!d_.ApplyRestraints) return;
    using namespace restraints;
    const TGridTable& s = t_.SoilLayer;
    for (int r = 0; r < s.RowCount(); ++r) {
      Line(TInputLine()
               .Int(Integer(s, kCase, r), kTab)
               .Int(Integer(s, kNode, r), kTab)
               .Real(Float(s, kDeflection, r), kTab)
               .Real(Float(s, kSlope, r)));
    }
  }

  void Stiffness() {
    using namespace wall_stiffness;
    const TGridTable& s = t_.PileSect;
    for (int r = 0; r < s.RowCount(); ++r) {
      // The last line has no next line to interpolate to.
      const int interpolate =
          r + 1 == s.RowCount() ? kConstantCode : Integer(s, kInterpolate, r);
      Line(TInputLine()
               .Int(Integer(s, kFromNode, r), kTab)
               .Int(Integer(s, kToNode, r), kTab)
               .Int(interpolate, kTab)
               .Real(Float(s, kEI, r)));
    }
  }

  void ConcentratedLoads() {
    using namespace concentrated_loads;
    const TGridTable& b = t_.BoundCond;
    // Unlike restraints, concentrated loads carry their own count line, which is 0 when the option
    // is off.
    const int rows = RowsIf(d_.ApplyConcentratedLoads, b);
    Line(TInputLine().Int(rows));
    for (int r = 0; r < rows; ++r) {
      Line(TInputLine()
               .Int(Integer(b, kInterpolate, r), kTab)
               .Int(Integer(b, kFromNode, r), kTab)
               .Int(Integer(b, kToNode, r), kTab)
               .Real(Float(b, kLateralLoad, r), kTab)
               .Real(Float(b, kMoment, r), kTab)
               .Real(Float(b, kAxialLoad, r)));
    }
  }

  void SpringsAndTiebacks() {
    const TGridTable& s = t_.SoilStrength;
    const int spring_rows = RowsIf(d_.ApplySprings, s);
    Line(TInputLine().Int(spring_rows));
    for (int r = 0; r < spring_rows; ++r) {
      Line(TInputLine()
               .Int(Integer(s, springs::kFromNode, r), kTab)
               .Int(Integer(s, springs::kToNode, r), kTab)
               .Int(Integer(s, springs::kInterpolate, r), kTab)
               .Real(Float(s, springs::kLateralStiffness, r), kTab)
               .Real(Float(s, springs::kRotationalStiffness, r)));
    }
    using namespace tiebacks;
    const TGridTable& tb = t_.TiebackTable1;
    // Tiebacks follow the springs with no count line of their own. Their number is tieback_count
    // in the control line.
    const int rows = c_.tieback_count;
    for (int r = 0; r < rows; ++r) {
      // In SI (Units 2) the area is shown in mm^2, so 500 is written as 0.0005.
      Extended area = Float(tb, kArea, r);
      if (d_.Units == 2) area = area / 1000 / 1000;  // mm^2 to m^2
      Line(TInputLine()
               .Real(Float(tb, kDepth, r), kTab)
               .Real(area, kTab)
               .Real(Float(tb, kModulus, r), kTab)
               .Real(Float(tb, kUnbondedLength, r), kTab)
               .Real(Float(tb, kAngle, r), kTab)
               .Real(Float(tb, kSpacing, r), kTab)
               .Real(Float(tb, kPrestress, r)));
    }
  }

  // Depths are shown in ft, written in inches.
  Extended Depth(Extended shown) const { return english_ ? shown * 12 : shown; }

  // The row count is in the control line, and Problem calls this only when ApplyPYModifiers is on.
  void PYModifiers() {
    using namespace py_modifiers;
    const TGridTable& m = t_.PYMod;
    for (int r = 0; r < m.RowCount(); ++r) {
      Line(TInputLine()
               .Real(Depth(Float(m, kDepth, r)), kTab)
               .Real(Float(m, kPMultiplier, r), kTab)
               .Real(Float(m, kYMultiplier, r)));
    }
  }

  void UserPressure(const TGridTable& p) {
    // English example: a row shown as 10 ft and 1200 lbs/ft is written as 120 and 100.
    Line(TInputLine().Int(p.RowCount()));
    for (int r = 0; r < p.RowCount(); ++r) {
      const Extended load = Float(p, distributed_loads::kLoad, r);
      Line(TInputLine()
               .Real(Depth(Float(p, distributed_loads::kDepth, r)), kTab)
               .Real(english_ ? load / 12 : load));  // lbs/ft to lbs/in
    }
  }

  void SoilData(bool long_term) {
    // This repeats FreeHeight and WidthActive from the wall line, because the soil block is read
    // on its own.
    Line(TInputLine()
             .Real(d_.FreeHeight, kTab)
             .Real(d_.WidthActive, kTab)
             .Real(d_.WidthPY, kTab)
             .Real(d_.WaterDepthBackfill, kTab)
             .Real(d_.WaterDepthExcavation, kTab)
             .Real(d_.ActivePressureFactor, kTab)
             .Int(d_.WaterPressureCode, kTab)
             .Real(d_.BackfillSlope));
    // The five legacy surcharge values always follow the uniform one, whatever the surcharge
    // switch.
    const auto& legacy = d_.LegacySurcharge;
    Line(TInputLine()
             .Real(d_.UniformSurcharge, kTab)
             .Real(legacy[0], kTab)
             .Real(legacy[1], kTab)
             .Real(legacy[2], kTab)
             .Real(legacy[3], kTab)
             .Real(legacy[4]));
    const TGridTable& s = t_.SurchargeTable;
    const int surcharge_rows = RowsIf(d_.ApplySurcharge, s);
    Line(TInputLine().Int(surcharge_rows));
    for (int r = 0; r < surcharge_rows; ++r) {
      Line(TInputLine()
               .Int(Integer(s, surcharges::kLoadType, r), kTab)
               .Real(Float(s, surcharges::kMagnitude, r), kTab)
               .Real(Float(s, surcharges::kDistance, r), kTab)
               .Real(Float(s, surcharges::kWidth, r)));
    }
    // The long-term problem writes LongSoil. Both tables carry a count line.
    SoilLayers(long_term ? t_.LongSoil : t_.NewSoil, long_term);
  }

  void SoilLayers(const TGridTable& layers, bool long_term) {
    Line(TInputLine().Int(layers.RowCount()));
    for (int r = 0; r < layers.RowCount(); ++r) {
      const int type = Integer(layers, soil_layers::kSoilType, r);
      Line(TInputLine()
               .Int(type, kSpace)
               .Real(Depth(Float(layers, soil_layers::kBottomDepth, r)),
                     kSpace));
      // A layer may have no parameter sub-table. In that case every value on its two lines is
      // written as 0.
      const TGridTable* params = layers.SubTable(soil_layers::kParameters, r);
      // Each layer always has exactly two parameter lines, taken from rows 0 and 1 of its
      // sub-table.
      for (int row = 0; row < 2; ++row) {
        SoilParameters(type, params, row, long_term);
      }
    }
  }

  void SoilParameters(int type, const TGridTable* params, int row,
                      bool long_term) {
    TInputLine line;
    // The soil type's layout decides which value goes in each position. Unused positions, and the
    // earth-pressure coefficient in a long-term problem, get the placeholder text, so later values
    // keep their positions.
    for (const SoilPosition& p : SoilLineLayout(type)) {
      if (p.value == SoilValue::kNone ||
          (long_term && p.value == SoilValue::kEarthPressureCoefficient)) {
        line.Text(kPlaceholder);
        continue;
      }
      const Extended shown = params ? Float(*params, p.column, row) : 0;
      // Shown values are divided into file units by a divisor that depends on the value and the
      // unit system.
      line.Real(shown / SoilFileDivisor(p.value, d_.Units), kSpace);
    }
    Line(line);
  }

  void ExternalPYCurves() {
    const TGridTable& sets = t_.PYCurves2;
    if (!d_.ApplyExternalPY) return;
    using namespace py_curve_sets;
    for (int r = 0; r < sets.RowCount(); ++r) {
      const TGridTable* points = sets.SubTable(kCurves, r);
      // A set without a curve table is written with a count of 0 and no points, so Points never
      // dereferences a null table.
      const int count = points ? points->RowCount() : 0;
      Line(TInputLine()
               .Int(Integer(sets, kNode, r), kTab)
               .Int(count, kTab)
               .Real(Float(sets, kPMultiplier, r), kTab)
               .Real(Float(sets, kYMultiplier, r)));
      Points(points, count, py_curve::kDeflection, py_curve::kResistance);
    }
  }

  void EICurves() {
    const TGridTable& sets = t_.MEICurves2;
    if (!d_.ApplyEICurves) return;
    using namespace ei_curves;
    for (int r = 0; r < sets.RowCount(); ++r) {
      const TGridTable* points = sets.SubTable(kCurve, r);
      const int count = points ? points->RowCount() : 0;
      Line(TInputLine()
               .Int(Integer(sets, kFromNode, r), kTab)
               .Int(Integer(sets, kToNode, r), kTab)
               .Int(count));
      Points(points, count, moment_ei::kMoment, moment_ei::kEI);
    }
  }

  // The points of a curve, x then y on each line.
  void Points(const TGridTable* points, int count, int x, int y) {
    // Precondition: points is non-null whenever count is greater than 0, which both callers
    // ensure.
    for (int p = 0; p < count; ++p) {
      Line(TInputLine()
               .Real(Float(*points, x, p), kTab)
               .Real(Float(*points, y, p)));
    }
  }

  const TProgramData& d_;
  const InputTables& t_;
  TControlValues c_;
  bool english_;
  std::string out_;
};

}  // namespace

// Makes the stored project match what InputFileText writes. Seven option switches have their
// tables emptied when off, the last stiffness row is given the same constant code that Stiffness
// writes, and the stored control values are taken from ControlValues.
void ApplySwitchesToTables(TProgramData& d) {
  InputTables& t = d.Tables();
  for (ApplySwitch which :
       {ApplySwitch::kConcentratedLoads, ApplySwitch::kRestraints,
        ApplySwitch::kExternalPY, ApplySwitch::kPYModifiers,
        ApplySwitch::kSprings, ApplySwitch::kTiebacks,
        ApplySwitch::kSurcharge}) {
    if (!d.Switch(which)) d.SwitchTable(which).SetRowCount(0);
  }
  if (t.PileSect.RowCount() > 0) {
    t.PileSect.SetCellInteger(wall_stiffness::kInterpolate,
                              t.PileSect.RowCount() - 1, kConstantCode);
  }
  const TControlValues v = ControlValues(d);
  // With UserPressure set, ControlValues gives option 1 whether or not generated pressure is kept,
  // so clearing the flag after computing v leaves v unchanged.
  if (d.UserPressure) d.KeepGeneratedPressure = 0;
  d.PressureOption = v.pressure_option;
  d.PyCurveOption = v.py_curve_option;
  d.EICurveSetCount = v.ei_curve_set_count;
  d.TiebackCount = v.tieback_count;
}

std::string InputFileText(const TProgramData& data) {
  TInputFileWriter writer(data);
  // When long-term analysis is on, the first problem ends with 9 and a second, long-term problem
  // ends with 0.
  writer.Problem(data.Title, false, data.LongTermAnalysis ? 9 : 0);
  if (data.LongTermAnalysis) writer.Problem(data.Title, true, 0);
  return writer.Text();
}

std::string StageFileText(const TProgramData& data) {
  TInputFileWriter writer(data);
  const int stage = data.CurrentStage;
  // Stages 0 and 1 keep the project title. Stage 3, for example, gets " Stage No : 3".
  const std::string title =
      stage <= 1 ? data.Title : " Stage No : " + std::to_string(stage);
  writer.Problem(title, false, stage);
  return writer.Text();
}

void WriteInputFile(const TProgramData& data) {
  WriteFileReplacing(data.FileName, InputFileText(data));
}

}  // namespace kestra
