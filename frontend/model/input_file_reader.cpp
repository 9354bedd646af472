/*
 * Parses the word-based input file into TProgramData and its InputTables. TInputFileReader reads
 * the records of one problem in file order, and InputFormat flags decide which optional fields
 * this kind of file holds. The order matters: the counts read in Control size the tables that
 * later records fill, and flags set early decide which records follow. ReadInputText clears the
 * tables, reads the title and problem, and, when the format has stage counts and the next integer
 * is 9, a long-term problem into the long-term tables. Errors become the result's message instead
 * of escaping, and empty tables are padded afterwards. ReadInputFile adds reading the file and an
 * out-of-memory fallback; ReadStageText reads one stage into existing data.
 */
#include "input_file_reader.h"

#include <algorithm>
#include <new>

#include "input_tables.h"
#include "program_data.h"
#include "safe_file.h"
#include "soil_line_layout.h"
#include "stage_files.h"
#include "word_reader.h"

namespace kestra {
namespace {

// The message given for any count or record the remaining text cannot hold.
const char kIncomplete[] = "This file either invalid or incomplete.";

// Older files held the unit weight of water in the place of the factor.
constexpr double kOldWaterWeight = 0.036;

class TInputFileReader {
 public:
  TInputFileReader(TProgramData& data, TWordReader& in, InputFormat format)
      : d_(data), t_(data.Tables()), in_(in), format_(format) {}

  // R2 to R12 of one problem; the caller reads R1 and R13.
  void Problem(bool long_term) {
    long_term_ = long_term;
    Control();
    Wall();
    // Restraints are read only when ApplyRestraints is set, which Control does for a positive
    // restraint count.
    if (d_.ApplyRestraints) Restraints();
    Stiffness();
    ConcentratedLoads();
    SpringsAndTiebacks();
    PYModifiers();
    // Option 1 means user pressures; options above 1 for either pressure or p-y curves bring the
    // soil data record.
    if (d_.PressureOption == 1) UserPressure();
    if (d_.PressureOption > 1 || d_.PyCurveOption > 1) SoilData();
    ExternalPYCurves();
    if (d_.ApplyEICurves) EICurves();
  }

 private:
  // A count the rest of the file cannot hold is not believed: the table is
  // never sized from it.
  int Count(size_t words_per_row) {
    const int n = in_.ReadInteger();
    // A count must fit the words left. With 10 words left and 4 per row, at most 2 rows are
    // allowed, so 3 throws. Dividing instead of multiplying avoids overflow for huge counts.
    if (n < 0 || static_cast<size_t>(n) > in_.RemainingWords() / words_per_row)
      throw EInOutError(kIncomplete);
    return n;
  }

  bool English() const { return d_.Units == 1; }
  Extended Depth(double in_file) const {
    // English depths are in inches in the file and in feet in the tables: 120 becomes 10.
    return English() ? in_file / 12.0 : in_file;
  }

  void Control() {
    d_.SetUnits(in_.ReadInteger());
    // Restraint rows go into the table named SoilLayer, at 4 words each.
    const int restraints = Count(4);
    t_.SoilLayer.SetRowCount(restraints);
    if (restraints > 0) d_.ApplyRestraints = true;
    t_.PileSect.SetRowCount(Count(4));
    t_.PYMod.SetRowCount(Count(3));
    const int pressure = in_.ReadInteger();
    d_.PressureOption = pressure;
    if (!long_term_) d_.PressureDistribution = pressure;
    const int py = in_.ReadInteger();
    d_.PyCurveOption = py;

    // In the long-term problem only pressure 2 keeps generated pressure; in the first problem any
    // pressure above 1 does. Pressure 0 or 1 clears it, and a long-term pressure of 3 or more
    // leaves it unchanged.
    if (long_term_ ? pressure == 2 : pressure > 1) d_.KeepGeneratedPressure = 1;
    if (pressure == 0 || pressure == 1) d_.KeepGeneratedPressure = 0;
    if (py == 2) d_.GeneratePYCurves = 1;
    // This line runs after the py == 2 line, so it wins: py 2 with pressure 0 gives 0.
    if (py < 2 || pressure == 0) d_.GeneratePYCurves = 0;
    if (!long_term_) d_.LongTermAnalysis = false;
    d_.UserPressure = pressure == 1;
    if (py == 1) d_.ApplyExternalPY = true;
    if (py == 0) d_.ApplyExternalPY = false;

    // Each p-y set takes 4 words (node, count and two multipliers) in the extras format, and 2
    // otherwise.
    const int sets = Count(format_.extras ? 4 : 2);
    t_.PYCurves2.SetRowCount(sets);
    if (sets > 0) d_.ApplyExternalPY = true;
    if (t_.PYMod.RowCount() > 0) d_.ApplyPYModifiers = true;

    if (format_.stage_count) {
      const int stages = in_.ReadInteger();
      if (stages > kMaxStages) {
        throw in_.ErrorAtLastWord(
            "A wall has at most " + std::to_string(kMaxStages) +
            " construction stages; this file gives " + std::to_string(stages) + ".");
      }
      // A stage count of zero or less becomes 1; a count above kMaxStages throws at the word that
      // gave it.
      d_.StageCount = std::max(stages, 1);
    }
    if (format_.extras) {
      // The long-term counts are read unchecked and do not resize any table.
      d_.EICurveSetCount = long_term_ ? in_.ReadInteger() : Count(3);
    }
    if (format_.tiebacks) {
      d_.TiebackCount = long_term_ ? in_.ReadInteger() : Count(6);
    }
    // The long-term problem returns here, so the EI curve and tieback tables keep the first
    // problem's rows. Its records are read into those same rows.
    if (long_term_) return;
    t_.MEICurves2.SetRowCount(format_.extras ? d_.EICurveSetCount : 0);
    if (t_.MEICurves2.RowCount() > 0) d_.ApplyEICurves = true;
    t_.TiebackTable1.SetRowCount(format_.tiebacks ? d_.TiebackCount : 0);
    if (t_.TiebackTable1.RowCount() > 0) d_.ApplyTiebacks = true;
  }

  void Wall() {
    d_.IncrementCount = in_.ReadInteger();
    d_.IncrementLength = in_.ReadFloat();
    d_.MaxDeflection = in_.ReadFloat();
    d_.ClosureTolerance = in_.ReadFloat();
    d_.FreeHeight = in_.ReadFloat();
    // Kept: the engine takes the width from here, and a file without soil
    // data has no other place for it.
    if (format_.tiebacks) d_.WidthActive = in_.ReadFloat();
  }

  void Restraints() {
    using namespace restraints;
    TGridTable& s = t_.SoilLayer;
    for (int r = 0; r < s.RowCount(); ++r) {
      s.SetCellInteger(kCase, r, in_.ReadInteger());
      s.SetCellInteger(kNode, r, in_.ReadInteger());
      s.SetCellFloat(kDeflection, r, in_.ReadFloat());
      s.SetCellFloat(kSlope, r, in_.ReadFloat());
    }
  }

  void Stiffness() {
    using namespace wall_stiffness;
    TGridTable& s = t_.PileSect;
    for (int r = 0; r < s.RowCount(); ++r) {
      s.SetCellInteger(kFromNode, r, in_.ReadInteger());
      s.SetCellInteger(kToNode, r, in_.ReadInteger());
      s.SetCellInteger(kInterpolate, r, in_.ReadInteger());
      s.SetCellFloat(kEI, r, in_.ReadFloat());
    }
  }

  void ConcentratedLoads() {
    using namespace concentrated_loads;
    TGridTable& b = t_.BoundCond;
    const int n = Count(6);
    b.SetRowCount(n);
    if (n > 0) d_.ApplyConcentratedLoads = true;
    for (int r = 0; r < n; ++r) {
      b.SetCellInteger(kInterpolate, r, in_.ReadInteger());
      b.SetCellInteger(kFromNode, r, in_.ReadInteger());
      b.SetCellInteger(kToNode, r, in_.ReadInteger());
      b.SetCellFloat(kLateralLoad, r, in_.ReadFloat());
      b.SetCellFloat(kMoment, r, in_.ReadFloat());
      b.SetCellFloat(kAxialLoad, r, in_.ReadFloat());
    }
  }

  void SpringsAndTiebacks() {
    TGridTable& s = t_.SoilStrength;
    const int n = Count(5);
    s.SetRowCount(n);
    if (n > 0) d_.ApplySprings = true;
    for (int r = 0; r < n; ++r) {
      s.SetCellInteger(springs::kFromNode, r, in_.ReadInteger());
      s.SetCellInteger(springs::kToNode, r, in_.ReadInteger());
      s.SetCellInteger(springs::kInterpolate, r, in_.ReadInteger());
      s.SetCellFloat(springs::kLateralStiffness, r, in_.ReadFloat());
      s.SetCellFloat(springs::kRotationalStiffness, r, in_.ReadFloat());
    }
    using namespace tiebacks;
    TGridTable& tb = t_.TiebackTable1;
    for (int r = 0; r < tb.RowCount(); ++r) {
      for (const Column c :
           {kDepth, kArea, kModulus, kUnbondedLength, kAngle, kSpacing}) {
        tb.SetCellFloat(c, r, in_.ReadFloat());
      }
      // Older lines end without the prestressing force.
      if (in_.WordCount() > 6) tb.SetCellFloat(kPrestress, r, in_.ReadFloat());
      // With units 2 the area is scaled by 1,000,000: 0.0005 becomes 500.
      if (d_.Units == 2) {
        tb.SetCellFloat(kArea, r, *tb.CellFloat(kArea, r) * 1000 * 1000);
      }
    }
  }

  void PYModifiers() {
    TGridTable& m = t_.PYMod;
    // With no rows the flag is cleared, even if it was set before.
    if (m.RowCount() == 0) {
      d_.ApplyPYModifiers = false;
      return;
    }
    for (int r = 0; r < m.RowCount(); ++r) {
      m.SetCellFloat(py_modifiers::kDepth, r, Depth(in_.ReadFloat()));
      m.SetCellFloat(py_modifiers::kPMultiplier, r, in_.ReadFloat());
      m.SetCellFloat(py_modifiers::kYMultiplier, r, in_.ReadFloat());
    }
    d_.ApplyPYModifiers = true;
  }

  void UserPressure() {
    // The long-term problem fills LongDist, and only the first problem sets PressureDistribution.
    TGridTable& p = long_term_ ? t_.LongDist : t_.DistLoad;
    const int n = Count(2);
    p.SetRowCount(n);
    if (!long_term_) d_.PressureDistribution = 1;
    // A pressure option of 1 with zero rows leaves UserPressure false.
    d_.UserPressure = n >= 1;
    for (int r = 0; r < n; ++r) {
      p.SetCellFloat(distributed_loads::kDepth, r, Depth(in_.ReadFloat()));
      const double load = in_.ReadFloat();
      p.SetCellFloat(distributed_loads::kLoad, r,
                     English() ? load * 12.0 : load);
    }
  }

  void SoilData() {
    // This overwrites the free height that Wall read.
    d_.FreeHeight = in_.ReadFloat();
    d_.WidthActive = in_.ReadFloat();
    d_.WidthPY = in_.ReadFloat();
    d_.WaterDepthBackfill = in_.ReadFloat();
    d_.WaterDepthExcavation = in_.ReadFloat();
    const double factor = in_.ReadFloat();
    // The comparison is exact, so only exactly 0.036 is replaced.
    d_.ActivePressureFactor = factor == kOldWaterWeight ? 1.0 : factor;
    d_.WaterPressureCode = in_.ReadInteger();
    d_.BackfillSlope = in_.ReadFloat();
    d_.UniformSurcharge = in_.ReadFloat();
    // The legacy surcharge values are read in every format, but only LegacySurcharges turns them
    // into rows.
    for (Extended& v : d_.LegacySurcharge) v = in_.ReadFloat();
    if (format_.extras) {
      Surcharges();
    } else {
      LegacySurcharges();
    }
    if (format_.oldest_soil) {
      OldestSoilLayers();
    } else {
      SoilLayers();
    }
  }

  void Surcharges() {
    using namespace surcharges;
    TGridTable& s = t_.SurchargeTable;
    const int n = Count(4);
    s.SetRowCount(n);
    if (n > 0) d_.ApplySurcharge = true;
    for (int r = 0; r < n; ++r) {
      s.SetCellInteger(kLoadType, r, in_.ReadInteger());
      s.SetCellFloat(kMagnitude, r, in_.ReadFloat());
      s.SetCellFloat(kDistance, r, in_.ReadFloat());
      s.SetCellFloat(kWidth, r, in_.ReadFloat());
    }
  }

  // The single surcharge of older files becomes a point, a line and a strip
  // load at its distance. The table holds distances in mm for SI, where the
  // legacy values are in metres.
  void LegacySurcharges() {
    using namespace surcharges;
    const auto& legacy = d_.LegacySurcharge;
    // A distance that is zero, negative or NaN means there is no surcharge and no rows are added.
    if (!(legacy[0] > 0)) return;
    const Extended to_table = d_.Units == 2 ? 1000 : 1;
    TGridTable& s = t_.SurchargeTable;
    s.SetRowCount(3);
    for (int r = 0; r < 3; ++r) {
      // Rows 0 to 2 get load types kPointLoad, kPointLoad + 1 and kPointLoad + 2, with magnitudes
      // legacy[1] to legacy[3]. An SI distance of 2.5 is stored as 2500.
      s.SetCellInteger(kLoadType, r, kPointLoad + r);
      s.SetCellFloat(kMagnitude, r, legacy[1 + r]);
      s.SetCellFloat(kDistance, r, legacy[0] * to_table);
      s.SetCellFloat(kWidth, r, legacy[4] * to_table);
    }
    d_.ApplySurcharge = true;
  }

  TGridTable& Layers() { return long_term_ ? t_.LongSoil : t_.NewSoil; }

  // Sets the layer's type, which picks its parameter table.
  TGridTable& LayerTable(TGridTable& layers, int r) {
    const int type = in_.ReadInteger();
    // The type is checked before it picks a parameter table; an unknown type throws.
    if (!IsSoilType(type)) throw EInOutError(kIncomplete);
    layers.SetCellInteger(soil_layers::kSoilType, r, type);
    TGridTable* params = layers.SubTable(soil_layers::kParameters, r);
    if (!params) throw EInOutError(kIncomplete);
    // The parameter table is reset to its minimum rows before the two rows of values fill it.
    params->SetRowCount(params->MinRows());
    return *params;
  }

  void SoilLayers() {
    TGridTable& layers = Layers();
    // The minimum per layer is 14 words.
    const int n = Count(14);
    layers.SetRowCount(n);
    for (int r = 0; r < n; ++r) {
      TGridTable& params = LayerTable(layers, r);
      const int type = *layers.CellInteger(soil_layers::kSoilType, r);
      layers.SetCellFloat(soil_layers::kBottomDepth, r, Depth(in_.ReadFloat()));
      for (int row = 0; row < 2; ++row) {
        for (const SoilPosition& p : SoilLineLayout(type)) {
          const double v = in_.ReadFloat();
          // Every value in the layout is read so the word position stays right. kNone values are
          // dropped, and the long-term problem also drops the earth pressure coefficient.
          if (p.value == SoilValue::kNone ||
              (long_term_ && p.value == SoilValue::kEarthPressureCoefficient))
            continue;
          // Values are multiplied by the factor SoilFileDivisor gives for the value kind and
          // units.
          params.SetCellFloat(p.column, row,
                              v * static_cast<Extended>(
                                      SoilFileDivisor(p.value, d_.Units)));
        }
      }
    }
  }

  // Layers by thickness and one line of five values for both rows, as the
  // oldest files held them, without unit conversion.
  void OldestSoilLayers() {
    TGridTable& layers = Layers();
    const int n = Count(2);
    layers.SetRowCount(n);
    Extended bottom = 0;
    for (int r = 0; r < n; ++r) {
      TGridTable& params = LayerTable(layers, r);
      const int type = *layers.CellInteger(soil_layers::kSoilType, r);
      // Bottoms accumulate from thicknesses: 2 and 3 give bottoms 2 and 5.
      bottom += in_.ReadFloat();
      layers.SetCellFloat(soil_layers::kBottomDepth, r, bottom);
      // No values follow a weak rock layer, so none are read.
      if (type == Code(SoilType::WeakRock)) continue;  // it had no values
      const SoilLine& line = SoilLineLayout(type);
      for (size_t i = 0; i < 5; ++i) {
        const double v = in_.ReadFloat();
        if (line[i].value == SoilValue::kNone) continue;
        // Each value goes into both rows unchanged.
        params.SetCellFloat(line[i].column, 0, v);
        params.SetCellFloat(line[i].column, 1, v);
      }
    }
  }

  void ExternalPYCurves() {
    TGridTable& sets = t_.PYCurves2;
    if (sets.RowCount() == 0) {
      d_.ApplyExternalPY = false;
      return;
    }
    d_.ApplyExternalPY = true;
    using namespace py_curve_sets;
    for (int r = 0; r < sets.RowCount(); ++r) {
      sets.SetCellInteger(kNode, r, in_.ReadInteger());
      // The point count is checked at 2 words per point.
      const int count = Count(2);
      // Multipliers default to 1 when the format does not hold them.
      sets.SetCellFloat(kPMultiplier, r, 1.0);
      sets.SetCellFloat(kYMultiplier, r, 1.0);
      if (format_.extras) {
        sets.SetCellFloat(kPMultiplier, r, in_.ReadFloat());
        sets.SetCellFloat(kYMultiplier, r, in_.ReadFloat());
      }
      Points(sets.SubTable(kCurves, r), count, py_curve::kDeflection,
             py_curve::kResistance);
    }
  }

  void EICurves() {
    TGridTable& sets = t_.MEICurves2;
    if (sets.RowCount() == 0) {
      d_.ApplyEICurves = false;
      return;
    }
    using namespace ei_curves;
    for (int r = 0; r < sets.RowCount(); ++r) {
      sets.SetCellInteger(kFromNode, r, in_.ReadInteger());
      sets.SetCellInteger(kToNode, r, in_.ReadInteger());
      Points(sets.SubTable(kCurve, r), Count(2), moment_ei::kMoment,
             moment_ei::kEI);
    }
  }

  // The points of a curve, x then y on each line.
  void Points(TGridTable* points, int count, int x, int y) {
    // A missing curve table throws instead of being written through a null pointer.
    if (!points) throw EInOutError(kIncomplete);
    points->SetRowCount(count);
    for (int p = 0; p < count; ++p) {
      points->SetCellFloat(x, p, in_.ReadFloat());
      points->SetCellFloat(y, p, in_.ReadFloat());
    }
  }

  TProgramData& d_;
  InputTables& t_;
  TWordReader& in_;
  InputFormat format_;
  bool long_term_ = false;
};

// Empty tables get their minimum rows for the editing windows. A table
// that holds rows from the file keeps exactly those: padding it would add
// rows of defaults (a p-y curve of zeros at node 0) to the next save.
void PadEmptyTables(InputTables& tables) {
  for (TGridTable* t : tables.TopLevelTables()) {
    if (t->RowCount() == 0) t->SetRowCount(t->MinRows());
  }
}

}  // namespace

TReadResult ReadInputText(const std::string& text, InputFileKind kind,
                          InputTables& tables) {
  TReadResult result;
  result.data = std::make_unique<TProgramData>(tables);
  TProgramData& d = *result.data;
  // Every top-level table is emptied first, so nothing from an earlier file remains.
  for (TGridTable* t : tables.TopLevelTables()) t->SetRowCount(0);
  const InputFormat format = InputFormat::Of(kind);
  try {
    TWordReader in(text);
    TInputFileReader reader(d, in, format);
    d.Title = in.ReadLine();
    reader.Problem(false);
    // Thanks to the && short-circuit, the terminator is read only in formats with stage counts.
    if (format.stage_count && in.ReadInteger() == 9) {
      in.ReadLine();  // the rest of the terminator's line
      d.Title = in.ReadLine();
      d.LongTermAnalysis = true;
      reader.Problem(true);
      // The long-term problem's trailing integer is read and discarded.
      in.ReadInteger();
    }
  } catch (const EInOutError& e) {
    // The data keeps what was read before the error, and the tables are still padded below.
    result.message = e.what();
  }
  PadEmptyTables(tables);
  // ReadStageText later builds its InputFormat from these two flags.
  d.FormatHasExtras = true;
  d.FormatHasTiebacks = kind == InputFileKind::kCurrent;
  return result;
}

TReadResult ReadInputFile(const std::string& path, InputFileKind kind,
                          InputTables& tables) {
  std::string text;
  std::string unreadable;
  try {
    // An unreadable file leaves the text empty, which is still parsed, so result.data always
    // exists.
    text = ReadFileText(path);
  } catch (const EInOutError& e) {
    unreadable = e.what();
  }
  TReadResult result;
  try {
    // If parsing runs out of memory, the empty text is parsed instead, and the message comes from
    // TooLargeToHold.
    result = ReadInputText(text, kind, tables);
  } catch (const std::bad_alloc&) {
    // Its lines do not fit beside the text: the file reads as nothing.
    text = std::string();
    result = ReadInputText(text, kind, tables);
    unreadable = TooLargeToHold(path).what();
  }
  result.data->FileName = path;
  // A file error replaces any parse message.
  if (!unreadable.empty()) result.message = std::move(unreadable);
  return result;
}

std::string ReadStageText(TProgramData& data, const std::string& text) {
  std::string message;
  try {
    TWordReader in(text);
    // What the stage's text leaves out is the new project's, never the
    // stage shown before.
    data.ClearForStage();
    TInputFileReader reader(
        data, in, InputFormat::Stage(data.FormatHasExtras, data.FormatHasTiebacks));
    data.Title = in.ReadLine();
    reader.Problem(false);
    // 9 marks a long-term problem, but its records are not read here.
    data.LongTermAnalysis = in.ReadInteger() == 9;
  } catch (const EInOutError& e) {
    message = e.what();
  }
  // The data's tables are padded even after an error; on success the returned message is empty.
  PadEmptyTables(data.Tables());
  return message;
}

}  // namespace kestra
