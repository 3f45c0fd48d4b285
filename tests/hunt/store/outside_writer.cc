#include "tests/hunt/store/outside_writer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "store/note/front_matter.h"

extern char** environ;

namespace solvane::hunt {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> read_fd(int fd) {
  std::string text;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

std::optional<std::string> read_path(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> text = read_fd(fd);
  ::close(fd);
  return text;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A new file at `path` holding `bytes`, with `mode`.
bool create_file(const fs::path& path, std::string_view bytes, mode_t mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = write_all(fd, bytes) && ::fchmod(fd, mode) == 0;
  return ::close(fd) == 0 && ok;
}

std::string line_end_of(std::string_view text) { return text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n"; }

// `text` with `line` at its end, on a line of its own.
std::string appended(std::string text, const std::string& line) {
  const std::string nl = line_end_of(text);
  if (!text.empty() && text.back() != '\n') text += nl;
  return text + line + nl;
}

// `text` with one of its hunt lines (picked by `random`) replaced by `by`;
// the replaced line, or none when it has none.
std::optional<std::string> replace_one(std::string& text, const std::string& by, std::mt19937& random) {
  const std::vector<std::string> lines = hunt_lines(text);
  if (lines.empty()) return std::nullopt;
  const std::string old = lines[random() % lines.size()];
  std::size_t at = text.find(old);
  while (at != std::string::npos) {
    const bool starts = at == 0 || text[at - 1] == '\n';
    const std::size_t end = at + old.size();
    const bool ends = end == text.size() || text[end] == '\n' || text[end] == '\r';
    if (starts && ends) {
      text.replace(at, old.size(), by);
      return old;
    }
    at = text.find(old, at + 1);
  }
  return std::nullopt;
}

// The text an editor-like write leaves: one line replaced, one appended.
std::string edited(std::string text, Tokens& tokens, std::mt19937& random, Written& w) {
  const std::string replacement = tokens.take();
  if (auto old = replace_one(text, replacement, random)) {
    w.removed.push_back(*old);
    w.added.push_back(replacement);
  }
  const std::string line = tokens.take();
  w.added.push_back(line);
  return appended(std::move(text), line);
}

mode_t mode_of(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
}

std::string new_id(std::mt19937& random) {
  char id[32];
  std::snprintf(id, sizeof id, "out-%08x%08x", static_cast<unsigned>(random()), static_cast<unsigned>(random()));
  return id;
}

int run_sed(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"sed", "-i"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // A file that went meanwhile is no news: sed's complaint is dropped.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int spawned = posix_spawnp(&pid, "sed", &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Written create_note(Style style, const fs::path& notes, Tokens& tokens, std::mt19937& random) {
  Written w;
  const std::string line = tokens.take();
  const std::string title = "# Outside " + line.substr(5);
  std::string text;
  if (style == Style::kCreatePlain) {
    text = title + "\n\n" + line + "\n";
  } else {
    w.new_id = new_id(random);
    text = "---\nid: " + *w.new_id + "\ntags: [outside]\n---\n" + title + "\n\n" + line + "\n";
    if (style == Style::kCreateBom) text = "\xEF\xBB\xBF" + text;
    if (style == Style::kCreateCrlf) {
      std::string crlf;
      for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
      text = crlf;
    }
  }
  const fs::path path = notes / ("Outside " + line.substr(5) + ".md");
  if (create_file(path, text, 0644)) {
    w.added.push_back(line);
  } else {
    w.new_id.reset();
  }
  return w;
}

}  // namespace

std::vector<std::string> hunt_lines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with("hunt ")) out.emplace_back(line);
    start = end + 1;
  }
  return out;
}

Written write_outside(Style style, const fs::path& notes, const fs::path& target, Tokens& tokens,
                      std::mt19937& random) {
  Written w;
  switch (style) {
    case Style::kCreatePlain:
    case Style::kCreateFrontMatter:
    case Style::kCreateBom:
    case Style::kCreateCrlf:
      return create_note(style, notes, tokens, random);
    case Style::kReopenAppend:
    case Style::kHeldAppend: {
      const int fd = ::open(target.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) return w;
      const std::optional<std::string> text = read_fd(fd);
      const std::string line = tokens.take();
      std::string bytes = appended(text.value_or(""), line).substr(text.value_or("").size());
      if (text && write_all(fd, bytes)) w.added.push_back(line);
      ::close(fd);
      return w;
    }
    case Style::kInPlace: {
      const int fd = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) return w;
      if (std::optional<std::string> text = read_fd(fd)) {
        const std::string next = edited(*text, tokens, random, w);
        if (::ftruncate(fd, 0) != 0 || !write_all(fd, next)) w = {};
      }
      ::close(fd);
      return w;
    }
    case Style::kRenameOver:
    case Style::kBackupRename: {
      const std::optional<std::string> text = read_path(target);
      if (!text) return w;
      const mode_t mode = mode_of(target);
      const std::string next = edited(*text, tokens, random, w);
      if (style == Style::kBackupRename) {
        fs::path backup = target;
        backup += "~";
        if (::rename(target.c_str(), backup.c_str()) != 0 || !create_file(target, next, mode)) return {};
        return w;
      }
      fs::path temp = target;
      temp += ".hunt-new";
      if (!create_file(temp, next, mode) || ::rename(temp.c_str(), target.c_str()) != 0) return {};
      return w;
    }
    case Style::kSed: {
      // sed appends after the last line: an empty file has none.
      const std::optional<std::string> text = read_path(target);
      if (!text || text->empty()) return w;
      const std::vector<std::string> lines = hunt_lines(*text);
      const std::string line = tokens.take();
      std::vector<std::string> args;
      std::string replaced;
      if (!lines.empty()) {
        replaced = lines[random() % lines.size()];
        const std::string by = tokens.take();
        // A line of a CR LF file ends in CR before sed's end of line.
        const std::string cr = line_end_of(*text) == "\r\n" ? "\\r" : "";
        args = {"-e", "s/^" + replaced + cr + "$/" + by + cr + "/"};
        w.added.push_back(by);
      }
      args.insert(args.end(), {"-e", "$a " + line, target.string()});
      if (run_sed(args) != 0) return {};
      if (!replaced.empty()) w.removed.push_back(replaced);
      w.added.push_back(line);
      return w;
    }
    case Style::kTruncate: {
      const int fd = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) return w;
      if (std::optional<std::string> text = read_fd(fd); text && ::ftruncate(fd, 0) == 0) {
        w.removed = hunt_lines(*text);
        w.lost_id = front_matter_id(*text);
        if (random() % 2 == 0) {
          const std::string line = tokens.take();
          if (write_all(fd, line + "\n")) w.added.push_back(line);
        }
      }
      ::close(fd);
      return w;
    }
    case Style::kDelete: {
      const std::optional<std::string> text = read_path(target);
      if (!text || ::unlink(target.c_str()) != 0) return w;
      w.removed = hunt_lines(*text);
      w.lost_id = front_matter_id(*text);
      return w;
    }
    case Style::kSyncConflict: {
      std::optional<std::string> text = read_path(target);
      if (!text) return w;
      const std::string stem = target.stem().string();
      // The other computer's text: it took out a line and added one.
      if (random() % 3 == 0) {
        const std::vector<std::string> lines = hunt_lines(*text);
        if (!lines.empty()) {
          const std::string gone = lines[random() % lines.size()];
          if (const std::size_t at = text->find(gone + "\n"); at != std::string::npos) {
            text->erase(at, gone.size() + 1);
            w.removed.push_back(gone);
          }
        }
      }
      const std::string line = tokens.take();
      char name[96];
      std::snprintf(name, sizeof name, ".sync-conflict-20240101-%06u-HUNTDEV.md",
                    static_cast<unsigned>(random() % 1000000));
      if (!create_file(notes / (stem + name), appended(*text, line), mode_of(target))) return {};
      w.added.push_back(line);
      return w;
    }
    case Style::kSyncTemp: {
      const std::optional<std::string> text = read_path(target);
      if (!text) return w;
      const std::string line = tokens.take();
      const std::string next = appended(*text, line);
      const fs::path temp = notes / (".syncthing." + target.filename().string() + ".tmp");
      if (!create_file(temp, next, mode_of(target))) return w;
      if (random() % 2 == 0 && ::rename(temp.c_str(), target.c_str()) == 0) {
        w.added.push_back(line);
        w.temp.emplace(temp, std::nullopt);
      } else {
        w.temp.emplace(temp, next);
      }
      return w;
    }
  }
  return w;
}

void held_append(const fs::path& target, int count, int pace_ms, Tokens& tokens,
                 const std::function<void(const Written&)>& done) {
  const int fd = ::open(target.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  std::optional<std::string> text = read_fd(fd);
  bool at_line_start = !text || text->empty() || text->back() == '\n';
  for (int k = 0; k < count; ++k) {
    Written w;
    const std::string line = tokens.take();
    if (write_all(fd, (at_line_start ? "" : "\n") + line + "\n")) w.added.push_back(line);
    at_line_start = true;
    done(w);
    std::this_thread::sleep_for(std::chrono::milliseconds(pace_ms));
  }
  ::close(fd);
}

}  // namespace solvane::hunt
