#include "shell/platform/gtk/app_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace solvane {
namespace {

// A window with the menu bar and a host that records what the menu asks for.
class AppMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    m_window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    GtkAccelGroup* accelerators = gtk_accel_group_new();
    gtk_window_add_accel_group(m_window, accelerators);
    MenuHost host{m_window, nullptr, accelerators,
                  [this](const std::string& event) { m_events.push_back(event); },
                  [this] { ++m_close_requests; }};
    g_object_unref(accelerators);
    m_bar = build_app_menu(host);
    gtk_container_add(GTK_CONTAINER(m_window), m_bar);
    gtk_widget_show_all(GTK_WIDGET(m_window));
  }
  void TearDown() override {
    if (m_window) gtk_widget_destroy(GTK_WIDGET(m_window));
  }

  static std::vector<GtkWidget*> children(GtkWidget* shell) {
    std::vector<GtkWidget*> out;
    GList* list = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* l = list; l; l = l->next) out.push_back(GTK_WIDGET(l->data));
    g_list_free(list);
    return out;
  }

  // "label|accelerator" per item ("-" for a separator), by submenu title.
  std::vector<std::pair<std::string, std::vector<std::string>>> layout() {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    for (GtkWidget* top : children(m_bar)) {
      std::vector<std::string> items;
      GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(top));
      for (GtkWidget* item : children(menu)) {
        if (GTK_IS_SEPARATOR_MENU_ITEM(item)) {
          items.push_back("-");
          continue;
        }
        guint key = 0;
        GdkModifierType mods{};
        gtk_accel_label_get_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(item))), &key, &mods);
        gchar* accel = key ? gtk_accelerator_name(key, mods) : g_strdup("");
        items.push_back(std::string(gtk_menu_item_get_label(GTK_MENU_ITEM(item))) + "|" + accel);
        g_free(accel);
      }
      out.emplace_back(gtk_menu_item_get_label(GTK_MENU_ITEM(top)), items);
    }
    return out;
  }

  GtkWidget* item(size_t menu, size_t index) {
    GtkWidget* top = children(m_bar).at(menu);
    return children(gtk_menu_item_get_submenu(GTK_MENU_ITEM(top))).at(index);
  }

  bool press(guint key, GdkModifierType mods) {
    return gtk_accel_groups_activate(G_OBJECT(m_window), key, mods);
  }

  GtkWindow* m_window = nullptr;
  GtkWidget* m_bar = nullptr;
  std::vector<std::string> m_events;
  int m_close_requests = 0;
};

TEST_F(AppMenu, HasTheMenusItemsAndKeysInOrder) {
  using Menu = std::pair<std::string, std::vector<std::string>>;
  std::vector<Menu> expected = {
      {"File", {"Settings...|<Primary>comma", "-", "Close|<Primary>w", "_Quit|<Primary>q"}},
      {"Edit",
       {"Undo|<Primary>z", "Redo|<Primary><Shift>z", "-", "Cu_t|<Primary>x", "_Copy|<Primary>c",
        "_Paste|<Primary>v", "Select _All|<Primary>a"}},
      {"View", {"Restore default widths|"}},
      {"Window", {"_Minimize|", "Ma_ximize|", "Close|<Primary>w"}},
      {"Help", {"_About|"}},
  };
  EXPECT_EQ(layout(), expected);
  for (GtkWidget* top : children(m_bar)) EXPECT_TRUE(gtk_widget_is_sensitive(top));
}

TEST_F(AppMenu, OwnItemsReachThePageEveryTime) {
  gtk_menu_item_activate(GTK_MENU_ITEM(item(0, 0)));  // Settings...
  EXPECT_TRUE(press(GDK_KEY_comma, GDK_CONTROL_MASK));
  gtk_menu_item_activate(GTK_MENU_ITEM(item(2, 0)));  // Restore default widths
  EXPECT_EQ(m_events, (std::vector<std::string>{"open-settings", "open-settings",
                                                "restore-default-sidebar-widths"}));
  EXPECT_EQ(m_close_requests, 0);
}

TEST_F(AppMenu, EditingKeysAreLeftToThePage) {
  struct Key {
    guint key;
    GdkModifierType mods;
  } keys[] = {
      {GDK_KEY_z, GDK_CONTROL_MASK},
      {GDK_KEY_z, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK)},
      {GDK_KEY_x, GDK_CONTROL_MASK},
      {GDK_KEY_c, GDK_CONTROL_MASK},
      {GDK_KEY_v, GDK_CONTROL_MASK},
      {GDK_KEY_a, GDK_CONTROL_MASK},
  };
  for (const Key& k : keys) EXPECT_FALSE(press(k.key, k.mods)) << gdk_keyval_name(k.key);
  // Chosen from the menu without a web view they do nothing, and tell the page nothing.
  for (size_t i : {0u, 1u, 3u, 4u, 5u, 6u}) gtk_menu_item_activate(GTK_MENU_ITEM(item(1, i)));
  EXPECT_TRUE(m_events.empty());
  EXPECT_EQ(m_close_requests, 0);
}

TEST_F(AppMenu, BothCloseItemsAndQuitGoThroughTheClosePath) {
  gtk_menu_item_activate(GTK_MENU_ITEM(item(0, 2)));  // File > Close
  gtk_menu_item_activate(GTK_MENU_ITEM(item(0, 3)));  // File > Quit
  gtk_menu_item_activate(GTK_MENU_ITEM(item(3, 2)));  // Window > Close
  EXPECT_TRUE(press(GDK_KEY_w, GDK_CONTROL_MASK));
  EXPECT_TRUE(press(GDK_KEY_q, GDK_CONTROL_MASK));
  EXPECT_EQ(m_close_requests, 5);
  EXPECT_TRUE(m_events.empty());
}

TEST(MenuEvents, OnlyTheOwnIdsBecomePageEvents) {
  std::vector<std::string> events;
  MenuHost host;
  host.emit_to_page = [&](const std::string& e) { events.push_back(e); };
  for (const char* id : {"open-settings", "restore-default-sidebar-widths", "open-settings", "quit",
                         "about", "Open-Settings", "open-settings ", ""}) {
    handle_menu_event(host, id);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"open-settings", "restore-default-sidebar-widths",
                                              "open-settings"}));
}

}  // namespace
}  // namespace solvane
