// solvane-save-dialog DEFAULT-NAME: the export's save dialog.
//
// Shows a file chooser for saving in the Documents folder with the PDF, plain
// text and Word document filters, and prints "path|filter-index" once the user
// has picked a file. The path printed already carries the extension that the
// export will force, and replacing an existing file under that name is
// confirmed first. Picking another filter gives the name that filter's
// extension until the user types an extension of their own. With an X11
// window id in SOLVANE_SAVE_DIALOG_PARENT the dialog stays above that window,
// modal to it. Cancelling prints nothing and exits 0; a failure prints a
// message on standard error and exits 2.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "export/dialog/export_format.h"
#include "export/dialog/save_dialog.h"

// Last: Xlib's macros (Status, None, ...) would break the headers above.
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace {

constexpr int kFailed = 2;

struct Filter {
  const char* name;
  const char* pattern;
};
// In filter-index order (1, 2, 3).
constexpr Filter kFilters[] = {
    {"PDF Document (*.pdf)", "*.pdf"},
    {"Plain Text (*.txt)", "*.txt"},
    {"Word Document (*.docx)", "*.docx"},
};

std::string documents_folder() {
  if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS)) return dir;
  gchar* dir = g_build_filename(g_get_home_dir(), "Documents", nullptr);
  std::string folder = g_file_test(dir, G_FILE_TEST_IS_DIR) ? dir : g_get_home_dir();
  g_free(dir);
  return folder;
}

int filter_index(GtkFileChooser* chooser) {
  GtkFileFilter* current = gtk_file_chooser_get_filter(chooser);
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  const int position = g_slist_index(filters, current);
  g_slist_free(filters);
  return position < 0 ? 1 : position + 1;
}

// The extension the dialog last put into the name.
struct NameFollower {
  std::string shown = "pdf";
};

void on_filter_changed(GtkFileChooser* chooser, GParamSpec*, gpointer data) {
  auto* follower = static_cast<NameFollower*>(data);
  gchar* name = gtk_file_chooser_get_current_name(chooser);
  if (!name) return;
  const solvane::ExportFormat format =
      solvane::choose_export_format("", std::to_string(filter_index(chooser)));
  if (auto renamed = solvane::name_for_filter(name, follower->shown, format)) {
    gtk_file_chooser_set_current_name(chooser, renamed->c_str());
    follower->shown = solvane::format_extension(format);
  }
  g_free(name);
}

// Keeps the realized `dialog` above the window SOLVANE_SAVE_DIALOG_PARENT
// names, modal to it; on any other display, or without a valid id, the
// dialog stands on its own. Answers the foreign window to release at the end.
GdkWindow* stay_above_parent(GtkWidget* dialog) {
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
#ifdef GDK_WINDOWING_X11
  const char* parent = std::getenv(solvane::kSaveDialogParentVariable);
  GdkDisplay* display = gtk_widget_get_display(dialog);
  if (!parent || !*parent || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  char* end = nullptr;
  const unsigned long id = std::strtoul(parent, &end, 10);
  if (*end != '\0' || id == 0) return nullptr;
  gtk_widget_realize(dialog);
  GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, id);
  if (foreign) gdk_window_set_transient_for(gtk_widget_get_window(dialog), foreign);
  return foreign;
#else
  return nullptr;
#endif
}

// True when the user agrees to replace the existing file at `path`.
bool confirm_replace(GtkWindow* parent, const std::string& path) {
  gchar* name = g_path_get_basename(path.c_str());
  gchar* folder = g_path_get_dirname(path.c_str());
  gchar* display_name = g_filename_display_name(name);
  gchar* display_folder = g_filename_display_basename(folder);
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION,
      GTK_BUTTONS_NONE, "A file named “%s” already exists. Do you want to replace it?",
      display_name);
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(dialog),
      "The file already exists in “%s”. Replacing it will overwrite its contents.",
      display_folder);
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL, "_Replace",
                         GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_window_set_title(GTK_WINDOW(dialog), "Replace File");
  const bool replace = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
  gtk_widget_destroy(dialog);
  g_free(display_folder);
  g_free(display_name);
  g_free(folder);
  g_free(name);
  return replace;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: solvane-save-dialog DEFAULT-NAME\n", stderr);
    return kFailed;
  }
  // GTK does not see our arguments, so a name can never be taken for an option.
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fputs("cannot open the display\n", stderr);
    return kFailed;
  }

  // The dialog follows the window's theme: dark over a dark window.
  if (const char* dark = std::getenv(solvane::kSaveDialogDarkVariable); dark && *dark) {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 std::string_view(dark) == "1", nullptr);
  }
  GtkWidget* dialog = gtk_file_chooser_dialog_new("Export Note", nullptr,
                                                  GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                  GTK_RESPONSE_CANCEL, "_Save",
                                                  GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  // The name to confirm is the forced one, which the chooser does not know.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
  gtk_file_chooser_set_current_folder(chooser, documents_folder().c_str());
  gtk_file_chooser_set_current_name(chooser, argv[1]);
  for (const Filter& f : kFilters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name);
    gtk_file_filter_add_pattern(filter, f.pattern);
    gtk_file_chooser_add_filter(chooser, filter);
  }
  NameFollower follower;
  g_signal_connect(chooser, "notify::filter", G_CALLBACK(on_filter_changed), &follower);
  GdkWindow* parent = stay_above_parent(dialog);

  std::string answer;
  while (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    gchar* chosen = gtk_file_chooser_get_filename(chooser);
    if (!chosen) continue;
    const std::string index = std::to_string(filter_index(chooser));
    const std::string path = solvane::force_export_extension(
        chosen, solvane::choose_export_format(chosen, index));
    g_free(chosen);
    if (g_file_test(path.c_str(), G_FILE_TEST_EXISTS) &&
        !confirm_replace(GTK_WINDOW(dialog), path)) {
      continue;
    }
    answer = path + "|" + index;
    break;
  }
  gtk_widget_destroy(dialog);
  if (parent) g_object_unref(parent);

  if (!answer.empty()) {
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    if (std::fflush(stdout) != 0) return kFailed;
  }
  return 0;
}
