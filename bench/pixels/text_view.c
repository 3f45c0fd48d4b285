/* The native floor of key to pixels: a GTK 3 window holding one text view,
 * titled by its one argument (default "text view"), with the caret's blink
 * off. */
#include <gtk/gtk.h>

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, NULL);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  gtk_window_set_title(GTK_WINDOW(window), argc > 1 ? argv[1] : "text view");
  GtkWidget *scrolled = gtk_scrolled_window_new(NULL, NULL);
  GtkWidget *view = gtk_text_view_new();
  gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view), 40);
  gtk_text_view_set_top_margin(GTK_TEXT_VIEW(view), 40);
  gtk_container_add(GTK_CONTAINER(scrolled), view);
  gtk_container_add(GTK_CONTAINER(window), scrolled);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(view);
  gtk_main();
  return 0;
}
