// Drags files from another program onto a point of the screen, as a person would, for the drop
// tests: a small window offering the paths as text/uri-list, and the pointer moved and clicked
// through the XTEST extension. Prints "ended" when the drag is over.
//   drag_source drop|leave <x> <y> <path>...
// "drop" releases the button over (x, y); "leave" hovers there, comes back and releases over
// its own window.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSourceX = 1150;
constexpr int kSourceY = 20;

struct Step {
  enum { kMove, kPress, kRelease } action;
  int x = 0;
  int y = 0;
};

std::vector<std::string> uris;
std::vector<Step> steps;
std::size_t next_step = 0;

void glide(int from_x, int from_y, int to_x, int to_y) {
  constexpr int kCount = 15;
  for (int i = 1; i <= kCount; ++i) {
    steps.push_back({Step::kMove, from_x + (to_x - from_x) * i / kCount,
                     from_y + (to_y - from_y) * i / kCount});
  }
}

void hover(int x, int y) {
  for (int i = 0; i < 10; ++i) steps.push_back({Step::kMove, x + i % 2, y});
}

gboolean play(gpointer) {
  if (next_step == steps.size()) return G_SOURCE_REMOVE;
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  const Step& step = steps[next_step++];
  if (step.action == Step::kMove) XTestFakeMotionEvent(display, -1, step.x, step.y, CurrentTime);
  if (step.action == Step::kPress) XTestFakeButtonEvent(display, 1, True, CurrentTime);
  if (step.action == Step::kRelease) XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
  return G_SOURCE_CONTINUE;
}

gboolean start(gpointer) {
  g_timeout_add(40, play, nullptr);
  return G_SOURCE_REMOVE;
}

void on_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
  std::vector<char*> list;
  for (auto& uri : uris) list.push_back(uri.data());
  list.push_back(nullptr);
  gtk_selection_data_set_uris(data, list.data());
}

void on_drag_end(GtkWidget*, GdkDragContext*, gpointer) {
  std::puts("ended");
  std::fflush(stdout);
  gtk_main_quit();
}

gboolean give_up(gpointer) {
  std::puts("timed out");
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 5) {
    std::fputs("usage: drag_source drop|leave <x> <y> <path>...\n", stderr);
    return 2;
  }
  const bool drop = std::string(argv[1]) == "drop";
  const int x = std::atoi(argv[2]);
  const int y = std::atoi(argv[3]);
  for (int i = 4; i < argc; ++i) {
    char* uri = g_filename_to_uri(argv[i], nullptr, nullptr);
    uris.emplace_back(uri);
    g_free(uri);
  }

  const int grab_x = kSourceX + 40;
  const int grab_y = kSourceY + 40;
  steps.push_back({Step::kMove, grab_x, grab_y});
  steps.push_back({Step::kPress});
  glide(grab_x, grab_y, x, y);
  hover(x, y);
  if (!drop) {
    glide(x, y, grab_x, grab_y);
    hover(grab_x, grab_y);
  }
  steps.push_back({Step::kRelease});

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 80, 80);
  gtk_window_move(GTK_WINDOW(window), kSourceX, kSourceY);
  GtkTargetEntry target = {const_cast<char*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(window, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(window, "drag-data-get", G_CALLBACK(on_data_get), nullptr);
  g_signal_connect(window, "drag-end", G_CALLBACK(on_drag_end), nullptr);
  gtk_widget_show_all(window);
  g_timeout_add(500, start, nullptr);
  g_timeout_add_seconds(20, give_up, nullptr);
  gtk_main();
  return 0;
}
