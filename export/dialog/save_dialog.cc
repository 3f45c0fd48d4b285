#include "export/dialog/save_dialog.h"

#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

#include "export/dialog/export_errors.h"
#include "store/store_errors.h"
#include "store/unicode_text.h"

namespace solvane {
namespace {

struct GFreeDeleter {
  void operator()(char* p) const { g_free(p); }
};
using GText = std::unique_ptr<char, GFreeDeleter>;

std::string decoded(const std::string& bytes) {
  GText valid(g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())));
  return std::string(trim_white_space(valid.get()));
}

std::string lower_case(const std::string& text) {
  GText lower(g_utf8_strdown(text.data(), static_cast<gssize>(text.size())));
  return lower.get();
}

std::mutex g_parent_mutex;
std::string g_parent;

bool g_dark = false;

std::string dialog_parent() {
  std::lock_guard lock(g_parent_mutex);
  return g_parent;
}

bool dialog_dark() {
  std::lock_guard lock(g_parent_mutex);
  return g_dark;
}

}  // namespace

void set_save_dialog_dark(bool dark) {
  std::lock_guard lock(g_parent_mutex);
  g_dark = dark;
}

void set_save_dialog_parent(std::string window_id) {
  std::lock_guard lock(g_parent_mutex);
  g_parent = std::move(window_id);
}

Result<std::string> save_dialog_program() {
  if (const char* program = std::getenv(kSaveDialogVariable); program && *program) {
    return std::string(program);
  }
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return error(ec.message());
  return (self.parent_path() / kSaveDialogProgramName).string();
}

Result<std::optional<DialogChoice>> read_dialog_outcome(const ChildOutput& output) {
  const std::string out = decoded(output.out);
  const std::string err = decoded(output.err);
  if (output.exit_code != 0) {
    if (err.find("-128") != std::string::npos ||
        lower_case(err).find("user canceled") != std::string::npos || output.exit_code == 1) {
      return std::optional<DialogChoice>{};
    }
    if (err.empty()) return error(std::string(kSaveDialogFailed));
    return command_error(kSaveDialogFailedWith, err);
  }
  if (out.empty()) return std::optional<DialogChoice>{};

  DialogChoice choice;
  const std::size_t bar = out.rfind('|');
  if (bar == std::string::npos) {
    choice.path = out;
  } else {
    choice.path = out.substr(0, bar);
    choice.filter = out.substr(bar + 1);
  }
  return std::optional<DialogChoice>{std::move(choice)};
}

Result<std::optional<DialogChoice>> run_save_dialog(std::string_view default_name) {
  auto program = save_dialog_program();
  if (!program.ok()) return command_error(kOpenSaveDialogFailed, program.error());
  const std::string parent = dialog_parent();
  std::vector<std::string> env;
  if (!parent.empty()) env.push_back(std::string(kSaveDialogParentVariable) + "=" + parent);
  env.push_back(std::string(kSaveDialogDarkVariable) + (dialog_dark() ? "=1" : "=0"));
  auto output = run_captured(*program, {std::string(default_name)}, env);
  if (!output.ok()) return command_error(kOpenSaveDialogFailed, output.error());
  return read_dialog_outcome(*output);
}

}  // namespace solvane
