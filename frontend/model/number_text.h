// Numbers as the front end shows, types and evaluates them. Always "." as
// the decimal separator, whatever the user's locale: the same text must mean
// the same number on every machine and in every file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestra {

// The front end's numbers: the double of the files and the engine. A wider
// type would differ between machines (80 bits on x86-64, 128 in WebAssembly)
// and so would the text of a unit-switched value.
using Extended = double;

// General format with `digits` significant digits: fixed notation unless
// the exponent reaches `digits` or the magnitude is below 0.00001, then
// d.dddE-x (no "+" and no leading zeros in the exponent, so the text can be
// put back into an expression). Trailing zeros are dropped.
std::string FormatGeneral(Extended value, int digits);

// The general format with the digits the type always keeps (15 for a
// double), used for the limits named in messages. Where they do not read
// back to the same value, more digits are used.
std::string FormatEntry(Extended value);

// Shortest text that reads back to the same number, for showing stored
// values in fields and cells: the number as a double, the precision of the
// files and of the engine. The extended digits below it are arithmetic
// noise (0.2 read from a file would show as 0.2000000000000000111, and a
// value scaled on reading as 1500.0000000000000312). Values outside the
// double range keep their extended digits. Notation as FormatEntry.
std::string FormatShortest(Extended value);

// Shortest text that reads back to exactly `value`, in the same notation
// rules (lower-case "e", no "+"). Used for intermediate results.
std::string FormatExact(Extended value);

// What ParseDecimal found.
enum class DecimalStatus { kOk, kInvalid, kOverflow };

struct DecimalResult {
  DecimalStatus status = DecimalStatus::kInvalid;
  Extended value = 0;
};

// Reads a whole text as a decimal number: optional sign, digits with "." as
// the separator, optional exponent "e"/"E" with optional sign. A magnitude
// too small to represent reads as zero.
DecimalResult ParseDecimal(std::string_view text);

}  // namespace kestra
