#include "store/note/tag_customization.h"

#include <sys/stat.h>

#include <cerrno>

#include "store/layout/atomic_write.h"
#include "store/layout/notes_layout.h"
#include "store/note/created_time.h"
#include "store/store_commands.h"
#include "store/store_errors.h"

namespace solvane {

std::filesystem::path tag_customization_path(const std::filesystem::path& notes) {
  return meta_folder(notes) / kTagCustomizationFileName;
}

Result<std::string> read_tag_customization() {
  Result<std::filesystem::path> notes = notes_folder();
  if (!notes.ok()) return std::move(notes).take_error();
  std::filesystem::path path = tag_customization_path(*notes);
  Result<std::string> text = read_text_file(path);
  if (text.ok()) return text;
  // Only a missing file (or a missing folder on its path) means "nothing yet".
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
    return std::string(kEmptyTagCustomization);
  }
  return command_error(kReadTagCustomizationFailed, text.error());
}

Status write_tag_customization(const std::string& content) {
  Result<std::filesystem::path> notes = notes_folder();
  if (!notes.ok()) return std::move(notes).take_error();
  std::error_code ec;
  std::filesystem::create_directories(meta_folder(*notes), ec);
  if (ec) return command_error(kCreateMetaFolderFailed, ec.message());
  const std::filesystem::path path = tag_customization_path(*notes);
  Status written = write_file_atomic(path, content, Durability::kFlush, note_created_ms(path));
  if (!written.ok()) return command_error(kWriteTagCustomizationFailed, written.error());
  return {};
}

}  // namespace solvane
