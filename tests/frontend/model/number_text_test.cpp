/*
 * Tests number text in both directions. FormatGeneral writes a given count of significant digits,
 * and FormatEntry and FormatShortest must read back through ParseDecimal to the value they wrote.
 * FormatExact writes exponent form, and ParseDecimal follows a strict grammar that rejects any
 * extra character.
 */
#include "number_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestra {
namespace {

struct FormatCase {
  Extended value;
  int digits;
  const char* want;
};

TEST(FormatGeneral, FixedUnlessTooLargeOrTooSmall) {
  // clang-format off
  const FormatCase cases[] = {
      {0,               8,  "0"},
      {12,              8,  "12"},
      {-2.5,           8,  "-2.5"},
      {645.16000001,   8,  "645.16"},
      {3.0480000001,   8,  "3.048"},
      {0.0001,         8,  "0.0001"},
      {0.00001,        8,  "0.00001"},   // still fixed at 1E-5
      {0.000001,       8,  "1E-6"},
      {-1.25e-7,       8,  "-1.25E-7"},
      {12345678,        8,  "12345678"},
      {123456789,       8,  "1.2345679E8"},
      {1e20,           18, "1E20"},
      {99999999.5,     8,  "1E8"},       // rounding carries into the exponent
      {2.0 / 3,        8,  "0.66666667"},
      {0.1,            15, "0.1"},
  };
  // clang-format on
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(FormatGeneral(c.value, c.digits), c.want);
  }
}

// FormatEntry must write enough digits that ParseDecimal gives back the identical Extended. This
// includes the largest finite value, its negative and the smallest denormal.
TEST(FormatEntry, ReadsBackToTheSameValue) {
  const Extended max = std::numeric_limits<Extended>::max();
  const Extended tiny = std::numeric_limits<Extended>::denorm_min();
  for (Extended v : {0.1, 1.0 / 3, 2.0 / 3, -max, max, tiny,
                     123456789.123456789, 12.0}) {
    const std::string text = FormatEntry(v);
    SCOPED_TRACE(text);
    DecimalResult back = ParseDecimal(text);
    ASSERT_EQ(back.status, DecimalStatus::kOk);
    EXPECT_EQ(back.value, v);
  }
  // Exact values keep short text: no trailing zeros or decimal point.
  EXPECT_EQ(FormatEntry(12), "12");
  EXPECT_EQ(FormatEntry(0.1), "0.1");
}

// Numbers read from a file are doubles: they show as typed there, without
// the binary digits below double precision.
TEST(FormatShortest, ShowsFileValuesAsTypedAndReadsBack) {
  struct Case {
    Extended value;
    const char* want;
  };
  // clang-format off
  const Case cases[] = {
      {static_cast<double>(0.00001), "0.00001"},
      {static_cast<double>(0.2),     "0.2"},
      {static_cast<double>(-12.5),   "-12.5"},
      {static_cast<double>(1e-6),    "1E-6"},
      {static_cast<double>(3e20),    "3E20"},
      {0,                            "0"},
      {0.1,                         "0.1"},
      {1500.0000000000000312,       "1500"},  // noise of extended arithmetic
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(FormatShortest(c.value), c.want);
  }
  // The extremes of the range read back to themselves exactly.
  const Extended max = std::numeric_limits<Extended>::max();
  const Extended tiny = std::numeric_limits<Extended>::denorm_min();
  // Even the shortest text must keep enough digits for the extremes of the Extended range to read
  // back exactly.
  for (Extended v : {-max, tiny, -tiny}) {
    const std::string text = FormatShortest(v);
    SCOPED_TRACE(text);
    DecimalResult back = ParseDecimal(text);
    ASSERT_EQ(back.status, DecimalStatus::kOk);
    EXPECT_EQ(back.value, v);
  }
  // A double value's text gives that double back.
  for (double d : {0.1, 1.0 / 3, 6.096000000024384, 1e300}) {
    const std::string text = FormatShortest(d);
    SCOPED_TRACE(text);
    // 6.096000000024384 needs all of its sixteen digits to come back as the same double.
    EXPECT_EQ(static_cast<double>(ParseDecimal(text).value), d);
  }
}

// The exponent is written with a lowercase e and no plus sign.
TEST(FormatExact, CarriesNoPlusSign) {
  EXPECT_EQ(FormatExact(1e20), "1e20");
  EXPECT_EQ(FormatExact(-2.5e-7), "-2.5e-7");
  EXPECT_EQ(FormatExact(0.001), "0.001");
}

// The whole string must be a decimal number, so a trailing space, hex, a comma or infinity makes
// it invalid. Sign, a leading "." and a trailing "." are accepted. Underflow (1e-9999) gives 0
// with kOk, while overflow gives kOverflow.
TEST(ParseDecimal, AcceptsOnlyWholeNumbers) {
  struct Case {
    const char* text;
    DecimalStatus status;
    Extended value;
  };
  // clang-format off
  const Case cases[] = {
      {"12",      DecimalStatus::kOk,       12},
      {"-1.5e3",  DecimalStatus::kOk,       -1500},
      {"+.5",     DecimalStatus::kOk,       0.5},
      {"5.",      DecimalStatus::kOk,       5},
      {"2E-2",    DecimalStatus::kOk,       0.02},
      {"1e-9999", DecimalStatus::kOk,       0},
      {"1e9999",  DecimalStatus::kOverflow, 0},
      {"",        DecimalStatus::kInvalid,  0},
      {".",       DecimalStatus::kInvalid,  0},
      {"1e",      DecimalStatus::kInvalid,  0},
      {"1 ",      DecimalStatus::kInvalid,  0},
      {"0x10",    DecimalStatus::kInvalid,  0},
      {"1,5",     DecimalStatus::kInvalid,  0},
      {"infinity",DecimalStatus::kInvalid,  0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    DecimalResult r = ParseDecimal(c.text);
    EXPECT_EQ(r.status, c.status);
    // The value is compared only when the status is kOk.
    if (c.status == DecimalStatus::kOk) {
      EXPECT_EQ(r.value, c.value);
    }
  }
}

}  // namespace
}  // namespace kestra
