#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "lib/json.h"
#include "local_ports.h"
#include "test_support.h"

namespace reelwise::testing {

// The stand-in for the maker's service (tests/service/stand_in.mjs), started on 127.0.0.1 with a
// free port for the life of this object. Routes are set with set_routes and take effect for the
// next request; see tests/service/README.md for what a route can say. On Linux each object starts
// node itself; the Windows suites ask the sessions service that CTest started beside wine.
class StandInService {
 public:
  StandInService();
  ~StandInService();
  StandInService(const StandInService&) = delete;
  StandInService& operator=(const StandInService&) = delete;

  // The base URL, "http://127.0.0.1:PORT", without a trailing slash.
  const std::string& url() const { return url_; }

  // Replaces every route: an object from path to route. A route's `file` is a path as this
  // program names it.
  void set_routes(const Json& routes);

  // Every request received so far, oldest first: method, path, headers and body.
  std::vector<Json> requests() const;

  // A folder for files that routes serve; removed with the service.
  const TempDir& files() const { return files_; }

 private:
  TempDir state_;
  TempDir files_;
  std::string url_;
#ifdef _WIN32
  std::string sessions_url_;  // the sessions service that started this one
#else
  int process_id_ = -1;
  int input_ = -1;  // the service's standard input: it exits when this closes
#endif
};

}  // namespace reelwise::testing
