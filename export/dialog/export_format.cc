#include "export/dialog/export_format.h"

#include "store/unicode_text.h"

namespace solvane {
namespace {

bool equals_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string_view format_extension(ExportFormat format) {
  switch (format) {
    case ExportFormat::kText: return "txt";
    case ExportFormat::kDocx: return "docx";
    case ExportFormat::kPdf: break;
  }
  return "pdf";
}

std::string_view format_message_name(ExportFormat format) {
  switch (format) {
    case ExportFormat::kText: return "text";
    case ExportFormat::kDocx: return "Word document";
    case ExportFormat::kPdf: break;
  }
  return "PDF";
}

int format_filter_index(ExportFormat format) {
  switch (format) {
    case ExportFormat::kText: return 2;
    case ExportFormat::kDocx: return 3;
    case ExportFormat::kPdf: break;
  }
  return 1;
}

std::optional<std::string_view> path_extension(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

ExportFormat choose_export_format(std::string_view path, std::optional<std::string_view> filter) {
  if (auto ext = path_extension(path)) {
    for (ExportFormat f : {ExportFormat::kPdf, ExportFormat::kText, ExportFormat::kDocx}) {
      if (equals_ascii_case(*ext, format_extension(f))) return f;
    }
  }
  const std::string_view index = filter ? trim_white_space(*filter) : std::string_view{};
  if (index == "2") return ExportFormat::kText;
  if (index == "3") return ExportFormat::kDocx;
  return ExportFormat::kPdf;
}

std::string force_export_extension(std::string_view path, ExportFormat format) {
  const std::string_view wanted = format_extension(format);
  const auto ext = path_extension(path);
  if (ext && equals_ascii_case(*ext, wanted)) return std::string(path);
  std::string forced(ext ? path.substr(0, path.size() - ext->size() - 1) : path);
  forced += '.';
  forced += wanted;
  return forced;
}

std::optional<std::string> name_for_filter(std::string_view name, std::string_view shown,
                                           ExportFormat format) {
  const auto ext = path_extension(name);
  if (!ext || *ext != shown) return std::nullopt;
  return force_export_extension(name, format);
}

}  // namespace solvane
