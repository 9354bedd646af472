// Reads an input data file, of the current or an older format, into a new
// project, and a stage's text into the existing one. Reading is a function
// of the text and writes nothing; it never fails on bad content: it stops
// at the first bad word, keeps what it read, and hands back the message to
// show (its line and item when a word is wrong).
#pragma once

#include <memory>
#include <string>

#include "input_file_kind.h"

namespace kestra {

class InputTables;
class TProgramData;

struct TReadResult {
  std::unique_ptr<TProgramData> data;
  std::string message;  // empty when the whole file was read
};

// A new project on `tables` from the text of a file of `kind`; FileName is
// the new project's, for the caller to set.
TReadResult ReadInputText(const std::string& text, InputFileKind kind,
                          InputTables& tables);

// The same from the file at `path`, FileName set to `path`. A file that
// cannot be read gives an empty project and the reason as the message.
TReadResult ReadInputFile(const std::string& path, InputFileKind kind,
                          InputTables& tables);

// One stage's text into `data`, in the format its flags record, on a clean
// state: what the text does not set is as in a new project (file names and
// stage state kept). Returns the message to show, empty when the whole
// stage was read.
std::string ReadStageText(TProgramData& data, const std::string& text);

}  // namespace kestra
