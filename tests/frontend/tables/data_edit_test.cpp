/*
 * Checks TDataEditModel, the model behind one numeric entry field. CheckEntry evaluates the typed
 * text and checks it against the limits and integer mode, writing the result back into the text
 * and reporting an EntryProblem with its message. The setters keep the value and limits
 * consistent, except between BeginLoading and EndLoading. LabelText joins the caption with a units
 * string converted to the chosen unit system. The OnExit and OnLabelChanged callbacks let the
 * tests count notifications.
 */
#include "data_edit.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestra {
namespace {

// One typed text with its field settings and the problem, message and text expected after the
// check.
struct ExitCase {
  const char* name;
  const char* typed;
  bool integer_only;
  Extended min;
  Extended max;
  EntryProblem problem;
  const char* message;
  const char* text_after;
};

TEST(TDataEditModel, ExitCheck) {
  const Extended kMax = std::numeric_limits<Extended>::max();
  // clang-format off
  const ExitCase cases[] = {
      {"expression replaced", "3*4",  false, -kMax, kMax, EntryProblem::kNone,         "",                                            "12"},
      {"below the minimum",   "-5",   false, 0,     kMax, EntryProblem::kBelowMinimum, "Entry must be greater than or equal to 0",    "0"},
      {"above the maximum",   "11",   false, 0,     10.5,EntryProblem::kAboveMaximum, "Entry must be less than or equal to 10.5",    "10.5"},
      {"at the limits",       "10",   true,  10,    10,   EntryProblem::kNone,         "",                                            "10"},
      {"not whole",           "2.5",  true,  -kMax, kMax, EntryProblem::kNotInteger,   "Entry must be an integer.",                   "2.5"},
      {"not an integer text", "abc",  true,  -kMax, kMax, EntryProblem::kNotANumber,   "Entry must be a valid integer.",              "abc"},
      {"not a number",        "2+",   false, -kMax, kMax, EntryProblem::kNotANumber,   "Entry could not be evaluated:\rinvalid expression", "2+"},
      {"arithmetic",          "1/0",  true,  -kMax, kMax, EntryProblem::kArithmetic,   "Division by zero",                            "1/0"},
  };
  // clang-format on
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDataEditModel field;
    field.SetIntegerOnly(c.integer_only);
    // The maximum is set before the minimum because a minimum above the current maximum is lowered
    // to it, as a later test shows.
    field.SetMaxVal(c.max);
    field.SetMinVal(c.min);
    field.SetText(c.typed);
    int exits = 0;
    field.OnExit = [&exits] { ++exits; };
    // CheckEntry calls OnExit exactly once, whatever the outcome.
    EntryCheck check = field.CheckEntry();
    EXPECT_EQ(check.problem, c.problem);
    EXPECT_EQ(check.message, c.message);
    // An expression is replaced by its value, for example "3*4" becomes "12". A value out of range
    // is replaced by the limit it crossed, so "-5" with minimum 0 becomes "0". Text that fails to
    // evaluate is left as typed. "1/0" is reported as kArithmetic even in integer mode.
    EXPECT_EQ(field.Text(), c.text_after);
    EXPECT_EQ(field.EntryValid(), c.problem == EntryProblem::kNone);
    EXPECT_EQ(exits, 1);
  }
}

TEST(TDataEditModel, CorrectedLimitStillCountsAsInvalidUntilCheckedAgain) {
  TDataEditModel field;
  field.SetMinVal(0);
  field.SetText("-5");
  // The first check writes the limit 0 into the text but still reports failure. Only the second
  // check finds the value valid.
  EXPECT_FALSE(field.CheckEntry().valid());
  EXPECT_FALSE(field.EntryValid());
  EXPECT_TRUE(field.CheckEntry().valid());
  EXPECT_TRUE(field.EntryValid());
}

TEST(TDataEditModel, LimitThatNeedsMoreThan18DigitsCanBeLeft) {
  // Set to a limit, the field must pass its next check.
  TDataEditModel field;
  // 2/3 has no short decimal text, so after clamping, the text must read back as a value no larger
  // than the limit.
  field.SetMaxVal(2.0 / 3);
  field.SetText("1");
  EXPECT_EQ(field.CheckEntry().problem, EntryProblem::kAboveMaximum);
  EXPECT_TRUE(field.CheckEntry().valid());
  EXPECT_LE(field.Number(), 2.0 / 3);
  EXPECT_EQ(static_cast<double>(field.Number()), 2.0 / 3);
}

TEST(TDataEditModel, NumberIsClampedAndWrittenInItsShortestForm) {
  TDataEditModel field;
  EXPECT_EQ(field.Text(), "0");
  field.SetMinVal(-1);
  field.SetMaxVal(100);
  field.SetNumber(1e6);
  // 1e6 is clamped to the maximum of 100.
  EXPECT_EQ(field.Text(), "100");
  field.SetNumber(0.1);
  EXPECT_EQ(field.Text(), "0.1");
  // Shown as the double the files and the engine get.
  field.SetNumber(1.0 / 7);
  // Written with 17 significant digits, the shortest text that reads back as the same double.
  EXPECT_EQ(field.Text(), "0.14285714285714285");
  EXPECT_EQ(static_cast<double>(field.Number()), 1.0 / 7);
  field.SetText("oops");
  // On text that does not evaluate, Number throws EAssignError and TryNumber gives no value.
  EXPECT_THROW(field.Number(), EAssignError);
  EXPECT_FALSE(field.TryNumber());
}

TEST(TDataEditModel, MovingALimitPastTheValueMovesTheValue) {
  TDataEditModel field;
  field.SetNumber(50);
  field.SetMaxVal(20);
  // Lowering the maximum below the current value pulls the value down with it.
  EXPECT_EQ(field.Text(), "20");
  field.SetMinVal(30);  // above the maximum: lowered to it
  EXPECT_EQ(field.MinVal(), 20);
  field.SetMaxVal(5);  // below the minimum: raised to it
  EXPECT_EQ(field.MaxVal(), 20);
}

TEST(TDataEditModel, IntegerOnlyKeepsLimitsIn32Bits) {
  TDataEditModel field;
  field.SetIntegerOnly(true);
  // Integer mode narrows the limits to the 32-bit int range and cuts any larger limit back to it.
  EXPECT_EQ(field.MinVal(), -2147483648.0);
  EXPECT_EQ(field.MaxVal(), 2147483647.0);
  field.SetMaxVal(1e12);
  EXPECT_EQ(field.MaxVal(), 2147483647.0);
}

TEST(TDataEditModel, LoadingStoresValuesAsGiven) {
  TDataEditModel field;
  // While loading, a minimum above the maximum and a value outside the limits are stored
  // unchanged, and EndLoading does not correct them.
  field.BeginLoading();
  field.SetMaxVal(10);
  field.SetMinVal(20);
  field.SetNumber(99);
  field.SetIntegerOnly(true);
  field.EndLoading();
  EXPECT_EQ(field.MinVal(), 20);
  EXPECT_EQ(field.MaxVal(), 10);
  EXPECT_EQ(field.Text(), "99");
}

TEST(TDataEditModel, LabelShowsUnitsInTheFieldForm) {
  TDataEditModel field;
  int refreshes = 0;
  field.OnLabelChanged = [&refreshes] { ++refreshes; };
  field.SetCaption("Unit weight");
  EXPECT_EQ(field.LabelText(), "Unit weight");
  field.SetUnitsString("F/L2^3");
  // F and L2 in the units string are replaced by the force and length names of the unit system.
  // System 1 gives lbs/ft and system 2 gives kN/m.
  EXPECT_EQ(field.LabelText(), "Unit weight (lbs/ft^3)");
  field.SetUnits(2);
  EXPECT_EQ(field.LabelText(), "Unit weight (kN/m^3)");
  // Unit codes outside 1..3 are clamped to that range, and system 3 shows the units string as
  // written.
  field.SetUnits(5);
  EXPECT_EQ(field.Units(), 3);
  EXPECT_EQ(field.LabelText(), "Unit weight (F/L2^3)");
  field.SetUnits(0);
  EXPECT_EQ(field.Units(), 1);
  field.SetEnabled(false);
  // Caption, units string, three SetUnits calls and SetEnabled each fire OnLabelChanged once.
  EXPECT_EQ(refreshes, 6);
}

TEST(TDataEditModel, OperatorKeysExtendTheValue) {
  for (char key : std::string("+/*^=%!")) {
    EXPECT_TRUE(TDataEditModel::ExtendsValue(key)) << key;
  }
  // A minus starts a negative value instead.
  for (char key : std::string("-07.e( \0", 8)) {
    EXPECT_FALSE(TDataEditModel::ExtendsValue(key)) << int(key);
  }
}

}  // namespace
}  // namespace kestra
