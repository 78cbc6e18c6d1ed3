#include "update/release_manifest.h"

namespace reelwise::update {
namespace {

Error decoding_error(const std::string& reason) {
  return Error{"error decoding response body: " + reason};
}

Error field_not_set(const char* field) {
  return Error{std::string("the `") + field + "` field was not set on the updater response"};
}

// The text member `key` of `object`; empty when it is missing or no text.
std::string text_member(const Json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The unsigned integer member `key` of `object`; nothing when it is missing or no such number.
std::optional<std::uint64_t> size_member(const Json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_number_unsigned()) return std::nullopt;
  return found->get<std::uint64_t>();
}

// This build's platform entry, or the manifest itself when it names none.
const Json& platform_entry(const Json& manifest) {
  auto platforms = manifest.find("platforms");
  if (platforms != manifest.end() && platforms->is_object()) {
    for (const char* target : kUpdateTargets) {
      auto entry = platforms->find(target);
      if (entry != platforms->end() && entry->is_object()) return *entry;
    }
  }
  return manifest;
}

}  // namespace

Result<Release> read_release_manifest(std::string_view body) {
  Json manifest = Json::parse(body, nullptr, false);
  if (manifest.is_discarded()) return decoding_error("not valid JSON");
  if (!manifest.is_object()) return decoding_error("expected a release manifest object");
  auto version = manifest.find("version");
  if (version == manifest.end()) return decoding_error("missing field `version`");
  if (!version->is_string()) return decoding_error("invalid type for `version`: expected a string");

  const Json& entry = platform_entry(manifest);
  Release release{.version = version->get<std::string>(),
                  .notes = text_member(manifest, "notes"),
                  .pub_date = text_member(manifest, "pub_date"),
                  .url = text_member(entry, "url"),
                  .signature = text_member(entry, "signature"),
                  .size = size_member(entry, "size"),
                  .manifest = manifest};
  if (release.url.empty()) return field_not_set("url");
  if (release.signature.empty()) return field_not_set("signature");
  return release;
}

}  // namespace reelwise::update
