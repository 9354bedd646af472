/*
 * Turns the dimension strings of table and field units into conversion factors between English and
 * SI units, and into readable unit labels. A dimension such as "F1/L0^2" names categories from
 * kCategories by their tokens. PartFactor reads one side of the "/" and multiplies each category's
 * factor, raised to its exponent. DimensionFactor divides the two sides, and ConversionFactor uses
 * that ratio only between systems 1 and 2. TableUnitLabel and FieldUnitLabel replace the tokens
 * with the category names of the chosen system, after ClampUnitSystem has brought the system
 * number into 1 to 3.
 */
#include "units.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kestra {
namespace {

// F4 (mass in lb-sec2/in) and F5 (time) are the only categories whose
// system-3 names are not F or L.
constexpr std::array<UnitCategory, 10> kCategories = {{
    {"F0", {"lbs", "kN", "F"}, 224.8089237},
    {"F1", {"kips", "kN", "F"}, 0.2248089237},
    {"F2", {"tons", "kN", "F"}, 0.1124044745},
    {"F4", {"lb-sec2/in", "Mg", "M"}, 5.7101483},
    {"F5", {"sec", "sec", "T"}, 1.0},
    {"F6", {"slug", "Mg", "F"}, 68.364249},
    {"L0", {"in", "m", "L"}, 39.37007874},
    {"L1", {"in", "mm", "L"}, 0.03937007874},
    {"L2", {"ft", "m", "L"}, 3.280839895},
    {"L3", {"rad", "rad", "L"}, 1.0},
}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

Extended Power(Extended base, int exponent) {
  return std::pow(base, static_cast<Extended>(exponent));
}

// One side of a "/": an optional force part followed by an optional length
// part. A force part is read as three characters with its separator
// ("F0-"), or five with an exponent ("F0^2-"); a bare "F" counts as "F0".
Extended PartFactor(std::string_view text) {
  // Each factor is how many of the English unit make one of the SI unit (39.37007874 in to the m),
  // so "F1-L0^2" gives 0.2248089237 × 39.37007874² ≈ 348.45.
  Extended factor = 1;
  std::string part(text);
  if (!part.empty() && part[0] == 'F') {
    // A second character that is no force digit, as in "F-L0" or "F^2", gets a "0" inserted, so
    // the bare letter reads as F0 and the part lengths below still hold.
    if (part.size() < 2 ||
        std::string_view("012456").find(part[1]) == std::string_view::npos) {
      part.insert(1, "0");
    }
    const UnitCategory* category = FindUnitCategory(part.substr(0, 2));
    int exponent = 1;
    size_t length = 3;
    // With "^" the part spans five characters ("F0^2-"). Only one digit is read as the exponent,
    // and a "^" without a digit keeps the exponent at 1.
    if (part.size() > 2 && part[2] == '^') {
      if (part.size() > 3 && IsDigit(part[3])) exponent = part[3] - '0';
      length = 5;
    }
    factor *= Power(category->factor, exponent);
    // What follows the force part is left for the length part; nothing remains when the force part
    // ends the text.
    part = part.size() > length ? part.substr(length) : std::string();
  }
  if (!part.empty() && part[0] == 'L') {
    // The same padding as for forces, with the length digits 0 to 3, so a bare "L" reads as L0.
    if (part.size() < 2 ||
        std::string_view("0123").find(part[1]) == std::string_view::npos) {
      part.insert(1, "0");
    }
    const UnitCategory* category = FindUnitCategory(part.substr(0, 2));
    int exponent = 1;
    // A length exponent needs both the "^" and a digit after it; anything after the length part
    // adds nothing.
    if (part.size() > 3 && part[2] == '^' && IsDigit(part[3])) {
      exponent = part[3] - '0';
    }
    factor *= Power(category->factor, exponent);
  }
  return factor;
}

std::string_view NameOf(std::string_view token, int units) {
  // Clamping lets any unit code index one of the three names; system 3 gives the letters F, L, M
  // or T.
  return FindUnitCategory(token)->name[ClampUnitSystem(units) - 1];
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement is never scanned again even if
  // the new name holds the token.
  for (size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

int ClampUnitSystem(int units) { return std::clamp(units, 1, 3); }

std::span<const UnitCategory> UnitCategories() { return kCategories; }

const UnitCategory* FindUnitCategory(std::string_view token) {
  for (const UnitCategory& c : kCategories) {
    if (c.token == token) return &c;
  }
  return nullptr;
}

Extended DimensionFactor(std::string_view dimension) {
  const size_t slash = dimension.find('/');
  // Only the first "/" splits the text: "F1/L0^2" is 0.2248089237 / 1550.0031 ≈ 1.4504e-4.
  if (slash == std::string_view::npos) return PartFactor(dimension);
  return PartFactor(dimension.substr(0, slash)) /
         PartFactor(dimension.substr(slash + 1));
}

Extended ConversionFactor(std::string_view dimension, int old_units,
                          int new_units) {
  // English to SI divides by the factor: "L0" gives 1 / 39.37007874 = 0.0254, so 100 in becomes
  // 2.54 m.
  if (old_units == kEnglishUnits && new_units == kSIUnits) {
    return 1 / DimensionFactor(dimension);
  }
  if (old_units == kSIUnits && new_units == kEnglishUnits) {
    return DimensionFactor(dimension);
  }
  // Any other pair of systems, including the same system twice or system 3, leaves values
  // unchanged.
  return 1;
}

std::string TableUnitLabel(std::string_view dimension, int units) {
  // Numbered tokens before the bare letter they begin with.
  static constexpr std::pair<std::string_view, std::string_view> kOrder[] = {
      {"F2", "F2"}, {"F1", "F1"}, {"F4", "F4"}, {"F5", "F5"}, {"F6", "F6"},
      {"F", "F0"},  {"L3", "L3"}, {"L2", "L2"}, {"L1", "L1"}, {"L", "L0"},
  };
  // Every token is replaced wherever it occurs: "F1/L2" becomes "kips/ft" in system 1 and "kN/m"
  // in system 2.
  std::string label(dimension);
  for (const auto& [written, token] : kOrder) {
    ReplaceAll(label, written, NameOf(token, units));
  }
  return label;
}

std::string FieldUnitLabel(std::string_view dimension, int units) {
  std::string label(dimension);
  // In system 3 the letters stay exactly as written.
  if (ClampUnitSystem(units) == kOtherUnits) return label;
  static constexpr std::pair<std::string_view, std::string_view> kForces[] = {
      {"F6", "F6"}, {"F5", "F5"}, {"F4", "F4"},
      {"F2", "F2"}, {"F1", "F1"}, {"F", "F0"},
  };
  static constexpr std::pair<std::string_view, std::string_view> kLengths[] = {
      {"L2", "L2"}, {"L1", "L1"}, {"L3", "L3"}, {"L", "L0"}};
  // Only the first listed force token present is replaced, wherever it occurs, and likewise the
  // first length token; any other token keeps its letters.
  for (const auto& [written, token] : kForces) {
    if (label.find(written) != std::string::npos) {
      ReplaceAll(label, written, NameOf(token, units));
      break;
    }
  }
  for (const auto& [written, token] : kLengths) {
    if (label.find(written) != std::string::npos) {
      ReplaceAll(label, written, NameOf(token, units));
      break;
    }
  }
  return label;
}

}  // namespace kestra
