// Writes what to_chars and from_chars make of many doubles, one line each:
// built natively (libstdc++) and for WebAssembly (charconv_compat.h), the
// two outputs must be the same file.
//   charconv_probe to N   hard cases, then N values from a fixed seed
//   charconv_probe from   hard texts, each read back
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Each call adds a fixed step to the state and mixes the sum with shifts, xors and multiplies.
// Because the seed is fixed, both builds draw the same sequence.
std::uint64_t state = 0x243f6a8885a308d3ull;
std::uint64_t Next() {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

double FromBits(std::uint64_t b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

// Random bit patterns over every exponent, and the decimal-looking values
// an input file and the unit factors give.
double Random(std::uint64_t i) {
  const std::uint64_t r = Next();
  switch (i % 4) {
    case 0: return FromBits(r);
    // For example, r % 2000001 gives 0 to 2000000, and subtracting 1000000 then dividing by 1000
    // gives a value from -1000.000 to 1000.000 in steps of 0.001.
    case 1: return double(std::int64_t(r % 2000001) - 1000000) / 1000.0;
    // A second draw picks a power of ten from 10^-20 to 10^19. This kind uses two draws from the
    // sequence.
    case 2: return double(r % 100000) * std::pow(10.0, int(Next() % 40) - 20);
    default: return double(std::int64_t(r % 20001) - 10000) / 1000.0 * 0.3048 / 12.0;
  }
}

// The error by name: errno numbers differ between the C libraries.
const char* Name(std::errc ec) {
  // Fixed words replace errno values, so the outputs compare equal across C libraries.
  if (ec == std::errc()) return "ok";
  if (ec == std::errc::result_out_of_range) return "range";
  if (ec == std::errc::invalid_argument) return "invalid";
  return "other";
}

// Ends the text at the returned end pointer, then prints it followed by a space.
void Put(char* buf, std::to_chars_result r) {
  *r.ptr = 0;
  std::fputs(buf, stdout);
  std::fputc(' ', stdout);
}

void Write(double v) {
  static char buf[2000];
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  // Each line starts with the 16 hex digits of the value's bits, so a differing line names its
  // exact input.
  std::printf("%016" PRIx64 " ", bits);
  Put(buf, std::to_chars(buf, buf + sizeof buf, v));
  Put(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific));
  // Fixed columns are skipped when |v| is at least 1e30, so for 1e100 the line has no fixed
  // columns. Infinities and NaN keep them.
  if (std::fabs(v) < 1e30 || !std::isfinite(v)) {
    Put(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed));
  }
  for (int p : {0, 1, 3, 6, 14, 16, 17, 20}) {
    Put(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, p));
  }
  if (std::fabs(v) < 1e30 || !std::isfinite(v)) {
    for (int p : {0, 1, 2, 3, 5, 8}) {
      Put(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, p));
    }
  }
  // What the shortest text reads back as.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  double back = 0;
  auto f = std::from_chars(buf, r.ptr, back);
  std::memcpy(&bits, &back, sizeof bits);
  // A NaN prints its bits as 0, so NaNs with different bit patterns still give the same line.
  std::printf("%s %016" PRIx64 "\n", Name(f.ec), std::isnan(v) ? 0 : bits);
}

const char* const kHardTexts[] = {
    "0", "-0", "1", "0.1", "1e23", "8.98846567431158e307", "1.7976931348623157e308",
    "1.7976931348623159e308", "1e309", "-1e309", "2.2250738585072011e-308",
    "2.2250738585072014e-308", "4.9406564584124654e-324", "2.4703282292062327e-324",
    "2.4703282292062328e-324", "1e-400", "-1e-400", "0e999", "0.000e-999",
    "9007199254740993", "9007199254740992.5", "123456789012345678901234567890",
    "0.30000000000000004", "1.00000000000000011102230246251565404236316680908203125",
    "1.000000000000000111022302462515654042363166809082031251", "inf", "nan", "-inf",
    "1e", "1e+", ".5", "5.", "-.5e-3", "3.0480000000121916", "3.048000000012192",
    "0.0254", "0.004448222468060651", "39.3701", "224.8089", "1.5e-7",
};

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "from") {
    for (const char* t : kHardTexts) {
      // -1.0 shows when from_chars leaves the value unchanged, as it does on an invalid text.
      double v = -1.0;
      auto r = std::from_chars(t, t + std::strlen(t), v);
      std::uint64_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      // The count is how many characters were read. For "1e" only the 1 is read, so the count is
      // 1.
      std::printf("%s %s %d %016" PRIx64 "\n", t, Name(r.ec), int(r.ptr - t),
                  std::isnan(v) ? 0 : bits);
    }
    return 0;
  }
  // Any first argument other than "from" takes this path. Without a count, 1000 random values
  // follow the hard cases.
  const long n = argc >= 3 ? std::atol(argv[2]) : 1000;
  const double hard[] = {
      0.0, -0.0, 1.0, 0.1, 0.125, 0.375, 2.5, 0.5, 1.5, 1e22, 1e23, 1e21, 1e-5, 1e-4,
      5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 9007199254740992.0,
      9007199254740993.0, 123456789012345680000.0, 1.2345678901234567e17, 0.3,
      0.30000000000000004, 3.0480000000121916, 1.0 / 3.0, 2.0 / 3.0, 100.0, 1e16,
      1e15, 123456.0, 1234567.0, 0.00001234, 1.5e-7, 0.045, 0.0045, 1.005, 2.675,
      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(), 4.35, 0.0254 * 12, 39.37007874,
      0.2248089237, 224.8089237, 5e-310, 6.02214076e23, 299792458.0, -12.5, 0.05,
      0.15, 0.25, 0.35, 1e100, 1e-100, 4503599627370496.5, 4503599627370497.0,
  };
  for (double v : hard) Write(v);
  // i % 4 in Random cycles through the four kinds of value in turn.
  for (long i = 0; i < n; ++i) Write(Random(std::uint64_t(i)));
  return 0;
}
