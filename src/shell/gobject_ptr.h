#pragma once

#include <glib-object.h>

#include <memory>

namespace reelwise::shell {

// Owning pointers for GLib's reference-counted and heap values.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<char, GFree>;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

}  // namespace reelwise::shell

namespace reelwise::shell {

// Connects a signal handler whose data lives exactly as long as the connection.
template <class T>
gulong connect_owning(gpointer instance, const char* signal, GCallback handler,
                      std::unique_ptr<T> data) {
  return g_signal_connect_data(
      instance, signal, handler, data.release(),
      [](gpointer owned, GClosure*) { std::unique_ptr<T>(static_cast<T*>(owned)); },
      GConnectFlags{});
}

}  // namespace reelwise::shell
