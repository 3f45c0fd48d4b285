// export_note: the save dialog, the format and file name it settles, the
// bytes of that format and the write.
#include <filesystem>

#include "export/dialog/export_errors.h"
#include "export/dialog/export_file.h"
#include "export/dialog/export_format.h"
#include "export/dialog/save_dialog.h"
#include "export/dialog/text_export.h"
#include "export/docx/docx_writer.h"
#include "export/export_commands.h"
#include "export/pdf/pdf_renderer.h"
#include "store/layout/file_stem.h"
#include "store/note/front_matter.h"
#include "store/note/note_text.h"
#include "store/store_errors.h"

namespace solvane {

Result<ExportResult> export_note(const std::string& id, const std::string& content) {
  const std::optional<std::string> key = sanitize_file_stem(id);
  if (!key) return command_error(kInvalidNoteId);

  const std::string_view body = strip_front_matter(content);
  const std::string title = note_title(body).value_or(*key);
  const std::string default_name = sanitize_file_stem(title).value_or(*key) + ".pdf";

  auto choice = run_save_dialog(default_name);
  if (!choice.ok()) return std::move(choice).take_error();
  if (!*choice) return ExportResult{};

  const ExportFormat format = choose_export_format((*choice)->path, (*choice)->filter);
  const std::string path = force_export_extension((*choice)->path, format);

  std::string bytes;
  switch (format) {
    case ExportFormat::kPdf: {
      auto pdf = render_pdf_bytes(title, body);
      if (!pdf.ok()) return std::move(pdf).take_error();
      bytes = std::move(*pdf);
      break;
    }
    case ExportFormat::kText: bytes = plain_text_export(body); break;
    case ExportFormat::kDocx: bytes = build_docx(body, title); break;
  }

  if (Status written = write_export_file(path, bytes); !written.ok()) {
    return command_error(error_text(kExportFailed, format_message_name(format)), written.error());
  }
  return ExportResult{true, path, std::string(format_extension(format))};
}

}  // namespace solvane
