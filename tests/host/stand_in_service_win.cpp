// The Windows side of StandInService. Wine gives a Windows program neither the pipes nor the exit
// code of a Linux program it starts, so node cannot run as this program's child: CTest starts
// tests/service/sessions.mjs beside wine before the suites (windows/stand-in-service.sh), and
// each object asks it for a stand-in service of its own, reading and writing the service's folder
// through the path wine maps it to.
#include <fstream>
#include <stdexcept>

#include "net/http_client.h"
#include "stand_in_service.h"

namespace reelwise::testing {
namespace {

// The base URL of the sessions service, from the file that it writes when it listens.
std::string sessions_url() {
  std::ifstream file(REELWISE_SESSIONS_URL_FILE);
  std::string url;
  if (!std::getline(file, url)) {
    throw std::runtime_error(std::string("the stand-in service is not running: no ") +
                             REELWISE_SESSIONS_URL_FILE + " (CTest starts it)");
  }
  return url;
}

// Posts `body` to a route of the sessions service and answers the JSON it answers, if any.
Result<Json> ask(const std::string& url, const Json& body) {
  auto client = net::HttpClient::create();
  if (!client) return Error{client.error()};
  auto answer = client.value().post(url, body.dump());
  if (!answer) return Error{answer.error()};
  if (answer.value().status >= 300) {
    return Error{url + " answered " + std::to_string(answer.value().status) + ": " +
                 answer.value().body.value_or("")};
  }
  const std::string text = answer.value().body.value_or("");
  return text.empty() ? Json() : Json::parse(text);
}

}  // namespace

StandInService::StandInService() : sessions_url_(sessions_url()) {
  auto started = ask(sessions_url_ + "/start", {{"dir", shell_path(state_.path())}});
  if (!started) throw std::runtime_error("the stand-in service did not start: " + started.error());
  url_ = started.value().at("url");
}

// A service that could not be ended ends with the sessions service, after the suites.
StandInService::~StandInService() {
  static_cast<void>(ask(sessions_url_ + "/stop", {{"url", url_}}));
}

}  // namespace reelwise::testing
