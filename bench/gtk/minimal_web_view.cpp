// The yardstick of the GTK desktop's benchmark: a GTK window with one WebKitGTK
// web view and nothing else, loading the page named on the command line.
//   minimal_web_view URL [--sandbox]

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 2) {
    std::fputs("usage: minimal_web_view URL [--sandbox]\n", stderr);
    return 2;
  }
  WebKitWebContext* context = webkit_web_context_new();
  // The program's web processes run in WebKit's sandbox; this one can too.
  if (argc > 2 && std::string_view(argv[2]) == "--sandbox") {
    webkit_web_context_set_sandbox_enabled(context, TRUE);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 340, 400);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
