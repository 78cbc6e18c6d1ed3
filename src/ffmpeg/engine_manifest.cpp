#include "ffmpeg/engine_manifest.h"

#include "lib/json.h"

namespace reelwise::ffmpeg {
namespace {

constexpr const char* kManifestPath = "/ffmpeg-manifest.json";
// A manifest lists a few archives per platform; a body past this size is no manifest, and is
// never held in memory.
constexpr std::uint64_t kMaxManifestBytes = 1024 * 1024;

// Thrown inside the decoder only, with the reason a body is no manifest.
struct DecodeError {
  std::string reason;
};

const Json& member(const Json& object, const char* name) {
  auto found = object.find(name);
  if (found == object.end()) throw DecodeError{std::string("missing field `") + name + "`"};
  return *found;
}

const Json& typed(const Json& value, const char* name, Json::value_t type, const char* expected) {
  if (value.type() != type) {
    throw DecodeError{std::string("invalid type for `") + name + "`: expected " + expected};
  }
  return value;
}

std::string text_member(const Json& object, const char* name) {
  return typed(member(object, name), name, Json::value_t::string, "a string").get<std::string>();
}

const Json& object_member(const Json& object, const char* name) {
  return typed(member(object, name), name, Json::value_t::object, "an object");
}

EngineArchive decode_archive(const Json& value) {
  typed(value, "archive", Json::value_t::object, "an object");
  EngineArchive archive;
  archive.url = text_member(value, "url");
  archive.sha256 = text_member(value, "sha256");
  for (const auto& [name, path] : object_member(value, "files").items()) {
    typed(path, "files", Json::value_t::string, "strings as values");
    archive.files.emplace(name, path.get<std::string>());
  }
  return archive;
}

EngineManifest decode_manifest(const Json& value) {
  typed(value, "manifest", Json::value_t::object, "an object");
  EngineManifest manifest;
  manifest.version = text_member(value, "version");
  for (const auto& [key, archives] : object_member(value, "platforms").items()) {
    typed(archives, "platforms", Json::value_t::array, "arrays of archives as values");
    auto& list = manifest.platforms[key];
    for (const auto& archive : archives) list.push_back(decode_archive(archive));
  }
  return manifest;
}

}  // namespace

Result<EngineManifest> parse_engine_manifest(std::string_view body) {
  constexpr const char* kDecoding = "error decoding response body: ";
  try {
    return decode_manifest(Json::parse(body));
  } catch (const Json::parse_error& error) {
    return Error{kDecoding + std::string("not valid JSON at byte ") + std::to_string(error.byte)};
  } catch (const Json::out_of_range&) {
    // The JSON reader refuses a number too large for any number type, such as 1E9999.
    return Error{kDecoding + std::string("not valid JSON: a number is out of range")};
  } catch (const DecodeError& error) {
    return Error{kDecoding + error.reason};
  }
}

Result<EngineManifest> fetch_engine_manifest(net::HttpClient& client,
                                             const std::string& service_url) {
  // A failure once the body has begun is a broken body, not an unreachable service.
  bool answered = false;
  std::string body;
  net::BodyReceiver receiver{.start = [&answered](const net::ResponseHead&) -> Status {
                               answered = true;
                               return {};
                             },
                             .piece = [&body](std::string_view piece) -> Status {
                               body.append(piece);
                               return {};
                             }};
  auto head =
      client.get(service_url + kManifestPath, receiver, {.max_body_bytes = kMaxManifestBytes});
  if (!head) return Error{answered ? head.error() : "offline: " + head.error()};
  return parse_engine_manifest(body);
}

}  // namespace reelwise::ffmpeg
