// Zip archives of named parts, laid out without any compression library:
// the checksum and the archive's headers. zip_parts adds deflate (zlib)
// where the program has it; the page's build stores the parts as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestra {

// Record signatures and fixed sizes of the archive layout.
inline constexpr uint32_t kZipLocalSignature = 0x04034b50;
inline constexpr uint32_t kZipCentralSignature = 0x02014b50;
inline constexpr uint32_t kZipEndSignature = 0x06054b50;
inline constexpr size_t kZipLocalSize = 30, kZipCentralSize = 46, kZipEndSize = 22;
inline constexpr uint16_t kZipStored = 0, kZipDeflated = 8;

struct ZipPart {
  std::string Name;
  std::string Data;
};

// The CRC-32 of zip archives (polynomial 0xEDB88320).
uint32_t ZipCrc32(const std::string& data);

// A part as it goes into the archive: its bytes packed with `Method`
// (0 stored, 8 deflated), the checksum and size of the unpacked bytes.
struct PackedZipPart {
  std::string Name;
  std::string Packed;
  uint16_t Method = 0;
  uint32_t Crc = 0;
  uint64_t Size = 0;
};

// The archive of the packed parts, in the given order. False when they
// exceed what an archive without ZIP64 can hold.
bool WriteZipArchive(const std::vector<PackedZipPart>& parts, std::string* archive,
                     std::string* error);

// An archive of the parts stored as they are.
bool WriteStoredZipParts(const std::vector<ZipPart>& parts, std::string* archive,
                         std::string* error);

}  // namespace kestra
