/*
 * Evaluates a typed numeric entry into an Extended value and records the first fault met. Entry
 * strips spaces and tabs, then evaluates the innermost parenthesised group over and over, writing
 * each value back into the text with FormatExact, until no ')' is left. Flat marks which minus
 * signs subtract, splits the text into operands and operators, and folds the operators by
 * precedence; each result is stored as text again. Operand turns one operand into a number:
 * constants, function prefixes, trailing factorials, hex and decimal digits. TryEvaluateEntry
 * returns the value or the fault, and EvaluateEntry throws EAssignError with the message from
 * EntryFaultMessage.
 */
#include "evaluator.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace kestra {

// These are the three faults raised by the arithmetic itself, not by the form of the text.
bool IsArithmeticFault(EntryFault fault) {
  return fault == EntryFault::kDivisionByZero ||
         fault == EntryFault::kInvalidOperation ||
         fault == EntryFault::kOverflow;
}

// Faults in the form of the text get the "Entry could not be evaluated:" prefix before their
// reason. Arithmetic faults return their sentence alone, and kNone gives an empty string.
std::string EntryFaultMessage(EntryFault fault) {
  const char* reason = "";
  switch (fault) {
    case EntryFault::kNone:
      return "";
    case EntryFault::kBlank:
      reason = "entry cannot be blank";
      break;
    case EntryFault::kParentheses:
      reason = "() (parentheses) do not match";
      break;
    case EntryFault::kInvalidExpression:
      reason = "invalid expression";
      break;
    case EntryFault::kInvalidCharacters:
      reason = "invalid character(s) in expression";
      break;
    case EntryFault::kInvalidHex:
      reason = "invalid use of $ (hex function)";
      break;
    case EntryFault::kFactorial:
      reason = "! (factoral) applicable to integers only";
      break;
    case EntryFault::kDivisionByZero:
      return "Division by zero";
    case EntryFault::kInvalidOperation:
      return "Invalid floating point operation";
    case EntryFault::kOverflow:
      return "Floating point overflow";
  }
  // The carriage return separates the prefix from the reason; MakeMessageBox turns it into a line
  // break.
  return std::string("Entry could not be evaluated:\r") + reason;
}

namespace {

// Stands for a subtraction once minus signs are classified; cannot be typed.
constexpr char kSubtract = '\x01';

enum class Function {
  kArcTanh,
  kArcTan,
  kCotan,
  kTanh,
  kTan,
  kArcCosh,
  kArcCos,
  kCosh,
  kCosec,
  kCos,
  kSec,
  kArcSinh,
  kArcSin,
  kSinh,
  kSin,
  kCsc,
  kAbs,
  kFrac,
  kInt,
  kLn,
  kRound,
  kCeil,
  kFloor,
  kLog,
  kSqrt,
};

struct FunctionName {
  std::string_view name;
  Function function;
};

// A longer name before any shorter name that begins it.
constexpr std::array<FunctionName, 25> kFunctions = {{
    {"arctanh", Function::kArcTanh}, {"arctan", Function::kArcTan},
    {"cotan", Function::kCotan},     {"tanh", Function::kTanh},
    {"tan", Function::kTan},         {"arccosh", Function::kArcCosh},
    {"arccos", Function::kArcCos},   {"cosh", Function::kCosh},
    {"cosec", Function::kCosec},     {"cos", Function::kCos},
    {"sec", Function::kSec},         {"arcsinh", Function::kArcSinh},
    {"arcsin", Function::kArcSin},   {"sinh", Function::kSinh},
    {"sin", Function::kSin},         {"csc", Function::kCsc},
    {"abs", Function::kAbs},         {"frac", Function::kFrac},
    {"int", Function::kInt},         {"ln", Function::kLn},
    {"round", Function::kRound},     {"ceil", Function::kCeil},
    {"floor", Function::kFloor},     {"log", Function::kLog},
    {"sqrt", Function::kSqrt},
}};

// '-' is missing on purpose. Only a minus that Flat turned into kSubtract divides two operands;
// every other minus stays inside its operand as a sign.
bool IsOperator(char c) {
  return c == '^' || c == '*' || c == '/' || c == '%' || c == '&' || c == '+' ||
         c == '|' || c == '=' || c == kSubtract;
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Lowercases ASCII only, whatever the locale, which is all the function names and constants need.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

// The first match in table order wins, so the longer-first order makes "sinh2" find sinh rather
// than sin. The text must already be lowercase.
const FunctionName* FunctionAtStart(std::string_view text) {
  for (const FunctionName& f : kFunctions) {
    if (text.substr(0, f.name.size()) == f.name) return &f;
  }
  return nullptr;
}

// True when the letters just before `end` end in a function name, as a
// negative argument leaves them: "2*sin(-0.5)" becomes "2*sin-0.5".
bool FunctionNameEndsAt(std::string_view text, size_t end) {
  // Walks back over the run of letters before `end`, then tests whether that run ends in any
  // function name.
  size_t begin = end;
  while (begin > 0 && IsLetter(text[begin - 1])) --begin;
  if (begin == end) return false;
  // Flat calls this before Operand lowercases anything, so names typed in capitals are lowercased
  // here.
  const std::string letters = LowerCase(text.substr(begin, end - begin));
  for (const FunctionName& f : kFunctions) {
    if (letters.size() >= f.name.size() &&
        letters.compare(letters.size() - f.name.size(), f.name.size(),
                        f.name) == 0) {
      return true;
    }
  }
  return false;
}

// A half goes to the even neighbour, independent of the rounding mode.
Extended RoundHalfEven(Extended x) {
  // For 2.5, round gives 3, which is odd, so the result becomes 2. For -2.5, -3 becomes -2. For
  // 3.5 the result stays 4.
  Extended r = std::round(x);
  if (std::fabs(x - std::trunc(x)) == 0.5 && std::fmod(r, 2.0) != 0) {
    r -= std::copysign(1.0, x);
  }
  return r;
}

class Evaluator {
 public:
  std::optional<Extended> Entry(std::string_view entry);

  EntryFault fault() const { return fault_; }

 private:
  // Only the first fault is kept, so later failures while the calls unwind cannot overwrite the
  // real cause.
  std::optional<Extended> Fail(EntryFault fault) {
    if (fault_ == EntryFault::kNone) fault_ = fault;
    return std::nullopt;
  }
  // NaN is reported as an invalid operation and infinity as an overflow; finite values pass
  // through.
  std::optional<Extended> Checked(Extended value) {
    if (std::isnan(value)) return Fail(EntryFault::kInvalidOperation);
    if (std::isinf(value)) return Fail(EntryFault::kOverflow);
    return value;
  }
  std::optional<Extended> Reciprocal(Extended denominator) {
    if (denominator == 0) return Fail(EntryFault::kDivisionByZero);
    return Checked(1 / denominator);
  }

  std::optional<Extended> Flat(std::string text);
  std::optional<Extended> Binary(char op, const std::string& left,
                                 const std::string& right);
  std::optional<Extended> Operand(std::string operand);
  std::optional<Extended> Apply(Function f, Extended x);
  std::optional<Extended> Factorial(Extended n);
  std::optional<Extended> Hex(std::string_view digits);

  EntryFault fault_ = EntryFault::kNone;
};

std::optional<Extended> Evaluator::Entry(std::string_view entry) {
  // Only a truly empty entry counts as blank here. An entry of spaces alone ends as an invalid
  // expression in Flat, because it leaves no operand.
  if (entry.empty()) return Fail(EntryFault::kBlank);
  std::string text;
  for (char c : entry) {
    if (c != ' ' && c != '\t') text += c;
  }
  // The first ')' together with the nearest '(' before it marks an innermost group. For
  // "(1+(2*3))", "2*3" becomes "6", then "(1+6)" becomes "7". A '(' with no ')' after it is not
  // caught here.
  for (size_t close = text.find(')'); close != std::string::npos;
       close = text.find(')')) {
    const size_t open = text.rfind('(', close);
    if (open == std::string::npos) return Fail(EntryFault::kParentheses);
    std::string inner = text.substr(open + 1, close - open - 1);
    // "()" is reported as blank.
    if (inner.empty()) return Fail(EntryFault::kBlank);
    std::optional<Extended> value = Flat(std::move(inner));
    if (!value) return std::nullopt;
    // Negative results come back with their sign, so "2*(-3)" becomes "2*-3" and "sin(-0.5)"
    // becomes "sin-0.5". The minus rules in Flat treat both as signs.
    text.replace(open, close - open + 1, FormatExact(*value));
  }
  return Flat(std::move(text));
}

std::optional<Extended> Evaluator::Flat(std::string text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // A minus counts as a sign at the start, after an operator, after an exponent letter or after
    // a function name. Any other minus becomes kSubtract. In "2--3", the first minus subtracts and
    // the second is the sign of 3.
    if (text[i] != '-' || i == 0) continue;
    const char before = text[i - 1];
    const bool unary = std::string_view("%&*+/=^|Ee-").find(before) !=
                           std::string_view::npos ||
                       before == kSubtract || FunctionNameEndsAt(text, i);
    if (!unary) text[i] = kSubtract;
  }

  std::vector<std::string> operands;
  std::vector<char> operators;
  std::string current;
  for (char c : text) {
    if (IsOperator(c)) {
      operands.push_back(std::move(current));
      current.clear();
      operators.push_back(c);
    } else {
      current += c;
    }
  }
  // A trailing operator leaves one operand too few: "2+" gives one operand and one operator, which
  // is an invalid expression.
  if (!current.empty()) operands.push_back(std::move(current));
  if (operands.size() != operators.size() + 1) {
    return Fail(EntryFault::kInvalidExpression);
  }

  // The passes are ordered by precedence, and each pass folds its operators left to right. So
  // 2^3^2 gives 64 and 8/2/2 gives 2.
  static constexpr std::string_view kPasses[] = {
      "^", "*/%&", std::string_view("+\x01|", 3), "="};
  for (std::string_view pass : kPasses) {
    size_t i = 0;
    while (i < operators.size()) {
      if (pass.find(operators[i]) == std::string_view::npos) {
        ++i;
        continue;
      }
      std::optional<Extended> result =
          Binary(operators[i], operands[i], operands[i + 1]);
      if (!result) return std::nullopt;
      // The result is written back as text and read again by Operand when the next operator uses
      // it.
      operands[i] = FormatExact(*result);
      operands.erase(operands.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      operators.erase(operators.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // After every pass, exactly one operand is left; an entry with no operator is evaluated only
  // here.
  return Operand(operands.front());
}

std::optional<Extended> Evaluator::Binary(char op, const std::string& left,
                                          const std::string& right) {
  std::optional<Extended> a = Operand(left);
  if (!a) return std::nullopt;
  // With a nonzero left side, '|' never evaluates its right side, so "1|abc" gives 1 without a
  // fault.
  if (op == '|' && *a != 0) return 1.0;
  std::optional<Extended> b = Operand(right);
  if (!b) return std::nullopt;
  switch (op) {
    case '^':
      // 0 to a negative power is reported as division by zero rather than left to pow's infinity.
      if (*a == 0 && *b < 0) return Fail(EntryFault::kDivisionByZero);
      return Checked(std::pow(*a, *b));
    case '*':
      return Checked(*a * *b);
    case '/':
      if (*b == 0) return Fail(EntryFault::kDivisionByZero);
      return Checked(*a / *b);
    case '%': {
      // Both sides truncated to 64-bit integers; the remainder takes the
      // sign of the left side.
      constexpr Extended kLimit = 9223372036854775807.0;
      // Both sides are truncated first: 7.9 % -3.2 works out as 7 % -3, which is 1, and -7 % 3 is
      // -1. Magnitudes of 2^63 and above are rejected before the cast.
      const Extended ta = std::trunc(*a);
      const Extended tb = std::trunc(*b);
      if (std::fabs(ta) >= kLimit || std::fabs(tb) >= kLimit) {
        return Fail(EntryFault::kInvalidOperation);
      }
      const auto ia = static_cast<std::int64_t>(ta);
      const auto ib = static_cast<std::int64_t>(tb);
      if (ib == 0) return Fail(EntryFault::kDivisionByZero);
      if (ib == -1) return 0.0;  // also keeps INT64_MIN % -1 defined
      return static_cast<Extended>(ia % ib);
    }
    case '&':
      // '&', '|' and '=' treat any nonzero value as true and return 1 or 0.
      return (*a != 0 && *b != 0) ? 1.0 : 0.0;
    case '+':
      return Checked(*a + *b);
    case kSubtract:
      return Checked(*a - *b);
    case '|':
      return *b != 0 ? 1.0 : 0.0;
    case '=':
      return *a == *b ? 1.0 : 0.0;
    default:
      return Fail(EntryFault::kInvalidExpression);
  }
}

std::optional<Extended> Evaluator::Operand(std::string operand) {
  // Functions and factorials wrap the rest of the operand; they are
  // collected first and applied innermost first, so deep nesting does not
  // recurse.
  struct Pending {
    bool factorial;
    Function function;
    bool negate;
  };
  std::vector<Pending> pending;
  std::optional<Extended> value;
  for (;;) {
    std::string cleaned;
    // Each pair of minus signs cancels: "--5" becomes "5" and "---5" becomes "-5". The operand is
    // lowercased in the same pass.
    for (size_t i = 0; i < operand.size(); ++i) {
      if (operand[i] == '-' && i + 1 < operand.size() &&
          operand[i + 1] == '-') {
        ++i;
        continue;
      }
      cleaned += Lower(operand[i]);
    }
    operand = std::move(cleaned);
    // pi and e are recognised only as the whole operand, with at most one sign.
    if (operand == "pi" || operand == "-pi") {
      value = operand[0] == '-' ? -std::numbers::pi_v<Extended>
                                : std::numbers::pi_v<Extended>;
      break;
    }
    if (operand == "e" || operand == "-e") {
      value = operand[0] == '-' ? -std::numbers::e_v<Extended>
                                : std::numbers::e_v<Extended>;
      break;
    }
    // A minus before a function name negates the function's value.
    const bool negate = !operand.empty() && operand[0] == '-' &&
                        FunctionAtStart(std::string_view(operand).substr(1));
    if (const FunctionName* f =
            FunctionAtStart(std::string_view(operand).substr(negate ? 1 : 0))) {
      pending.push_back({false, f->function, negate});
      operand.erase(0, f->name.size() + (negate ? 1 : 0));
      continue;
    }
    // For "sin3!", sin is queued first and then the factorial. They run in reverse order, so the
    // result is sin(3!).
    if (!operand.empty() && operand.back() == '!') {
      // kAbs is only a placeholder here; the function is ignored when factorial is set.
      pending.push_back({true, Function::kAbs, false});
      operand.pop_back();
      continue;
    }
    if (!operand.empty() && operand[0] == '$') {
      value = Hex(std::string_view(operand).substr(1));
      break;
    }
    // Any text that gets this far and is not a decimal number is reported as invalid characters,
    // unless the number overflowed.
    DecimalResult number = ParseDecimal(operand);
    if (number.status == DecimalStatus::kOverflow) {
      return Fail(EntryFault::kOverflow);
    }
    if (number.status != DecimalStatus::kOk) {
      return Fail(EntryFault::kInvalidCharacters);
    }
    value = number.value;
    break;
  }
  // Pending steps run innermost first and stop at the first step that fails.
  for (auto it = pending.rbegin(); value && it != pending.rend(); ++it) {
    if (it->factorial) {
      value = Factorial(*value);
    } else {
      value = Apply(it->function, *value);
      if (value && it->negate) *value = -*value;
    }
  }
  return value;
}

std::optional<Extended> Evaluator::Apply(Function f, Extended x) {
  switch (f) {
    case Function::kSin:
      return Checked(std::sin(x));
    case Function::kCos:
      return Checked(std::cos(x));
    case Function::kTan:
      return Checked(std::tan(x));
    case Function::kSec:
      return Reciprocal(std::cos(x));
    case Function::kCsc:
    case Function::kCosec:
      return Reciprocal(std::sin(x));
    case Function::kCotan:
      return Reciprocal(std::tan(x));
    case Function::kArcSin:
      return Checked(std::asin(x));
    case Function::kArcCos:
      return Checked(std::acos(x));
    case Function::kArcTan:
      return Checked(std::atan(x));
    case Function::kSinh:
      return Checked(std::sinh(x));
    case Function::kCosh:
      return Checked(std::cosh(x));
    case Function::kTanh:
      return Checked(std::tanh(x));
    case Function::kArcSinh:
      return Checked(std::asinh(x));
    case Function::kArcCosh:
      return Checked(std::acosh(x));
    case Function::kArcTanh:
      // atanh(1) is infinite. It is rejected beforehand, so it counts as an invalid operation
      // rather than as the overflow Checked would report.
      if (std::fabs(x) >= 1) return Fail(EntryFault::kInvalidOperation);
      return Checked(std::atanh(x));
    case Function::kAbs:
      return std::fabs(x);
    case Function::kFrac:
      return x - std::trunc(x);
    case Function::kInt:
      return std::trunc(x);
    case Function::kRound:
      return RoundHalfEven(x);
    case Function::kCeil:
      return std::ceil(x);
    case Function::kFloor:
      return std::floor(x);
    case Function::kLn:
      // Zero and negative arguments are rejected explicitly instead of relying on -inf or NaN from
      // the library.
      if (x <= 0) return Fail(EntryFault::kInvalidOperation);
      return Checked(std::log(x));
    case Function::kLog:
      if (x <= 0) return Fail(EntryFault::kInvalidOperation);
      return Checked(std::log10(x));
    case Function::kSqrt:
      if (x < 0) return Fail(EntryFault::kInvalidOperation);
      return Checked(std::sqrt(x));
  }
  // This is reached only for a value outside the enumeration.
  return Fail(EntryFault::kInvalidCharacters);
}

// n! with the sign of n: (-3)! is -6. Overflows after about 1754!, which
// also bounds the loop for huge n.
std::optional<Extended> Evaluator::Factorial(Extended n) {
  // 0! and 1! give 1 because the loop never runs. 2.5! is rejected.
  if (n != std::trunc(n)) return Fail(EntryFault::kFactorial);
  const Extended count = std::fabs(n);
  Extended product = 1;
  for (Extended k = 2; k <= count; k += 1) {
    product *= k;
    if (std::isinf(product)) return Fail(EntryFault::kOverflow);
  }
  return n < 0 ? -product : product;
}

// "$" followed by hexadecimal digits giving a value in the 32-bit signed
// range.
std::optional<Extended> Evaluator::Hex(std::string_view digits) {
  std::uint64_t value = 0;
  // The digits have no sign or "0x" prefix: from_chars stops at such a character, and the end
  // check rejects it. "$7FFFFFFF" is accepted, while "$80000000" is out of range.
  auto r =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (digits.empty() || r.ec != std::errc() ||
      r.ptr != digits.data() + digits.size() || value > 0x7FFFFFFFu) {
    return Fail(EntryFault::kInvalidHex);
  }
  return static_cast<Extended>(value);
}

}  // namespace

EntryEvaluation TryEvaluateEntry(std::string_view text) {
  Evaluator evaluator;
  std::optional<Extended> value = evaluator.Entry(text);
  EntryEvaluation result;
  if (value) {
    result.value = *value;
  } else {
    // A failure that recorded no fault is reported as kInvalidExpression, so a failed result
    // always names a fault.
    result.fault = evaluator.fault() == EntryFault::kNone
                       ? EntryFault::kInvalidExpression
                       : evaluator.fault();
  }
  return result;
}

Extended EvaluateEntry(std::string_view text) {
  EntryEvaluation result = TryEvaluateEntry(text);
  if (!result.ok()) {
    // The exception carries both the message and the fault, so a catcher can tell arithmetic
    // faults apart.
    throw EAssignError(EntryFaultMessage(result.fault), result.fault);
  }
  return result.value;
}

}  // namespace kestra
