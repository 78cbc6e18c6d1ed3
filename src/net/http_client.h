#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "lib/config.h"
#include "lib/result.h"

namespace reelwise::net {

// What a response said before its body.
struct ResponseHead {
  long status = 0;
  std::uint64_t announced_size = 0;  // the response's Content-Length, or 0 when it gives none
};

// Takes a response body as it arrives. `start` is called once, after the status was accepted and
// before the first piece; `piece` then gets every piece in order. An error returned by either
// ends the transfer, and the request fails with that error's text.
struct BodyReceiver {
  std::function<Status(const ResponseHead&)> start{};
  std::function<Status(std::string_view)> piece{};
};

// How long a client's requests may wait, and where they may go.
struct HttpLimits {
  // Reaching the server may take this long.
  std::chrono::milliseconds connect_timeout{30'000};
  // A transfer that gets less than one byte a second for this long has stalled and ends; a slow
  // but moving download goes on however long it takes.
  std::chrono::seconds stall_timeout{60};
  // Every request, from connecting to the end of its body, must be done within this, however
  // steadily its bytes come; zero sets no limit.
  std::chrono::milliseconds time_limit{0};
  // Requests and every redirect go over https only. A test build also allows http, for the
  // stand-in service on the loopback address.
  bool https_only = !config::kTestBuild;
};

// What one request adds to the defaults.
struct RequestOptions {
  std::vector<std::string> headers{};  // extra request headers, as "Name: value"
  // The largest answer body taken, counted as it arrives; zero sets no limit. A body announced
  // larger, or one that grows past it, ends the request with "the answer from URL is larger than
  // SIZE" before any byte past the limit is handed on.
  std::uint64_t max_body_bytes = 0;
};

// What a server answered to a POST.
struct PostAnswer {
  long status = 0;
  std::optional<std::string> body{};  // none when the body broke off before its end
};

// GET and POST requests with the user agent "Reelwise-Desktop"; a GET follows redirects within
// the limits. A request under way ends as soon as the client's stop token is triggered (the
// program closing). One client serves one command call: its requests share connections. A client
// is used by one thread at a time.
//
// Failures are texts: "error sending request for url (URL): REASON" when the request could not be
// sent, a GET's body broke off or the time limit passed, "HTTP status CODE REASON for url (URL)"
// for a GET answered with a status of 400 or above, and "the answer from URL is larger than SIZE"
// for a body past the request's limit.
class HttpClient {
 public:
  static Result<HttpClient> create(std::stop_token stop = {}, HttpLimits limits = {});
  ~HttpClient();
  HttpClient(HttpClient&&) noexcept;
  HttpClient& operator=(HttpClient&&) noexcept;

  // Streams the body of `url` into `body`. Answers the response head when the body has ended.
  Result<ResponseHead> get(const std::string& url, const BodyReceiver& body,
                           const RequestOptions& options = {});

  // Posts `body` to `url` and reads the whole answer. Any status is an answer, and redirects are
  // not followed: their status is the answer. Fails only when the request could not be sent, no
  // answer came, or the answer passed the body limit.
  Result<PostAnswer> post(const std::string& url, const std::string& body,
                          const RequestOptions& options = {});

 private:
  struct Handle;
  explicit HttpClient(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
};

}  // namespace reelwise::net
