// Black-box: every store command, run through solvane-invoke on a notes folder
// holding what a shared folder can hold, changes nothing outside the folder,
// never removes or rewrites another note's file, never hangs and answers each
// refusal with an error text.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/invoke_run.h"
#include "tests/support/temp_home.h"

namespace solvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Folder {
  fs::path home;
  fs::path notes;
  fs::path outside;
};

// What lies at each path below `root`: its kind and, for files, its bytes.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const fs::path& p = it->path();
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) continue;
    std::string what;
    if (S_ISLNK(st.st_mode)) {
      what = "link " + fs::read_symlink(p).string();
    } else if (S_ISDIR(st.st_mode)) {
      what = "folder";
    } else if (S_ISFIFO(st.st_mode)) {
      what = "fifo";
    } else {
      what = "file " + testing::read_file(p);
    }
    out[fs::relative(p, root).string()] = what;
  }
  return out;
}

std::string note(const std::string& id, const std::string& body) {
  return "---\nid: " + id + "\n---\n" + body;
}

// True when a visible *.md file of the notes folder holds `line` as a line.
bool in_live_note(const fs::path& notes, const std::string& line) {
  for (const auto& entry : fs::directory_iterator(notes)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") || entry.path().extension() != ".md") continue;
    const std::string text = "\n" + testing::read_file(entry.path());
    if (text.find("\n" + line + "\n") != std::string::npos) return true;
  }
  return false;
}

void set_old(const fs::path& path) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

struct Case {
  std::string what;
  std::string id;  // the note the commands act on
  std::function<void(const Folder&)> build;
  // Entries of the notes folder that must stay exactly as built (other
  // notes and whatever is no note).
  std::vector<std::string> kept;
  // Entries that must be gone after start-up.
  std::vector<std::string> gone = {};
  // Every command must succeed (nothing here is hostile, only unusual).
  bool all_ok = false;
  // Entries that must keep holding this text (start-up may give them an id).
  std::vector<std::pair<std::string, std::string>> holds = {};
  // Lines that must be in a live note (a visible *.md of the notes folder)
  // after the first start-up (the saves that follow replace the note's text).
  std::vector<std::string> live_lines = {};
};

const std::string kOutsideText = "outside text\n";

std::vector<Case> cases() {
  const std::string long_stem(240, 'l');
  const std::string untitled_stem(250, 'u');
  return {
      {"links at the temporary names", "plans",
       [](const Folder& f) {
         testing::write_file(f.notes / "Plans.md", note("plans", "# Plans\nold\n"));
         fs::create_symlink(f.outside / "outside.txt", f.notes / ".Plans.md.tmp");
         fs::create_symlink(f.outside / "new.txt", f.notes / ".Changed.md.tmp");
         fs::create_directories(f.notes / ".solvane" / "sync-base");
         fs::create_symlink(f.outside / "outside.txt", f.notes / ".solvane" / "sync-base" / ".plans.md.tmp");
         fs::create_symlink(f.outside / "outside.txt", f.notes / ".solvane" / ".tag-customization.json.tmp");
       },
       {".Plans.md.tmp", ".Changed.md.tmp", ".solvane/sync-base/.plans.md.tmp"}},
      {"a sync-base copy that is a link", "plans",
       [](const Folder& f) {
         testing::write_file(f.notes / "Plans.md", note("plans", "# Plans\nold\n"));
         fs::create_directories(f.notes / ".solvane" / "sync-base");
         fs::create_symlink(f.outside / "outside.txt", f.notes / ".solvane" / "sync-base" / "plans.md");
       },
       {}},
      {"Plans.MD beside Plans.md", "upper",
       [](const Folder& f) {
         testing::write_file(f.notes / "Plans.md", note("lower", "# Plans\nthe other note\n"));
         testing::write_file(f.notes / "Plans.MD", note("upper", "# Plans\nold\n"));
       },
       {"Plans.md"}},
      {"a foreign <id>.md", "plans",
       [](const Folder& f) {
         testing::write_file(f.notes / "plans.md", note("someone-else", "# Someone else\n"));
         testing::write_file(f.notes / "Mine.md", note("plans", "# Plans\nold\n"));
       },
       {"plans.md"}},
      {"a <id>.md without an id line", "plans",
       [](const Folder& f) {
         testing::write_file(f.notes / "plans.md", "someone's plain file\n");
         testing::write_file(f.notes / "Mine.md", note("plans", "# Plans\nold\n"));
       },
       {},
       {},
       false,
       {{"plans.md", "someone's plain file\n"}}},
      {"a folder named <id>.md", "plans",
       [](const Folder& f) {
         fs::create_directories(f.notes / "plans.md");
         testing::write_file(f.notes / "Mine.md", note("plans", "# Plans\nold\n"));
       },
       {"plans.md"}},
      {"a FIFO and a link to /dev/zero named *.md", "plans",
       [](const Folder& f) {
         ASSERT_EQ(::mkfifo((f.notes / "pipe.md").c_str(), 0644), 0);
         ASSERT_EQ(::mkfifo((f.notes / "plans.md").c_str(), 0644), 0);
         fs::create_symlink("/dev/zero", f.notes / "zero.md");
         fs::create_symlink("/dev/zero", f.notes / "Plans.md");
         testing::write_file(f.notes / "Mine.md", note("plans", "# Plans\nold\n"));
       },
       {"pipe.md", "plans.md", "zero.md", "Plans.md"}},
      {"links named like notes", "plans",
       [](const Folder& f) {
         fs::create_symlink(f.outside / "outside.txt", f.notes / "Plans.md");
         fs::create_symlink(f.outside / "note.md", f.notes / "plans.md");
         fs::create_symlink(f.outside, f.notes / "dir.md");
         testing::write_file(f.outside / "note.md", note("plans", "# Outside note\n"));
         testing::write_file(f.notes / "Mine.md", note("plans", "# Plans\nold\n"));
       },
       {"Plans.md", "plans.md", "dir.md"}},
      {"long names", "long",
       [=](const Folder& f) {
         testing::write_file(f.notes / (long_stem + ".md"), note("long", "\n"));
         testing::write_file(f.notes / (untitled_stem + ".md"), note("untitled", ""));
       },
       {},
       {},
       true},
      {"stale temporary files", "plans",
       [](const Folder& f) {
         testing::write_file(f.notes / "Plans.md", note("plans", "# Plans\nold\n"));
         for (const char* name : {".Plans.md.tmp", ".Gone.md.0a1b2c3d.tmp", ".tmp.tmp"}) {
           testing::write_file(f.notes / name, note("plans", "# Plans\nhalf"));
           set_old(f.notes / name);
         }
         testing::write_file(f.notes / ".Fresh.md.tmp", "being written");
         for (const char* name : {".syncthing.Plans.md.tmp", "~syncthing~Plans.md.tmp"}) {
           testing::write_file(f.notes / name, note("plans", "# Plans\nsynced in\n"));
           set_old(f.notes / name);
         }
         testing::write_file(f.notes / ".other-program.tmp", "theirs");
         set_old(f.notes / ".other-program.tmp");
         fs::create_directories(f.notes / ".Dir.md.tmp");
         set_old(f.notes / ".Dir.md.tmp");
         fs::create_directories(f.notes / ".solvane" / "sync-base");
         testing::write_file(f.notes / ".solvane" / "sync-base" / ".plans.md.tmp", "half");
         set_old(f.notes / ".solvane" / "sync-base" / ".plans.md.tmp");
       },
       {".Fresh.md.tmp", ".other-program.tmp", ".Dir.md.tmp", ".syncthing.Plans.md.tmp",
        "~syncthing~Plans.md.tmp"},
       {".Plans.md.tmp", ".Gone.md.0a1b2c3d.tmp", ".tmp.tmp", ".solvane/sync-base/.plans.md.tmp"}},
      {"a sync program's conflict file of an open note", "plans",
       [](const Folder& f) {
         testing::write_file(f.notes / "Plans.md", note("plans", "# Plans\nold\nours\n"));
         testing::write_file(f.notes / "Plans.sync-conflict-20240101-120000-ABCDEFG.md",
                             note("plans", "# Plans\nold\ntheirs\n"));
         testing::write_file(f.notes / "Plans (conflicted copy 2024-01-01 120000).md",
                             "# Plans\nold\nno id\n");
         fs::create_directories(f.notes / ".solvane" / "sync-base");
         testing::write_file(f.notes / ".solvane" / "sync-base" / "plans.md",
                             note("plans", "# Plans\nold\nours\n"));
       },
       {},
       {"Plans.sync-conflict-20240101-120000-ABCDEFG.md",
        "Plans (conflicted copy 2024-01-01 120000).md"},
       true,
       {},
       {"ours", "theirs", "no id"}},
      {"a file where the sync-base folder goes", "plans",
       [](const Folder& f) {
         testing::write_file(f.notes / "Plans.md", note("plans", "# Plans\nold\n"));
         testing::write_file(f.notes / ".solvane" / "sync-base", "not a folder");
       },
       {".solvane/sync-base"},
       {},
       true},
      {"a folder where the note's sync-base copy goes", "plans",
       [](const Folder& f) {
         testing::write_file(f.notes / "Plans.md", note("plans", "# Plans\nold\n"));
         fs::create_directories(f.notes / ".solvane" / "sync-base" / "plans.md" / "inner");
       },
       {".solvane/sync-base/plans.md/inner"},
       {},
       true},
      {"an old name back beside the note with the note's id", "plans",
       [](const Folder& f) {
         testing::write_file(f.notes / "Renamed.md", note("plans", "# Renamed\nold\n"));
         testing::write_file(f.notes / "Plans.md", note("plans", "# Plans\nold\nappended\n"));
         fs::create_directories(f.notes / ".solvane" / "sync-base");
         testing::write_file(f.notes / ".solvane" / "sync-base" / "plans.md",
                             note("plans", "# Renamed\nold\n"));
       },
       {},
       {},
       true,
       {},
       {"# Renamed", "appended"}},
  };
}

// Every store command on the note `id`, in an order that takes the note
// through saves, versions, the archive and Recently Deleted.
std::vector<std::pair<std::string, json>> commands(const std::string& id) {
  const std::string text = note(id, "# Plans\nnew text\n");
  const std::string renamed = note(id, "# Renamed\nnew text\n");
  return {
      {"initialize_notes_store", json::object()},
      {"read_note", {{"id", id}}},
      {"set_sync_base", {{"id", id}, {"content", note(id, "# Plans\nold\n")}}},
      {"write_note_file", {{"id", id}, {"content", text}}},
      {"write_note_file", {{"id", id}, {"content", text + "more\n"}}},
      {"write_note_preserve_mtime", {{"id", id}, {"content", renamed}}},
      {"write_note_file", {{"id", id}, {"content", text}}},
      {"note_stats", {{"id", id}}},
      {"save_note_version", {{"id", id}, {"content", text}}},
      {"list_note_versions", {{"id", id}}},
      {"read_note_version", {{"id", id}, {"versionId", "none"}}},
      {"archive_note_file", {{"id", id}}},
      {"restore_archived_note", {{"id", id}}},
      {"delete_note_file", {{"id", id}}},
      {"restore_deleted_note", {{"id", id}}},
      {"reconcile_notes", json::object()},
      {"read_tag_customization", json::object()},
      {"write_tag_customization", {{"content", "{}"}}},
      {"initialize_notes_store", json::object()},
      {"delete_note_file", {{"id", id}}},
      {"permanently_delete_deleted_note", {{"id", id}}},
  };
}

class HostileFolder : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HostileFolder, EveryCommandStaysInsideTheFolderAndLeavesOtherFilesAlone) {
  {
    const Case c = cases().at(GetParam());
    SCOPED_TRACE(c.what);
    testing::TempHome home;
    const Folder folder{home.home(), home.notes(), home.home() / "outside"};
    testing::write_file(folder.outside / "outside.txt", kOutsideText);
    testing::write_file(folder.notes / "Bystander.md", note("bystander", "# Bystander\ntext\n"));
    c.build(folder);
    const auto outside_before = snapshot(folder.outside);
    auto notes_before = snapshot(folder.notes);

    bool first_start = true;
    for (const auto& [name, args] : commands(c.id)) {
      SCOPED_TRACE(name);
      testing::InvokeRun run = testing::run_invoke({name, "-"}, args.dump(), std::chrono::seconds(20));
      ASSERT_FALSE(run.timed_out);
      ASSERT_EQ(run.status, 0);
      const json answer = json::parse(run.out, nullptr, false);
      ASSERT_TRUE(answer.is_object()) << run.out;
      if (!answer.value("ok", false)) {
        EXPECT_FALSE(answer.value("error", std::string()).empty()) << run.out;
      }
      if (c.all_ok && name != "read_note_version") {
        EXPECT_TRUE(answer.value("ok", false)) << run.out;
      }
      if (name == "write_note_file" || name == "initialize_notes_store") {
        EXPECT_TRUE(answer.value("ok", false)) << run.out;
      }
      if (name == "initialize_notes_store") {
        for (const std::string& gone : c.gone) {
          EXPECT_FALSE(fs::exists(fs::symlink_status(folder.notes / gone))) << gone;
        }
        for (const std::string& line : first_start ? c.live_lines : std::vector<std::string>{}) {
          EXPECT_TRUE(in_live_note(folder.notes, line)) << line;
        }
        first_start = false;
      }
      EXPECT_EQ(snapshot(folder.outside), outside_before);
      EXPECT_FALSE(fs::exists(folder.outside / "new.txt"));
      const auto notes_now = snapshot(folder.notes);
      auto at = [](const auto& map, const std::string& key) {
        auto it = map.find(key);
        return it == map.end() ? std::string("missing") : it->second;
      };
      for (const std::string& kept : c.kept) {
        EXPECT_EQ(at(notes_now, kept), at(notes_before, kept)) << kept;
      }
      for (const auto& [entry, text] : c.holds) {
        EXPECT_NE(at(notes_now, entry).find(text), std::string::npos) << entry;
      }
      EXPECT_EQ(at(notes_now, "Bystander.md"), at(notes_before, "Bystander.md"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFolder, ::testing::Range<std::size_t>(0, cases().size()),
                         [](const auto& info) {
                           std::string name;
                           const std::string what = cases().at(info.param).what;
                           for (char ch : what) {
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           }
                           return name;
                         });

}  // namespace
}  // namespace solvane
