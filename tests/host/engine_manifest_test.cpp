#include "ffmpeg/engine_manifest.h"

#include <gtest/gtest.h>

#include "stand_in_service.h"

namespace reelwise::testing {
namespace {

using ffmpeg::fetch_engine_manifest;
using ffmpeg::parse_engine_manifest;

TEST(EngineManifest, ReadsVersionAndArchivesPerPlatformIgnoringOtherMembers) {
  auto manifest = parse_engine_manifest(R"({
    "version": "7.1", "released": "2025-01-01",
    "platforms": {
      "linux-x86_64": [
        {"url": "https://x/a.tar.xz", "sha256": "AB", "files": {"ffmpeg": "bin/ffmpeg"}, "size": 1},
        {"url": "https://x/b.zip", "sha256": "cd", "files": {}}
      ],
      "windows-x86_64": []
    }})");
  ASSERT_TRUE(manifest) << manifest.error();
  EXPECT_EQ(manifest.value().version, "7.1");
  const auto& archives = manifest.value().platforms.at("linux-x86_64");
  ASSERT_EQ(archives.size(), 2u);
  EXPECT_EQ(archives[0].url, "https://x/a.tar.xz");
  // The digest keeps the letter case it was written in, so code that compares it cannot count on
  // lower case.
  EXPECT_EQ(archives[0].sha256, "AB");
  EXPECT_EQ(archives[0].files.at("ffmpeg"), "bin/ffmpeg");
  EXPECT_TRUE(archives[1].files.empty());
  // A platform with an empty list keeps its key; at() would throw if the parser dropped it.
  EXPECT_TRUE(manifest.value().platforms.at("windows-x86_64").empty());
}

TEST(EngineManifest, ABodyThatIsNoManifestGivesADecodingText) {
  struct Case {
    const char* body;
    const char* text;
  };
  // The texts are compared whole, byte positions included: these count from 1, and an empty body
  // also reports byte 1. 68E8888 is well-formed JSON but too large for a double, so it fails
  // without a position, even in a member the parser otherwise ignores.
  const Case cases[] = {
      {"<html>", "error decoding response body: not valid JSON at byte 1"},
      {"", "error decoding response body: not valid JSON at byte 1"},
      {R"({"version": "7", "platforms": {}, "size": 68E8888})",
       "error decoding response body: not valid JSON: a number is out of range"},
      {"[]", "error decoding response body: invalid type for `manifest`: expected an object"},
      {R"({"platforms": {}})", "error decoding response body: missing field `version`"},
      {R"({"version": 7, "platforms": {}})",
       "error decoding response body: invalid type for `version`: expected a string"},
      {R"({"version": "7"})", "error decoding response body: missing field `platforms`"},
      {R"({"version": "7", "platforms": []})",
       "error decoding response body: invalid type for `platforms`: expected an object"},
      {R"({"version": "7", "platforms": {"k": {}}})",
       "error decoding response body: invalid type for `platforms`: expected arrays of archives "
       "as values"},
      {R"({"version": "7", "platforms": {"k": [{"url": "u", "files": {}}]}})",
       "error decoding response body: missing field `sha256`"},
      {R"({"version": "7", "platforms": {"k": [{"url": "u", "sha256": "s", "files": {"a": 1}}]}})",
       "error decoding response body: invalid type for `files`: expected strings as values"},
  };
  for (const Case& test : cases) {
    auto manifest = parse_engine_manifest(test.body);
    ASSERT_FALSE(manifest) << test.body;
    EXPECT_EQ(manifest.error(), test.text) << test.body;
  }
}

class ManifestFetch : public ::testing::Test {
 protected:
  // Takes the service's base address; the fetch itself appends /ffmpeg-manifest.json.
  Result<ffmpeg::EngineManifest> fetch(const std::string& service_url) {
    auto client = net::HttpClient::create();
    return fetch_engine_manifest(client.value(), service_url);
  }

  // GoogleTest builds a new fixture for each test, so requests().at(0) is the first request of
  // that test alone.
  StandInService service_;
};

TEST_F(ManifestFetch, GetsTheManifestPathOfTheService) {
  service_.set_routes(
      {{"/ffmpeg-manifest.json", {{"json", {{"version", "7.1"}, {"platforms", Json::object()}}}}}});
  auto manifest = fetch(service_.url());
  ASSERT_TRUE(manifest) << manifest.error();
  EXPECT_EQ(manifest.value().version, "7.1");
  EXPECT_EQ(service_.requests().at(0)["headers"]["user-agent"], "Reelwise-Desktop");
}

TEST_F(ManifestFetch, AnErrorStatusIsOfflineButABadBodyIsNot) {
  // The expected texts quote the full address, known only once the service runs, so they are built
  // here as strings.
  const std::string url = service_.url() + "/ffmpeg-manifest.json";
  struct Case {
    Json route;
    std::string text;
  };
  // "not json" fails at byte 2 because "n" could still begin null. The first oversized body is
  // valid JSON after its spaces, 1,048,576 + 33 bytes, so only the size limit can refuse it. The
  // endless one would never return if the client waited for the end.
  const Case cases[] = {
      {{{"status", 404}}, "offline: HTTP status 404 Not Found for url (" + url + ")"},
      {{{"status", 500}}, "offline: HTTP status 500 Internal Server Error for url (" + url + ")"},
      {{{"text", "not json"}}, "error decoding response body: not valid JSON at byte 2"},
      // Past 1 MiB a body is refused as it arrives, announced or not, and never held whole.
      {{{"text", std::string(1024 * 1024, ' ') + R"({"version": "7", "platforms": {}})"}},
       "the answer from " + url + " is larger than 1 MiB"},
      {{{"text", std::string(8 * 1024 * 1024, ' ') + "{}"}, {"contentLength", false}},
       "the answer from " + url + " is larger than 1 MiB"},
      {{{"text", "{"}, {"endless", true}}, "the answer from " + url + " is larger than 1 MiB"},
  };
  for (const Case& test : cases) {
    service_.set_routes({{"/ffmpeg-manifest.json", test.route}});
    auto manifest = fetch(service_.url());
    ASSERT_FALSE(manifest);
    EXPECT_EQ(manifest.error(), test.text);
  }
}

TEST_F(ManifestFetch, ABodyThatBreaksOffIsTheClientsTextWithoutOffline) {
  // At 50,002 bytes the body is far below the 1 MiB limit, so the break is the only reason to
  // fail.
  service_.set_routes({{"/ffmpeg-manifest.json",
                        {{"text", std::string(50000, ' ') + "{}"}, {"breakAfter", 1000}}}});
  auto manifest = fetch(service_.url());
  ASSERT_FALSE(manifest);
  // Matching from the first character also proves that no "offline: " stands before it.
  EXPECT_TRUE(manifest.error().starts_with("error sending request for url (")) << manifest.error();
}

TEST_F(ManifestFetch, AnUnreachableServiceIsOffline) {
  auto manifest = fetch("http://127.0.0.1:1");
  ASSERT_FALSE(manifest);
  EXPECT_TRUE(manifest.error().starts_with(
      "offline: error sending request for url (http://127.0.0.1:1/ffmpeg-manifest.json): "))
      << manifest.error();
}

}  // namespace
}  // namespace reelwise::testing
