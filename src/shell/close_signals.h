#pragma once

#include <glib.h>

#include <array>
#include <functional>

namespace reelwise::shell {

// Treats the signals that end a desktop program from outside (SIGTERM at logout or shutdown,
// SIGINT from a terminal's Ctrl+C, SIGHUP when the terminal goes away) as a close of the window,
// so the host winds down the same way: engines ended, cut-off outputs removed. The handlers run
// on the GTK main loop, not in signal context, and are removed again when this goes away.
class CloseSignals {
 public:
  explicit CloseSignals(std::function<void()> on_close);
  ~CloseSignals();
  CloseSignals(const CloseSignals&) = delete;
  CloseSignals& operator=(const CloseSignals&) = delete;

 private:
  static gboolean on_signal(gpointer self);

  std::function<void()> on_close_;
  std::array<guint, 3> sources_{};
};

}  // namespace reelwise::shell
