#include "shell/close_signals.h"

#include <glib-unix.h>

#include <csignal>

namespace reelwise::shell {

namespace {

constexpr std::array<int, 3> kCloseSignals{SIGTERM, SIGINT, SIGHUP};

}  // namespace

CloseSignals::CloseSignals(std::function<void()> on_close) : on_close_(std::move(on_close)) {
  for (std::size_t i = 0; i < kCloseSignals.size(); ++i) {
    sources_[i] = g_unix_signal_add(kCloseSignals[i], &CloseSignals::on_signal, this);
  }
}

CloseSignals::~CloseSignals() {
  for (const guint source : sources_) g_source_remove(source);
}

// Stays installed after the first signal: a second one while the host winds down is taken as
// the same request rather than ending the program before its cut-off outputs are removed.
gboolean CloseSignals::on_signal(gpointer self) {
  static_cast<CloseSignals*>(self)->on_close_();
  return G_SOURCE_CONTINUE;
}

}  // namespace reelwise::shell
