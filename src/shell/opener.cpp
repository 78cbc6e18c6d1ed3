#include "shell/opener.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <memory>

#include "shell/gobject_ptr.h"

namespace reelwise::shell {
namespace {

constexpr std::array<std::string_view, 4> kOpenableSchemes = {"http", "https", "mailto", "tel"};

struct Reveal {
  std::string path;
  std::function<void(Result<Json>)> done;
};

Result<Json> open_folder_of(const std::string& path) {
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GObjectPtr<GFile> folder(g_file_get_parent(file.get()));
  if (!folder) return Error{"cannot reveal " + path + ": it has no folder"};
  GCharPtr uri(g_file_get_uri(folder.get()));
  GError* raw_error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.get(), nullptr, &raw_error)) {
    GErrorPtr error(raw_error);
    return Error{error->message};
  }
  return Json();
}

void on_show_items(GObject* bus, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Reveal> reveal(static_cast<Reveal*>(data));
  GError* raw_error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw_error);
  if (reply) {
    g_variant_unref(reply);
    return reveal->done(Json());
  }
  GErrorPtr error(raw_error);
  reveal->done(open_folder_of(reveal->path));
}

}  // namespace

bool is_openable_address(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  GCharPtr scheme(g_ascii_strdown(url.data(), static_cast<gssize>(colon)));
  return std::ranges::find(kOpenableSchemes, std::string_view(scheme.get())) !=
         kOpenableSchemes.end();
}

Result<Json> open_address(GtkWindow* parent, const std::string& url) {
  if (!is_openable_address(url)) {
    return Error{"only http, https, mailto and tel addresses can be opened"};
  }
  GError* raw_error = nullptr;
  if (!gtk_show_uri_on_window(parent, url.c_str(), GDK_CURRENT_TIME, &raw_error)) {
    GErrorPtr error(raw_error);
    return Error{error->message};
  }
  return Json();
}

void reveal_file(const std::string& path, std::function<void(Result<Json>)> done) {
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GCharPtr uri(g_file_get_uri(file.get()));
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return done(open_folder_of(path));
  GObjectPtr<GDBusConnection> session(bus);

  const char* uris[] = {uri.get(), nullptr};
  auto reveal = std::make_unique<Reveal>(path, std::move(done));
  g_dbus_connection_call(session.get(), "org.freedesktop.FileManager1",
                         "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
                         "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_show_items, reveal.release());
}

}  // namespace reelwise::shell
