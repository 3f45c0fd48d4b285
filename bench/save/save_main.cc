// Times write_note_file on a 50 KB note among many others, beside the floor of
// a plain atomic write with fsync of the same bytes, and prints medians. First
// it times the first save of each of `runs` notes after start-up, the save
// that the first key typed into a note makes.
//
//   bench-save [other-notes] [runs]     (defaults: 10000 notes, 61 runs)
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "store/store_commands.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kId = "bench-note";

void die(const std::string& what) {
  std::fprintf(stderr, "bench-save: %s\n", what.c_str());
  std::exit(1);
}

void write_plain(const fs::path& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    die("cannot write " + path.string());
  }
  ::close(fd);
}

// The floor: temporary file, whole write, fsync, rename.
void atomic_write_floor(const fs::path& dir, const std::string& text) {
  const fs::path temp = dir / ".floor.bin.tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
      ::fsync(fd) != 0 || ::close(fd) != 0 ||
      ::rename(temp.c_str(), (dir / "floor.bin").c_str()) != 0) {
    die("floor write failed");
  }
}

// The 50 KB note: a title, then numbered lines; line 2 and the last line are
// the ones the page and the outside program change.
std::string note_text(const std::string& line2, const std::string& last) {
  std::string text = std::string("---\nid: ") + kId + "\n---\n# Benchmark note\n" + line2 + "\n";
  for (int i = 3; text.size() < 50 * 1024 - 100; ++i) {
    text += "Line " + std::to_string(i) + " of the note, with enough words to look like prose.\n";
  }
  return text + last + "\n";
}

double seconds_of(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <typename F>
double timed(F&& f) {
  auto start = Clock::now();
  f();
  return seconds_of(Clock::now() - start);
}

void save_or_die(const std::string& text) {
  auto record = solvane::write_note_file(kId, text);
  if (!record.ok()) die(record.error());
}

}  // namespace

int main(int argc, char** argv) {
  const int others = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 61;

  std::string home_template = (fs::temp_directory_path() / "solvane-bench-XXXXXX").string();
  if (::mkdtemp(home_template.data()) == nullptr) die("mkdtemp failed");
  const fs::path home = home_template;
  ::setenv("HOME", home.c_str(), 1);
  const fs::path notes = home / "Documents" / "Solvane";
  fs::create_directories(notes);

  auto other_text = [](int i, const std::string& extra) {
    const std::string n = std::to_string(i);
    return "---\nid: other-" + n + "\ntags: [bench]\n---\n# Other note " + n + "\nText.\n" + extra;
  };
  for (int i = 0; i < others; ++i) {
    write_plain(notes / ("Other note " + std::to_string(i) + ".md"), other_text(i, ""));
  }
  if (auto started = solvane::initialize_notes_store(); !started.ok()) die(started.error());
  ::sync();

  std::vector<double> first, first_ratio;
  for (int run = 0; run < runs && run < others; ++run) {
    const std::string text = other_text(run, "A first typed line.\n");
    const double f = timed([&] { atomic_write_floor(notes, text); });
    const double s = timed([&] {
      auto record = solvane::write_note_file("other-" + std::to_string(run), text);
      if (!record.ok()) die(record.error());
    });
    first.push_back(s);
    first_ratio.push_back(s / f);
  }
  // A note the index does not know yet: its first save reads every file's head.
  std::vector<double> fresh;
  for (int run = 0; run < 5; ++run) {
    const std::string r = std::to_string(run);
    const std::string text = "---\nid: new-" + r + "\n---\n# New note " + r + "\n";
    fresh.push_back(timed([&] {
      auto record = solvane::write_note_file("new-" + r, text);
      if (!record.ok()) die(record.error());
    }));
  }

  save_or_die(note_text("line 2", "last line"));  // a new note: a full scan of the folder
  ::sync();  // the set-up's writes must not burden the timed ones

  // Each save is timed right beside a floor write of the same bytes and the
  // ratio is taken pair by pair, so drifts of the machine's speed cancel out.
  std::vector<double> floor, clean, merge, clean_ratio, merge_ratio;
  for (int run = 0; run < runs; ++run) {
    const std::string r = std::to_string(run);
    const std::string clean_text = note_text("clean edit " + r, "last line");
    const double f1 = timed([&] { atomic_write_floor(notes, clean_text); });
    const double c = timed([&] { save_or_die(clean_text); });

    // Another program changes the last line; the page changes line 2.
    write_plain(notes / "Benchmark note.md", note_text("clean edit " + r, "outside " + r));
    const std::string page_text = note_text("merge edit " + r, "last line");
    const double f2 = timed([&] { atomic_write_floor(notes, page_text); });
    const double m = timed([&] { save_or_die(page_text); });

    floor.insert(floor.end(), {f1, f2});
    clean.push_back(c);
    merge.push_back(m);
    clean_ratio.push_back(c / f1);
    merge_ratio.push_back(m / f2);
  }
  if (!fs::exists(notes / "Benchmark note.md") || fs::exists(notes / "Benchmark note 2.md")) {
    die("the note did not keep its file");
  }

  const double f = median(floor), c = median(clean), m = median(merge);
  const double cr = median(clean_ratio), mr = median(merge_ratio);
  std::printf("notes in folder        %d (+1 saved note of %zu bytes)\n", others,
              note_text("line 2", "last line").size());
  std::printf("runs                   %d\n", runs);
  std::printf("floor (write+fsync+rename)  median %8.3f ms\n", f * 1e3);
  if (!first.empty()) {
    std::printf("first save after start-up   median %8.3f ms   median ratio %.2fx (%zu notes)\n",
                median(first) * 1e3, median(first_ratio), first.size());
  }
  std::printf("first save of a new note    median %8.3f ms   (%zu notes)\n", median(fresh) * 1e3,
              fresh.size());
  std::printf("clean save                  median %8.3f ms   median ratio %.2fx (goal 1.5x)\n",
              c * 1e3, cr);
  std::printf("merging save                median %8.3f ms   median ratio %.2fx (goal 3x)\n",
              m * 1e3, mr);

  std::error_code ignored;
  fs::remove_all(home, ignored);
  return 0;
}
