// A stand-in for the desktop portal's Settings interface, for the appearance tests: it answers
// org.freedesktop.appearance color-scheme with the value given on the command line, and each
// number read from standard input becomes the new value, announced with SettingChanged.
// Prints "ready" once it owns the portal's name.
//   fake_portal <color-scheme>     (0 no preference, 1 dark, 2 light)
#include <gio/gio.h>
#include <gio/gunixinputstream.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Claims the portal's name on the session bus and answers from a single number that standard input
// can change. The main loop drives it all: on_call replies with the current number, while on_line
// stores a new one, signals it and asks for the next line. Both run on the main loop's thread, so
// the shared number needs no lock. The process runs until input ends or the name is lost.
constexpr const char* kName = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.Settings";
// GDBus checks incoming calls against this description, so on_call can unpack two strings without
// testing the parameter types.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/><arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/><arg type="s" name="key"/><arg type="v" name="value"/>
    </signal>
  </interface>
</node>)";

guint32 scheme = 0;
GDBusConnection* bus = nullptr;

void on_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  const char* space = nullptr;
  const char* key = nullptr;
  // The & in the format borrows the strings from the parameters, so they are not freed here.
  g_variant_get(parameters, "(&s&s)", &space, &key);
  if (std::string(method) != "ReadOne" || std::string(space) != "org.freedesktop.appearance" ||
      std::string(key) != "color-scheme") {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound",
                                               "no such setting");
    return;
  }
  g_dbus_method_invocation_return_value(invocation,
                                        g_variant_new("(v)", g_variant_new_uint32(scheme)));
}

void on_line(GObject* source, GAsyncResult* result, gpointer) {
  gsize length = 0;
  char* line =
      g_data_input_stream_read_line_finish(G_DATA_INPUT_STREAM(source), result, &length, nullptr);
  // Null means the end of input, so a test stops this program by closing its standard input.
  if (!line) std::exit(0);
  // Stored before the signal goes out, so a client that calls ReadOne on hearing it gets the new
  // value. A line that is not a number becomes 0.
  scheme = static_cast<guint32>(std::strtoul(line, nullptr, 10));
  g_free(line);
  g_dbus_connection_emit_signal(bus, nullptr, kPath, kInterface, "SettingChanged",
                                g_variant_new("(ssv)", "org.freedesktop.appearance", "color-scheme",
                                              g_variant_new_uint32(scheme)),
                                nullptr);
  // Emitting only queues the message; flushing first means that "changed" is printed after the
  // signal has been sent.
  g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  std::puts("changed");
  std::fflush(stdout);
  // The next read starts only here, so lines are handled one at a time and in order.
  g_data_input_stream_read_line_async(G_DATA_INPUT_STREAM(source), G_PRIORITY_DEFAULT, nullptr,
                                      on_line, nullptr);
}

void on_acquired(GDBusConnection*, const char*, gpointer) {
  std::puts("ready");
  // Output to a pipe is buffered, and a test waiting for the word would not see it without the
  // flush.
  std::fflush(stdout);
}

// Also called when the name cannot be had in the first place, for instance because another portal
// holds it.
void on_lost(GDBusConnection*, const char*, gpointer) { std::exit(1); }

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) scheme = static_cast<guint32>(std::strtoul(argv[1], nullptr, 10));
  bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return 1;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
  // The object is registered before the name is requested, so a client that sees the name appear
  // finds the interface there.
  g_dbus_connection_register_object(bus, kPath, node->interfaces[0], &vtable, nullptr, nullptr,
                                    nullptr);
  g_bus_own_name_on_connection(bus, kName, G_BUS_NAME_OWNER_FLAGS_NONE, on_acquired, on_lost,
                               nullptr, nullptr);
  GInputStream* in = g_unix_input_stream_new(0, FALSE);
  GDataInputStream* lines = g_data_input_stream_new(in);
  g_data_input_stream_read_line_async(lines, G_PRIORITY_DEFAULT, nullptr, on_line, nullptr);
  // Nothing quits this loop; the process ends through the exits in on_line and on_lost.
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
  return 0;
}
