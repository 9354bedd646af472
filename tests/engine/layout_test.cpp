/*
 * Tests for Layout, which parses a format text once and then writes lists of LayoutValue as text
 * lines. The format may be written inside parentheses or as blank-separated items. It supports
 * integer, fixed, exponent, logical and text fields, blanks, quoted text, slashes, repeat counts,
 * nested groups and a scale factor. Invalid text throws std::invalid_argument when the Layout is
 * constructed, while a value that does not fit its field is written as asterisks. Rounding is
 * checked against exact decimal expansions, and ReadBackExp against writing an E10.3 field and
 * reading it back through FreeFormatReader.
 */
#include "layout.h"

#include "free_format_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestra {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const std::string k73Equals(73, '=');

using Values = std::vector<LayoutValue>;

// One case: the layout text, the values it writes, and the exact output expected, trailing newline
// included.
struct Row {
  const char* layout;
  Values values;
  std::string expected;
};

// Renders values for trace messages, with reals in to_chars's shortest round-trip form, so a
// failing row names the exact double it was given.
std::string Describe(const Values& values) {
  std::string s = "{";
  for (const LayoutValue& v : values) {
    if (s.size() > 1) s += ", ";
    char buf[64];
    switch (v.kind()) {
      case LayoutValue::Kind::Int:
        s.append(buf, std::to_chars(buf, buf + 64, v.AsInt()).ptr);
        break;
      case LayoutValue::Kind::Real:
        s.append(buf, std::to_chars(buf, buf + 64, v.AsReal()).ptr);
        break;
      case LayoutValue::Kind::Text:
        s += '"';
        s += v.AsText();
        s += '"';
        break;
      case LayoutValue::Kind::Logical:
        s += v.AsLogical() ? "true" : "false";
        break;
    }
  }
  return s + "}";
}

// Constructs a fresh Layout on every call, so a parse error surfaces here as an exception rather
// than as wrong text.
std::string Written(const char* layout, const Values& values) {
  std::string out;
  Layout(layout).Write(out, values);
  return out;
}

// Catches exceptions per row, so that a layout that throws is reported as one failure and the
// remaining rows still run.
void CheckRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.layout) + " with " + Describe(row.values));
    try {
      EXPECT_EQ(Written(row.layout, row.values), row.expected);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "threw: " << e.what();
    }
  }
}

// The .m part sets a minimum digit count padded with leading zeros, so I5.3 of -7 gives " -007".
// With .0, zero is written as blanks, and I0 uses just the width the value needs. An integer-width
// layout given text, NaN or a value beyond long long writes asterisks. LLONG_MIN needs all 20
// columns, its sign included.
TEST(LayoutTest, IntegerItems) {
  // clang-format off
  CheckRows({
      {"(I5)",   {42},        "   42\n"},
      {"(I5)",   {-42},       "  -42\n"},
      {"(I3)",   {-99},       "-99\n"},
      {"(I3)",   {1000},      "***\n"},
      {"(I3)",   {-100},      "***\n"},
      {"(I2.2)", {7},         "07\n"},
      {"(I5.3)", {-7},        " -007\n"},
      {"(I3.3)", {1234},      "***\n"},
      {"(I5.0)", {0},         "     \n"},
      {"(I0)",   {-1234},     "-1234\n"},
      {"(I0)",   {0},         "0\n"},
      {"(I20)",  {LLONG_MIN}, "-9223372036854775808\n"},
      {"(I19)",  {LLONG_MIN}, "*******************\n"},
      // Reals are rounded half away from zero.
      {"(I4)",   {2.5},       "   3\n"},
      {"(I4)",   {-2.5},      "  -3\n"},
      {"(I4)",   {2.4999},    "   2\n"},
      {"(I4)",   {-0.4},      "   0\n"},
      {"(I4)",   {true},      "   1\n"},
      {"(I4)",   {"ab"},      "****\n"},
      {"(I0)",   {"ab"},      "*\n"},
      {"(I4)",   {kNaN},      "****\n"},
      {"(I25)",  {1e19},      "*************************\n"},
  });
  // clang-format on
}

// F values are rounded from the stored binary value. 2.675 is slightly below the tie and gives
// 2.67, while 0.125 is exact and goes to 0.13. When room is short, the zero before the point is
// dropped before resorting to asterisks. NaN and infinities are written as words when they fit.
TEST(LayoutTest, FixedItems) {
  // clang-format off
  CheckRows({
      {"(F8.3)",  {3.14159},  "   3.142\n"},
      {"(F8.3)",  {-3.14159}, "  -3.142\n"},
      {"(F8.2)",  {12},       "   12.00\n"},
      {"(F25.1)", {1e20},     "  100000000000000000000.0\n"},
      {"(F8.3)",  {1e-20},    "   0.000\n"},
      // Exact ties go away from zero; near-ties follow the binary value.
      {"(F5.2)",  {0.125},    " 0.13\n"},
      {"(F5.2)",  {-0.125},   "-0.13\n"},
      {"(F5.2)",  {0.625},    " 0.63\n"},
      {"(F5.2)",  {2.675},    " 2.67\n"},
      {"(F5.2)",  {1.005},    " 1.00\n"},
      {"(F4.1)",  {9.25},     " 9.3\n"},
      {"(F4.0)",  {2.5},      "  3.\n"},
      {"(F4.0)",  {-0.5},     " -1.\n"},
      {"(F4.0)",  {0.4},      "  0.\n"},
      // Carries.
      {"(F3.0)",  {9.5},      "10.\n"},
      {"(F6.3)",  {9.9996},   "10.000\n"},
      {"(F5.3)",  {9.9996},   "*****\n"},
      // The zero before the point goes first when room is short.
      {"(F5.3)",  {0.5},      "0.500\n"},
      {"(F4.3)",  {0.5},      ".500\n"},
      {"(F5.3)",  {-0.5},     "-.500\n"},
      {"(F4.3)",  {-0.5},     "****\n"},
      {"(F3.0)",  {0.2},      " 0.\n"},
      {"(F1.0)",  {0.2},      "*\n"},
      // Negative values keep their sign after rounding to zero; -0.0 not.
      {"(F7.3)",  {-0.0004},  " -0.000\n"},
      {"(F5.3)",  {-0.0004},  "-.000\n"},
      {"(F7.3)",  {-0.0},     "  0.000\n"},
      {"(F10.2)", {1e300},    "**********\n"},
      {"(F0.2)",  {-3.14159}, "-3.14\n"},
      {"(F0.3)",  {0.5},      "0.500\n"},
      {"(F8.2)",  {"x"},      "********\n"},
      {"(F5.1)",  {kNaN},     "  NaN\n"},
      {"(F5.1)",  {kInf},     "  Inf\n"},
      {"(F5.1)",  {-kInf},    " -Inf\n"},
      {"(F2.0)",  {kNaN},     "**\n"},
  });
  // clang-format on
}

// The mantissa is written as 0.ddd with its first digit nonzero, so 1234.5 becomes 0.123E+04, and
// rounding 0.99996 carries to 0.100E+01. -0.0 is written without a sign. Beyond two exponent
// digits the field has one column less for the mantissa. E10.0 writes asterisks because no digits
// are kept.
TEST(LayoutTest, ExponentItems) {
  // clang-format off
  CheckRows({
      {"(E10.3)", {1234.5},                 " 0.123E+04\n"},
      {"(E10.3)", {-1234.5},                "-0.123E+04\n"},
      {"(E10.3)", {0.0},                    " 0.000E+00\n"},
      {"(E10.3)", {-0.0},                   " 0.000E+00\n"},
      {"(E10.3)", {0.5},                    " 0.500E+00\n"},
      {"(E12.5)", {12},                     " 0.12000E+02\n"},
      {"(D10.3)", {1234.5},                 " 0.123D+04\n"},
      // Ties, also at positions left of the point, and carries.
      {"(E10.2)", {0.0625},                 "  0.63E-01\n"},
      {"(E10.2)", {125.0},                  "  0.13E+03\n"},
      {"(E10.1)", {250.0},                  "   0.3E+03\n"},
      {"(E10.3)", {0.00099996},             " 0.100E-02\n"},
      {"(E10.3)", {0.99996},                " 0.100E+01\n"},
      {"(E10.3)", {9.9996e98},              "0.100E+100\n"},
      // Dropping the zero, then asterisks.
      {"(E9.3)",  {1234.5},                 "0.123E+04\n"},
      {"(E8.3)",  {1234.5},                 ".123E+04\n"},
      {"(E9.3)",  {-1234.5},                "-.123E+04\n"},
      {"(E7.3)",  {1234.5},                 "*******\n"},
      // Exponents past two digits keep the letter, so that every reader
      // takes them; a tiny value without room for it is written as zero,
      // a huge one as asterisks.
      {"(E10.3)", {1.5e100},                "0.150E+101\n"},
      {"(E10.3)", {1e-100},                 " 0.100E-99\n"},
      {"(E10.3)", {1e-101},                 "0.100E-100\n"},
      {"(E10.3)", {-1.5711e-101},           "-.157E-100\n"},
      {"(E11.3)", {-1.5711e-101},           "-0.157E-100\n"},
      {"(E9.3)",  {-1.5711e-101},           "0.000E+00\n"},
      {"(E9.3)",  {-1.5e101},               "*********\n"},
      {"(E10.3)", {5e-324},                 "0.494E-323\n"},
      {"(E10.3)", {1.7976931348623157e308}, "0.180E+309\n"},
      {"(E10.3)", {"x"},                    "**********\n"},
      {"(E10.3)", {kNaN},                   "       NaN\n"},
      {"(E10.3)", {-kInf},                  "      -Inf\n"},
      {"(E10.0)", {1.0},                    "**********\n"},
  });
  // clang-format on
}

// kP moves k digits before the point and lowers the exponent by k: 1P on 1234.5 with d=3 keeps
// four significant digits and gives 1.235E+03. A negative k pads zeros after the point instead
// (0.012E+05). 5P with d=3 cannot fit and writes asterisks.
TEST(LayoutTest, ScaleFactor) {
  // clang-format off
  CheckRows({
      {"(1P,E9.3)",           {1234.5},         "1.235E+03\n"},
      {"(1PE9.3)",            {1234.5},         "1.235E+03\n"},
      {"(1P,E9.3)",           {0.0},            "0.000E+00\n"},
      {"(1P,E9.3)",           {1e-4},           "1.000E-04\n"},
      {"(1P,E9.3)",           {9.99951},        "1.000E+01\n"},
      {"(1P,E10.3)",          {-1234.5},        "-1.235E+03\n"},
      {"(1P,E9.3)",           {-1234.5},        "*********\n"},
      {"(1P,E10.3)",          {-1e-101},        " 0.000E+00\n"},
      {"(1P,D10.3)",          {1e-4},           " 1.000D-04\n"},
      {"(1P,E8.0)",           {1234.5},         "  1.E+03\n"},
      {"(1P,2E10.2)",         {1.5, 2.5},       "  1.50E+00  2.50E+00\n"},
      {"(1P,E10.3,0P,E10.3)", {1234.5, 1234.5}, " 1.235E+03 0.123E+04\n"},
      {"(2P,E10.3)",          {1234.5},         " 12.35E+02\n"},
      {"(-1P,E10.3)",         {1234.5},         " 0.012E+05\n"},
      {"(5P,E10.3)",          {1234.5},         "**********\n"},
      // F items ignore it.
      {"(1P,F8.3,E10.3)",     {1.5, 1.5},       "   1.500 1.500E+00\n"},
      // It stays in force when the layout starts over.
      {"(1P,(E10.3))",        {1234.5, 1.0},    " 1.235E+03\n 1.000E+00\n"},
  });
  // clang-format on
}

// L writes T or F right-justified, treating any nonzero number as true. A shorter A value is
// right-justified and a longer one keeps its left part; plain A uses the value's own length, so an
// empty text writes nothing. Numbers given to A are turned into text first.
TEST(LayoutTest, LogicalAndTextItems) {
  // clang-format off
  CheckRows({
      {"(L3)",  {true},      "  T\n"},
      {"(L1)",  {false},     "F\n"},
      {"(2L2)", {5, 0},      " T F\n"},
      {"(L2)",  {0.0},       " F\n"},
      {"(L2)",  {"x"},       "**\n"},
      {"(A5)",  {"ab"},      "   ab\n"},
      {"(A3)",  {"abcdef"},  "abc\n"},
      {"(A3)",  {" IN"},     " IN\n"},
      {"(A)",   {"abc def"}, "abc def\n"},
      {"(A,A)", {"", "x"},   "x\n"},
      // Numbers as their shortest round-trip text.
      {"(A)",   {0.5},       "0.5\n"},
      {"(A)",   {123456.0},  "123456\n"},
      {"(A)",   {1e-20},     "1e-20\n"},
      {"(A)",   {-7},        "-7\n"},
      {"(A3)",  {1234567},   "123\n"},
      {"(A8)",  {0.1},       "     0.1\n"},
      {"(A)",   {true},      "T\n"},
      {"(A)",   {kNaN},      "NaN\n"},
  });
  // clang-format on
}

// Repeat counts apply to quoted text and to groups, and blanks outside quotes are ignored, so "( 2
// X , ' a b ' , I 3 )" still parses. Lowercase item letters work as uppercase, and a doubled quote
// inside text stands for one quote character.
TEST(LayoutTest, TextsBlanksRepeatsAndGroups) {
  // clang-format off
  CheckRows({
      {"(5X,'A')",                {},               "     A\n"},
      {"(X,'A',X)",               {},               " A \n"},
      {"('S''        T')",        {},               "S'        T\n"},
      {"('''')",                  {},               "'\n"},
      {"('a\"b')",                {},               "a\"b\n"},
      {"\"say \"\"hi\"\"\"",      {},               "say \"hi\"\n"},
      {"(\"it's\")",              {},               "it's\n"},
      {"(73('='))",               {},               k73Equals + "\n"},
      {"(73'=')",                 {},               k73Equals + "\n"},
      {"(3I2)",                   {1, 2, 3},        " 1 2 3\n"},
      {"(2(1X,2(I2)))",           {1, 2, 3, 4},     "  1 2  3 4\n"},
      {"(2(I1,2('-')))",          {1, 2},           "1--2--\n"},
      {"( 2 X , ' a b ' , I 3 )", {7},              "   a b   7\n"},
      {"(i3,f6.2,1p,e10.2)",      {1, 1.5, 1234.5}, "  1  1.50  1.23E+03\n"},
  });
  // clang-format on
}

// Each slash ends the current line, and the write always ends with a final newline. "(/)"
// therefore gives two newlines, and an empty layout still writes one empty line.
TEST(LayoutTest, Slashes) {
  // clang-format off
  CheckRows({
      {"()",                  {},  "\n"},
      {"",                    {},  "\n"},
      {"(/)",                 {},  "\n\n"},
      {"(//'X')",             {},  "\n\nX\n"},
      {"(/'X')",              {},  "\nX\n"},
      {"('A'/'B')",           {},  "A\nB\n"},
      {"('A',/,'B')",         {},  "A\nB\n"},
      {"('A'//'B')",          {},  "A\n\nB\n"},
      {"('X'/)",              {},  "X\n\n"},
      {"(3/'X')",             {},  "\n\n\nX\n"},
      {"(//6X,'***'/6X,'x')", {},  "\n\n      ***\n      x\n"},
      {"(I3/)",               {1}, "  1\n\n"},
      {"\"A\" // \"B\" /",    {},  "A\n\nB\n\n"},
  });
  // clang-format on
}

// Writing stops at the first value item that has no value left, after writing any text before it.
// When values remain at the end, a new line starts at the last top-level group with its repeat
// count, or at the start if there is none. "('T',3(I2))" with four values continues with the
// fourth under 3(I2).
TEST(LayoutTest, ValuesRunningOutAndReversion) {
  // clang-format off
  CheckRows({
      {"('A',I3,'B',I3,'C')",  {},                    "A\n"},
      {"('A',I3,'B',I3,'C')",  {1},                   "A  1B\n"},
      {"('A',I3,'B',I3,'C')",  {1, 2},                "A  1B  2C\n"},
      {"('A',I3,/,'B',I3)",    {1},                   "A  1\nB\n"},
      {"(I3,/,I3)",            {1},                   "  1\n\n"},
      {"(3I3)",                {1, 2},                "  1  2\n"},
      {"('only text')",        {1, 2},                "only text\n"},
      {"(2I3)",                {1, 2, 3, 4},          "  1  2\n  3  4\n"},
      {"(2I3)",                {1, 2, 3},             "  1  2\n  3\n"},
      {"('x',I2,'y')",         {1, 2},                "x 1y\nx 2y\n"},
      {"(1X,'A',2(I2))",       {1, 2, 3, 4},          " A 1 2\n 3 4\n"},
      {"('T',3(I2))",          {1, 2, 3, 4},          "T 1 2 3\n 4\n"},
      {"('H',2(I2),'/',(I3))", {1, 2, 3, 4, 5},       "H 1 2/  3\n  4\n  5\n"},
      {"(I1,2(I1,(I1)))",      {1, 2, 3, 4, 5, 6, 7}, "12345\n67\n"},
      // No item taking a value after the last group: stop, don't loop.
      {"(I2,2())",             {1, 2},                " 1\n"},
  });
  // clang-format on
}

// Whole lines shaped like the report's own headers, combining blanks, E fields under 6E12.3, the
// scale factor and zero-padded date fields.
TEST(LayoutTest, ReportLines) {
  const Values numbers = {3,        0.0,  1.2345e-3, -2.5e-4,
                          123456.0, -0.5, 1e-20,     987654.321};
  // The first value takes I4; after that, reversion is not needed because E10.3 and 6E12.3 take
  // the remaining seven values.
  EXPECT_EQ(Written("(2X,I4,2X,E10.3,6E12.3)", numbers),
            "     3   0.000E+00   0.123E-02  -0.250E-03   0.123E+06"
            "  -0.500E+00   0.100E-19   0.988E+06\n");
  EXPECT_EQ(
      Written("(6X,'DEFLECTION CLOSURE TOLERANCE                       = ',"
              "1P,E9.3,A3)",
              {1e-4, " IN"}),
      "      DEFLECTION CLOSURE TOLERANCE                       = "
      "1.000E-04 IN\n");
  EXPECT_EQ(Written("(15X,'Date:  January ',I2.2,', ',I4,5X,'Time:  ',I2.2,':',"
                    "I2.2,':',I2.2)",
                    {7, 2026, 9, 5, 0}),
            "               Date:  January 07, 2026     Time:  09:05:00\n");
  EXPECT_EQ(Written("(5X,73('=')//20X,'  KESTRA for Windows, Version ',A12)",
                    {"2015.5.16"}),
            "     " + k73Equals + "\n\n" +
                "                      KESTRA for Windows, Version "
                "   2015.5.16\n");
}

// In the blank-separated form, items are separated by blanks or tabs, text is in double quotes,
// and there are no outer parentheses. Each pair must write identical text from the same values.
TEST(LayoutTest, BothNotationsWriteTheSame) {
  struct Pair {
    const char* parens;
    const char* blanks;
    Values values;
  };
  // clang-format off
  const std::vector<Pair> pairs = {
      {"(5X,73('=')//20X,'  KESTRA for Windows, Version ',A12)",
       "5X 73(\"=\") / / 20X \"  KESTRA for Windows, Version \" A12",
       {"2015.5.16"}},
      {"(5X,73('=')//20X,'x')",    "5X 73\"=\" // 20X \"x\"",  {}},
      {"(//6X,'***'/6X,'x')",      "//6X \"***\" / 6X \"x\"",  {}},
      {"(6X,'TOL = ',1P,E9.3,A3)", "6X \"TOL = \" 1P E9.3 A3", {1e-4, " IN"}},
      {"(2(1X,2(I2)),'''')",       "2( 1X 2(I2) ) \"'\"",      {1, 2, 3, 4}},
      {"(1X,'A',2(I2))",           "1X \"A\" 2(I2)",           {1, 2, 3, 4, 5}},
      {"('say \"hi\"')",           "\"say \"\"hi\"\"\"",       {}},
      {"(F6.2,E9.2,L2,I3.2)",      "F6.2 E9.2\tL2 I3.2",
       {0.5, -2.0, true, 4}},
  };
  // clang-format on
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(p.parens) + " vs " + p.blanks);
    std::string parens = Written(p.parens, p.values);
    EXPECT_EQ(parens, Written(p.blanks, p.values));
    // Guards against both notations agreeing only because both wrote an empty line.
    EXPECT_GT(parens.size(), 1u);
  }
}

TEST(LayoutTest, InvalidLayoutsThrow) {
  // Forty levels of nested parentheses must be refused, as must widths over 1000 and repeat counts
  // whose product is huge.
  const std::string deep = std::string(40, '(') + "I3" + std::string(40, ')');
  // clang-format off
  const char* bad[] = {
      "(I3",         "I3)",        "((I3)",      "(I3))",    "('abc)",
      "\"abc",       "(Q3)",       "(I)",        "(F8)",     "(F8.)",
      "(E10)",       "(E0.3)",     "(L)",        "(L0)",     "(A0)",
      "(I3.)",       "(I3.4)",     "(I3,,I4)",   "(,I3)",    "(I3,)",
      "I3 ,",        "(0X)",       "(0(I3))",    "(P,E9.3)", "(3)",
      "(-I3)",       "(I3) x",     "(T5)",       "(ES10.3)", "(I3 $)",
      "(1H1)",       "(I1001)",    "(99999999999I3)",
      "(100000(100000X))",         deep.c_str(),
  };
  // clang-format on
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // Each text must throw from the constructor itself, so a Layout that exists has always parsed
    // completely.
    EXPECT_THROW(Layout{text}, std::invalid_argument);
  }
  try {
    Layout layout("(I3,Q4)");
    ADD_FAILURE() << "no throw";
  } catch (const std::invalid_argument& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("(I3,Q4)"), std::string::npos) << what;
    // "Q4" must be found somewhere other than inside the quoted layout, so the message names the
    // offending item separately as well as quoting the whole text.
    EXPECT_NE(what.find("Q4"), what.find("(I3,Q4)")) << what;
  }
}

// Against a reference that rounds the exact decimal expansion, which
// to_chars gives in full at a precision past the longest (767 digits).
std::string ReferenceFixed(double x, int d) {
  // Every double's fraction has a finite binary length, so 1100 fixed digits hold its complete
  // decimal expansion and the digit after the last kept one is exact.
  std::string exact(1500, '\0');
  auto r = std::to_chars(exact.data(), exact.data() + exact.size(),
                         std::fabs(x), std::chars_format::fixed, 1100);
  exact.resize(std::size_t(r.ptr - exact.data()));
  std::size_t point = exact.find('.');
  std::string kept = exact.substr(0, point + 1 + std::size_t(d));
  // A digit of 5 or more rounds up in magnitude. This makes exact ties go away from zero, as the
  // writer does.
  if (exact[point + 1 + std::size_t(d)] >= '5') {
    std::size_t k = kept.size();
    // The carry runs leftward, skipping the point, and a carry out of the first digit prepends a
    // 1. For example, 9.96 at d=1 keeps "9.9", sees 6, and becomes "10.0".
    while (k-- > 0) {
      if (kept[k] == '.') continue;
      if (kept[k] != '9') {
        ++kept[k];
        break;
      }
      kept[k] = '0';
      if (k == 0) kept.insert(kept.begin(), '1');
    }
  }
  // The sign is added for any negative x, even when the kept digits are all zero: -0.0004 at d=3
  // gives "-0.000", which matches the writer.
  return (x < 0 ? "-" : "") + kept;
}

std::string ReferenceExp(double x, int d) {
  std::string exact(1000, '\0');
  auto r = std::to_chars(exact.data(), exact.data() + exact.size(),
                         std::fabs(x), std::chars_format::scientific, 800);
  exact.resize(std::size_t(r.ptr - exact.data()));
  // Joins the leading digit and the fraction, dropping the point, into one string of significant
  // digits.
  std::string digits = exact.substr(0, 1) + exact.substr(2, 799);
  int exp10 = std::stoi(exact.substr(exact.find('e') + 1));
  std::string kept = digits.substr(0, std::size_t(d));
  if (digits[std::size_t(d)] >= '5') {
    std::size_t k = kept.size();
    while (k-- > 0 && kept[k] == '9') kept[k] = '0';
    if (k == std::size_t(-1)) {
      kept = "1" + kept.substr(0, kept.size() - 1);
      ++exp10;
    } else {
      ++kept[k];
    }
  }
  // The mantissa is written as 0.ddd rather than d.dd, so the exponent is one more than the
  // scientific one. For 1234.5: exp10 = 3, and the result is 0.123E+04.
  int e = exp10 + 1;
  std::string exp = std::to_string(std::abs(e));
  if (exp.size() < 2) exp = "0" + exp;
  return std::string(x < 0 ? "-" : "") + "0." + kept + "E" +
         (e < 0 ? "-" : "+") + exp;
}

// Strips the leading padding of the wide F60 and E40 fields and the trailing newline, leaving only
// the digits to compare.
std::string Trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

TEST(LayoutTest, RoundingMatchesExactExpansion) {
  std::mt19937_64 rng(20260107);
  std::vector<double> xs;
  for (int k = 0; k < 4000; ++k) {
    // Random mantissas over a spread of magnitudes.
    double m = double(rng() >> 11) / double(std::uint64_t{1} << 53);
    int e = int(rng() % 90) - 45;
    xs.push_back(std::ldexp(m, e) * ((rng() & 1) ? -1 : 1));
    // Values with few bits, many of them exact ties.
    int bits = int(rng() % 12) + 1;
    // A numerator of up to 16 bits over 2^bits has a short decimal expansion ending in 5. Many
    // such values land exactly on a tie for some d from 0 to 6.
    double tie = double(rng() % (std::uint64_t{1} << 16)) /
                 double(std::uint64_t{1} << bits);
    xs.push_back(tie * std::pow(10.0, int(rng() % 9)));
    // Decimal-looking values such as an engineer types.
    xs.push_back(double(std::int64_t(rng() % 2000000) - 1000000) / 1000.0);
  }
  for (double x : xs) {
    for (int d = 0; d <= 6; ++d) {
      std::string layout = "(F60." + std::to_string(d) + ")";
      ASSERT_EQ(Trimmed(Written(layout.c_str(), {x})), ReferenceFixed(x, d))
          << layout << " of " << Describe({x});
    }
    // Zero is skipped for E fields because the reference would give it an exponent of +01 where
    // the writer writes +00.
    if (x == 0) continue;
    // Up to 16 digits: past the point where the shortest digits decide.
    for (int d = 1; d <= 16; ++d) {
      std::string layout = "(E40." + std::to_string(d) + ")";
      ASSERT_EQ(Trimmed(Written(layout.c_str(), {x})), ReferenceExp(x, d))
          << layout << " of " << Describe({x});
    }
  }
}

TEST(LayoutTest, ReuseMoveAndConvenienceCalls) {
  // A Layout is parsed once and can be written any number of times.
  Layout row("(I3,F6.2)");
  EXPECT_EQ(row.Format({1, 0.5}), "  1  0.50\n");
  EXPECT_EQ(row.Format({2, 1.5}), "  2  1.50\n");

  std::string out = "kept\n";
  const Values values = {3, 2.25};
  // Write appends to out rather than replacing its contents.
  row.Write(out, values);
  EXPECT_EQ(out, "kept\n  3  2.25\n");

  // The moved-to layout keeps the parsed items and writes as the original did. Move assignment
  // over an existing layout does the same.
  Layout moved = std::move(row);
  EXPECT_EQ(moved.Format({4, 0.0}), "  4  0.00\n");
  // A moved-from layout writes an empty line instead of looping.
  EXPECT_EQ(row.Format({1, 2.0}), "\n");  // NOLINT(bugprone-use-after-move)
  Layout assigned("()");
  assigned = std::move(moved);
  EXPECT_EQ(assigned.Format({5, -1.0}), "  5 -1.00\n");

  // The free functions parse and write in one call, to a string or to a stream, and accept both
  // notations.
  EXPECT_EQ(FormatLayout("('N =',I2)", {7}), "N = 7\n");
  std::ostringstream os;
  WriteLayout(os, "A \"=\" I2", {"x", 12});
  EXPECT_EQ(os.str(), "x=12\n");
}

// Garbled layout text must either be refused or written without harm.
TEST(LayoutTest, ArbitraryTextNeverMisbehaves) {
  // Single characters drawn from the format's own syntax, so random text often parses. The tokens
  // are whole items, which reach the writer more often still.
  const std::string chars = "()'\"/,.XIFEDLAPx0123456789 -+";
  const std::vector<std::string> tokens = {
      "I3", "I0", "I2.2", "F8.3", "F0.1", "E10.3", "D9.2", "1P",  "-1P",
      "0P", "A",  "A3",   "L2",   "X",    "3X",    "/",    "'x'", "\"y\"",
      "2(", "(",  ")",    ",",    " ",    "9",     "."};
  std::mt19937 rng(7);
  const Values values = {1, -2.5, "text", true, 1e300, 0.0, -7, 5e-324};
  int written = 0;
  for (int k = 0; k < 30000; ++k) {
    // Odd k wraps the text in parentheses. k % 4 alternates between character-level and
    // token-level text.
    std::string text = k % 2 ? "(" : "";
    for (int n = int(rng() % 24); n > 0; --n) {
      if (k % 4 < 2) {
        text += chars[rng() % chars.size()];
      } else {
        text += tokens[rng() % tokens.size()];
      }
    }
    if (k % 2) text += ')';
    // A text may be refused only with std::invalid_argument. Any other exception escapes and fails
    // the test, and any layout that is accepted must write a non-empty result ending in a newline.
    try {
      Layout layout(text);
      std::string out;
      layout.Write(out, values);
      ASSERT_FALSE(out.empty()) << text;
      ASSERT_EQ(out.back(), '\n') << text;
      ++written;
    } catch (const std::invalid_argument&) {
    }
  }
  EXPECT_GT(written, 1000);  // the text above must reach the writer often
}

// The numbers of a field read back without its text must be those the text
// gives: every magnitude, halfway cases, carries to the next power of ten.
TEST(ReadBackExp, EqualsWritingAndReadingTheField) {
  // The seed is fixed so the 200000 random values repeat from run to run.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> power(-30, 30);
  std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.1125, 0.9995, 9.9995e10,
                                1.2345, 2.5e-3, 99.95, 1e-90, 1e90, 1e-91, 1e91,
                                kNaN, kInf, -kInf, 5e-324};
  for (int i = 0; i < 200000; ++i) {
    double v = mantissa(rng) * std::pow(10.0, power(rng));
    // Rounding to four decimals and adding 0.00005 puts the value near halfway between
    // neighbouring four-decimal values.
    if (i % 3 == 0) v = std::round(v * 1e4) / 1e4 + 0.00005;  // near ties
    values.push_back(i % 2 ? -v : v);
  }
  // The hard ones: each power of ten, the ties of three digits and the
  // carries to the next power, with their neighbours one unit in the last
  // place away, where a guessed exponent or a scaling is off by one.
  for (int p = -40; p <= 40; ++p) {
    // 9.995 and 9.9949999999999 lie either side of a carry to the next power of ten at three
    // digits, and 1.0005 is a three-digit tie.
    for (double m : {1.0, 9.995, 9.9949999999999, 1.0005, 1.2345, 5.555, 9.99949}) {
      const double v = m * std::pow(10.0, p);
      for (double w : {v, std::nextafter(v, 0.0), std::nextafter(v, kInf)})
        values.push_back(w);
    }
  }
  // The field is written in the blank-separated form, without parentheses.
  static const Layout kField("E10.3");
  int fast = 0;
  for (double x : values) {
    std::string text;
    const LayoutValue value[] = {x};
    kField.Write(text, value);
    FreeFormatReader reader(text);
    double read = 0.0;
    const bool readable = reader.ReadRecord(read);
    double back = 0.0;
    // Values that ReadBackExp declines are skipped. For every value it accepts, the written text
    // must be readable and must read back to the same number.
    if (!ReadBackExp(x, 3, back)) continue;
    ++fast;
    ASSERT_TRUE(readable) << x << " -> " << text;
    // Comparing bit patterns makes the sign of zero count, which a double equality test would
    // ignore.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(read))
        << x << " -> '" << text << "' reads " << read << ", not " << back;
  }
  // Requires that most of the sampled magnitudes are accepted by ReadBackExp, so the comparison
  // above covers the common case and not just a few values.
  EXPECT_GT(fast, 100000);  // the magnitudes of a wall take the fast way
}

}  // namespace
}  // namespace kestra
