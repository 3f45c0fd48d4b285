#include "export/docx/stored_zip.h"

#include <gtest/gtest.h>

#include "export/docx/docx_writer.h"
#include "tests/export/export_test_support.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

using testing::le;
using testing::list_archive;

TEST(Crc32, KnownValues) {
  struct Case {
    std::string_view data;
    std::uint32_t crc;
  };
  const Case cases[] = {
      {"", 0},
      {"123456789", 0xCBF43926u},
      {"a", 0xE8B7BE43u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  for (const Case& c : cases) EXPECT_EQ(crc32(c.data), c.crc) << c.data;
}

std::vector<ZipEntry> sample_entries() {
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
  return {
      {"first.txt", "hello\n"},
      {"empty", ""},
      {"folder/every-byte.bin", every_byte},
  };
}

TEST(StoredZip, HeaderFieldsOfEachEntry) {
  const std::vector<ZipEntry> entries = sample_entries();
  const std::string zip = pack_stored_zip(entries);
  const auto listed = list_archive(zip);
  ASSERT_EQ(listed.entries.size(), entries.size());

  std::size_t expected_offset = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].name);
    const auto& e = listed.entries[i];
    const std::size_t at = e.local_offset;
    EXPECT_EQ(at, expected_offset);
    EXPECT_EQ(le(zip, at, 4), 0x04034B50u);
    EXPECT_EQ(le(zip, at + 4, 2), 20u);   // version needed
    EXPECT_EQ(le(zip, at + 6, 2), 0u);    // flags
    EXPECT_EQ(le(zip, at + 8, 2), 0u);    // stored
    EXPECT_EQ(le(zip, at + 10, 4), 0u);   // time and date
    EXPECT_EQ(le(zip, at + 14, 4), crc32(entries[i].data));
    EXPECT_EQ(le(zip, at + 18, 4), entries[i].data.size());
    EXPECT_EQ(le(zip, at + 22, 4), entries[i].data.size());
    EXPECT_EQ(le(zip, at + 28, 2), 0u);   // extra field
    EXPECT_EQ(e.name, entries[i].name);
    EXPECT_EQ(e.crc, crc32(entries[i].data));
    EXPECT_EQ(e.data, entries[i].data);
    expected_offset += 30 + entries[i].name.size() + entries[i].data.size();
  }
  EXPECT_EQ(listed.entries[1].crc, 0u);
  EXPECT_EQ(listed.central_offset, expected_offset);
  EXPECT_EQ(zip.size(), expected_offset + listed.central_size + 22);
}

TEST(StoredZip, EmptyListIsOnlyTheEndRecord) {
  const std::string zip = pack_stored_zip({});
  EXPECT_EQ(zip, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

TEST(StoredZip, OffsetsOfTheWordPackage) {
  const std::string zip = build_docx("Some text\n", "Title");
  const auto listed = list_archive(zip);
  ASSERT_EQ(listed.entries.size(), 4u);
  const std::uint32_t d = static_cast<std::uint32_t>(listed.entries[2].size);
  EXPECT_EQ(listed.entries[0].local_offset, 0u);
  EXPECT_EQ(listed.entries[1].local_offset, 619u);
  EXPECT_EQ(listed.entries[2].local_offset, 962u);
  EXPECT_EQ(listed.entries[3].local_offset, 1009u + d);
  EXPECT_EQ(listed.central_offset, 1426u + d);
  EXPECT_EQ(listed.central_size, 246u);
  EXPECT_EQ(zip.size(), 1694u + d);
}

// The archive as standard readers see it.
TEST(StoredZip, StandardReadersAcceptTheArchive) {
  testing::TempHome home;
  const auto path = home.home() / "sample.zip";
  const std::vector<ZipEntry> entries = sample_entries();
  testing::write_file(path, pack_stored_zip(entries));

  const ChildOutput unzip = testing::run_or_fail("/usr/bin/unzip", {"-t", path.string()});
  EXPECT_EQ(unzip.exit_code, 0) << unzip.out << unzip.err;
  EXPECT_NE(unzip.out.find("No errors detected"), std::string::npos) << unzip.out;

  const char* script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "print('bad' if z.testzip() else 'ok')\n"
      "for i in z.infolist():\n"
      "    print(i.filename, i.compress_type, z.read(i).hex())\n";
  const ChildOutput python = testing::run_or_fail("/usr/bin/python3", {"-c", script, path.string()});
  ASSERT_EQ(python.exit_code, 0) << python.err;
  std::string expected = "ok\n";
  for (const ZipEntry& e : entries) {
    expected += e.name + " 0 ";
    for (unsigned char c : e.data) {
      static const char* hex = "0123456789abcdef";
      expected += hex[c >> 4];
      expected += hex[c & 15];
    }
    expected += "\n";
  }
  EXPECT_EQ(python.out, expected);
}

}  // namespace
}  // namespace solvane
