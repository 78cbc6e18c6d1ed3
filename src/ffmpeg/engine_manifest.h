#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.h"
#include "net/http_client.h"

namespace reelwise::ffmpeg {

// One archive of an engine build: where to fetch it, its SHA-256 digest (hex, either letter case)
// and the files to take from it, by file name in the engine folder → entry path in the archive.
struct EngineArchive {
  std::string url;
  std::string sha256;
  std::map<std::string, std::string> files;
};

// The engine manifest the service publishes: the version on offer and, per platform key, the
// archives to download and unpack in order.
struct EngineManifest {
  std::string version;
  std::map<std::string, std::vector<EngineArchive>> platforms;
};

// Reads a manifest body. Members other than the known ones are ignored; a body that is not JSON,
// or lacks a member or has one of the wrong type, fails with a text beginning
// "error decoding response body: ".
Result<EngineManifest> parse_engine_manifest(std::string_view body);

// GETs "/ffmpeg-manifest.json" on the service. A request that cannot be sent or an error status
// fails with "offline: " and the client's text; a body that breaks off or passes 1 MiB fails with
// the client's text alone, and a body that is no manifest fails as above.
Result<EngineManifest> fetch_engine_manifest(net::HttpClient& client,
                                             const std::string& service_url);

}  // namespace reelwise::ffmpeg
