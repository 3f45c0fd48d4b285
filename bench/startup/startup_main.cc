// Times initialize_notes_store on a store of many notes of about 2 KB, cold
// (no sync-base copies yet) and warm (a second start), and reconcile_notes,
// each beside its I/O floor: a plain loop that reads every note and writes
// every copy through a temporary file and a rename (cold), or reads every
// note and every copy (warm), or reads every note (reconcile). Prints the
// best of several runs and the ratio to the floor.
//
//   bench-startup [notes] [runs]     (defaults: 10000 notes, 5 runs)
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/layout/notes_layout.h"
#include "store/store_commands.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

void die(const std::string& what) {
  std::fprintf(stderr, "bench-startup: %s\n", what.c_str());
  std::exit(1);
}

void write_plain(const fs::path& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    die("cannot write " + path.string());
  }
  ::close(fd);
}

std::string read_plain(const fs::path& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) die("cannot read " + path.string());
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(fd);
  return text;
}

std::vector<fs::path> list_plain(const fs::path& folder) {
  std::vector<fs::path> paths;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) die("cannot list " + folder.string());
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.size() > 3 && name.ends_with(".md")) paths.push_back(folder / name);
  }
  ::closedir(dir);
  return paths;
}

// About 2 KB of Markdown with an id, tags and a title.
std::string note_text(int i) {
  std::string text = "---\nid: bench-" + std::to_string(i) + "\ntags: [work, bench/" +
                     std::to_string(i % 17) + "]\n---\n# Note number " + std::to_string(i) + "\n\n";
  for (int line = 1; text.size() < 2000; ++line) {
    text += "- Line " + std::to_string(line) + " of a note, with a few words that read like prose.\n";
  }
  return text;
}

// The floors.
std::size_t read_all(const fs::path& folder) {
  std::size_t bytes = 0;
  for (const auto& path : list_plain(folder)) bytes += read_plain(path).size();
  return bytes;
}

void read_and_copy_all(const fs::path& notes, const fs::path& copies) {
  fs::create_directories(copies);
  for (const auto& path : list_plain(notes)) {
    const std::string text = read_plain(path);
    const fs::path target = copies / path.filename();
    const fs::path temp = copies / ("." + path.filename().string() + ".tmp");
    write_plain(temp, text);
    if (::rename(temp.c_str(), target.c_str()) != 0) die("rename failed");
  }
}

double best_ms(int runs, const std::function<void()>& before, const std::function<void()>& work) {
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    before();
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

void report(const char* what, double ms, double floor_ms) {
  std::printf("%-34s %9.1f ms   floor %9.1f ms   ratio %5.2f\n", what, ms, floor_ms, ms / floor_ms);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (count <= 0 || runs <= 0) die("usage: bench-startup [notes] [runs]");

  std::string pattern = (fs::temp_directory_path() / "solvane-bench-startup-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) die("mkdtemp failed");
  const fs::path home = pattern;
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("XDG_STATE_HOME");
  const fs::path notes = home / "Documents" / "Solvane";
  const fs::path sync_base = solvane::sync_base_folder(notes);
  const fs::path floor_copies = home / "floor-copies";
  fs::create_directories(notes);
  for (int i = 0; i < count; ++i) write_plain(notes / ("Note " + std::to_string(i) + ".md"), note_text(i));

  auto start_store = [] {
    auto snapshot = solvane::initialize_notes_store();
    if (!snapshot.ok()) die(snapshot.error());
  };
  auto nothing = [] {};
  // Warm the page cache once, so that every figure reads from memory.
  read_all(notes);

  const double cold = best_ms(runs, [&] { fs::remove_all(sync_base); }, start_store);
  const double cold_floor =
      best_ms(runs, [&] { fs::remove_all(floor_copies); }, [&] { read_and_copy_all(notes, floor_copies); });
  const double warm = best_ms(runs, nothing, start_store);
  const double warm_floor = best_ms(runs, nothing, [&] {
    read_all(notes);
    read_all(sync_base);
  });
  const double reconcile = best_ms(runs, nothing, [] {
    auto notes_list = solvane::reconcile_notes();
    if (!notes_list.ok()) die(notes_list.error());
  });
  const double reconcile_floor = best_ms(runs, nothing, [&] { read_all(notes); });

  std::printf("%d notes of about 2 KB, best of %d runs\n", count, runs);
  report("initialize_notes_store (cold)", cold, cold_floor);
  report("initialize_notes_store (warm)", warm, warm_floor);
  report("reconcile_notes", reconcile, reconcile_floor);

  fs::remove_all(home);
  return 0;
}
