/*
 * Checks a reader that splits text into words across lines and converts them to integers and
 * floats. When a word is bad or the words run out, it throws EInOutError with a message. Each test
 * drives one TWordReader through ReadLine, WordCount, NextWord, ReadInteger and ReadFloat, which
 * all move one shared cursor. The last test opens the reader from a path to check the file errors.
 */
#include "word_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "../../engine/test_support.h"

namespace kestra {
namespace {

TEST(WordReader, WordsLinesAndTheCursor) {
  // The input has a CR LF ending, a TAB between words and an empty line, so one pass shows how
  // each is handled.
  TWordReader in("  Title, with words \r\n9\n1\t2  3\n\nx\n");
  // ReadLine keeps the leading and trailing blanks but drops the CR LF. The cursor then stands on
  // the next line, whose single word "9" is what WordCount reports.
  EXPECT_EQ(in.ReadLine(), "  Title, with words ");
  EXPECT_EQ(in.WordCount(), 1);
  EXPECT_EQ(in.ReadInteger(), 9);
  // After the last word the cursor still stands on its line.
  EXPECT_EQ(in.ReadLine(), "9");
  EXPECT_EQ(in.ReadInteger(), 1);
  EXPECT_DOUBLE_EQ(in.ReadFloat(), 2.0);
  EXPECT_EQ(in.NextWord(), "3");
  EXPECT_EQ(in.NextWord(), "x") << "empty lines are passed over";
  // With no words left, NextWord throws instead of returning an empty word.
  EXPECT_THROW(in.NextWord(), EInOutError);
}

TEST(WordReader, Messages) {
  struct Row {
    const char* text;
    bool integer;
    const char* message;
  };
  // clang-format off
  const Row rows[] = {
      {"1 2.5",  true,  "Error on Line 1 Item 2\rAn integer was expected but not found."},
      {"1 1e12", true,  "Error on Line 1 Item 2\rAn integer was expected but not found."},
      {"1 3,5",  false, "Error on Line 1 Item 2\rA floating point number was expected but not found."},
      {"1 nan",  false, "Error on Line 1 Item 2\rA floating point number was expected but not found."},
      {"1",      false, "This file either invalid or incomplete."},
  };
  // clang-format on
  for (const Row& r : rows) {
    TWordReader in(r.text);
    in.NextWord();
    try {
      if (r.integer)
        in.ReadInteger();
      else
        in.ReadFloat();
      // Reached only when the read did not throw.
      ADD_FAILURE() << r.text;
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), r.message) << r.text;
    }
  }
  TWordReader whole("4.0 -7 +2");
  EXPECT_EQ(whole.ReadInteger(), 4) << "a real without fraction is an integer";
  EXPECT_EQ(whole.ReadInteger(), -7);
  // ReadInteger accepts a leading plus sign.
  EXPECT_EQ(whole.ReadInteger(), 2);
}

// Files written before kept three exponent digits in the letter's place.
TEST(WordReader, ExponentWithoutItsLetter) {
  // The first three words have a mantissa followed directly by a signed exponent with no letter,
  // so "-0.1571-101" reads as -0.1571e-101. The last four words must be rejected, including
  // "1.5e-3-2", which already has an exponent letter.
  TWordReader in("-0.1571-101 0.157+101 .5-100 1.5E-101 1- 1-2-3 --5 1.5e-3-2");
  EXPECT_DOUBLE_EQ(in.ReadFloat(), -0.1571e-101);
  EXPECT_DOUBLE_EQ(in.ReadFloat(), 0.157e101);
  EXPECT_DOUBLE_EQ(in.ReadFloat(), 0.5e-100);
  EXPECT_DOUBLE_EQ(in.ReadFloat(), 1.5e-101);
  for (int bad = 0; bad < 4; ++bad) EXPECT_THROW(in.ReadFloat(), EInOutError);
}

// A long line: every word once, in order, whatever the separators between
// them (a run of blanks, TABs and control characters).
TEST(WordReader, LongLineSplitsIntoItsWords) {
  // The separator rotates with i % 3: two blanks, then a TAB with a control byte, then one blank.
  // The line also opens with a control byte, and WordCount must still see exactly 200000 words.
  std::string line = "\x01 ";
  for (int i = 0; i < 200000; ++i) {
    line += std::to_string(i) + (i % 3 == 0 ? "  " : i % 3 == 1 ? "\t\x02 " : " ");
  }
  TWordReader in(line + "\r\nlast");
  ASSERT_EQ(in.WordCount(), 200000);
  // ASSERT stops at the first mismatch, so a fault does not print 200000 failures.
  for (int i = 0; i < 200000; ++i) ASSERT_EQ(in.ReadInteger(), i);
  EXPECT_EQ(in.NextWord(), "last");
}

TEST(WordReader, FoldersAndMissingFilesAreMessages) {
  // The folder exists but is not a file, and the second path inside it does not exist.
  kestra::test::TempFolder folder;
  for (const auto& [path, part] :
       {std::pair{folder.path(), "it is a folder, not a file."},
        std::pair{folder.path() / "none.ks5d", "No such file or directory"}}) {
    try {
      TWordReader::FromFile(path.string());
      ADD_FAILURE() << path;
    } catch (const EInOutError& e) {
      // The message must contain both the reason and the full path that was given.
      EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace kestra
