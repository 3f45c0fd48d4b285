/* The floor of the scale benchmark: a GTK 3 window with a WebKitGTK web view
 * loading a trivial page, or the page of `--uri URI`. Prints "loaded" once
 * the load has finished and then stays open until it is ended. With
 * --automation it lets WebKitWebDriver drive it, as the application does,
 * so that both can be started and watched the same way. `--acceleration
 * never|always` sets the web view's hardware acceleration policy and
 * `--title` the window's title; the caret does not blink. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

static WebKitWebView *the_view;

static void on_load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
  (void)view;
  (void)data;
  if (event != WEBKIT_LOAD_FINISHED) return;
  printf("loaded\n");
  fflush(stdout);
}

static WebKitWebView *on_create_web_view(WebKitAutomationSession *session, gpointer data) {
  (void)session;
  (void)data;
  return the_view;
}

static void on_automation_started(WebKitWebContext *context, WebKitAutomationSession *session,
                                  gpointer data) {
  (void)context;
  (void)data;
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), NULL);
}

int main(int argc, char **argv) {
  gboolean automation = FALSE;
  const char *uri = NULL;
  const char *acceleration = NULL;
  const char *title = "bare";
  for (int i = 1; i < argc; i++) {
    automation |= strcmp(argv[i], "--automation") == 0;
    if (strcmp(argv[i], "--uri") == 0 && i + 1 < argc) uri = argv[++i];
    if (strcmp(argv[i], "--acceleration") == 0 && i + 1 < argc) acceleration = argv[++i];
    if (strcmp(argv[i], "--title") == 0 && i + 1 < argc) title = argv[++i];
  }
  gtk_init(&argc, &argv);
  g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, NULL);
  WebKitWebContext *context = webkit_web_context_get_default();
  if (automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), NULL);
  }
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  gtk_window_set_title(GTK_WINDOW(window), title);
  the_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                          "is-controlled-by-automation", automation, NULL));
  if (acceleration != NULL) {
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(the_view), strcmp(acceleration, "never") == 0
                                                    ? WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER
                                                    : WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
  }
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(the_view));
  g_signal_connect(the_view, "load-changed", G_CALLBACK(on_load_changed), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  if (uri)
    webkit_web_view_load_uri(the_view, uri);
  else
    webkit_web_view_load_html(the_view, "<!doctype html><p>Hello</p>", NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
