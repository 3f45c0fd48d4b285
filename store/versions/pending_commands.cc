// Placeholders until the version commands land.
#include "store/store_commands.h"

namespace solvane {
namespace {
Error not_yet() { return error("This command is not available yet"); }
}  // namespace

Result<SaveVersionResult> save_note_version(const std::string&, const std::string&) { return not_yet(); }
Result<std::vector<VersionSummary>> list_note_versions(const std::string&) { return not_yet(); }
Result<VersionDetail> read_note_version(const std::string&, const std::string&) { return not_yet(); }
Result<NoteRecord> restore_note_version(const std::string&, const std::string&, const std::string&) {
  return not_yet();
}

}  // namespace solvane
