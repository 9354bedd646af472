/*
 * Reads and writes zip archives using zlib's raw deflate. ReadZipParts finds the end record, walks
 * the central directory and follows each entry to its local header and data. It then copies or
 * inflates the data and checks it against the stored CRC. Every offset is checked against the
 * archive's size before Get reads there. WriteZipParts deflates each part and passes the result to
 * WriteZipArchive.
 */
#include "zip_parts.h"

#include <zlib.h>

#include <cstdint>
#include <limits>

namespace kestra {
namespace {

// Deflate cannot expand data by more than about 1032 to 1, so a larger
// claimed size marks a damaged entry rather than a reason to allocate.
constexpr uint64_t kMaxRatio = 1032;

// Little-endian read of `bytes` bytes at `at`; it checks no bounds, so callers check first.
uint32_t Get(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) {
    v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
  }
  return v;
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// Uses raw deflate (negative window bits) because zip entries carry no zlib header. The output is
// sized to `expected` up front and filled in one Z_FINISH call; success needs both the stream's
// end and exactly `expected` bytes.
bool Inflate(const std::string& archive, size_t at, size_t size,
             size_t expected, std::string* out) {
  out->assign(expected, '\0');
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(archive.data() + at));
  z.avail_in = static_cast<uInt>(size);
  z.next_out = reinterpret_cast<Bytef*>(out->data());
  z.avail_out = static_cast<uInt>(expected);
  const int result = inflate(&z, Z_FINISH);
  const bool ok = result == Z_STREAM_END && z.total_out == expected;
  inflateEnd(&z);
  return ok;
}

bool Deflate(const std::string& data, std::string* out) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  // deflateBound sizes the output so the whole stream fits and one Z_FINISH call can finish it;
  // the buffer is then cut to the bytes written.
  out->assign(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out->data());
  z.avail_out = static_cast<uInt>(out->size());
  const int result = deflate(&z, Z_FINISH);
  out->resize(z.total_out);
  deflateEnd(&z);
  return result == Z_STREAM_END;
}

}  // namespace

bool ReadZipParts(const std::string& archive, std::vector<ZipPart>* parts,
                  std::string* error) {
  parts->clear();
  if (archive.size() < kZipEndSize) return Fail(error, "not a zip archive");
  // The end record sits before a comment of at most 65535 bytes.
  size_t end = archive.size() - kZipEndSize;
  // Searches back at most 65535 bytes from the latest possible position; for a 100-byte archive
  // that is offsets 78 down to 0.
  const size_t lowest = end > 0xffff ? end - 0xffff : 0;
  while (Get(archive, end, 4) != kZipEndSignature) {
    if (end == lowest) return Fail(error, "not a zip archive");
    --end;
  }
  // Offsets 10, 12 and 16 of the end record hold the total entry count, the directory size and the
  // directory offset.
  const uint32_t count = Get(archive, end + 10, 2);
  const uint32_t directory_size = Get(archive, end + 12, 4);
  size_t at = Get(archive, end + 16, 4);
  if (count == 0xffff || at == 0xffffffff) {
    return Fail(error, "ZIP64 archives are not supported");
  }
  // The directory must lie wholly before the end record; written as a subtraction so it cannot
  // overflow.
  if (at > end || directory_size > end - at) {
    return Fail(error, "damaged zip directory");
  }
  for (uint32_t n = 0; n < count; ++n) {
    // Each fixed-size central record must end before the end record and start with its signature.
    if (at + kZipCentralSize > end || Get(archive, at, 4) != kZipCentralSignature) {
      return Fail(error, "damaged zip directory");
    }
    const uint32_t flags = Get(archive, at + 8, 2);
    const uint32_t method = Get(archive, at + 10, 2);
    const uint32_t crc = Get(archive, at + 16, 4);
    const uint64_t packed = Get(archive, at + 20, 4);
    const uint64_t size = Get(archive, at + 24, 4);
    const size_t name_length = Get(archive, at + 28, 2);
    const size_t extra_length = Get(archive, at + 30, 2);
    const size_t comment_length = Get(archive, at + 32, 2);
    const size_t local = Get(archive, at + 42, 4);
    // The next record starts after this one's name, extra field and comment, and must not run into
    // the end record.
    const size_t next = at + kZipCentralSize + name_length + extra_length + comment_length;
    if (next > end) return Fail(error, "damaged zip directory");
    ZipPart part;
    part.Name = archive.substr(at + kZipCentralSize, name_length);
    if (flags & 1) return Fail(error, part.Name + ": encrypted entries are not supported");
    if (local + kZipLocalSize > archive.size() ||
        Get(archive, local, 4) != kZipLocalSignature) {
      return Fail(error, part.Name + ": damaged entry");
    }
    // The local header's own name and extra lengths decide where the data starts, since they can
    // differ from the central record's.
    const size_t data = local + kZipLocalSize + Get(archive, local + 26, 2) +
                        Get(archive, local + 28, 2);
    // Comparing against archive.size() - data avoids overflow in data + packed.
    if (data > archive.size() || packed > archive.size() - data) {
      return Fail(error, part.Name + ": damaged entry");
    }
    if (method == kZipStored) {
      // A stored entry's packed and unpacked sizes must be equal.
      if (packed != size) return Fail(error, part.Name + ": damaged entry");
      part.Data = archive.substr(data, packed);
    } else if (method == kZipDeflated) {
      // Checked before Inflate allocates `size` bytes: for example, 10 packed bytes allow at most
      // 1032*10+1024 = 11344.
      if (size > kMaxRatio * packed + 1024 ||
          !Inflate(archive, data, packed, size, &part.Data)) {
        return Fail(error, part.Name + ": damaged entry");
      }
    } else {
      return Fail(error, part.Name + ": unsupported compression method");
    }
    // Stored and inflated data alike must match the directory's CRC.
    if (ZipCrc32(part.Data) != crc) return Fail(error, part.Name + ": checksum error");
    parts->push_back(std::move(part));
    at = next;
  }
  return true;
}

bool WriteZipParts(const std::vector<ZipPart>& parts, std::string* archive,
                   std::string* error) {
  std::vector<PackedZipPart> packed;
  packed.reserve(parts.size());
  for (const ZipPart& part : parts) {
    // A part at or over the 32-bit limit cannot be described without ZIP64.
    if (part.Data.size() >= std::numeric_limits<uint32_t>::max()) {
      return Fail(error, part.Name + ": too large for a zip archive");
    }
    // Size and Crc describe the unpacked data; Deflate fills Packed.
    PackedZipPart p{part.Name, {}, kZipDeflated, ZipCrc32(part.Data), part.Data.size()};
    if (!Deflate(part.Data, &p.Packed)) return Fail(error, part.Name + ": compression failed");
    packed.push_back(std::move(p));
  }
  return WriteZipArchive(packed, archive, error);
}

}  // namespace kestra
