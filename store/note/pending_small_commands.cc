// Placeholders until these note commands land.
#include "store/store_commands.h"

namespace solvane {
namespace {
Error not_yet() { return error("This command is not available yet"); }
}  // namespace

Result<NoteStats> note_stats(const std::string&) { return not_yet(); }
Status show_note_in_file_manager(const std::string&) { return not_yet(); }
Result<std::string> read_tag_customization() { return not_yet(); }
Status write_tag_customization(const std::string&) { return not_yet(); }

}  // namespace solvane
