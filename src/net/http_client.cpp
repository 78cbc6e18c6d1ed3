#include "net/http_client.h"

#include <memory>
#include <utility>

#include "net/curl_library.h"

namespace reelwise::net {
namespace {

constexpr const char* kUserAgent = "Reelwise-Desktop";
constexpr long kMaxRedirects = 10;
// Larger receive pieces mean fewer callbacks per archive; libcurl's default is 16 KiB.
constexpr long kReceiveBufferSize = 256 * 1024;

using HeaderList = std::unique_ptr<curl_slist, decltype(CurlLibrary::slist_free_all)>;

constexpr std::uint64_t kMebibyte = 1024 * 1024;

// "1 MiB" for whole mebibytes, "1000 bytes" otherwise.
std::string size_text(std::uint64_t bytes) {
  if (bytes % kMebibyte == 0) return std::to_string(bytes / kMebibyte) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// Counts an answer's body against the request's limit as it arrives.
class BodyLimit {
 public:
  BodyLimit(const std::string& url, std::uint64_t max_bytes) : url_(url), max_bytes_(max_bytes) {}

  // Whether a body of `announced` bytes (0: not announced) may come at all.
  Status admit_announced(std::uint64_t announced) const {
    return max_bytes_ != 0 && announced > max_bytes_ ? too_large() : Status{};
  }

  // Counts a piece; fails once the body passes the limit.
  Status admit_piece(std::size_t size) {
    received_ += size;
    return max_bytes_ != 0 && received_ > max_bytes_ ? too_large() : Status{};
  }

 private:
  Error too_large() const {
    return Error{"the answer from " + url_ + " is larger than " + size_text(max_bytes_)};
  }

  const std::string& url_;
  const std::uint64_t max_bytes_;
  std::uint64_t received_ = 0;
};

// The announced length of the answer being received; 0 when it gives none.
std::uint64_t announced_length(const CurlLibrary& lib, CURL* curl) {
  curl_off_t length = -1;
  lib.easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  return length > 0 ? static_cast<std::uint64_t>(length) : 0;
}

// One GET on its way, shared with libcurl's callbacks.
struct Transfer {
  const CurlLibrary& lib;
  CURL* curl;
  const std::string& url;
  const BodyReceiver& body;
  BodyLimit limit;
  std::string status_line{};  // the last one seen; redirects bring several
  bool started = false;
  ResponseHead head{};
  Status receiving{};  // an error once a callback ended the transfer
};

// One POST's answer on its way.
struct Answer {
  const CurlLibrary& lib;
  CURL* curl;
  BodyLimit limit;
  bool started = false;
  std::string body{};
  Status receiving{};  // an error once the body passed the limit
};

// "Not Found" from "HTTP/1.1 404 Not Found"; empty when the line has none (HTTP/2).
std::string reason_phrase(const std::string& status_line) {
  auto code_start = status_line.find(' ');
  if (code_start == std::string::npos) return {};
  auto reason_start = status_line.find(' ', code_start + 1);
  if (reason_start == std::string::npos) return {};
  return status_line.substr(reason_start + 1);
}

Error status_error(const Transfer& transfer) {
  std::string status = std::to_string(transfer.head.status);
  if (auto reason = reason_phrase(transfer.status_line); !reason.empty()) status += " " + reason;
  return Error{"HTTP status " + status + " for url (" + transfer.url + ")"};
}

Error sending_error(const CurlLibrary& lib, const std::string& url, CURLcode code,
                    const char* detail) {
  std::string reason = detail[0] ? detail : lib.easy_strerror(code);
  return Error{"error sending request for url (" + url + "): " + reason};
}

// Runs once, when the first piece of the body arrives or the response ended without one.
void start_body(Transfer& transfer) {
  transfer.started = true;
  transfer.lib.easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &transfer.head.status);
  if (transfer.head.status >= 400) {
    transfer.receiving = status_error(transfer);
    return;
  }
  transfer.head.announced_size = announced_length(transfer.lib, transfer.curl);
  // The receiver hears of the answer first, so it knows the server answered, then the limit
  // may refuse it.
  if (transfer.body.start) transfer.receiving = transfer.body.start(transfer.head);
  if (transfer.receiving) {
    transfer.receiving = transfer.limit.admit_announced(transfer.head.announced_size);
  }
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    transfer.status_line = line;
  }
  return size * count;
}

// Called by libcurl about once a second even while nothing arrives; non-zero ends the transfer.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::stop_token*>(user)->stop_requested() ? 1 : 0;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  if (!transfer.started) start_body(transfer);
  if (transfer.receiving) transfer.receiving = transfer.limit.admit_piece(size * count);
  if (transfer.receiving) transfer.receiving = transfer.body.piece({data, size * count});
  return transfer.receiving ? size * count : 0;  // 0 makes libcurl end the transfer
}

// Without https only, the network could redirect the manifest or an archive to plain http and
// so choose the engine that is installed and run.
void apply_limits(const CurlLibrary& lib, CURL* curl, const HttpLimits& limits) {
  const char* protocols = limits.https_only ? "https" : "http,https";
  lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
  lib.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                  static_cast<long>(limits.connect_timeout.count()));
  // Less than 1 byte a second for the whole stall time ends the transfer.
  lib.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  lib.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stall_timeout.count()));
  lib.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.time_limit.count()));
}

size_t on_answer_body(char* data, size_t size, size_t count, void* user) {
  auto& answer = *static_cast<Answer*>(user);
  if (!answer.started) {
    answer.started = true;
    answer.receiving = answer.limit.admit_announced(announced_length(answer.lib, answer.curl));
  }
  if (answer.receiving) answer.receiving = answer.limit.admit_piece(size * count);
  if (!answer.receiving) return 0;  // 0 makes libcurl end the transfer
  answer.body.append(data, size * count);
  return size * count;
}

// A header that cannot be added (no memory) is left out; the list keeps the others.
HeaderList header_list(const CurlLibrary& lib, const std::vector<std::string>& headers) {
  HeaderList list(nullptr, lib.slist_free_all);
  for (const std::string& header : headers) {
    // On success the returned head starts with the same list and now owns it.
    if (curl_slist* longer = lib.slist_append(list.get(), header.c_str())) {
      (void)list.release();
      list.reset(longer);
    }
  }
  return list;
}

// libcurl loaded and its process-wide state set up, once for the program: the first client made
// does it, and clients made on other threads meanwhile wait for it.
Result<const CurlLibrary*> ready_library() {
  static const Result<const CurlLibrary*> ready = []() -> Result<const CurlLibrary*> {
    const Result<CurlLibrary>& loaded = curl_library();
    if (!loaded) return Error{loaded.error()};
    const CurlLibrary& lib = loaded.value();
    if (const CURLcode code = lib.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
      return Error{std::string("could not set up the HTTP library: ") + lib.easy_strerror(code)};
    }
    return &lib;
  }();
  return ready;
}

}  // namespace

struct HttpClient::Handle {
  explicit Handle(const CurlLibrary& library) : lib(library) {}

  const CurlLibrary& lib;
  std::unique_ptr<CURL, decltype(CurlLibrary::easy_cleanup)> curl{nullptr, lib.easy_cleanup};
  char error_text[CURL_ERROR_SIZE] = {};
  std::stop_token stop{};
  HttpLimits limits{};

  // Readies the handle for a request to `url` with what every request shares: the limits, the
  // error text and the stop check. Resetting keeps the open connections for the next request.
  CURL* begin(const std::string& url) {
    CURL* handle = curl.get();
    error_text[0] = '\0';
    lib.easy_reset(handle);
    lib.easy_setopt(handle, CURLOPT_URL, url.c_str());
    lib.easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent);
    lib.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    apply_limits(lib, handle, limits);
    lib.easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
    lib.easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    lib.easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress);
    lib.easy_setopt(handle, CURLOPT_XFERINFODATA, &stop);
    return handle;
  }
};

Result<HttpClient> HttpClient::create(std::stop_token stop, HttpLimits limits) {
  const Result<const CurlLibrary*> lib = ready_library();
  if (!lib) return Error{lib.error()};
  auto handle = std::make_unique<Handle>(*lib.value());
  handle->stop = std::move(stop);
  handle->limits = limits;
  handle->curl.reset(handle->lib.easy_init());
  if (!handle->curl) return Error{"could not create the HTTP client"};
  return HttpClient(std::move(handle));
}

HttpClient::HttpClient(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
HttpClient::~HttpClient() = default;
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;

Result<ResponseHead> HttpClient::get(const std::string& url, const BodyReceiver& body,
                                     const RequestOptions& options) {
  const CurlLibrary& lib = handle_->lib;
  CURL* curl = handle_->begin(url);
  Transfer transfer{.lib = lib,
                    .curl = curl,
                    .url = url,
                    .body = body,
                    .limit = BodyLimit(url, options.max_body_bytes)};
  lib.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib.easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  HeaderList headers = header_list(lib, options.headers);
  lib.easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  lib.easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
  lib.easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  lib.easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  lib.easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

  CURLcode code = lib.easy_perform(curl);
  if (!transfer.receiving) return Error{transfer.receiving.error()};
  if (code != CURLE_OK) return sending_error(lib, url, code, handle_->error_text);
  if (!transfer.started) start_body(transfer);
  if (!transfer.receiving) return Error{transfer.receiving.error()};
  return transfer.head;
}

Result<PostAnswer> HttpClient::post(const std::string& url, const std::string& body,
                                    const RequestOptions& options) {
  const CurlLibrary& lib = handle_->lib;
  // An empty "Expect:" keeps libcurl from waiting for a "100 Continue" before larger bodies.
  std::vector<std::string> headers = options.headers;
  headers.emplace_back("Expect:");
  HeaderList header_lines = header_list(lib, headers);

  CURL* curl = handle_->begin(url);
  Answer answer{.lib = lib, .curl = curl, .limit = BodyLimit(url, options.max_body_bytes)};
  lib.easy_setopt(curl, CURLOPT_POST, 1L);
  lib.easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  lib.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  lib.easy_setopt(curl, CURLOPT_HTTPHEADER, header_lines.get());
  lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_answer_body);
  lib.easy_setopt(curl, CURLOPT_WRITEDATA, &answer);

  CURLcode code = lib.easy_perform(curl);
  if (!answer.receiving) return Error{answer.receiving.error()};
  long status = 0;
  lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (status == 0) return sending_error(lib, url, code, handle_->error_text);
  if (code != CURLE_OK) return PostAnswer{.status = status};
  return PostAnswer{.status = status, .body = std::move(answer.body)};
}

}  // namespace reelwise::net
