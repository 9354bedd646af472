/*
 * Float column: puts the unit in the header, shows the shortest text, stores evaluated entries,
 * refuses non-finite values from code, and rescales every value when the unit system changes.
 */
#include "float_column.h"

#include <cmath>

#include "units.h"

namespace kestra {

std::string TFloatColumn::HeaderLine(size_t line, int units) const {
  std::string text = TColumn::HeaderLine(line, units);
  // Only the last header line gets the unit label. Without a dimension string or a header, the
  // base text is returned unchanged.
  if (!dimension_.empty() && !Header().empty() && line + 1 == Header().size()) {
    text += " (" + TableUnitLabel(dimension_, units) + ")  ";
  }
  return text;
}

std::unique_ptr<TColumn> TFloatColumn::CloneDefinition() const {
  return std::unique_ptr<TColumn>(new TFloatColumn(*this));
}

std::string TFloatColumn::Text(int row) const {
  return FormatShortest(Value(row));
}

void TFloatColumn::SetText(int row, std::string_view text, bool) {
  Store(row, EvaluateCellText(text));
}

bool TFloatColumn::SetFloat(int row, Extended value) {
  // Cells only ever hold numbers that can be written to a file.
  if (!std::isfinite(value)) return false;
  Store(row, value);
  return true;
}

void TFloatColumn::ConvertUnits(int old_units, int new_units) {
  const Extended factor = ConversionFactor(dimension_, old_units, new_units);
  // A factor of 1 means the dimension is the same in both systems, so no value is touched.
  if (factor == 1) return;
  for (Extended& v : Values()) v *= factor;
}

}  // namespace kestra
