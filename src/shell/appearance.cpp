/*
 * Brings the desktop portal's colour scheme and GTK's own settings together in one GTK property,
 * and paints the web view's background from the result. The portal's value does not paint
 * directly: it is written to the property, whose notify signal leads to paint_background(). The
 * constructor paints once from GTK's settings, and the portal's answer follows later, as it is
 * read asynchronously.
 */
#include "shell/appearance.h"

#include <string_view>

namespace reelwise::shell {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
constexpr guint32 kPrefersDark = 1;

// The page's own background colours, light and dark.
constexpr GdkRGBA kLightBackground = {0xf6 / 255.0, 0xf6 / 255.0, 0xf4 / 255.0, 1};
constexpr GdkRGBA kDarkBackground = {0x1c / 255.0, 0x1c / 255.0, 0x1e / 255.0, 1};

// The portal wraps the value in one or more variants.
GVariant* unwrap(GVariant* value) {
  // The inner value is referenced before the outer one is released, as the outer one may hold the
  // last reference to it. The caller must unref the result, even when there was nothing to unwrap.
  GVariant* inner = g_variant_ref(value);
  while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
    GVariant* next = g_variant_get_variant(inner);
    g_variant_unref(inner);
    inner = next;
  }
  return inner;
}

bool is_dark(GtkSettings* settings) {
  gboolean prefer_dark = FALSE;
  char* theme = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
               &theme, nullptr);
  GCharPtr owned(theme);
  // A theme such as Adwaita-dark counts as dark even while the preference is off.
  return prefer_dark || (theme && std::string_view(theme).ends_with("-dark"));
}

}  // namespace

Appearance::Appearance(WebKitWebView* view)
    : view_(view), settings_(gtk_settings_get_default()), cancellable_(g_cancellable_new()) {
  g_signal_connect(settings_, "notify::gtk-application-prefer-dark-theme",
                   G_CALLBACK(on_gtk_setting), this);
  g_signal_connect(settings_, "notify::gtk-theme-name", G_CALLBACK(on_gtk_setting), this);
  paint_background();

  bus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  // Without a session bus GTK's settings alone decide, and subscription_ stays 0, which the
  // destructor checks.
  if (!bus_) return;
  // Subscribing before the first read means a change made between the two is still heard.
  subscription_ = g_dbus_connection_signal_subscribe(
      bus_.get(), kPortal, kSettings, "SettingChanged", kPortalPath, kNamespace,
      G_DBUS_SIGNAL_FLAGS_NONE, on_setting_changed, this, nullptr);
  g_dbus_connection_call(bus_.get(), kPortal, kPortalPath, kSettings, "ReadOne",
                         g_variant_new("(ss)", kNamespace, kKey), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(), on_portal_read, this);
}

Appearance::~Appearance() {
  // The pending read holds a bare pointer to this object. Cancelling makes its finish call fail,
  // so on_portal_read() returns before it uses that pointer.
  g_cancellable_cancel(cancellable_.get());
  if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
  g_signal_handlers_disconnect_by_data(settings_, this);
}

void Appearance::on_portal_read(GObject* bus, GAsyncResult* result, gpointer self) {
  // Without a portal (or when cancelled) GTK's own setting stays in charge.
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
  if (!reply) return;
  GVariant* value = g_variant_get_child_value(reply, 0);
  static_cast<Appearance*>(self)->apply_portal_scheme(value);
  g_variant_unref(value);
  g_variant_unref(reply);
}

void Appearance::on_setting_changed(GDBusConnection*, const char*, const char*, const char*,
                                    const char*, GVariant* parameters, gpointer self) {
  const char* space = nullptr;
  const char* key = nullptr;
  GVariant* value = nullptr;
  // The two strings are borrowed from `parameters`; only `value` is a new reference that must be
  // released.
  g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
  // The subscription filters on the namespace but not on the key, so changes to its other keys
  // arrive here too.
  if (std::string_view(space) == kNamespace && std::string_view(key) == kKey) {
    static_cast<Appearance*>(self)->apply_portal_scheme(value);
  }
  g_variant_unref(value);
}

void Appearance::on_gtk_setting(GObject*, GParamSpec*, gpointer self) {
  static_cast<Appearance*>(self)->paint_background();
}

void Appearance::apply_portal_scheme(GVariant* value) {
  GVariant* scheme = unwrap(value);
  if (g_variant_is_of_type(scheme, G_VARIANT_TYPE_UINT32)) {
    // Only 1 turns the dark preference on; 0 and all other numbers turn it off.
    const gboolean dark = g_variant_get_uint32(scheme) == kPrefersDark;
    g_object_set(settings_, "gtk-application-prefer-dark-theme", dark, nullptr);
  }
  g_variant_unref(scheme);
}

void Appearance::paint_background() {
  const GdkRGBA colour = is_dark(settings_) ? kDarkBackground : kLightBackground;
  webkit_web_view_set_background_color(view_, &colour);
}

}  // namespace reelwise::shell
