// The input dialogs' fields and the Options menu's items as data, free of
// any window: captions, dimension strings, limits and how a shown value
// maps onto the stored one. The desktop dialogs and menus and the browser
// page's forms are both built from these lists.
#pragma once

#include <array>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "number_text.h"
#include "program_data.h"

namespace kestra {

// Shown against stored values: only English units convert (depths in ft
// over inches, surcharge per ft^2 over per in^2).
Extended ShownDepth(Extended stored, int units);
Extended StoredDepth(Extended shown, int units);
Extended ShownSurcharge(Extended stored, int units);
Extended StoredSurcharge(Extended shown, int units);

enum class FieldScale { kPlain, kDepth, kSurcharge };

// A numeric field of a dialog. No lower limit means any value above the
// most negative extended value.
struct FormField {
  const char* name;        // component name
  const char* caption;     // with the accelerator's "&"
  const char* dimension;   // "" for none
  Extended min = -std::numeric_limits<Extended>::max();
  Extended max = std::numeric_limits<Extended>::max();
  bool integer = false;
  FieldScale scale = FieldScale::kPlain;
  Extended TProgramData::*member = nullptr;
  int TProgramData::*int_member = nullptr;
  // Explanatory lines shown under the field.
  std::array<const char*, 3> notes{};
};

// "Wall Properties" and "Wall Configuration", top to bottom.
std::span<const FormField> WallPropertyFields();
std::span<const FormField> WallConfigurationFields();

// A field of either dialog, an Apply item, by component name; nullptr
// when there is none.
const FormField* FindFormField(std::string_view name);
const struct ApplyItem* FindApplyItem(std::string_view name);

// The field's value as it is shown in the project's unit system, and the
// shown value stored back.
Extended ShownValue(const TProgramData& data, const FormField& field);
void StoreShown(TProgramData& data, const FormField& field, Extended shown);

// The Options menu's Apply items.
struct ApplyItem {
  const char* name;
  const char* caption;
  ApplySwitch which;
};
std::span<const ApplyItem> ApplyItems();

// A radio item of the Options menu: its component name and caption; the
// n-th item stands for the code n + 1.
struct RadioItem {
  const char* name;
  const char* caption;
};
std::span<const RadioItem> UnitItems();
std::span<const RadioItem> PressureItems();

inline constexpr char kTitleCaption[] = "Enter text line for project description:";
inline constexpr int kTitleMaxLength = 80;
inline constexpr char kStageCountCaption[] =
    "Enter the total number of stages (Max. = 5, Min =2)";

// What the Data menu offers. The soil layers and the wall configuration
// while the soil data are written (p-y curves generated, or a file's
// generated pressure kept); the distributed pressure when the user gives
// the earth pressure.
bool SoilDataOffered(const TProgramData& data);
bool UserPressureOffered(const TProgramData& data);
// The tables the Data menu does not offer now: those of the rules above,
// an Apply switch's table while the switch is off, and the long-term ones
// outside long-term mode.
std::vector<const TGridTable*> TablesNotOffered(const TProgramData& data);

// The staged-construction dialog's explanation.
inline constexpr char kStagedExplanation[] =
    "In a staged-construction analysis the same wall is analysed at two to "
    "five successive stages of construction, one after the other.\n\n"
    "Each stage is entered in the usual windows; choose the stage to edit "
    "from the Stage Construction menu or the stage buttons. A new stage "
    "starts as a copy of the stage before it. Every stage is kept in its "
    "own stage file beside the input data file (extension .st1 to .st5), "
    "and the input data file is put together from them when the project is "
    "saved.\n\n"
    "Reducing the number of stages deletes the files of the stages "
    "removed; clearing the box below deletes all stage files.";

// The Title dialog's text: one line, at most 80 characters.
std::string TitleLine(std::string text);

}  // namespace kestra
