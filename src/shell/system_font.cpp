#include "shell/system_font.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "shell/gobject_ptr.h"

namespace reelwise::shell {
namespace {

struct FontDescriptionFree {
  void operator()(PangoFontDescription* description) const {
    pango_font_description_free(description);
  }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

// The family of the font Pango loads for a GTK font name such as "Sans 10". The font map is this
// thread's own: Pango's default one belongs to the main thread.
std::string installed_family(const char* font_name) {
  const FontDescriptionPtr wanted(pango_font_description_from_string(font_name));
  const GObjectPtr<PangoFontMap> map(pango_cairo_font_map_new());
  const GObjectPtr<PangoContext> context(pango_font_map_create_context(map.get()));
  const GObjectPtr<PangoFont> font(pango_context_load_font(context.get(), wanted.get()));
  if (!font) return {};
  const FontDescriptionPtr loaded(pango_font_describe(font.get()));
  const char* family = pango_font_description_get_family(loaded.get());
  return family ? family : "";
}

// A CSS string holding `text`: quotes, backslashes and control characters escaped as code points.
std::string css_string(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\' || byte < 0x20 || byte == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%x ", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// Runs on a worker thread: the style sheet for the font name in the task's data, or null.
void resolve(GTask* task, gpointer, gpointer font_name, GCancellable*) {
  const std::string family = installed_family(static_cast<const char*>(font_name));
  if (family.empty()) return g_task_return_pointer(task, nullptr, nullptr);
  const std::string sheet = ":root { --system-font: " + css_string(family) + "; }";
  g_task_return_pointer(task, g_strdup(sheet.c_str()), g_free);
}

// Runs on the main thread once the family is known.
void add_sheet(GObject* content, GAsyncResult* result, gpointer) {
  const GCharPtr sheet(static_cast<char*>(g_task_propagate_pointer(G_TASK(result), nullptr)));
  if (!sheet) return;
  WebKitUserStyleSheet* style =
      webkit_user_style_sheet_new(sheet.get(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                  WEBKIT_USER_STYLE_LEVEL_AUTHOR, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(WEBKIT_USER_CONTENT_MANAGER(content), style);
  webkit_user_style_sheet_unref(style);
}

}  // namespace

void add_system_font_style_sheet(WebKitUserContentManager* content) {
  gchar* font_name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-font-name", &font_name, nullptr);
  GTask* task = g_task_new(content, nullptr, add_sheet, nullptr);
  g_task_set_task_data(task, font_name ? font_name : g_strdup("Sans"), g_free);
  g_task_run_in_thread(task, resolve);
  g_object_unref(task);
}

}  // namespace reelwise::shell
