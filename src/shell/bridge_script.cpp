/*
 * Builds the script that gives the page its side of the bridge, by placing the run's token between
 * two fixed pieces of JavaScript. In the page, invoke() posts a call and returns a promise for its
 * reply, while deliver() hands the host's events to the handlers that listen() registered. The
 * token is a constant inside the script's closure, and the properties set on window cannot be
 * reassigned.
 */
#include "shell/bridge_script.h"

#include <glib.h>

#include "shell/gobject_ptr.h"

namespace reelwise::shell {
namespace {

// The script's text before and after the token.
constexpr const char* kScriptStart = R"js((() => {
  "use strict";
  const channel = window.webkit.messageHandlers.reelwise;
  const token = ")js";

// The first character closes the string literal that holds the token, so the token must need no
// escaping; a UUID has only hex digits and hyphens. listen() wraps each handler in an entry of its
// own: a function registered twice runs twice, and each returned function removes just its own
// entry. An error rethrown from a timer is still reported as uncaught, but outside the delivery
// loop.
constexpr const char* kScriptRest = R"js(";
  const listeners = new Map();

  // Calls travel as JSON text [token, name, args]; replies come back as JSON text.
  function invoke(name, args) {
    let message;
    try {
      message = JSON.stringify([token, String(name), args === undefined ? {} : args]);
    } catch (error) {
      return Promise.reject(new Error(`${name}: the arguments are not JSON`));
    }
    return channel.postMessage(message).then(
      (reply) => JSON.parse(reply),
      (error) => {
        throw error instanceof Error ? error : new Error(String(error));
      },
    );
  }

  function listen(event, handler) {
    let handlers = listeners.get(event);
    if (!handlers) listeners.set(event, (handlers = new Set()));
    const entry = (payload) => handler(payload);
    handlers.add(entry);
    return () => {
      handlers.delete(entry);
    };
  }

  // Events arrive in batches, in the order the host produced them. A failing handler does not
  // keep the others from hearing the event.
  function deliver(batch) {
    for (const [event, payload] of batch) {
      const handlers = listeners.get(event);
      if (!handlers) continue;
      for (const handler of handlers) {
        try {
          handler(payload);
        } catch (error) {
          setTimeout(() => {
            throw error;
          });
        }
      }
    }
  }

  Object.defineProperty(window, "__bridge", { value: Object.freeze({ invoke, listen }) });
  Object.defineProperty(window, "__bridgeDeliver", { value: deliver });

  // A primary click that no script handled, on a link meant for a new window (target _blank, or
  // Ctrl or Shift held) to a web, mail or phone address, opens in the system's default handler.
  const openable = /^(https?|mailto|tel):/i;
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.altKey || event.metaKey) return;
    const link = event.target instanceof Element ? event.target.closest("a[href]") : null;
    if (!link || typeof link.href !== "string") return;
    const newWindow = link.target === "_blank" || event.ctrlKey || event.shiftKey;
    if (!newWindow || !openable.test(link.href)) return;
    event.preventDefault();
    invoke("opener.open_url", { url: link.href }).catch((error) => console.error(error));
  });
})();
)js";

}  // namespace

const std::string& bridge_token() {
  // Made on the first call and kept, so the script and the check in Bridge::call() compare the
  // same text for the whole run.
  static const std::string token = [] {
    GCharPtr uuid(g_uuid_string_random());
    return std::string(uuid.get());
  }();
  return token;
}

std::string bridge_script() { return kScriptStart + bridge_token() + kScriptRest; }

}  // namespace reelwise::shell
