#include "store/layout/sync_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace solvane {
namespace {

TEST(SyncNames, TellsConflictAndTemporaryFilesOfSyncProgramsFromNotes) {
  struct Row {
    const char* name;
    SyncFileKind kind;
    std::optional<std::string> original;
  };
  const Row rows[] = {
      {"Plans.sync-conflict-20240101-120000-ABCDEFG.md", SyncFileKind::kConflict, "Plans.md"},
      {"Plans.sync-conflict-20240101-120000.md", SyncFileKind::kConflict, "Plans.md"},
      {"My.Plans.sync-conflict-20240101-120000-ABCDEFG.md", SyncFileKind::kConflict, "My.Plans.md"},
      {"Plans (conflicted copy 2024-01-01 120000).md", SyncFileKind::kConflict, "Plans.md"},
      {"Plans (Ann's conflicted copy 2024-01-01).md", SyncFileKind::kConflict, "Plans.md"},
      {"Plans_conflict-20240101-120000.md", SyncFileKind::kConflict, "Plans.md"},
      {"Plans.Conflict.md", SyncFileKind::kConflict, "Plans.md"},
      {"Plans.Conflict2.md", SyncFileKind::kConflict, "Plans.md"},
      {"Plans(Conflict_Ann_2024-01-01-12-00-00).md", SyncFileKind::kConflict, "Plans.md"},
      {".syncthing.Plans.md.tmp", SyncFileKind::kTemporary, std::nullopt},
      {"~syncthing~Plans.md.tmp", SyncFileKind::kTemporary, std::nullopt},
      // The store's own names and ordinary titles.
      {"Plans.md", SyncFileKind::kOther, std::nullopt},
      {"Plans (conflict).md", SyncFileKind::kOther, std::nullopt},
      {"Plans (conflict) 2.md", SyncFileKind::kOther, std::nullopt},
      {".Plans.md.tmp", SyncFileKind::kOther, std::nullopt},
      {"Notes on sync-conflict-handling.md", SyncFileKind::kOther, std::nullopt},
      {"Plans.sync-conflict-2024-ABCDEFG.md", SyncFileKind::kOther, std::nullopt},
      {"Why a conflicted copy (happens).md", SyncFileKind::kOther, std::nullopt},
      {".sync-conflict-20240101-120000-ABCDEFG.md", SyncFileKind::kOther, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(sync_file_kind(row.name), row.kind);
    EXPECT_EQ(conflicted_file_name(row.name), row.original);
  }
}

TEST(SyncNames, ReadsWhoAndWhenFromAConflictName) {
  struct Row {
    const char* name;
    std::optional<std::pair<std::string, std::string>> stamp;  // from, at
  };
  const Row rows[] = {
      {"Plans.sync-conflict-20240102-130405-ABCDEFG.md", {{"ABCDEFG", "2024-01-02T13:04:05"}}},
      {"Plans.sync-conflict-20240102-130405.md", {{"", "2024-01-02T13:04:05"}}},
      {"Plans_conflict-20240102-130405.md", {{"", "2024-01-02T13:04:05"}}},
      {"Plans (conflicted copy 2024-01-01 120000).md", std::nullopt},
      {"Plans.md", std::nullopt},
      {".sync-conflict-20240101-120000-ABCDEFG.md", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto stamp = conflict_stamp(row.name);
    ASSERT_EQ(stamp.has_value(), row.stamp.has_value());
    if (!stamp) continue;
    EXPECT_EQ(stamp->from, row.stamp->first);
    EXPECT_EQ(stamp->at, row.stamp->second);
  }
}

}  // namespace
}  // namespace solvane
