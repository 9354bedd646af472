#include "free_format_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kestra {
namespace {

constexpr std::array<bool, 256> kSeparators = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : {' ', '\t', ',', '\r', '\f', '\v'}) t[c] = true;
  return t;
}();

bool IsSeparator(char c) { return kSeparators[static_cast<unsigned char>(c)]; }

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Powers of ten that are exact doubles.
constexpr std::array<double, 23> kExactPow10 = [] {
  std::array<double, 23> p{};
  p[0] = 1.0;
  for (size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 10.0;
  return p;
}();

// The common case of a number in the data: up to 15 significant digits and
// a power of ten up to 22. Both are exact doubles, so one multiplication or
// division rounds as the full conversion does. Takes the exponent letters E
// and D and the form without the letter; false leaves everything else (more
// digits, larger powers, any token it does not take) to the full conversion,
// which also gives the error.
bool ReadPlainNumber(std::string_view token, double& value) {
  const char* p = token.data();
  const char* const end = p + token.size();
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  std::uint64_t mantissa = 0;
  int digits = 0, scale = 0;
  bool any = false;
  auto take = [&](char c) {
    any = true;
    if (mantissa == 0 && c == '0') return true;  // leading zero
    mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
    return ++digits <= 15;
  };
  for (; p < end && IsDigit(*p); ++p)
    if (!take(*p)) return false;
  if (p < end && *p == '.') {
    for (++p; p < end && IsDigit(*p); ++p) {
      --scale;
      if (!take(*p)) return false;
    }
  }
  if (!any) return false;
  int exponent = 0;
  if (p < end) {
    // A sign right after the mantissa starts the exponent as the letter does.
    if (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd')
      ++p;
    else if (*p != '+' && *p != '-')
      return false;
    const bool down = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
    int n = 0;
    for (; p < end && IsDigit(*p); ++p) {
      if (++n > 4) return false;
      exponent = exponent * 10 + (*p - '0');
    }
    if (n == 0 || p != end) return false;
    if (down) exponent = -exponent;
  }
  const int e10 = exponent + scale;
  if (e10 < -22 || e10 > 22) return false;
  const double m = static_cast<double>(mantissa);
  const double v = e10 >= 0 ? m * kExactPow10[static_cast<size_t>(e10)]
                            : m / kExactPow10[static_cast<size_t>(-e10)];
  value = negative ? -v : v;
  return true;
}

}  // namespace

bool FreeFormatReader::Fail(std::string why, bool at_end) {
  if (error_.empty()) {
    error_ = std::move(why);
    at_end_ = at_end;
    error_line_ = static_cast<int>(
        current_line_ > 0 ? current_line_ : next_line_ + 1);
  }
  return false;
}

void FreeFormatReader::BeginRecord() {
  current_line_ = 0;
  pos_ = 0;
}

bool FreeFormatReader::TakeLine() {
  if (next_start_ >= text_.size()) return false;
  size_t end = text_.find('\n', next_start_);
  if (end == std::string_view::npos) end = text_.size();
  line_ = text_.substr(next_start_, end - next_start_);
  if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
  next_start_ = end + 1;
  current_line_ = ++next_line_;
  pos_ = 0;
  return true;
}

std::string_view FreeFormatReader::NextToken() {
  for (;;) {
    if (current_line_ == 0 && !TakeLine()) return {};
    const std::string_view line = line_;
    while (pos_ < line.size() && IsSeparator(line[pos_])) ++pos_;
    if (pos_ < line.size()) {
      size_t start = pos_;
      while (pos_ < line.size() && !IsSeparator(line[pos_])) ++pos_;
      return line.substr(start, pos_ - start);
    }
    current_line_ = 0;  // line used up: the statement goes on below
  }
}

bool FreeFormatReader::Read(int& value) {
  if (!ok()) return false;
  std::string_view token = NextToken();
  if (token.empty()) return Fail("MISSING VALUE AT END OF FILE", true);
  if (token.front() == '+') token.remove_prefix(1);
  long long v = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (ec == std::errc::result_out_of_range ||
      (ec == std::errc() && end == token.data() + token.size() &&
       (v > std::numeric_limits<int>::max() ||
        v < std::numeric_limits<int>::min())))
    return Fail("INTEGER OUT OF RANGE");
  if (ec != std::errc() || end != token.data() + token.size())
    return Fail("INTEGER EXPECTED");
  value = static_cast<int>(v);
  return true;
}

bool FreeFormatReader::Read(double& value) {
  if (!ok()) return false;
  std::string_view token = NextToken();
  if (token.empty()) return Fail("MISSING VALUE AT END OF FILE", true);
  if (token.front() == '+') token.remove_prefix(1);
  char buf[64];
  if (token.empty() || token.size() >= sizeof buf) return Fail("NUMBER EXPECTED");
  if (ReadPlainNumber(token, value)) return true;
  // Accept the D exponent letter of double-precision constants.
  for (size_t i = 0; i < token.size(); ++i) {
    char c = token[i];
    if (c == 'd' || c == 'D') c = 'E';
    // from_chars also takes "inf" and "nan", which are no input numbers.
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' ||
          c == 'e' || c == 'E'))
      return Fail("NUMBER EXPECTED");
    buf[i] = c;
  }
  size_t size = token.size();
  // Three exponent digits took the letter's place in files written before
  // (0.157-101): a sign after the mantissa starts the exponent.
  if (std::find(buf, buf + size, 'E') == buf + size &&
      std::find(buf, buf + size, 'e') == buf + size) {
    for (size_t i = 1; i < size; ++i) {
      if ((buf[i] == '-' || buf[i] == '+') && buf[i - 1] != '-') {
        std::memmove(buf + i + 1, buf + i, size - i);
        buf[i] = 'E';
        ++size;
        break;
      }
    }
  }
  double v = 0.0;
  auto [end, ec] = std::from_chars(buf, buf + size, v);
  if (ec != std::errc() || end != buf + size || !std::isfinite(v))
    return Fail(ec == std::errc::result_out_of_range ? "NUMBER OUT OF RANGE"
                                                     : "NUMBER EXPECTED");
  value = v;
  return true;
}

bool FreeFormatReader::ReadLine(std::string& line) {
  if (!ok()) return false;
  BeginRecord();
  if (!TakeLine()) return Fail("MISSING LINE AT END OF FILE", true);
  line.assign(line_);
  return true;
}

}  // namespace kestra
