// Placeholders until the lifecycle commands land.
#include "store/store_commands.h"

namespace solvane {
namespace {
Error not_yet() { return error("This command is not available yet"); }
}  // namespace

Result<StoreSnapshot> initialize_notes_store() { return not_yet(); }

}  // namespace solvane
