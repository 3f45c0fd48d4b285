#include "shell/platform/gtk/app_menu.h"

#include <string>

#include "shell/config/app_config.h"

namespace solvane {
namespace {

constexpr std::string_view kOpenSettings = "open-settings";
constexpr std::string_view kRestoreSidebarWidths = "restore-default-sidebar-widths";

// What the items' handlers see; owned by the menu bar.
struct MenuContext {
  MenuHost host;
};

struct Key {
  guint key = 0;
  GdkModifierType modifiers = GdkModifierType(0);
};

constexpr Key kNoKey{};

GtkWidget* add_item(GtkWidget* menu, GtkWidget* item) {
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  return item;
}

// An item that owns its accelerator, or only shows it (`show_only`), so the
// key still reaches the focused web view.
GtkWidget* add_item(GtkWidget* menu, GtkWidget* item, const MenuContext* context, GCallback action,
                    Key key, bool show_only = false) {
  g_signal_connect(item, "activate", action, const_cast<MenuContext*>(context));
  if (key.key != 0) {
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(item))), key.key,
                              key.modifiers);
    if (!show_only) {
      gtk_widget_add_accelerator(item, "activate", context->host.accelerators, key.key,
                                 key.modifiers, GTK_ACCEL_VISIBLE);
    }
  }
  return add_item(menu, item);
}

GtkWidget* add_submenu(GtkWidget* bar, const char* title) {
  GtkWidget* menu = gtk_menu_new();
  gtk_menu_set_accel_group(GTK_MENU(menu), nullptr);
  GtkWidget* item = gtk_menu_item_new_with_label(title);
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
  gtk_menu_shell_append(GTK_MENU_SHELL(bar), item);
  return menu;
}

const MenuContext* context_of(gpointer data) { return static_cast<const MenuContext*>(data); }

void on_settings(GtkMenuItem*, gpointer data) {
  handle_menu_event(context_of(data)->host, kOpenSettings);
}

void on_restore_widths(GtkMenuItem*, gpointer data) {
  handle_menu_event(context_of(data)->host, kRestoreSidebarWidths);
}

void on_close(GtkMenuItem*, gpointer data) {
  if (context_of(data)->host.request_close) context_of(data)->host.request_close();
}

constexpr const char* kEditingCommandKey = "solvane-editing-command";

void on_edit(GtkMenuItem* item, gpointer data) {
  auto* command = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kEditingCommandKey));
  if (WebKitWebView* view = context_of(data)->host.view) {
    webkit_web_view_execute_editing_command(view, command);
  }
}

// An Edit item: runs `command` in the web view and only shows its key.
void add_edit_item(GtkWidget* menu, const char* label, const char* command, Key key,
                   const MenuContext* context) {
  GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
  g_object_set_data(G_OBJECT(item), kEditingCommandKey, const_cast<char*>(command));
  add_item(menu, item, context, G_CALLBACK(on_edit), key, true);
}

void on_minimize(GtkMenuItem*, gpointer data) { gtk_window_iconify(context_of(data)->host.window); }

void on_maximize(GtkMenuItem*, gpointer data) {
  GtkWindow* window = context_of(data)->host.window;
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
}

void on_about(GtkMenuItem*, gpointer data) {
  GtkWidget* about = gtk_about_dialog_new();
  GtkAboutDialog* dialog = GTK_ABOUT_DIALOG(about);
  gtk_about_dialog_set_program_name(dialog, std::string(kProductName).c_str());
  gtk_about_dialog_set_version(dialog, std::string(kAppVersion).c_str());
  gtk_about_dialog_set_logo_icon_name(dialog, nullptr);
  gtk_window_set_transient_for(GTK_WINDOW(about), context_of(data)->host.window);
  gtk_window_set_modal(GTK_WINDOW(about), TRUE);
  g_signal_connect(about, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(about);
}

}  // namespace

void handle_menu_event(const MenuHost& host, std::string_view id) {
  if ((id == kOpenSettings || id == kRestoreSidebarWidths) && host.emit_to_page) {
    host.emit_to_page(std::string(id));
  }
}

GtkWidget* build_app_menu(const MenuHost& host) {
  GtkWidget* bar = gtk_menu_bar_new();
  auto* context = new MenuContext{host};
  g_object_set_data_full(G_OBJECT(bar), "solvane-menu-context", context,
                         [](gpointer p) { delete static_cast<MenuContext*>(p); });
  auto ctrl = [](guint key, int extra = 0) {
    return Key{key, GdkModifierType(GDK_CONTROL_MASK | extra)};
  };
  auto mnemonic = [](const char* label) { return gtk_menu_item_new_with_mnemonic(label); };

  GtkWidget* file = add_submenu(bar, "File");
  add_item(file, gtk_menu_item_new_with_label("Settings..."), context, G_CALLBACK(on_settings),
           ctrl(GDK_KEY_comma));
  add_item(file, gtk_separator_menu_item_new());
  add_item(file, mnemonic("Close"), context, G_CALLBACK(on_close), ctrl(GDK_KEY_w));
  add_item(file, mnemonic("_Quit"), context, G_CALLBACK(on_close), ctrl(GDK_KEY_q));

  GtkWidget* edit = add_submenu(bar, "Edit");
  add_edit_item(edit, "Undo", WEBKIT_EDITING_COMMAND_UNDO, ctrl(GDK_KEY_z), context);
  add_edit_item(edit, "Redo", WEBKIT_EDITING_COMMAND_REDO, ctrl(GDK_KEY_z, GDK_SHIFT_MASK),
                context);
  add_item(edit, gtk_separator_menu_item_new());
  add_edit_item(edit, "Cu_t", WEBKIT_EDITING_COMMAND_CUT, ctrl(GDK_KEY_x), context);
  add_edit_item(edit, "_Copy", WEBKIT_EDITING_COMMAND_COPY, ctrl(GDK_KEY_c), context);
  add_edit_item(edit, "_Paste", WEBKIT_EDITING_COMMAND_PASTE, ctrl(GDK_KEY_v), context);
  add_edit_item(edit, "Select _All", WEBKIT_EDITING_COMMAND_SELECT_ALL, ctrl(GDK_KEY_a), context);

  GtkWidget* view = add_submenu(bar, "View");
  add_item(view, gtk_menu_item_new_with_label("Restore default widths"), context,
           G_CALLBACK(on_restore_widths), kNoKey);

  GtkWidget* window = add_submenu(bar, "Window");
  add_item(window, mnemonic("_Minimize"), context, G_CALLBACK(on_minimize), kNoKey);
  add_item(window, mnemonic("Ma_ximize"), context, G_CALLBACK(on_maximize), kNoKey);
  // The same action and key as File > Close; the key is owned there.
  add_item(window, mnemonic("Close"), context, G_CALLBACK(on_close), ctrl(GDK_KEY_w), true);

  GtkWidget* help = add_submenu(bar, "Help");
  add_item(help, mnemonic("_About"), context, G_CALLBACK(on_about), kNoKey);
  return bar;
}

}  // namespace solvane
