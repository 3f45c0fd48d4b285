#include "tests/hunt/store/hunt_world.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>

#include "store/clock.h"
#include "store/layout/file_stem.h"
#include "store/layout/notes_layout.h"
#include "store/note/front_matter.h"
#include "store/note/note_record.h"
#include "store/store_commands.h"
#include "tests/hunt/store/outside_writer.h"
#include "tests/support/invoke_run.h"
#include "tests/support/temp_home.h"

namespace solvane::hunt {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::int64_t system_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// One note as the page holds it.
struct PageNote {
  std::string id;
  std::string title;
  std::string text;
  std::vector<std::string> pending;  // typed lines no save has stored yet
  int retitles = 0;
};

std::string page_text(const NoteSeed& seed) {
  return "---\nid: " + seed.id + "\n---\n# " + seed.title + "\n\n";
}

// What lies below `root`: each path with its mode and bytes (or link target).
std::map<std::string, std::string> tree(const fs::path& root, const fs::path& except) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it); it.increment(ec)) {
    if (it->path() == except) {
      it.disable_recursion_pending();
      continue;
    }
    struct stat st;
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    std::string what = std::to_string(st.st_mode) + " ";
    if (S_ISLNK(st.st_mode)) {
      what += fs::read_symlink(it->path(), ec).string();
    } else if (S_ISREG(st.st_mode)) {
      what += testing::read_file(it->path());
    }
    out[it->path().string()] = what;
  }
  return out;
}

// The visible Markdown files of the notes folder: live notes, conflict
// copies and the sync engines' conflict files.
std::vector<fs::path> live_files(const fs::path& notes) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(notes, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") || entry.path().extension() != ".md") continue;
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

mode_t file_mode(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

std::string octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

class World {
 public:
  explicit World(const Plan& plan, bool trace) : m_plan(plan), m_trace(trace) {
    m_notes = m_home.notes();
    // Beside the notes folder: a file of another program and a note that
    // links out of the folder.
    m_outside = m_home.home() / "outside";
    testing::write_file(m_outside / "target.md", "---\nid: outside-1\n---\n# Not in the folder\n");
    testing::write_file(m_home.home() / "Documents" / "Other.md", "# Another program's file\n");
    m_outside_before = outside_tree();
  }

  ~World() { set_clock_for_testing({}); }

  RunReport run() {
    m_step = -1;
    if (Result<StoreSnapshot> start = initialize_notes_store(); !start.ok()) {
      fail("start-up failed: " + start.error());
    }
    std::error_code ec;
    fs::create_symlink(m_outside / "target.md", m_notes / "Linked.md", ec);
    m_outside_before = outside_tree();
    for (const NoteSeed& seed : m_plan.notes) {
      m_page.push_back({seed.id, seed.title, page_text(seed), {}, 0});
      page_save(m_page.back(), 1, false);
    }
    RunReport report;
    for (m_step = 0; m_step < static_cast<int>(m_plan.steps.size()); ++m_step) {
      const Step& step = m_plan.steps[static_cast<std::size_t>(m_step)];
      if (m_trace) std::printf("  step %d: %s\n", m_step, describe(step).c_str());
      run_step(step);
      check_lines();
      ++report.steps;
    }
    m_step = -1;
    settle();
    // SOLVANE_HUNT_KEEP=DIR keeps the folder of a plan that failed there.
    if (const char* keep = std::getenv("SOLVANE_HUNT_KEEP"); keep && !m_violations.empty()) {
      std::error_code ec;
      fs::remove_all(keep, ec);
      fs::copy(m_home.home(), keep, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    }
    report.violations = std::move(m_violations);
    return report;
  }

 private:
  // The other program's folder and the notes folder's neighbours.
  std::map<std::string, std::string> outside_tree() const {
    std::map<std::string, std::string> all = tree(m_outside, m_notes);
    all.merge(tree(m_home.home() / "Documents", m_notes));
    return all;
  }

  void fail(std::string what) { m_violations.push_back({m_step, std::move(what)}); }

  PageNote& note_of(const Step& step) {
    return m_page[static_cast<std::size_t>(step.note) % m_page.size()];
  }

  void required(const std::string& line) {
    if (!m_removed.count(line)) m_required.insert(line);
  }

  void removed(const std::string& line) {
    m_removed.insert(line);
    m_required.erase(line);
  }

  void apply(const Written& w) {
    for (const std::string& line : w.removed) removed(line);
    for (const std::string& line : w.added) required(line);
    if (w.new_id) m_alive[*w.new_id] = true;
    if (w.lost_id) {
      m_alive[*w.lost_id] = false;
      m_modes.erase(*w.lost_id);
    }
    if (w.temp && w.temp->second) m_temps[w.temp->first] = *w.temp->second;
    if (w.temp && !w.temp->second) m_temps.erase(w.temp->first);
  }

  // The page takes the text the store answered, as the common state.
  void adopt(PageNote& note, const std::string& content) {
    if (content == note.text) return;
    note.text = content;
    if (Status s = set_sync_base(note.id, content); !s.ok()) fail("set_sync_base failed: " + s.error());
  }

  void stored(PageNote& note, const std::string& content, bool exposed) {
    for (const std::string& line : note.pending) {
      if (!exposed) required(line);
    }
    note.pending.clear();
    m_alive[note.id] = true;
    adopt(note, content);
  }

  void type_line(PageNote& note) {
    const std::string line = m_page_tokens.take();
    note.text += line + "\n";
    note.pending.push_back(line);
  }

  // `exposed`: an outside program that reads and writes back runs at the
  // same time, and may write over what this save stores.
  void page_save(PageNote& note, int lines, bool exposed) {
    for (int k = 0; k < lines; ++k) type_line(note);
    save(note, exposed);
  }

  void save(PageNote& note, bool exposed) {
    Result<NoteRecord> saved = write_note_file(note.id, note.text);
    if (!saved.ok()) return fail("page save of " + short_id(note) + " failed: " + saved.error());
    stored(note, saved->content, exposed);
  }

  static std::string short_id(const PageNote& note) {
    return note.id.size() > 40 ? note.id.substr(0, 12) + "…(" + std::to_string(note.id.size()) + ")" : note.id;
  }

  std::optional<fs::path> note_file(const PageNote& note) { return find_note_file(m_notes, note.id); }

  fs::path target_of(const Step& step, std::mt19937& random) {
    PageNote& note = note_of(step);
    if (random() % 10 < 7) {
      if (auto path = note_file(note)) return *path;
    }
    const std::vector<fs::path> files = live_files(m_notes);
    if (files.empty()) return m_notes / "missing.md";
    return files[random() % files.size()];
  }

  void run_step(const Step& step) {
    std::mt19937 random(step.seed);
    PageNote& note = note_of(step);
    switch (step.act) {
      case Act::kPageSave:
        return page_save(note, step.count, false);
      case Act::kPageDropLine: {
        const std::vector<std::string> lines = hunt_lines(note.text);
        if (lines.empty()) return page_save(note, 1, false);
        const std::string gone = lines[random() % lines.size()];
        if (const std::size_t at = note.text.find(gone + "\n"); at != std::string::npos) {
          note.text.erase(at, gone.size() + 1);
          removed(gone);
          note.pending.erase(std::remove(note.pending.begin(), note.pending.end(), gone), note.pending.end());
        }
        return save(note, false);
      }
      case Act::kPageRetitle: {
        static const std::array<std::string, 5> kTitles = {"Plans", "Budget", "Renamed", "Log", "Ideas"};
        const std::string title = "# " + kTitles[random() % kTitles.size()] + " " + std::to_string(++note.retitles);
        std::string body(strip_front_matter(note.text));
        const std::size_t head = note.text.size() - body.size();
        const std::size_t eol = body.find('\n');
        if (body.starts_with("# ") && eol != std::string::npos) body.replace(0, eol, title);
        else body = title + "\n" + body;
        note.text = note.text.substr(0, head) + body;
        return save(note, false);
      }
      case Act::kPageOpen: {
        Result<std::optional<NoteRecord>> read = read_note(note.id);
        if (!read.ok()) return fail("read_note failed: " + read.error());
        if (*read && note.pending.empty()) adopt(note, (*read)->content);
        return;
      }
      case Act::kPageVersion: {
        Result<SaveVersionResult> saved = save_note_version(note.id, note.text);
        if (!saved.ok()) fail("save_note_version of " + short_id(note) + " failed: " + saved.error());
        return;
      }
      case Act::kPageRestore:
        return restore(note, random);
      case Act::kInvokeSave: {
        // A second instance of the application: its page holds the note as
        // stored now and types a line into it.
        const std::string line = m_other_tokens.take();
        const std::string text = other_page_text(note) + line + "\n";
        const auto started = Clock::now();
        testing::InvokeRun run = testing::run_invoke({"write_note_file", "-"},
                                                     json{{"id", note.id}, {"content", text}}.dump());
        m_invoke_us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count();
        json answer = json::parse(run.out, nullptr, false);
        if (answer.is_discarded() || !answer.value("ok", false)) {
          return fail("solvane-invoke write_note_file failed: " + run.out);
        }
        m_alive[note.id] = true;
        return required(line);
      }
      case Act::kKilledSave: {
        const std::string text = other_page_text(note) + m_other_tokens.take() + "\n";
        return killed({"write_note_file", "-"}, json{{"id", note.id}, {"content", text}}.dump(), random);
      }
      case Act::kKilledVersion: {
        std::string big = note.text;
        for (int k = 0; big.size() < 4u << 20; ++k) big += "filler " + std::to_string(k) + " ÄÖÜ æøå 言葉\n";
        return killed({"save_note_version", "-"}, json{{"id", note.id}, {"content", big}}.dump(), random, 4);
      }
      case Act::kKilledStartup:
        return killed({"initialize_notes_store"}, "", random);
      case Act::kStartup:
        return startup();
      case Act::kReconcile:
        if (auto r = reconcile_notes(); !r.ok()) fail("reconcile_notes failed: " + r.error());
        return;
      case Act::kClockJump:
        if (step.amount == 0) {
          set_clock_for_testing({});
        } else {
          const std::int64_t offset = step.amount;
          set_clock_for_testing([offset] { return system_ms() + offset; });
        }
        return;
      case Act::kSecondPage:
        return second_page(note, step);
      case Act::kRace:
        return race(note, step);
      case Act::kOutside:
        for (int k = 0; k < step.count; ++k) {
          apply(write_outside(step.style, m_notes, target_of(step, random), m_outside_tokens, random));
        }
        return;
      case Act::kChmod:
        if (auto path = note_file(note)) {
          if (::chmod(path->c_str(), static_cast<mode_t>(step.amount)) == 0) {
            m_modes[note.id] = static_cast<mode_t>(step.amount);
          }
        }
        return;
    }
  }

  // The note as a page that opens it now sees it.
  std::string other_page_text(const PageNote& note) {
    Result<std::optional<NoteRecord>> read = read_note(note.id);
    std::string text = read.ok() && *read ? (*read)->content : note.text;
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text;
  }

  void restore(PageNote& note, std::mt19937& random) {
    Result<std::vector<VersionSummary>> versions = list_note_versions(note.id);
    if (!versions.ok()) return fail("list_note_versions failed: " + versions.error());
    if (versions->empty()) return;
    const VersionSummary& pick = (*versions)[random() % versions->size()];
    Result<VersionDetail> version = read_note_version(note.id, pick.id);
    if (!version.ok()) return fail("read_note_version failed: " + version.error());
    Result<NoteRecord> restored = restore_note_version(note.id, pick.id, note.text);
    if (!restored.ok()) return fail("restore_note_version failed: " + restored.error());
    // The lines the restored text lacks are taken out on purpose.
    const std::vector<std::string> kept = hunt_lines(version->content);
    for (const std::string& line : hunt_lines(note.text)) {
      if (std::find(kept.begin(), kept.end(), line) == kept.end()) removed(line);
    }
    note.pending.clear();
    m_alive[note.id] = true;
    adopt(note, restored->content);
  }

  // A command in another process, killed at a random moment of its usual
  // length (`slower` times that of a save).
  void killed(const std::vector<std::string>& args, const std::string& input, std::mt19937& random,
              int slower = 1) {
    const pid_t pid = testing::start_invoke(args, input);
    if (pid <= 0) return fail("solvane-invoke did not start");
    const long limit = std::max<long>(1000, m_invoke_us * slower * 5 / 4);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % static_cast<unsigned long>(limit)));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }

  void startup() {
    Result<StoreSnapshot> snapshot = initialize_notes_store();
    if (!snapshot.ok()) return fail("initialize_notes_store failed: " + snapshot.error());
    std::vector<const NoteRecord*> unknown;
    for (const NoteRecord& record : snapshot->notes) {
      auto known = std::find_if(m_page.begin(), m_page.end(), [&](const PageNote& n) { return n.id == record.id; });
      if (known == m_page.end()) {
        unknown.push_back(&record);
      } else if (known->pending.empty()) {
        known->text = record.content;
      }
    }
    // The page opens some of the notes other programs made.
    std::sort(unknown.begin(), unknown.end(), [](auto* a, auto* b) { return a->id < b->id; });
    for (const NoteRecord* record : unknown) {
      if (m_page.size() >= 8) break;
      m_page.push_back({record->id, record->title, record->content, {}, 0});
    }
  }

  // A report file a child process appends "+line" and "-line" to.
  fs::path report_path() const { return m_home.home() / ("report-" + std::to_string(m_step)); }

  static void report(const fs::path& path, const Written& w) {
    std::ofstream out(path, std::ios::app);
    for (const std::string& line : w.added) out << '+' << line << '\n';
    for (const std::string& line : w.removed) out << '-' << line << '\n';
  }

  void apply_report(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    Written w;
    while (std::getline(in, line)) {
      if (line.starts_with('+')) w.added.push_back(line.substr(1));
      if (line.starts_with('-')) w.removed.push_back(line.substr(1));
    }
    apply(w);
  }

  // Saves of this page until `child` ends (at least two).
  void save_until_done(PageNote& note, pid_t child, bool exposed) {
    for (int k = 0;; ++k) {
      page_save(note, 1, exposed);
      int status = 0;
      if (k >= 1 && ::waitpid(child, &status, WNOHANG) == child) return;
      pause_ms(3);
    }
  }

  void second_page(PageNote& note, const Step& step) {
    if (!note_file(note)) page_save(note, 1, false);
    const fs::path out = report_path();
    const std::string start_text = note.text;
    const std::string id = note.id;
    const std::string who = "c" + std::to_string(m_step);
    const pid_t pid = ::fork();
    if (pid == 0) {
      Tokens tokens(who);
      std::string text = start_text;
      if (Result<std::optional<NoteRecord>> read = read_note(id); read.ok() && *read) text = (*read)->content;
      (void)set_sync_base(id, text);
      for (int k = 0; k < step.count; ++k) {
        const std::string line = tokens.take();
        text += line + "\n";
        Result<NoteRecord> saved = write_note_file(id, text);
        if (saved.ok()) {
          report(out, Written{{line}, {}, {}, {}, {}});
          if (saved->content != text) {
            text = saved->content;
            (void)set_sync_base(id, text);
          }
        }
        pause_ms(2);
      }
      ::_exit(0);
    }
    if (pid < 0) return fail("fork failed");
    save_until_done(note, pid, false);
    apply_report(out);
  }

  void race(PageNote& note, const Step& step) {
    if (!note_file(note)) page_save(note, 1, false);
    const std::optional<fs::path> target = note_file(note);
    if (!target) return;
    const fs::path out = report_path();
    const std::string who = "r" + std::to_string(m_step);
    const pid_t pid = ::fork();
    if (pid == 0) {
      Tokens tokens(who);
      std::mt19937 random(step.seed);
      if (step.style == Style::kHeldAppend) {
        held_append(*target, step.count, 3, tokens, [&](const Written& w) { report(out, w); });
      } else {
        for (int k = 0; k < step.count; ++k) {
          report(out, write_outside(step.style, m_notes, *target, tokens, random));
          pause_ms(3);
        }
      }
      ::_exit(0);
    }
    if (pid < 0) return fail("fork failed");
    save_until_done(note, pid, reads_then_writes(step.style));
    apply_report(out);
  }

  // Every line that must be kept, in the folder's visible notes.
  void check_lines() {
    std::set<std::string> present;
    for (const fs::path& file : live_files(m_notes)) {
      for (std::string& line : hunt_lines(testing::read_file(file))) present.insert(std::move(line));
    }
    for (const std::string& line : m_required) {
      if (!present.count(line) && !m_reported_lost.count(line)) {
        m_reported_lost.insert(line);
        fail("line \"" + line + "\" was written and is in no live note or conflict copy");
      }
    }
  }

  // After the plan: the system clock again, a start-up, then every invariant.
  void settle() {
    set_clock_for_testing({});
    startup();
    check_lines();
    std::map<std::string, fs::path> carriers;
    for (const fs::path& file : live_files(m_notes)) {
      const std::optional<std::string> id = front_matter_id(testing::read_file(file));
      if (!id) continue;
      auto [at, fresh] = carriers.emplace(*id, file);
      if (!fresh) {
        fail("two live files carry one id: " + at->second.filename().string() + " and " +
             file.filename().string());
      }
    }
    for (const auto& [id, alive] : m_alive) {
      if (!alive) continue;
      Result<std::optional<NoteRecord>> read = read_note(id);
      if (!read.ok() || !*read) {
        fail("note " + id.substr(0, 40) + " is not found by its id (" +
             (read.ok() ? std::string("no file") : read.error()) + ")");
      }
    }
    for (const auto& [id, mode] : m_modes) check_mode(id, mode);
    for (const PageNote& note : m_page) check_versions(note);
    if (outside_tree() != m_outside_before) fail("something outside the notes folder changed");
    for (const auto& [path, bytes] : m_temps) {
      std::error_code ec;
      if (!fs::exists(path, ec) || testing::read_file(path) != bytes) {
        fail("a sync engine's temporary file was changed or removed: " + path.filename().string());
      }
    }
  }

  void check_mode(const std::string& id, mode_t mode) {
    if (!m_alive[id]) return;
    const std::optional<fs::path> path = find_note_file(m_notes, id);
    if (!path) return;
    if (file_mode(*path) != mode) {
      fail(path->filename().string() + " was given mode " + octal(mode) + " and has " + octal(file_mode(*path)));
    }
    // The store's own copies: no more readable by others than the note.
    auto wider = [&](const fs::path& copy) { return (file_mode(copy) & 077 & ~(mode & 077)) != 0; };
    if (auto key = sync_base_key(id)) {
      if (auto base = sync_base_path(m_notes, *key); base && fs::exists(*base) && wider(*base)) {
        fail("the sync-base copy of " + path->filename().string() + " has mode " + octal(file_mode(*base)));
      }
    }
    if (auto key = sanitize_file_stem(id)) {
      std::error_code ec;
      for (const auto& entry : fs::directory_iterator(versions_folder(m_notes, *key), ec)) {
        if (wider(entry.path())) {
          fail("a version of " + path->filename().string() + " has mode " + octal(file_mode(entry.path())));
          break;
        }
      }
    }
  }

  void check_versions(const PageNote& note) {
    Result<std::vector<VersionSummary>> versions = list_note_versions(note.id);
    if (!versions.ok()) return fail("the versions of " + short_id(note) + " cannot be listed: " + versions.error());
    for (const VersionSummary& v : *versions) {
      Result<VersionDetail> detail = read_note_version(note.id, v.id);
      if (!detail.ok()) {
        fail("version " + v.id + " of " + short_id(note) + " cannot be read: " + detail.error());
        continue;
      }
      // A text from before the note had an id (another program's file, or a
      // sync engine's conflict file of it) is the note's own too.
      const std::optional<std::string> owner = front_matter_id(detail->content);
      if (owner && *owner != note.id) {
        fail("version " + v.id + " listed for " + short_id(note) + " belongs to " + owner->substr(0, 40));
      }
    }
    if (!m_page.empty()) {
      if (Result<SaveVersionResult> again = save_note_version(note.id, note.text + "hunt-check\n"); !again.ok()) {
        fail("a version of " + short_id(note) + " can no longer be saved: " + again.error());
      }
    }
  }

  const Plan& m_plan;
  bool m_trace;
  testing::TempHome m_home;
  fs::path m_notes;
  fs::path m_outside;
  std::map<std::string, std::string> m_outside_before;
  std::vector<PageNote> m_page;
  Tokens m_page_tokens{"p"};
  Tokens m_outside_tokens{"o"};
  Tokens m_other_tokens{"i"};
  std::set<std::string> m_required;
  std::set<std::string> m_removed;
  std::set<std::string> m_reported_lost;
  std::map<std::string, bool> m_alive;
  std::map<std::string, mode_t> m_modes;
  std::map<fs::path, std::string> m_temps;
  long m_invoke_us = 20000;
  int m_step = -1;
  std::vector<Violation> m_violations;
};

}  // namespace

RunReport run_plan(const Plan& plan, bool trace) {
  World world(plan, trace);
  return world.run();
}

}  // namespace solvane::hunt
