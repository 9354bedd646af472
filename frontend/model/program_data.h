// TProgramData: the one open project's scalars, switches and stage state.
// The tabular inputs live in the main window's InputTables; the project
// refers to them and decides from its switches which of them are written.
#pragma once

#include <array>
#include <string>
#include <variant>

#include "number_text.h"

namespace kestra {

class InputTables;
class TGridTable;

// The Options menu's Apply items, each deciding whether its table takes
// part in the analysis (a clear switch leaves its table out of the file,
// and a save empties it).
enum class ApplySwitch {
  kConcentratedLoads,
  kTiebacks,
  kRestraints,
  kExternalPY,
  kSprings,
  kPYModifiers,
  kSurcharge,
  kEICurves,
};

inline constexpr char kNewFileName[] = "NewWall.ks5d";

class TProgramData {
 public:
  // A new project: every default, English units, every table of `tables`
  // back to its minimum rows of column defaults.
  explicit TProgramData(InputTables& tables);
  TProgramData(const TProgramData&) = delete;

  InputTables& Tables() const { return *tables_; }

  // Identity and files.
  std::string FileName = kNewFileName;
  std::string Title = "New Wall";
  std::string SaveTarget, PreviousFileName;
  int Units = 1;

  // Wall and iteration scalars in the working unit (in, lbs for English).
  int IncrementCount = 0;
  Extended IncrementLength = 0;
  Extended MaxDeflection = 100.0;
  Extended ClosureTolerance = 0.00001;
  Extended FreeHeight = 0;
  Extended WidthActive = 0;
  Extended WidthPY = 0;
  Extended WaterDepthBackfill = 0;
  Extended WaterDepthExcavation = 0;
  Extended ActivePressureFactor = 1.0;
  Extended BackfillSlope = 0;  // degrees
  Extended UniformSurcharge = 0;
  int WaterPressureCode = 1;
  // Single surcharge of older files: distance (L), point load (F), line
  // load (F/L), strip load (F/L^2), strip width (L).
  std::array<Extended, 5> LegacySurcharge{};

  // Earth-pressure and p-y options.
  int PressureDistribution = 2;  // 1 user, 2 triangular, 3 trapezoidal
  bool UserPressure = false;
  int GeneratePYCurves = 1;
  int KeepGeneratedPressure = 0;
  // The control values last written or read.
  int PressureOption = 0;
  int PyCurveOption = 0;
  int EICurveSetCount = 0;
  int TiebackCount = 0;

  bool ApplyConcentratedLoads = false;
  bool ApplyTiebacks = false;
  bool ApplyRestraints = false;
  bool ApplyExternalPY = false;
  bool ApplySprings = false;
  bool ApplyPYModifiers = false;
  bool ApplySurcharge = false;
  bool ApplyEICurves = false;

  // Analysis kind and stages.
  bool LongTermAnalysis = false;
  int StageCount = 1;
  int CurrentStage = 1;
  bool FormatHasExtras = true;
  bool FormatHasTiebacks = true;

  // The switch of an Apply item and the table it governs.
  bool& Switch(ApplySwitch which);
  TGridTable& SwitchTable(ApplySwitch which) const;
  // Toggles an Apply item; returns the new state. The caller closes the
  // table's editing window when it turns false.
  bool Toggle(ApplySwitch which);

  // Earth-pressure radio items (1 user, 2 triangular, 3 trapezoidal).
  // UserPressure follows at once, so a save right after the choice writes
  // the chosen option.
  void ChoosePressureDistribution(int distribution);
  // Opening the Options menu recomputes UserPressure; opening the
  // earth-pressure submenu first turns a distribution of 0 into 1.
  void OptionsMenuOpened();
  void EarthPressureMenuOpened();
  // "Generate p-y Curves": toggles between 0 and 1 after forcing any other
  // value into that range.
  void ToggleGeneratePYCurves();
  void ToggleLongTermAnalysis() { LongTermAnalysis = !LongTermAnalysis; }

  // Switches the unit system of the project and of every table.
  void SetUnits(int units);

  // Every scalar, switch and table back to the new-project state, keeping
  // the file names, the stage count, the stage shown and the format flags:
  // a stage is read into this, so nothing of the stage shown before
  // survives where the stage's file is silent.
  void ClearForStage();

 private:
  // Copies everything, the tables pointer included; ClearForStage only.
  TProgramData& operator=(const TProgramData&) = default;

  InputTables* tables_;
};

// The values outside the tables by the names scripts give them, each with
// its member. A plain one is set by a store; the units and the stage count
// by their own calls (a change converts every value or splits the stages),
// and the surcharge of older files is only kept.
using ScalarMember =
    std::variant<std::string TProgramData::*, int TProgramData::*,
                 Extended TProgramData::*, bool TProgramData::*,
                 std::array<Extended, 5> TProgramData::*>;

struct ScalarSchema {
  ScalarMember member;
  const char* name;
  bool plain = true;
};

// clang-format off
inline constexpr ScalarSchema kScalars[] = {
    {&TProgramData::Title,                  "title"},
    {&TProgramData::IncrementCount,         "increment_count"},
    {&TProgramData::IncrementLength,        "increment_length"},
    {&TProgramData::MaxDeflection,          "max_deflection"},
    {&TProgramData::ClosureTolerance,       "closure_tolerance"},
    {&TProgramData::FreeHeight,             "free_height"},
    {&TProgramData::WidthActive,            "width_active"},
    {&TProgramData::WidthPY,                "width_py"},
    {&TProgramData::WaterDepthBackfill,     "water_depth_backfill"},
    {&TProgramData::WaterDepthExcavation,   "water_depth_excavation"},
    {&TProgramData::ActivePressureFactor,   "active_pressure_factor"},
    {&TProgramData::BackfillSlope,          "backfill_slope"},
    {&TProgramData::UniformSurcharge,       "uniform_surcharge"},
    {&TProgramData::WaterPressureCode,      "water_pressure_code"},
    {&TProgramData::PressureDistribution,   "pressure_distribution"},
    {&TProgramData::GeneratePYCurves,       "generate_py_curves"},
    {&TProgramData::KeepGeneratedPressure,  "keep_generated_pressure"},
    {&TProgramData::LongTermAnalysis,       "long_term"},
    {&TProgramData::ApplyConcentratedLoads, "apply_concentrated_loads"},
    {&TProgramData::ApplyTiebacks,          "apply_tiebacks"},
    {&TProgramData::ApplyRestraints,        "apply_restraints"},
    {&TProgramData::ApplyExternalPY,        "apply_external_py"},
    {&TProgramData::ApplySprings,           "apply_springs"},
    {&TProgramData::ApplyPYModifiers,       "apply_py_modifiers"},
    {&TProgramData::ApplySurcharge,         "apply_surcharge"},
    {&TProgramData::ApplyEICurves,          "apply_ei_curves"},
    {&TProgramData::Units,                  "units",            false},
    {&TProgramData::StageCount,             "stage_count",      false},
    {&TProgramData::LegacySurcharge,        "legacy_surcharge", false},
};
// clang-format on

// The name of a value of the list; naming one not in it does not compile.
consteval const char* ScalarName(ScalarMember member) {
  for (const ScalarSchema& s : kScalars) {
    if (s.member == member) return s.name;
  }
  throw "not a value of kScalars";
}

}  // namespace kestra
