/*
 * Answers the page's requests from the assets embedded in the program. A request's address is
 * checked against the app's origin, then its path is looked up; a hit goes out as a 200 response
 * with the asset's type and the content policy, and a miss ends in a not-found error.
 */
#include "shell/app_scheme.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <string_view>

#include "shell/embedded_assets.h"
#include "shell/gobject_ptr.h"

namespace reelwise::shell {
namespace {

constexpr const char* kScheme = "app";

void refuse(WebKitURISchemeRequest* request) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found"));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  if (!is_app_address(webkit_uri_scheme_request_get_uri(request))) return refuse(request);
  auto asset = load_asset(webkit_uri_scheme_request_get_path(request));
  if (!asset) return refuse(request);

  const auto size = static_cast<gint64>(asset->body.size());
  GBytes* bytes = g_bytes_new(asset->body.data(), asset->body.size());
  // The stream takes its own reference, so the local one is dropped right after. g_bytes_new
  // copied the body, so the response does not depend on `asset` once this function returns.
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);

  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  const std::string mime(asset->mime);
  webkit_uri_scheme_response_set_content_type(response.get(), mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", kContentSecurityPolicy);
  soup_message_headers_append(headers, "Content-Type", mime.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

bool is_app_address(const char* uri) {
  // A null address is read as an empty one, which fails the origin check.
  const std::string_view address = uri ? uri : "";
  const std::string_view origin = kAppOrigin;
  return address.starts_with(origin) &&
         (address.size() == origin.size() || address[origin.size()] == '/');
}

void register_app_scheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kScheme, serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

}  // namespace reelwise::shell
