#pragma once

#include <webkit2/webkit2.h>

namespace reelwise::shell {

// The page's own origin. localStorage is keyed by it, so it never changes.
inline constexpr const char* kAppOrigin = "app://localhost";
inline constexpr const char* kAppPage = "app://localhost/index.html";

// Every asset carries this policy: the page loads only its own files and opens no network
// connection; it reaches the host through the script message channel, which needs no origin. It
// embeds no frames or plugins, and no base address or form can send it elsewhere.
inline constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; "
    "connect-src 'none'; frame-src 'none'; object-src 'none'; base-uri 'none'; "
    "form-action 'none'";

// True for addresses inside the page's origin.
bool is_app_address(const char* uri);

// Serves the embedded front end under app://localhost/ in the given context.
void register_app_scheme(WebKitWebContext* context);

}  // namespace reelwise::shell
