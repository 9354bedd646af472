/*
 * Holds the text of a numeric entry field together with its limits, its integer rule and its unit
 * label, with no widget involved. Values come in through SetNumber, which clamps them to [min_,
 * max_] and writes their text back through ShownText. CheckEntry evaluates the typed text, reports
 * the first problem found, and on a limit breach puts that limit into the field. While loading_ is
 * set, limits are stored as given and finite values are not clamped, so limits and value can
 * arrive in any order. Label changes are announced through OnLabelChanged.
 */
#include "data_edit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "evaluator.h"
#include "units.h"

namespace kestra {
namespace {

// The range of a 32-bit int as Extended, used to hold an integer-only field's limits inside it.
constexpr Extended kIntMin = -2147483648.0;
constexpr Extended kIntMax = 2147483647.0;

}  // namespace

// The limits start at the widest finite values, so a new field accepts any finite number.
TDataEditModel::TDataEditModel()
    : min_(-std::numeric_limits<Extended>::max()),
      max_(std::numeric_limits<Extended>::max()) {}

Extended TDataEditModel::Number() const { return EvaluateEntry(text_); }

std::optional<Extended> TDataEditModel::TryNumber() const {
  EntryEvaluation e = TryEvaluateEntry(text_);
  if (!e.ok()) return std::nullopt;
  return e.value;
}

void TDataEditModel::SetNumber(Extended value) {
  if (std::isnan(value)) return;  // nothing sensible to show
  // While loading, a finite value stays as read even outside the limits; an infinity is clamped in
  // every case.
  if (!loading_ || !std::isfinite(value)) {
    value = std::clamp(value, min_, max_);
  }
  text_ = ShownText(value);
}

// The shortest text, unless reading it back would cross a limit (a value
// set to a limit must pass the next check): then every extended digit.
std::string TDataEditModel::ShownText(Extended value) const {
  std::string text = FormatShortest(value);
  const DecimalResult back = ParseDecimal(text);
  if (back.status != DecimalStatus::kOk || back.value < min_ ||
      !(back.value <= max_)) {
    text = FormatEntry(value);
  }
  return text;
}

void TDataEditModel::SetMinVal(Extended value) {
  if (std::isnan(value)) return;
  if (loading_) {
    min_ = value;
    return;
  }
  // A minimum is never raised above the maximum. A current value that falls below the new minimum
  // is moved up to it, and text that does not evaluate is left as it is.
  value = std::min(value, max_);
  if (integer_only_) value = std::clamp(value, kIntMin, kIntMax);
  min_ = value;
  std::optional<Extended> current = TryNumber();
  if (current && *current < min_) SetNumber(min_);
}

void TDataEditModel::SetMaxVal(Extended value) {
  if (std::isnan(value)) return;
  if (loading_) {
    max_ = value;
    return;
  }
  // This mirrors SetMinVal: the maximum is never lowered below the minimum.
  value = std::max(value, min_);
  if (integer_only_) value = std::clamp(value, kIntMin, kIntMax);
  max_ = value;
  std::optional<Extended> current = TryNumber();
  if (current && *current > max_) SetNumber(max_);
}

void TDataEditModel::SetIntegerOnly(bool integer_only) {
  integer_only_ = integer_only;
  // Setting both limits again pulls them into int range and clamps the current value to them.
  if (integer_only && !loading_) {
    SetMaxVal(max_);
    SetMinVal(min_);
  }
}

void TDataEditModel::SetUnits(int units) {
  units_ = ClampUnitSystem(units);
  RefreshLabel();
}

void TDataEditModel::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  RefreshLabel();
}

void TDataEditModel::SetUnitsString(std::string units_string) {
  units_string_ = std::move(units_string);
  RefreshLabel();
}

void TDataEditModel::SetEnabled(bool enabled) {
  enabled_ = enabled;
  RefreshLabel();
}

std::string TDataEditModel::LabelText() const {
  if (units_string_.empty()) return caption_;
  // With no units string the label is the bare caption; otherwise the unit text for the current
  // system follows in brackets.
  return caption_ + " (" + FieldUnitLabel(units_string_, units_) + ")";
}

EntryCheck TDataEditModel::CheckEntry() {
  // entry_valid_ is true only after a check passes every test. OnExit runs before the text is
  // read, so it can still change text_.
  entry_valid_ = false;
  if (OnExit) OnExit();
  EntryCheck check;
  EntryEvaluation e = TryEvaluateEntry(text_);
  if (!e.ok()) {
    // Arithmetic faults keep their own message even in an integer field; any other failure there
    // reads as needing a valid integer.
    if (IsArithmeticFault(e.fault)) {
      check.problem = EntryProblem::kArithmetic;
      check.message = EntryFaultMessage(e.fault);
    } else {
      check.problem = EntryProblem::kNotANumber;
      check.message = integer_only_ ? "Entry must be a valid integer."
                                    : EntryFaultMessage(e.fault);
    }
    return check;
  }
  const Extended value = e.value;
  // For example, 2.5 fails here, while 3.0 passes and is rewritten below as its shortest text.
  if (integer_only_ && value != std::trunc(value)) {
    check.problem = EntryProblem::kNotInteger;
    check.message = "Entry must be an integer.";
    return check;
  }
  if (value < min_) {
    // The field now shows the minimum, yet the check still reports the problem and entry_valid_
    // stays false.
    SetNumber(min_);
    check.problem = EntryProblem::kBelowMinimum;
    check.message =
        "Entry must be greater than or equal to " + FormatEntry(min_);
    return check;
  }
  // Written this way so that a NaN result also ends up here.
  if (!(value <= max_)) {
    SetNumber(max_);
    check.problem = EntryProblem::kAboveMaximum;
    check.message = "Entry must be less than or equal to " + FormatEntry(max_);
    return check;
  }
  text_ = ShownText(value);
  entry_valid_ = true;
  return check;
}

bool TDataEditModel::ExtendsValue(char key) {
  return std::string_view("+/*^=%!").find(key) != std::string_view::npos;
}

void TDataEditModel::RefreshLabel() {
  if (OnLabelChanged) OnLabelChanged();
}

}  // namespace kestra
