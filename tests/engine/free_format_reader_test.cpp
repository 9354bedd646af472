/*
 * Tests for FreeFormatReader, which reads values separated by blanks, tabs or commas into ints,
 * doubles and whole lines. Each ReadRecord call starts on a fresh line and drops whatever the
 * previous record left on its line. It then runs on through later lines, passing over blank ones,
 * until every argument is filled. A real may carry an E, D or e exponent, or a bare sign followed
 * by digits. Whichever internal path converts it, the result must equal the correctly rounded
 * value. The first failure records a message, a line number and whether input ran out, and every
 * later read then fails too.
 */
#include "free_format_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace kestra {
namespace {

TEST(FreeFormatReader, StatementsStartOnNewLineAndContinueBelow) {
  // The first line holds more values than the first record takes. The second record spans two
  // lines, mixing comma and tab separators. A blank line sits before the last record, which uses a
  // D exponent and explicit signs.
  FreeFormatReader in("1 2 3 extra\n4,\t5\n6\n\n7.5D2 -8e-1 +9\n");
  int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
  ASSERT_TRUE(in.ReadRecord(a, b));  // 3 and "extra" are skipped
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  ASSERT_TRUE(in.ReadRecord(c, d, e));  // runs on into the next line
  EXPECT_EQ(c, 4);
  EXPECT_EQ(d, 5);
  EXPECT_EQ(e, 6);
  double x = 0, y = 0;
  ASSERT_TRUE(in.ReadRecord(x, y, f));  // blank lines are passed over
  EXPECT_DOUBLE_EQ(x, 750.0);
  EXPECT_DOUBLE_EQ(y, -0.8);
  EXPECT_EQ(f, 9);
  EXPECT_TRUE(in.ok());
}

TEST(FreeFormatReader, CrLfLinesAndTitle) {
  // The carriage return before each newline must be stripped, both from the title text and before
  // the integers on the next line.
  FreeFormatReader in("My wall, 3 m\r\n2\t0\r\n");
  std::string title;
  ASSERT_TRUE(in.ReadLine(title));
  EXPECT_EQ(title, "My wall, 3 m");
  int u = 0, n = 0;
  ASSERT_TRUE(in.ReadRecord(u, n));
  EXPECT_EQ(u, 2);
}

// Files written before kept three exponent digits in the letter's place.
TEST(FreeFormatReader, ExponentWithoutItsLetter) {
  // A sign directly after mantissa digits starts the exponent, so "-0.1571-101" reads as
  // -0.1571e-101. "1.5E-101" shows that the lettered form with three digits also reads.
  FreeFormatReader in("-0.1571-101 0.157+101 .5-100 -.25+100 1.5E-101\n");
  double a = 0, b = 0, c = 0, d = 0, e = 0;
  ASSERT_TRUE(in.ReadRecord(a, b, c, d, e)) << in.error();
  EXPECT_DOUBLE_EQ(a, -0.1571e-101);
  EXPECT_DOUBLE_EQ(b, 0.157e101);
  EXPECT_DOUBLE_EQ(c, 0.5e-100);
  EXPECT_DOUBLE_EQ(d, -0.25e100);
  EXPECT_DOUBLE_EQ(e, 1.5e-101);
  // A second exponent after a lettered one, two signs in a row, a trailing sign with no digits,
  // two bare-sign exponents, or a letter after the sign all make the token no number.
  for (const char* bad : {"1-", "1.5E-3-2", "--5", "-+5", "1-2-3", "1-x"}) {
    FreeFormatReader one(bad);
    double v = 0;
    EXPECT_FALSE(one.ReadRecord(v)) << bad << " read as " << v;
  }
}

// Short numbers take a quicker way than long ones; both must give the
// correctly rounded value, on either side of where the quick way stops
// (15 significant digits, powers of ten beyond 22, 64 characters).
TEST(FreeFormatReader, NumbersReadCorrectlyRoundedEitherWay) {
  struct Case {
    const char* token;
    double want;
  };
  // clang-format off
  const Case cases[] = {
      {"0.1", 0.1}, {"-0.3", -0.3}, {"5.", 5.0}, {".5", 0.5}, {"+7", 7.0},
      {"123456789012345", 123456789012345.0},
      {"1234567890123456", 1234567890123456.0},
      {"9007199254740993", 9007199254740993.0},
      {"0.000123456789012345", 0.000123456789012345},
      {"0.0001234567890123456", 0.0001234567890123456},
      {"1E22", 1e22}, {"1E23", 1e23}, {"3e-22", 3e-22}, {"3e-23", 3e-23},
      {"1.5E-22", 1.5e-22}, {"2.5D+02", 250.0}, {"2.5d2", 250.0},
      {"1.5-3", 1.5e-3}, {"1.5+3", 1.5e3}, {"-2.25-12", -2.25e-12},
      {"0.157+101", 0.157e101}, {"4.9-324", 4.9e-324},
      {"0E5", 0.0}, {"00000000000000000000000001.5", 1.5},
      {"1.7976931348623157E308", 1.7976931348623157e308},
  };
  // clang-format on
  for (const Case& c : cases) {
    FreeFormatReader in(c.token);
    double v = 0;
    ASSERT_TRUE(in.ReadRecord(v)) << c.token << ": " << in.error();
    // Doubles are compared with exact equality, so a result off by one unit in the last place
    // fails. The cases straddle 15 and 16 digits, 1E22 and 1E23, the smallest subnormal and the
    // largest finite value.
    EXPECT_EQ(v, c.want) << c.token;
  }
  // Both the plain and the exponent form of minus zero are checked. An equality test cannot tell
  // -0.0 from 0.0, which is why signbit is used.
  FreeFormatReader zero("-0 -0.0E3\n");
  double a = 1, b = 1;
  ASSERT_TRUE(zero.ReadRecord(a, b));
  EXPECT_TRUE(std::signbit(a) && std::signbit(b))
      << "minus zero keeps its sign";

  // 62 zeros and "1" make 63 characters, which still read as 1.0. One more leading zero makes 64,
  // and the whole token is refused with NUMBER EXPECTED even though its value is also 1.
  const std::string long_zeros(62, '0');
  const std::string fits_text = long_zeros + "1";  // 63 characters
  const std::string too_long_text = long_zeros + "01";
  double v = 0;
  FreeFormatReader fits(fits_text);
  EXPECT_TRUE(fits.ReadRecord(v));
  EXPECT_EQ(v, 1.0);
  FreeFormatReader too_long(too_long_text);  // 64: no number that long
  EXPECT_FALSE(too_long.ReadRecord(v));
  EXPECT_EQ(too_long.error(), "NUMBER EXPECTED");
}

// Random numbers in every written form against the C library's conversion
// of the same value with the letter E.
TEST(FreeFormatReader, RandomNumbersMatchTheLibraryConversion) {
  // The fixed seed makes each run produce the same 20000 tokens, so a failure can be reproduced.
  std::mt19937_64 rng(20240611);
  const char* const letters[] = {"E", "e", "D", "d", ""};
  for (int i = 0; i < 20000; ++i) {
    std::string digits;
    // Between 1 and 19 digits, with the point at any position from before the first digit to after
    // the last. This gives forms like ".123" and "123." as well as ones longer than 15 significant
    // digits.
    const int n = 1 + static_cast<int>(rng() % 19);
    for (int k = 0; k < n; ++k) digits += static_cast<char>('0' + rng() % 10);
    const size_t point = rng() % (digits.size() + 1);
    const std::string mantissa = (rng() % 2 ? "-" : "") +
                                 digits.substr(0, point) + "." +
                                 digits.substr(point);
    // Exponents run from -40 to +40 and always carry an explicit sign, which the letterless form
    // needs to be recognised at all.
    const int exponent = static_cast<int>(rng() % 81) - 40;
    const std::string sign = exponent < 0 ? "-" : "+";
    const std::string power = std::to_string(std::abs(exponent));
    const char* letter = letters[rng() % 5];
    // With the empty letter, an exponent is added only half the time, so plain mantissas are
    // tested too.
    const bool with_exponent = *letter != '\0' || rng() % 2;
    const std::string token =
        with_exponent ? mantissa + letter + sign + power : mantissa;
    // The reference string swaps whatever letter was used for E, because strtod accepts neither D
    // nor a letterless exponent.
    const std::string plain =
        with_exponent ? mantissa + "E" + sign + power : mantissa;
    FreeFormatReader in(token);
    double v = 0;
    ASSERT_TRUE(in.ReadRecord(v)) << token << ": " << in.error();
    ASSERT_EQ(v, std::strtod(plain.c_str(), nullptr)) << token;
  }
}

// A bad-input case: want_int picks an int or a double target, line is the expected error_line(),
// and at_end is the expected at_end().
struct BadCase {
  const char* name;
  const char* text;
  bool want_int;
  const char* error;
  int line;
  bool at_end;
};

TEST(FreeFormatReader, RejectsBadValuesNamingTheLine) {
  // clang-format off
  const BadCase cases[] = {
      {"empty file",       "",               true,  "MISSING VALUE AT END OF FILE", 1, true},
      {"runs out",         "1\n",            true,  "MISSING VALUE AT END OF FILE", 2, true},
      {"real for integer", "x\n2.5\n",       true,  "INTEGER EXPECTED",             2, false},
      {"word for real",    "x\nabc\n",       false, "NUMBER EXPECTED",              2, false},
      {"nan is no number", "x\nnan\n",       false, "NUMBER EXPECTED",              2, false},
      {"inf is no number", "x\ninf\n",       false, "NUMBER EXPECTED",              2, false},
      {"huge integer",     "x\n3000000000\n",true,  "INTEGER OUT OF RANGE",         2, false},
      {"huge real",        "x\n1E999\n",     false, "NUMBER OUT OF RANGE",          2, false},
      {"binary bytes",     "x\n\x01\xff\x7f\n", true, "INTEGER EXPECTED",           2, false},
  };
  // clang-format on
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreeFormatReader in(c.text);
    std::string first;
    if (std::string(c.name) != "empty file" && std::string(c.name) != "runs out") {
      ASSERT_TRUE(in.ReadLine(first));
    }
    bool read;
    if (c.want_int) {
      int v = 0;
      read = in.ReadRecord(v);
      if (std::string(c.name) == "runs out") read = read && in.ReadRecord(v);
    } else {
      double v = 0;
      read = in.ReadRecord(v);
    }
    EXPECT_FALSE(read);
    EXPECT_EQ(in.error(), c.error);
    EXPECT_EQ(in.error_line(), c.line);
    EXPECT_EQ(in.at_end(), c.at_end);
    int later = 0;
    // After an error the reader stays failed even when asked for a new record, so a caller cannot
    // carry on with data read past the mistake.
    EXPECT_FALSE(in.ReadRecord(later)) << "the first error sticks";
  }
}

}  // namespace
}  // namespace kestra
