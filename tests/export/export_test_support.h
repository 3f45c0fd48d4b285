// Helpers shared by the export tests: running reader programs, a stand-in
// save dialog, and reading the packer's archives back.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "export/dialog/child_process.h"
#include "export/docx/stored_zip.h"
#include "tests/support/temp_home.h"

namespace solvane::testing {

// `piece` `count` times over.
inline std::string repeated(std::string_view piece, std::size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

// Runs a program and fails the test when it cannot be started.
inline ChildOutput run_or_fail(const std::string& program, const std::vector<std::string>& args) {
  auto output = run_captured(program, args);
  EXPECT_TRUE(output.ok()) << program << ": " << (output.ok() ? "" : output.error());
  return output.ok() ? *output : ChildOutput{-1, {}, {}};
}

inline std::uint32_t le(std::string_view bytes, std::size_t at, int width) {
  std::uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
  return v;
}

// An archive's entries as its central directory lists them.
struct ListedEntry {
  std::string name;
  std::uint32_t local_offset = 0;
  std::uint32_t crc = 0;
  std::uint32_t size = 0;
  std::string data;  // read through the local header
};

struct ListedArchive {
  std::uint32_t central_offset = 0;
  std::uint32_t central_size = 0;
  std::vector<ListedEntry> entries;
};

// Reads a stored archive through its end record and central directory.
inline ListedArchive list_archive(std::string_view zip) {
  ListedArchive archive;
  const std::size_t end = zip.size() - 22;
  EXPECT_EQ(le(zip, end, 4), 0x06054B50u);
  const std::uint32_t count = le(zip, end + 10, 2);
  archive.central_size = le(zip, end + 12, 4);
  archive.central_offset = le(zip, end + 16, 4);
  std::size_t at = archive.central_offset;
  for (std::uint32_t i = 0; i < count; ++i) {
    EXPECT_EQ(le(zip, at, 4), 0x02014B50u);
    ListedEntry e;
    e.crc = le(zip, at + 16, 4);
    e.size = le(zip, at + 24, 4);
    const std::uint32_t name_length = le(zip, at + 28, 2);
    e.local_offset = le(zip, at + 42, 4);
    e.name = std::string(zip.substr(at + 46, name_length));
    const std::uint32_t local_name_length = le(zip, e.local_offset + 26, 2);
    e.data = std::string(zip.substr(e.local_offset + 30 + local_name_length, e.size));
    archive.entries.push_back(std::move(e));
    at += 46 + name_length;
  }
  return archive;
}

inline std::string entry_data(std::string_view zip, std::string_view name) {
  for (const ListedEntry& e : list_archive(zip).entries) {
    if (e.name == name) return e.data;
  }
  ADD_FAILURE() << "no entry " << name;
  return {};
}

// A stand-in for the save dialog program: prints what the test sets, exits
// with the status it sets, and keeps the argument it was given.
// SOLVANE_SAVE_DIALOG names it while the object lives.
class FakeDialog {
 public:
  explicit FakeDialog(const std::filesystem::path& folder) : m_folder(folder) {
    testing::write_file(m_folder / "dialog",
                        "#!/bin/sh\n"
                        "d=$(dirname \"$0\")\n"
                        "printf '%s' \"$1\" > \"$d/arg\"\n"
                        "cat \"$d/out\"\n"
                        "cat \"$d/err\" >&2\n"
                        "exit \"$(cat \"$d/code\")\"\n");
    std::filesystem::permissions(m_folder / "dialog", std::filesystem::perms::owner_all);
    answer("", "", 0);
    setenv("SOLVANE_SAVE_DIALOG", (m_folder / "dialog").c_str(), 1);
  }
  ~FakeDialog() { unsetenv("SOLVANE_SAVE_DIALOG"); }

  void answer(const std::string& out, const std::string& err, int code) {
    testing::write_file(m_folder / "out", out);
    testing::write_file(m_folder / "err", err);
    testing::write_file(m_folder / "code", std::to_string(code));
    std::filesystem::remove(m_folder / "arg");
  }
  // The default file name the dialog was started with; none when not started.
  std::optional<std::string> argument() const {
    if (!std::filesystem::exists(m_folder / "arg")) return std::nullopt;
    return testing::read_file(m_folder / "arg");
  }

 private:
  std::filesystem::path m_folder;
};

}  // namespace solvane::testing
