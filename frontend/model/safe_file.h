// Files written so that a failure never destroys what was there: the text
// goes to a temporary file beside the target, is flushed to disk, and only
// then replaces the target.
#pragma once

#include <string>
#include <vector>

namespace kestra {

// Replaces `path` with `contents`. Throws EInOutError naming the file and
// the system's reason; the previous file is then left as it was.
void WriteFileReplacing(const std::string& path, const std::string& contents);

// The whole of a file. A folder, a file that cannot be opened or read, and
// one too large to hold in memory throw EInOutError naming the file and
// what is wrong with it.
std::string ReadFileText(const std::string& path);
// The checks of ReadFileText without reading: throws when `path` is a
// folder or cannot be opened.
void CheckReadableFile(const std::string& path);
// The error for a file whose contents do not fit in memory.
class EInOutError;
EInOutError TooLargeToHold(const std::string& path);

// The lines of a text file without their line ends (LF or CR LF). Throws
// EInOutError when it cannot be read.
std::vector<std::string> ReadTextLines(const std::string& path);
// The same of a text in memory.
std::vector<std::string> SplitTextLines(const std::string& text);

// Joins lines with CR LF after each.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace kestra
