// render_note_pdf and print_note_pdf: the note's PDF in the private
// temporary folder, and handing it to the print program.
#include <algorithm>
#include <optional>
#include <string>

#include "export/dialog/child_process.h"
#include "export/export_commands.h"
#include "export/pdf/pdf_errors.h"
#include "export/pdf/pdf_renderer.h"
#include "export/pdf/print_program.h"
#include "export/pdf/temp_folder.h"
#include "store/clock.h"
#include "store/layout/file_stem.h"
#include "store/note/front_matter.h"
#include "store/note/note_text.h"
#include "store/store_errors.h"
#include "store/unicode_text.h"

namespace solvane {
namespace {

struct PreparedNote {
  std::string stem;
  std::string title;
  std::string_view body;
};

Result<PreparedNote> prepare(const std::string& id, const std::string& content) {
  const std::optional<std::string> key = sanitize_file_stem(id);
  if (!key) return command_error(kInvalidNoteId);
  const std::string_view body = strip_front_matter(content);
  std::string title = note_title(body).value_or(*key);
  std::string stem = sanitize_file_stem(title).value_or(*key);
  return PreparedNote{std::move(stem), std::move(title), body};
}

}  // namespace

Result<std::string> render_note_pdf(const std::string& id, const std::string& content) {
  auto note = prepare(id, content);
  if (!note.ok()) return std::move(note).take_error();
  auto bytes = render_pdf_bytes(note->title, note->body);
  if (!bytes.ok()) return std::move(bytes).take_error();
  auto path = write_private_temp_file(note->stem + ".pdf", *bytes);
  if (!path.ok()) return command_error(kPrepareNotePdfFailed, path.error());
  return path->string();
}

Status print_note_pdf(const std::string& id, const std::string& content) {
  auto note = prepare(id, content);
  if (!note.ok()) return std::move(note).take_error();
  const std::int64_t now = std::max<std::int64_t>(0, now_ms());
  const std::string name = note->stem + "-" + ms_text(now) + ".pdf";
  auto bytes = render_pdf_bytes(note->title, note->body);
  if (!bytes.ok()) return std::move(bytes).take_error();
  auto path = write_private_temp_file(name, *bytes);
  if (!path.ok()) return command_error(kPrepareNotePrintFailed, path.error());

  auto run = run_captured(print_program(), {path->string()});
  if (!run.ok()) return command_error(kOpenPrintDialogFailed, run.error());
  if (run->exit_code != 0) {
    const std::string_view reason = trim_white_space(run->err);
    if (reason.empty()) return command_error(kSendToPrintFailed);
    return command_error(kSendToPrintFailedBecause, reason);
  }
  return {};
}

}  // namespace solvane
