/*
 * Lays out a zip archive without compression. For each packed part, a local header and the part's
 * bytes go into the output, while a matching central-directory record is built beside it; the
 * directory and end record are appended last. Put writes fixed-width little-endian fields, and the
 * CRC table is computed at compile time. Sizes and offsets are checked against 32-bit limits
 * before they are cast, since no ZIP64 records are written.
 */
#include "zip_archive.h"

#include <array>
#include <limits>

namespace kestra {
namespace {

// 1 January 1980, the earliest date a zip entry can carry: the parts of a
// workbook need no time of their own, and a fixed one keeps files equal.
constexpr uint16_t kDosDate = (1 << 5) | 1;

// Little-endian: Put(s, 0x0403, 2) appends the byte 0x03 and then 0x04; bits above `bytes` bytes
// are dropped.
void Put(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    s.push_back(static_cast<char>(v & 0xff));
    v >>= 8;
  }
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// Reflected CRC-32 table: entry n is n run through eight shift-and-xor steps.
constexpr std::array<uint32_t, 256> CrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

}  // namespace

uint32_t ZipCrc32(const std::string& data) {
  static constexpr std::array<uint32_t, 256> kTable = CrcTable();
  uint32_t c = 0xffffffffu;
  // Starts from all ones and inverts the result, so the empty string gives 0.
  for (const char ch : data) c = kTable[(c ^ static_cast<unsigned char>(ch)) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

bool WriteZipArchive(const std::vector<PackedZipPart>& parts, std::string* archive,
                     std::string* error) {
  constexpr uint64_t kLimit = std::numeric_limits<uint32_t>::max();
  // Readers take 0xffff in the count field for ZIP64, so the count must stay below it.
  if (parts.size() >= 0xffff) return Fail(error, "too many parts for a zip archive");
  std::string out, directory;
  for (const PackedZipPart& part : parts) {
    if (part.Size >= kLimit || part.Name.size() > 0xffff) {
      return Fail(error, part.Name + ": too large for a zip archive");
    }
    const uint64_t offset = out.size();
    // The local header's offset must fit in the directory's 32-bit field.
    if (offset + kZipLocalSize + part.Name.size() + part.Packed.size() >= kLimit) {
      return Fail(error, "too large for a zip archive");
    }
    // Local and central records share their common fields in this order; the central one adds
    // "version made by", the trailing fields and the local header's offset.
    const auto header = [&](std::string& s, bool central) {
      Put(s, central ? kZipCentralSignature : kZipLocalSignature, 4);
      if (central) Put(s, 20, 2);  // made by: version 2.0
      Put(s, 20, 2);               // needed to extract: version 2.0
      Put(s, 0, 2);                // flags
      Put(s, part.Method, 2);
      Put(s, 0, 2);                // time
      Put(s, kDosDate, 2);
      Put(s, part.Crc, 4);
      Put(s, static_cast<uint32_t>(part.Packed.size()), 4);
      Put(s, static_cast<uint32_t>(part.Size), 4);
      Put(s, static_cast<uint32_t>(part.Name.size()), 2);
      Put(s, 0, 2);  // extra field length
      if (central) {
        Put(s, 0, 2);  // comment length
        Put(s, 0, 2);  // disk
        Put(s, 0, 2);  // internal attributes
        Put(s, 0, 4);  // external attributes
        Put(s, static_cast<uint32_t>(offset), 4);
      }
      s += part.Name;
    };
    header(out, false);
    out += part.Packed;
    header(directory, true);
  }
  // The end record stores the directory's size and offset in 32 bits, so both must stay below the
  // limit.
  if (out.size() + directory.size() >= kLimit) {
    return Fail(error, "too large for a zip archive");
  }
  const uint32_t directory_offset = static_cast<uint32_t>(out.size());
  out += directory;
  Put(out, kZipEndSignature, 4);
  Put(out, 0, 2);  // this disk
  Put(out, 0, 2);  // disk of the directory
  Put(out, static_cast<uint32_t>(parts.size()), 2);
  Put(out, static_cast<uint32_t>(parts.size()), 2);
  Put(out, static_cast<uint32_t>(directory.size()), 4);
  Put(out, directory_offset, 4);
  Put(out, 0, 2);  // comment length
  *archive = std::move(out);
  return true;
}

bool WriteStoredZipParts(const std::vector<ZipPart>& parts, std::string* archive,
                         std::string* error) {
  std::vector<PackedZipPart> packed;
  packed.reserve(parts.size());
  for (const ZipPart& part : parts) {
    packed.push_back({part.Name, part.Data, kZipStored, ZipCrc32(part.Data), part.Data.size()});
  }
  return WriteZipArchive(packed, archive, error);
}

}  // namespace kestra
