#include "export/docx/stored_zip.h"

#include <array>

namespace solvane {
namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t kCentralRecordSignature = 0x02014B50;
constexpr std::uint32_t kEndRecordSignature = 0x06054B50;
constexpr std::uint16_t kVersion = 20;

constexpr std::array<std::uint32_t, 256> make_crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = make_crc_table();

void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

}  // namespace

std::uint32_t crc32(std::string_view data) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char byte : data) c = kCrcTable[(c ^ byte) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string pack_stored_zip(const std::vector<ZipEntry>& entries) {
  std::string archive;
  std::string central;
  for (const ZipEntry& entry : entries) {
    const std::uint32_t crc = crc32(entry.data);
    const auto size = static_cast<std::uint32_t>(entry.data.size());
    const auto name_length = static_cast<std::uint16_t>(entry.name.size());
    const auto offset = static_cast<std::uint32_t>(archive.size());

    put32(archive, kLocalHeaderSignature);
    put16(archive, kVersion);
    put16(archive, 0);  // flags
    put16(archive, 0);  // method: stored
    put16(archive, 0);  // time
    put16(archive, 0);  // date
    put32(archive, crc);
    put32(archive, size);
    put32(archive, size);
    put16(archive, name_length);
    put16(archive, 0);  // extra field length
    archive += entry.name;
    archive += entry.data;

    put32(central, kCentralRecordSignature);
    put16(central, kVersion);  // made by
    put16(central, kVersion);  // needed to extract
    put16(central, 0);         // flags
    put16(central, 0);         // method
    put16(central, 0);         // time
    put16(central, 0);         // date
    put32(central, crc);
    put32(central, size);
    put32(central, size);
    put16(central, name_length);
    put16(central, 0);  // extra field length
    put16(central, 0);  // comment length
    put16(central, 0);  // disk number start
    put16(central, 0);  // internal attributes
    put32(central, 0);  // external attributes
    put32(central, offset);
    central += entry.name;
  }

  const auto central_offset = static_cast<std::uint32_t>(archive.size());
  const auto central_size = static_cast<std::uint32_t>(central.size());
  const auto count = static_cast<std::uint16_t>(entries.size());
  archive += central;
  put32(archive, kEndRecordSignature);
  put16(archive, 0);  // this disk
  put16(archive, 0);  // disk of the central directory
  put16(archive, count);
  put16(archive, count);
  put32(archive, central_size);
  put32(archive, central_offset);
  put16(archive, 0);  // comment length
  return archive;
}

}  // namespace solvane
