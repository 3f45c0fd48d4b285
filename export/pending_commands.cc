// Placeholders until the export commands land.
#include "export/export_commands.h"

namespace solvane {
namespace {
Error not_yet() { return error("This command is not available yet"); }
}  // namespace

Result<std::string> render_note_pdf(const std::string&, const std::string&) { return not_yet(); }
Status print_note_pdf(const std::string&, const std::string&) { return not_yet(); }

}  // namespace solvane
