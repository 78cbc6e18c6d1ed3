#include "stand_in_service.h"

#include <fstream>

// How the service is started and ended differs; stand_in_service_win.cpp holds the Windows side.
#ifndef _WIN32
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;
#endif

namespace reelwise::testing {

#ifndef _WIN32

StandInService::StandInService() {
  int input[2];
  int output[2];
  if (pipe(input) != 0 || pipe(output) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  posix_spawn_file_actions_addclose(&actions, input[1]);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  std::string script = REELWISE_SERVICE_SCRIPT;
  std::string dir = state_.path().string();
  char* argv[] = {const_cast<char*>("node"), script.data(), dir.data(), nullptr};
  int failed = posix_spawnp(&process_id_, "node", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  close(output[1]);
  input_ = input[1];
  if (failed != 0) throw std::runtime_error("could not start node");

  // The first line the service prints is its base URL.
  char c;
  while (read(output[0], &c, 1) == 1 && c != '\n') url_ += c;
  close(output[0]);
  if (!url_.starts_with("http://127.0.0.1:")) throw std::runtime_error("the service did not start");
}

StandInService::~StandInService() {
  close(input_);
  kill(process_id_, SIGTERM);
  waitpid(process_id_, nullptr, 0);
}

#endif

void StandInService::set_routes(const Json& routes) {
  // The service reads a served file by the path Linux gives it.
  Json served = routes;
  for (auto& [path, route] : served.items()) {
    if (route.contains("file")) route["file"] = shell_path(route["file"].get<std::string>());
  }
  // Written beside and renamed into place, so the service never reads half a file.
  auto config = state_.path() / "config.json";
  auto next = state_.path() / "config.json.next";
  std::ofstream(next) << Json{{"routes", served}}.dump();
  std::filesystem::rename(next, config);
}

std::vector<Json> StandInService::requests() const {
  std::vector<Json> requests;
  std::ifstream log(state_.path() / "requests.jsonl");
  for (std::string line; std::getline(log, line);) requests.push_back(Json::parse(line));
  return requests;
}

}  // namespace reelwise::testing
