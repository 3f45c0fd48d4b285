// Placeholders until these note commands land.
#include "store/store_commands.h"

namespace solvane {
namespace {
Error not_yet() { return error("This command is not available yet"); }
}  // namespace

Result<std::optional<NoteRecord>> read_note(const std::string&) { return not_yet(); }
Result<NoteRecord> write_note_file(const std::string&, const std::string&) { return not_yet(); }
Result<NoteRecord> write_note_preserve_mtime(const std::string&, const std::string&) { return not_yet(); }
Status set_sync_base(const std::string&, const std::string&) { return not_yet(); }

}  // namespace solvane
