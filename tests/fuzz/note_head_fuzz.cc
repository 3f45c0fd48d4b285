// The head scan of the store: the input is a note file; its first line names
// the id to look for. The file is found by its id line, or not at all.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "store/note/note_record.h"
#include "tests/fuzz/fuzz_input.h"

using namespace solvane;
namespace fs = std::filesystem;

namespace {

// A private folder for the note, removed at exit.
struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "solvane-fuzz-head-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

const fs::path& folder() {
  static const Folder dir;
  return dir.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::as_text(data, size);
  const std::size_t lf = input.find('\n');
  const std::string id(input.substr(0, lf == std::string_view::npos ? 0 : lf));
  const fs::path note = folder() / "note.md";
  {
    std::ofstream out(note, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  if (auto found = find_note_file(folder(), id)) {
    fuzz::require(*found == note || *found == folder() / (id + ".md"), "found in the folder");
  }
  if (auto record = read_note_record(note); record.ok()) {
    fuzz::require(record->content == input, "the record holds the file's text");
  }
  return 0;
}
