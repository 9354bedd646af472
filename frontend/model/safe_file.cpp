/*
 * Reads and writes whole files through POSIX descriptors. WriteFileReplacing writes the contents
 * to a uniquely named temporary file in the target's folder, syncs it, and renames it over the
 * target, so the old file stays whole until the rename succeeds. TReadableFile opens a descriptor
 * for reading and rejects folders; ReadFileText uses it to read in chunks and turns allocation
 * failures into the too-large error. SplitTextLines and JoinLines convert between text and lines,
 * and always write CR LF line ends.
 */
#include "safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include "word_reader.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;

// Every write failure leaves through here, with the system's text for the given errno value.
[[noreturn]] void Fail(const std::string& path, int error) {
  throw EInOutError("Cannot write file \"" + path +
                    "\": " + std::system_category().message(error));
}

// A name in the target's folder that no other writer uses.
std::string TemporaryName(const std::string& path) {
  // The process id separates writers in different processes, and the atomic counter separates
  // calls within one process, threads included.
  static std::atomic<unsigned> counter{0};
  const fs::path target(path);
  // For "/a/wall.in" in process 1234 on the first call this gives "/a/.wall.in.tmp1234-0".
  const std::string name = "." + target.filename().string() + ".tmp" +
                           std::to_string(getpid()) + "-" +
                           std::to_string(counter++);
  return (target.parent_path() / name).string();
}

// Opens a fresh temporary file; keeps the target's permissions when it
// exists, otherwise the process's usual ones (umask applies).
int OpenTemporary(const std::string& path, std::string& temporary) {
  struct stat old {};
  const bool existed = stat(path.c_str(), &old) == 0;
  // O_EXCL fails when the name exists already. The loop then tries the next counter value and
  // stops only on success or on any other error.
  for (;;) {
    temporary = TemporaryName(path);
    const int fd =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // The mask keeps the permission, setuid, setgid and sticky bits of the old file. A failing
      // fchmod is not checked.
      if (existed) fchmod(fd, old.st_mode & 07777);
      return fd;
    }
    if (errno != EEXIST) Fail(path, errno);
  }
}

bool WriteAll(int fd, const std::string& contents) {
  const char* p = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    // write may take fewer bytes than asked, so the pointer advances by n and the rest is written
    // again. A call interrupted by a signal is retried.
    const ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

void WriteFileReplacing(const std::string& path, const std::string& contents) {
  std::string temporary;
  const int fd = OpenTemporary(path, temporary);
  int error = 0;
  // The fsync comes before the rename, so the contents reach the disk before they can replace the
  // target.
  if (!WriteAll(fd, contents) || fsync(fd) != 0) error = errno;
  // A close error is recorded only when no earlier error was, so the first cause is the one
  // reported.
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    // Only the temporary file is removed on failure; the target has not been touched, because the
    // rename is the last step.
    unlink(temporary.c_str());
    Fail(path, error);
  }
  // Make the rename itself durable; a failure here loses nothing.
  const std::string folder = fs::path(path).parent_path().string();
  // A bare file name has an empty parent path, which means the current folder.
  const int dir = open(folder.empty() ? "." : folder.c_str(),
                       O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

EInOutError TooLargeToHold(const std::string& path) {
  return EInOutError("Cannot read file \"" + path +
                     "\": it is too large to hold in memory.");
}

namespace {

// An open descriptor of a file that is not a folder.
class TReadableFile {
 public:
  explicit TReadableFile(const std::string& path)
      : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) {
      throw EInOutError("Cannot open file \"" + path + "\": " +
                        std::system_category().message(errno) + ".");
    }
    // The constructor closes the descriptor itself before throwing, because the destructor does
    // not run for a constructor that throws.
    if (fstat(fd_, &info_) != 0 || S_ISDIR(info_.st_mode)) {
      close(fd_);
      throw EInOutError("Cannot open \"" + path +
                        "\": it is a folder, not a file.");
    }
  }
  ~TReadableFile() { close(fd_); }
  TReadableFile(const TReadableFile&) = delete;
  TReadableFile& operator=(const TReadableFile&) = delete;

  int fd() const { return fd_; }
  // The size when known in advance (a regular file), otherwise 0.
  size_t SizeHint() const {
    // Pipes and devices report no usable size, so nothing is reserved for them and the string
    // grows as it reads.
    return S_ISREG(info_.st_mode) ? static_cast<size_t>(info_.st_size) : 0;
  }

 private:
  int fd_;
  struct stat info_ {};
};

}  // namespace

void CheckReadableFile(const std::string& path) { TReadableFile file(path); }

std::string ReadFileText(const std::string& path) {
  TReadableFile file(path);
  std::string text;
  try {
    text.reserve(file.SizeHint());
    // The text is read in chunks of 64 KiB until read returns 0 at end of file.
    char buffer[1 << 16];
    for (;;) {
      const ssize_t n = read(file.fd(), buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        throw EInOutError("Cannot read file \"" + path + "\": " +
                          std::system_category().message(errno) + ".");
      }
      text.append(buffer, static_cast<size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    throw TooLargeToHold(path);
  } catch (const std::length_error&) {
    throw TooLargeToHold(path);
  }
  return text;
}

std::vector<std::string> ReadTextLines(const std::string& path) {
  return SplitTextLines(ReadFileText(path));
}

std::vector<std::string> SplitTextLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Empty text gives no lines, and a final "\n" adds no empty line: "a\n\nb\n" gives "a", "", "b".
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Only one CR right before the LF is removed, so CR LF and LF both split cleanly.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    // Each line is followed by CR LF, the last one too; no lines gives an empty text.
    text += "\r\n";
  }
  return text;
}

}  // namespace kestra
