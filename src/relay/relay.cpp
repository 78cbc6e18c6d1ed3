#include "relay/relay.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "net/http_client.h"
#include "net/service_url.h"

namespace reelwise::relay {
namespace {

constexpr std::string_view kAllowedPaths[] = {"/api/desktop/feedback", "/api/desktop/event"};

// The service answers with a short JSON record; an answer past 1 MiB is no such record.
const net::RequestOptions kJson{
    .headers = {"Accept: application/json", "Content-Type: application/json"},
    .max_body_bytes = 1024 * 1024};

// The body as the service gets it: plain nlohmann::json keeps object keys in a std::map, whose
// std::string order is the order of the UTF-8 bytes, and writes numbers in their shortest form
// that reads back to the same value.
std::string sorted_compact(const Json& body) { return nlohmann::json(body).dump(); }

// The answer's body as JSON; null when there is none, it broke off or it is not JSON.
Json answer_body(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  Json parsed = Json::parse(*text, nullptr, false);
  return parsed.is_discarded() ? Json() : parsed;
}

}  // namespace

Result<Json> api_post(const std::string& base_url, const std::string& path, const Json& body,
                      std::stop_token closing) {
  if (std::ranges::find(kAllowedPaths, path) == std::end(kAllowedPaths)) {
    return Error{"endpoint not allowed"};
  }
  auto client = net::HttpClient::create(std::move(closing));
  if (!client) return Error{client.error()};
  auto answer = client.value().post(base_url + path, sorted_compact(body), kJson);
  if (!answer) return Error{answer.error()};
  return Json{{"status", answer.value().status}, {"body", answer_body(answer.value().body)}};
}

void add_relay_commands(CommandTable& table, std::stop_token closing) {
  table.add({.name = "api_post",
             .args = {{"path", ArgType::kText}, {"body", ArgType::kAny}},
             .runs = RunsOn::kTask,
             .handler = [closing](const Json& args, const Reply& reply) {
               reply(api_post(net::service_url(), args.at("path").get<std::string>(),
                              args.at("body"), closing));
             }});
}

}  // namespace reelwise::relay
