/*
 * Turns numbers into text and back, always with "." as the separator. The formatters run
 * std::to_chars in scientific form. Decompose splits that output into sign, significant digits and
 * the exponent of the first digit, and Compose lays those parts out in fixed or E notation
 * according to the digit count it is given. FormatEntry checks each candidate by reading it back
 * through ParseDecimal, which hands std::from_chars a normalised copy of a validated text and
 * sorts out-of-range results into overflow or zero.
 */
#include "number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kestra {
namespace {

// A number as sign, digit string and decimal exponent: 1500 is {false, "15", 3} and 0.0012 is
// {false, "12", -3}.
struct Scientific {
  bool negative = false;
  std::string digits;  // significant digits, no trailing zeros, never empty
  int exponent = 0;    // of the first digit
};

// Splits to_chars' scientific output "-d.ddde+xx" into its parts.
Scientific Decompose(const char* first, const char* last) {
  Scientific s;
  const char* p = first;
  if (p != last && *p == '-') {
    s.negative = true;
    ++p;
  }
  for (; p != last && *p != 'e'; ++p) {
    if (*p != '.') s.digits.push_back(*p);
  }
  if (p != last) {
    ++p;  // 'e'
    bool negative_exponent = false;
    if (p != last && (*p == '+' || *p == '-')) negative_exponent = *p++ == '-';
    int e = 0;
    std::from_chars(p, last, e);
    s.exponent = negative_exponent ? -e : e;
  }
  while (s.digits.size() > 1 && s.digits.back() == '0') s.digits.pop_back();
  return s;
}

std::string Compose(const Scientific& s, int digits, char exponent_letter) {
  std::string out = s.negative ? "-" : "";
  const int n = static_cast<int>(s.digits.size());
  // E notation applies once the first digit's exponent reaches the digit count or falls below -5.
  // With 15 digits, 1e15 shows as 1E15 and 1.5e-6 as 1.5E-6, while 0.00001 (exponent -5) stays
  // fixed. std::to_string writes the exponent with no "+" and no leading zeros.
  const bool scientific = s.exponent >= digits || s.exponent < -5;
  if (scientific) {
    out += s.digits[0];
    if (n > 1) {
      out += '.';
      out.append(s.digits, 1);
    }
    out += exponent_letter;
    out += std::to_string(s.exponent);
  } else if (s.exponent < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-s.exponent - 1), '0');
    out += s.digits;
  } else if (n <= s.exponent + 1) {
    out += s.digits;
    out.append(static_cast<size_t>(s.exponent + 1 - n), '0');
  } else {
    out.append(s.digits, 0, static_cast<size_t>(s.exponent + 1));
    out += '.';
    out.append(s.digits, static_cast<size_t>(s.exponent + 1));
  }
  return out;
}

std::string NonFinite(Extended value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

std::string FormatWith(Extended value, int digits, char exponent_letter) {
  if (!std::isfinite(value)) return NonFinite(value);
  // -0.0 compares equal to 0, so negative zero also comes out as "0" here, unlike in FormatExact.
  if (value == 0) return "0";
  std::array<char, 64> buffer{};
  // A precision of digits - 1 after the point gives `digits` significant digits in all, rounded by
  // to_chars.
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                              value, std::chars_format::scientific, digits - 1);
  return Compose(Decompose(buffer.data(), result.ptr), digits, exponent_letter);
}

bool ReadsBackAs(const std::string& text, Extended value) {
  DecimalResult r = ParseDecimal(text);
  return r.status == DecimalStatus::kOk && r.value == value;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FormatGeneral(Extended value, int digits) {
  // A count below 1 is raised to 1, so at least one digit is shown.
  if (digits < 1) digits = 1;
  return FormatWith(value, digits, 'E');
}

std::string FormatEntry(Extended value) {
  // From the digits every value of the type keeps up to those that tell
  // every value apart.
  constexpr int kMost = std::numeric_limits<Extended>::max_digits10;
  // For a double the loop tries 15 and then 16 digits, and the final call uses 17. For example,
  // 0.1 gives "0.1" at the first try. A non-finite value returns on the first pass, because
  // ParseDecimal cannot read "NAN" or "INF".
  for (int digits = std::numeric_limits<Extended>::digits10; digits < kMost;
       ++digits) {
    std::string text = FormatWith(value, digits, 'E');
    if (!std::isfinite(value) || ReadsBackAs(text, value)) return text;
  }
  return FormatWith(value, kMost, 'E');
}

std::string FormatShortest(Extended value) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (value == 0) return "0";
  std::array<char, 64> buffer{};
  std::to_chars_result shortest;
  const Extended magnitude = std::fabs(value);
  // The test covers the normal doubles; subnormal magnitudes take the second branch. With Extended
  // a double, both branches format the same value.
  const bool in_double_range = magnitude <= std::numeric_limits<double>::max() &&
                               magnitude >= std::numeric_limits<double>::min();
  if (in_double_range) {
    shortest = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                             static_cast<double>(value),
                             std::chars_format::scientific);
  } else {
    shortest = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                             value, std::chars_format::scientific);
  }
  // A digit count of 18 keeps fixed notation up to exponent 17, so 1e17 shows in full and 1e18
  // shows as 1E18.
  return Compose(Decompose(buffer.data(), shortest.ptr), 18, 'E');
}

std::string FormatExact(Extended value) {
  if (!std::isfinite(value)) return NonFinite(value);
  // Unlike the other formats, this one keeps the sign of zero, as "-0".
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  std::array<char, 64> buffer{};
  auto shortest = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                value, std::chars_format::scientific);
  Scientific s = Decompose(buffer.data(), shortest.ptr);
  return Compose(s, 18, 'e');
}

DecimalResult ParseDecimal(std::string_view text) {
  DecimalResult out;
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // A lone sign, a lone "." or an empty text has no digits and stays kInvalid at the check below.
  const size_t int_begin = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  const std::string_view int_part = text.substr(int_begin, i - int_begin);
  std::string_view frac_part;
  if (i < text.size() && text[i] == '.') {
    const size_t frac_begin = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    frac_part = text.substr(frac_begin, i - frac_begin);
  }
  if (int_part.empty() && frac_part.empty()) return out;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative_exponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      negative_exponent = text[i] == '-';
      ++i;
    }
    const size_t exp_begin = i;
    while (i < text.size() && IsDigit(text[i])) {
      // Once the exponent reaches six digits, further digits are consumed but no longer added, so
      // a long exponent cannot overflow `long`: "1e9999999" is read as 1e999999 and so reports
      // overflow.
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    // An "e" with no digits after it, as in "1e" or "2E+", is invalid.
    if (i == exp_begin) return out;
    if (negative_exponent) exponent = -exponent;
  }
  // Anything left over, such as a space or a second ".", makes the whole text invalid.
  if (i != text.size()) return out;

  // from_chars takes no "+" and no "E"; hand it a normalised copy.
  std::string normal;
  if (negative) normal += '-';
  // ".5" gets a leading "0", and "+1.5E3" becomes "1.5e3".
  normal += int_part.empty() ? std::string_view("0") : int_part;
  if (!frac_part.empty()) {
    normal += '.';
    normal += frac_part;
  }
  normal += 'e';
  normal += std::to_string(exponent);
  Extended value = 0;
  auto r = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (r.ec == std::errc::result_out_of_range) {
    // Decide between overflow and underflow from the decimal magnitude.
    long magnitude = 0;
    const size_t lead = int_part.find_first_not_of('0');
    if (lead != std::string_view::npos) {
      // This is the decimal exponent of the first nonzero digit. "123e400" gives 400 + 3 - 1 =
      // 402, which is overflow; "0.00012e-400" gives -400 - 3 - 1 = -404, which reads as a zero
      // carrying the text's sign.
      magnitude = exponent + static_cast<long>(int_part.size() - lead) - 1;
    } else {
      const size_t frac_lead = frac_part.find_first_not_of('0');
      magnitude = frac_lead == std::string_view::npos
                      ? -1
                      : exponent - static_cast<long>(frac_lead) - 1;
    }
    if (magnitude > 0) {
      out.status = DecimalStatus::kOverflow;
      return out;
    }
    out.status = DecimalStatus::kOk;
    out.value = negative ? -0.0 : 0.0;
    return out;
  }
  // Any other error, or from_chars stopping short of the end, leaves the result kInvalid.
  if (r.ec != std::errc() || r.ptr != normal.data() + normal.size()) {
    return out;
  }
  out.status = DecimalStatus::kOk;
  out.value = value;
  return out;
}

}  // namespace kestra
