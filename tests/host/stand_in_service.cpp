#include "stand_in_service.h"

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

extern char** environ;

namespace reelwise::testing {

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

void StandInService::set_routes(const Json& routes) {
  // Written beside and renamed into place, so the service never reads half a file.
  auto config = state_.path() / "config.json";
  auto next = state_.path() / "config.json.next";
  std::ofstream(next) << Json{{"routes", routes}}.dump();
  std::filesystem::rename(next, config);
}

std::vector<Json> StandInService::requests() const {
  std::vector<Json> requests;
  std::ifstream log(state_.path() / "requests.jsonl");
  for (std::string line; std::getline(log, line);) requests.push_back(Json::parse(line));
  return requests;
}

std::string unreachable_url() {
  // Binding port 0 picks a free port; closing the socket leaves nothing listening on it.
  int socket_fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(socket_fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

}  // namespace reelwise::testing
