#include "store/layout/notes_layout.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/layout/machine_state.h"
#include "store/store_errors.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;

TEST(NotesLayoutTest, NotesFolderFromHomeElseUserProfile) {
  testing::TempHome home;
  auto notes = notes_folder();
  ASSERT_TRUE(notes.ok());
  EXPECT_EQ(*notes, home.home() / "Documents" / "Solvane");
  EXPECT_FALSE(fs::exists(*notes));  // nothing is created

  unsetenv("HOME");
  setenv("USERPROFILE", "/profile", 1);
  auto from_profile = notes_folder();
  unsetenv("USERPROFILE");
  auto none = notes_folder();
  setenv("HOME", home.home().c_str(), 1);

  ASSERT_TRUE(from_profile.ok());
  EXPECT_EQ(*from_profile, fs::path("/profile/Documents/Solvane"));
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error(), "Could not find a home directory for this user");
}

TEST(NotesLayoutTest, FoldersAndKeys) {
  const fs::path notes = "/n";
  EXPECT_EQ(archived_folder(notes), fs::path("/n/archived"));
  EXPECT_EQ(recently_deleted_folder(notes), fs::path("/n/.solvane/recently-deleted"));
  EXPECT_EQ(versions_folder(notes, "abc"), fs::path("/n/.solvane/versions/abc"));

  struct Case {
    std::string id;
    std::optional<std::string> key;  // none: ":" and the id's SHA-256
  };
  const std::vector<Case> cases = {
      {"abc", "abc"},
      {"..", ".."},
      // Ids that cannot name a file have a copy of their own all the same.
      {"Plan: B", std::nullopt},
      {"a/b", std::nullopt},
      {"a\\b", std::nullopt},
      {"a\tb", std::nullopt},
      {std::string("a\0b", 3), std::nullopt},
      {"a\u0085b", std::nullopt},
      {std::string(201, 'x'), std::nullopt},
      {"caf\u00e9 \u4e2d", "caf\u00e9 \u4e2d"},
  };
  // Every note has a copy of its own: ids that cannot name a file (or are
  // too long to) are hashed, and no two share a key.
  std::set<std::string> hashed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::optional<std::string> key = sync_base_key(c.id);
    ASSERT_TRUE(key.has_value());
    if (c.key) {
      EXPECT_EQ(*key, *c.key);
    } else {
      EXPECT_EQ(key->size(), 65u);
      EXPECT_EQ(key->front(), ':');
      EXPECT_TRUE(hashed.insert(*key).second);
    }
    auto path = sync_base_path(notes, *key);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, machine_state_folder(notes) / "sync-base" / (*key + ".md"));
  }
}

TEST(NotesLayoutTest, ErrorText) {
  EXPECT_EQ(error_text(kReadNoteFailed, "No such file or directory"),
            "Could not read note: No such file or directory");
  EXPECT_EQ(error_text(kInvalidNoteId), "Invalid note id");
}

}  // namespace
}  // namespace solvane
