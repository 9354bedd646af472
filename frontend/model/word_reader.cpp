/*
 * Splits the whole text into lines of words once, up front, and then hands them out through a
 * cursor made of the current line and the words taken from it. NextWord, ReadFloat, ReadInteger
 * and ReadLine all move that cursor, and Position reports it in error messages. Numbers go through
 * ParseReal, which also accepts an exponent written without its letter. RemainingWords compares
 * the words taken against the total counted while splitting.
 */
#include "word_reader.h"

#include "number_text.h"
#include "safe_file.h"

#include <cmath>
#include <limits>
#include <new>

namespace kestra {
namespace {

// Blanks and every control character are padding at the ends of a line and between words, but only
// a blank or a tab ends a word, so any other control character stays inside one.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

// One pass over the line: each word is copied once, so a line of any
// length splits in time proportional to it.
TWordContainer SplitLine(std::string text) {
  TWordContainer line;
  size_t a = 0, b = text.size();
  while (a < b && IsTrimmed(text[a])) ++a;
  while (b > a && IsTrimmed(text[b - 1])) --b;
  size_t i = a;
  while (i < b) {
    size_t cut = i;
    while (cut < b && text[cut] != ' ' && text[cut] != '\t') ++cut;
    line.words.emplace_back(text, i, cut - i);
    i = cut;
    while (i < b && IsTrimmed(text[i])) ++i;
  }
  line.text = std::move(text);
  return line;
}

}  // namespace

bool ParseReal(const std::string& word, double& value) {
  DecimalResult r = ParseDecimal(word);
  // Three exponent digits took the letter's place in files written before
  // (-0.157-101): a sign after the mantissa starts the exponent.
  if (r.status == DecimalStatus::kInvalid &&
      word.find_first_of("eE") == std::string::npos) {
    // The search starts at index 1 so that the number's own leading sign is passed over. For
    // example, "-0.157-101" finds '-' at index 6 after the digit '7' and is parsed as
    // "-0.157E-101".
    const size_t sign = word.find_first_of("+-", 1);
    if (sign != std::string::npos &&
        (word[sign - 1] == '.' || (word[sign - 1] >= '0' && word[sign - 1] <= '9'))) {
      r = ParseDecimal(word.substr(0, sign) + 'E' + word.substr(sign));
    }
  }
  if (r.status != DecimalStatus::kOk) return false;
  value = static_cast<double>(r.value);
  // A non-finite result also counts as a failure.
  return std::isfinite(value);
}

TWordReader TWordReader::FromFile(const std::string& path) {
  const std::string contents = ReadFileText(path);
  try {
    // Errors raised by ReadFileText pass through unchanged; only running out of memory while
    // splitting becomes TooLargeToHold for this path.
    return TWordReader(contents);
  } catch (const std::bad_alloc&) {
    throw TooLargeToHold(path);
  }
}

TWordReader::TWordReader(const std::string& contents) {
  size_t start = 0;
  while (start < contents.size()) {
    size_t end = contents.find('\n', start);
    if (end == std::string::npos) end = contents.size();
    size_t length = end - start;
    // A CRLF ending loses its carriage return. A last line without a newline is still read, and a
    // trailing newline adds no empty line.
    if (length > 0 && contents[end - 1] == '\r') --length;
    lines_.push_back(SplitLine(contents.substr(start, length)));
    total_words_ += lines_.back().words.size();
    start = end + 1;
  }
}

int TWordReader::WordCount() const {
  return AtEnd() ? 0 : static_cast<int>(lines_[line_].words.size());
}

std::string TWordReader::NextWord() {
  // Lines with no words left, empty ones included, are skipped, so one word can come from several
  // lines further down.
  while (!AtEnd() && taken_ >= lines_[line_].words.size()) {
    ++line_;
    taken_ = 0;
  }
  if (AtEnd()) throw EInOutError("This file either invalid or incomplete.");
  ++taken_total_;
  return lines_[line_].words[taken_++];
}

std::string TWordReader::Position() const {
  // taken_ has already moved past the word just read, so it is that word's 1-based item number;
  // line_ is 0-based.
  return "Error on Line " + std::to_string(line_ + 1) + " Item " + std::to_string(taken_) + "\r";
}

double TWordReader::ReadFloat() {
  const std::string word = NextWord();
  double v = 0.0;
  if (!ParseReal(word, v))
    throw EInOutError(Position() + "A floating point number was expected but not found.");
  return v;
}

int TWordReader::ReadInteger() {
  const std::string word = NextWord();
  double v = 0.0;
  // Going through ParseReal lets an integer be written as "3.0" or "3E2"; a fraction, or a value
  // outside the range of int, fails.
  if (!ParseReal(word, v) || v != std::floor(v) ||
      v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    throw EInOutError(Position() + "An integer was expected but not found.");
  return static_cast<int>(v);
}

std::string TWordReader::ReadLine() {
  if (AtEnd()) throw EInOutError("This file either invalid or incomplete.");
  std::string text = lines_[line_].text;
  // Words of this line not yet taken are passed over.
  taken_total_ += lines_[line_].words.size() - std::min(taken_, lines_[line_].words.size());
  ++line_;
  taken_ = 0;
  return text;
}

}  // namespace kestra
