#include "shell/opener.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "shell/gobject_ptr.h"

namespace reelwise::shell {
namespace {

constexpr std::array<std::string_view, 4> kOpenableSchemes = {"http", "https", "mailto", "tel"};

// What a mail address may ask of the mail program. Anything else, such as "attach", could make
// some mail programs attach a local file to the message.
constexpr std::array<std::string_view, 5> kMailFields = {"to", "cc", "bcc", "subject", "body"};

struct Reveal {
  std::string path;
  std::function<void(Result<Json>)> done;
};

// The scheme in lower case, or nothing when the address has none.
std::optional<std::string> scheme_of(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  GCharPtr scheme(g_ascii_strdown(url.data(), static_cast<gssize>(colon)));
  return std::string(scheme.get());
}

// Whether every field of the mail address's query is one of kMailFields. Field names are compared
// after their %-escapes are decoded and in any letter case, as mail programs read them.
bool asks_only_mail_fields(std::string_view url) {
  const auto query = url.find('?');
  if (query == std::string_view::npos) return true;
  std::string_view fields = url.substr(query + 1);
  while (!fields.empty()) {
    const auto end = fields.find('&');
    std::string_view field = fields.substr(0, end);
    fields = end == std::string_view::npos ? std::string_view{} : fields.substr(end + 1);
    const std::string raw_name(field.substr(0, field.find('=')));
    GCharPtr name(g_uri_unescape_string(raw_name.c_str(), nullptr));
    if (!name) return false;
    GCharPtr lower(g_ascii_strdown(name.get(), -1));
    if (std::ranges::find(kMailFields, std::string_view(lower.get())) == kMailFields.end()) {
      return false;
    }
  }
  return true;
}

// Reveal only ever shows a folder: a parent that is a file (as in "doc.html/anything") would
// otherwise be opened in its own application.
Result<Json> open_folder_of(const std::string& path) {
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GObjectPtr<GFile> folder(g_file_get_parent(file.get()));
  if (!folder) return Error{"cannot reveal " + path + ": it has no folder"};
  if (g_file_query_file_type(folder.get(), G_FILE_QUERY_INFO_NONE, nullptr) !=
      G_FILE_TYPE_DIRECTORY) {
    return Error{"cannot reveal " + path + ": its folder does not exist"};
  }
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
  const auto scheme = scheme_of(url);
  return scheme && std::ranges::find(kOpenableSchemes, *scheme) != kOpenableSchemes.end();
}

Result<Json> open_address(GtkWindow* parent, const std::string& url) {
  if (!is_openable_address(url)) {
    return Error{"only http, https, mailto and tel addresses can be opened"};
  }
  if (scheme_of(url) == "mailto" && !asks_only_mail_fields(url)) {
    return Error{"a mail address can only give recipients, a subject and a message text"};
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
