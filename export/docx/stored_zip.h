// The stored ZIP packer: writes a list of entries as one ZIP archive with the
// "stored" method only (no compression, encryption, data descriptors, extra
// fields, comments or ZIP64 records). Every date and time field is 0.
//
// Thread-safe: free functions without state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace solvane {

struct ZipEntry {
  std::string name;  // written byte for byte
  std::string data;
};

// The archive: each entry's local header, name and data in input order, then
// the central directory in the same order, then the end record. Cannot fail.
// REQUIRES: the archive stays below 4 GiB and there are fewer than 65536
// entries (the 32-bit and 16-bit fields are never widened).
std::string pack_stored_zip(const std::vector<ZipEntry>& entries);

// CRC-32 of ISO-HDLC / IEEE 802.3 (reflected polynomial 0xEDB88320, initial
// value and final exclusive-or 0xFFFFFFFF); empty data gives 0.
std::uint32_t crc32(std::string_view data);

}  // namespace solvane
