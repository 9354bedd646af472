// What the WebAssembly build's C++ library (libc++ 13) lacks and the code
// uses: floating-point to_chars and from_chars for double, and bit_cast.
// Shortest digits come from Dragonbox, exact digits from the C library's
// printf (exact in musl), parsing from fast_float; the text follows
// libstdc++'s, which the native build uses, so both builds write the same
// files. Force-included by the WebAssembly build only.
#pragma once

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <dragonbox/dragonbox.h>
#include <fast_float/fast_float.h>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

namespace kestra_compat {

inline to_chars_result Put(char* first, char* last, const char* text,
                           size_t n) {
  if (size_t(last - first) < n) return {last, errc::value_too_large};
  memcpy(first, text, n);
  return {first + n, errc()};
}

// inf, -inf, nan, -nan as libstdc++ writes them.
inline bool Special(char* first, char* last, double v, to_chars_result& r) {
  if (isfinite(v)) return false;
  const char* t = isnan(v) ? (signbit(v) ? "-nan" : "nan")
                           : (v < 0 ? "-inf" : "inf");
  r = Put(first, last, t, strlen(t));
  return true;
}

// printf's text of `v` in `format` with `precision`: exact digits, ties to
// even, as libstdc++'s to_chars with a precision.
inline to_chars_result Printf(char* first, char* last, double v,
                              const char* format, int precision) {
  to_chars_result r;
  if (Special(first, last, v, r)) return r;
  int n = snprintf(nullptr, 0, format, precision, v);
  if (n < 0) return {last, errc::value_too_large};
  if (last - first > n) {
    snprintf(first, size_t(n) + 1, format, precision, v);
    return {first + n, errc()};
  }
  char* buf = new char[size_t(n) + 1];
  snprintf(buf, size_t(n) + 1, format, precision, v);
  r = Put(first, last, buf, size_t(n));
  delete[] buf;
  return r;
}

struct Shortest {
  bool negative = false;
  char digits[20];
  int count = 0;     // significant digits
  int exponent = 0;  // decimal exponent of the first digit
};

inline Shortest ShortestDigits(double v) {
  Shortest s;
  s.negative = signbit(v);
  if (v == 0) {
    s.digits[0] = '0';
    s.count = 1;
    return s;
  }
  auto d = jkj::dragonbox::to_decimal(
      v, jkj::dragonbox::policy::sign::ignore,
      jkj::dragonbox::policy::cache::full);
  char tmp[20];
  int n = 0;
  for (uint64_t m = d.significand; m != 0; m /= 10) tmp[n++] = char('0' + m % 10);
  int trailing = 0;
  while (trailing < n - 1 && tmp[trailing] == '0') ++trailing;
  for (int i = n - 1; i >= trailing; --i) s.digits[s.count++] = tmp[i];
  s.exponent = d.exponent + n - 1;
  return s;
}

inline int ScientificLength(const Shortest& s) {
  const int e = s.exponent < 0 ? -s.exponent : s.exponent;
  return s.negative + s.count + (s.count > 1) + 2 + (e >= 100 ? 3 : 2);
}

inline to_chars_result Scientific(char* first, char* last, const Shortest& s) {
  char buf[40];
  int k = 0;
  if (s.negative) buf[k++] = '-';
  buf[k++] = s.digits[0];
  if (s.count > 1) {
    buf[k++] = '.';
    for (int i = 1; i < s.count; ++i) buf[k++] = s.digits[i];
  }
  k += snprintf(buf + k, sizeof buf - size_t(k), "e%c%02d",
                s.exponent < 0 ? '-' : '+',
                s.exponent < 0 ? -s.exponent : s.exponent);
  return Put(first, last, buf, size_t(k));
}

// Fixed notation of the shortest digits; an integer beyond the digits'
// reach is written exactly, as libstdc++ does.
inline to_chars_result Fixed(char* first, char* last, double v,
                             const Shortest& s) {
  if (s.exponent >= s.count && fabs(v) >= 9007199254740992.0)
    return Printf(first, last, v, "%.*f", 0);
  char buf[400];
  int k = 0;
  if (s.negative) buf[k++] = '-';
  if (s.exponent < 0) {
    buf[k++] = '0';
    buf[k++] = '.';
    for (int i = 0; i < -s.exponent - 1; ++i) buf[k++] = '0';
    for (int i = 0; i < s.count; ++i) buf[k++] = s.digits[i];
  } else {
    for (int i = 0; i <= s.exponent; ++i)
      buf[k++] = i < s.count ? s.digits[i] : '0';
    if (s.count > s.exponent + 1) {
      buf[k++] = '.';
      for (int i = s.exponent + 1; i < s.count; ++i) buf[k++] = s.digits[i];
    }
  }
  return Put(first, last, buf, size_t(k));
}

inline int FixedLength(const Shortest& s) {
  if (s.exponent < 0) return s.negative + 2 + (-s.exponent - 1) + s.count;
  const int whole = s.exponent + 1;
  return s.negative + whole + (s.count > whole ? 1 + s.count - whole : 0);
}

}  // namespace kestra_compat

inline to_chars_result to_chars(char* first, char* last, double value) {
  to_chars_result r;
  if (kestra_compat::Special(first, last, value, r)) return r;
  const kestra_compat::Shortest s = kestra_compat::ShortestDigits(value);
  // The shorter of fixed and scientific, fixed on a tie.
  if (kestra_compat::FixedLength(s) <= kestra_compat::ScientificLength(s))
    return kestra_compat::Fixed(first, last, value, s);
  return kestra_compat::Scientific(first, last, s);
}

inline to_chars_result to_chars(char* first, char* last, double value,
                                chars_format format) {
  to_chars_result r;
  if (kestra_compat::Special(first, last, value, r)) return r;
  const kestra_compat::Shortest s = kestra_compat::ShortestDigits(value);
  switch (format) {
    case chars_format::scientific:
      return kestra_compat::Scientific(first, last, s);
    case chars_format::fixed:
      return kestra_compat::Fixed(first, last, value, s);
    default:
      // Only the forms the code uses are provided.
      return {last, errc::invalid_argument};
  }
}

inline to_chars_result to_chars(char* first, char* last, double value,
                                chars_format format, int precision) {
  switch (format) {
    case chars_format::scientific:
      return kestra_compat::Printf(first, last, value, "%.*e", precision);
    case chars_format::fixed:
      return kestra_compat::Printf(first, last, value, "%.*f", precision);
    case chars_format::general:
      return kestra_compat::Printf(first, last, value, "%.*g", precision);
    default:
      return {last, errc::invalid_argument};
  }
}

// A value beyond the double range, or one that is not zero but reads as
// zero, is out of range, as libstdc++ reports it.
inline from_chars_result from_chars(const char* first, const char* last,
                                    double& value,
                                    chars_format format = chars_format::general) {
  double v = 0;
  const fast_float::chars_format f =
      format == chars_format::scientific ? fast_float::chars_format::scientific
      : format == chars_format::fixed    ? fast_float::chars_format::fixed
                                         : fast_float::chars_format::general;
  auto r = fast_float::from_chars(first, last, v, f);
  if (r.ec != errc()) return {r.ptr, r.ec};
  bool nonzero_digits = false;
  bool letters = false;
  for (const char* p = first; p != r.ptr; ++p) {
    if (*p == 'e' || *p == 'E') break;
    if (*p >= '1' && *p <= '9') nonzero_digits = true;
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')) letters = true;
  }
  if (!letters && (isinf(v) || (v == 0 && nonzero_digits)))
    return {r.ptr, errc::result_out_of_range};
  value = v;
  return {r.ptr, errc()};
}

}  // namespace std
