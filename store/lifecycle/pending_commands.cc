// Placeholders until the lifecycle commands land.
#include "store/store_commands.h"

namespace solvane {
namespace {
Error not_yet() { return error("This command is not available yet"); }
}  // namespace

Result<StoreSnapshot> initialize_notes_store() { return not_yet(); }
Result<std::vector<NoteRecord>> reconcile_notes() { return not_yet(); }
Result<MoveResult> archive_note_file(const std::string&) { return not_yet(); }
Result<NoteRecord> restore_archived_note(const std::string&) { return not_yet(); }
Result<MoveResult> delete_note_file(const std::string&) { return not_yet(); }
Result<NoteRecord> restore_deleted_note(const std::string&) { return not_yet(); }
Status permanently_delete_deleted_note(const std::string&) { return not_yet(); }

}  // namespace solvane
