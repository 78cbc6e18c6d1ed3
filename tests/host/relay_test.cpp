#include "relay/relay.h"

#include <gtest/gtest.h>

#include <future>

#include "app/host_commands.h"
#include "stand_in_service.h"

namespace reelwise::testing {
namespace {

constexpr const char* kFeedback = "/api/desktop/feedback";
constexpr const char* kEvent = "/api/desktop/event";

class RelayTest : public ::testing::Test {
 protected:
  Result<Json> post(const std::string& path, const Json& body = Json::object()) {
    return relay::api_post(service_.url(), path, body);
  }

  StandInService service_;
};

TEST_F(RelayTest, OnlyTheTwoPathsAsWrittenAreReached) {
  service_.set_routes({{kFeedback, {{"json", {{"ok", true}}}}}, {kEvent, Json::object()}});
  // Each entry is a near miss of an allowed path: a trailing slash, other letter case, a query, a
  // dot segment that would resolve to the real path, no leading slash. They are refused because
  // the text is compared as written, without normalising it first.
  for (std::string path : {"/api/desktop/feedback/", "/API/desktop/event", "/Api/desktop/event",
                           "/api/desktop/event?x=1", "/api/desktop/../desktop/event",
                           "api/desktop/event", "/ffmpeg-manifest.json", ""}) {
    auto answer = post(path);
    ASSERT_FALSE(answer) << path;
    EXPECT_EQ(answer.error(), "endpoint not allowed") << path;
  }
  // Has to come before the two good posts below, since the log keeps growing and is never cleared.
  EXPECT_TRUE(service_.requests().empty());
  EXPECT_TRUE(post(kFeedback));
  EXPECT_TRUE(post(kEvent));
  EXPECT_EQ(service_.requests().size(), 2u);
}

TEST_F(RelayTest, PostsTheBodyAsCompactJsonWithSortedKeysAndTheThreeHeaders) {
  service_.set_routes({{kFeedback, Json::object()}});
  // Built in this order on purpose: the service sees the keys sorted whatever the page wrote.
  Json body = {
      {"type", "bug_report"},
      {"message", "Crashes on \"clip.mov\"\nand then é"},
      {"email", nullptr},
      {"version", "2026.1030.1713"},
      {"nested", {{"é", 1}, {"z", 2}, {"Z", 3}, {"a", Json::array({{{"b", 1}, {"a", 2}}})}}},
      {"numbers", {0.1, 1e21, 3, -0.5, 12345678901234567890u, 1.5e-7}}};
  ASSERT_TRUE(post(kFeedback, body));
  auto requests = service_.requests();
  ASSERT_EQ(requests.size(), 1u);
  const Json& request = requests[0];
  EXPECT_EQ(request["method"], "POST");
  EXPECT_EQ(request["path"], kFeedback);
  EXPECT_EQ(request["headers"]["user-agent"], "Reelwise-Desktop");
  EXPECT_EQ(request["headers"]["accept"], "application/json");
  EXPECT_EQ(request["headers"]["content-type"], "application/json");
  // An Expect header would have the client wait for an interim 100 answer before it sends the
  // body.
  EXPECT_FALSE(request["headers"].contains("expect"));
  // Keys are ordered by their UTF-8 bytes at each depth, so "Z" comes before "a", and "é" after
  // "z". Array elements keep their order; only the keys inside them are sorted.
  EXPECT_EQ(request["body"], R"({"email":null,"message":"Crashes on \"clip.mov\"\nand then é",)"
                             R"("nested":{"Z":3,"a":[{"a":2,"b":1}],"z":2,"é":1},)"
                             R"("numbers":[0.1,1e+21,3,-0.5,12345678901234567890,1.5e-07],)"
                             R"("type":"bug_report","version":"2026.1030.1713"})");
}

TEST_F(RelayTest, AnyStatusIsAnAnswerWithItsBodyReadAsJson) {
  // A body that is empty, is not JSON, or breaks off after 5 bytes gives a null body beside the
  // real status; it does not turn the answer into an error. The 302 is reported as it is, not
  // followed.
  struct Case {
    Json route;
    int status;
    Json body;
  } cases[] = {
      {{{"status", 422}, {"json", {{"error", "message too short"}}}},
       422,
       {{"error", "message too short"}}},
      {{{"status", 204}}, 204, nullptr},
      {{{"text", "<!doctype html><p>Hello</p>"}}, 200, nullptr},
      {{{"status", 500}, {"text", ""}}, 500, nullptr},
      {{{"status", 429}, {"json", Json::array({1, 2})}}, 429, Json::array({1, 2})},
      {{{"status", 302}, {"headers", {{"Location", "/elsewhere"}}}, {"text", ""}}, 302, nullptr},
      {{{"json", {{"accepted", true}}}, {"breakAfter", 5}}, 200, nullptr},
      {{{"json", {{"accepted", true}}}, {"breakAfter", 5}, {"contentLength", false}}, 200, nullptr},
  };
  for (const Case& test : cases) {
    service_.set_routes({{kEvent, test.route}});
    auto answer = post(kEvent, {{"name", "open"}});
    ASSERT_TRUE(answer) << test.route << ": " << answer.error();
    EXPECT_EQ(answer.value(), (Json{{"status", test.status}, {"body", test.body}})) << test.route;
    EXPECT_EQ(answer.value().begin().key(), "status");
  }
}

TEST_F(RelayTest, AnAnswerThatNeverEndsFailsAtOneMebibyteWithMemoryStayingFlat) {
  service_.set_routes({{kFeedback, {{"text", "{\"ok\": true}"}, {"endless", true}}}});
  Result<Json> answer = Json();
  // The bound of 16 MiB leaves room for the 1 MiB limit plus buffers, yet an answer collected
  // without end would pass it.
  const long growth_kb = peak_growth_kb([&] { answer = post(kFeedback); });
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(),
            "the answer from " + service_.url() + kFeedback + " is larger than 1 MiB");
  EXPECT_LT(growth_kb, 16 * 1024);
}

TEST_F(RelayTest, NoServiceListeningIsAnErrorAndNothingIsRetried) {
  std::string base = unreachable_url();
  auto answer = relay::api_post(base, kEvent, Json::object());
  ASSERT_FALSE(answer);
  // Only the start is compared, because the text after the colon describes the transport's own
  // failure.
  EXPECT_TRUE(answer.error().starts_with("error sending request for url (" + base + kEvent + "): "))
      << answer.error();
}

// The command as the page calls it: through the command table, at the build's service URL.
TEST_F(RelayTest, TheCommandPostsToTheServiceUrlAndChecksItsArguments) {
  set_environment("REELWISE_SERVICE_URL", service_.url());
  service_.set_routes({{kFeedback, {{"status", 422}, {"json", {{"field", "email"}}}}}});
  RecordingSink sink;
  app::HostCommands host{sink};
  auto call = [&host](const Json& args) {
    // The callback refers to this local promise, and get() blocks until the reply is set, which
    // keeps the promise alive for it. A command that never replied would hang the test here.
    std::promise<Result<Json>> answer;
    host.dispatch("api_post", args,
                  [&answer](Result<Json> result) { answer.set_value(std::move(result)); });
    return answer.get_future().get();
  };

  auto answer = call({{"path", kFeedback}, {"body", {{"type", "suggestion"}}}});
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer.value().dump(), R"({"status":422,"body":{"field":"email"}})");
  EXPECT_EQ(service_.requests().at(0)["body"], R"({"type":"suggestion"})");

  // A null body counts as given, so the third case fails on the type of path and the last one gets
  // as far as the path check.
  struct Case {
    Json args;
    std::string error;
  } refused[] = {
      {{{"path", kFeedback}}, R"(api_post: missing argument "body")"},
      {{{"body", Json::object()}}, R"(api_post: missing argument "path")"},
      {{{"path", 1}, {"body", nullptr}}, R"(api_post: argument "path" must be a string)"},
      {{{"path", kFeedback}, {"body", {{"message", std::string(70000, 'x')}}}},
       R"(api_post: argument "body" is too long)"},
      {{{"path", "/api/desktop/feedback/"}, {"body", nullptr}}, "endpoint not allowed"},
  };
  for (const Case& test : refused) {
    auto result = call(test.args);
    ASSERT_FALSE(result) << test.args;
    EXPECT_EQ(result.error(), test.error);
  }
  // Only the first call reached the service; the five refused ones sent nothing.
  EXPECT_EQ(service_.requests().size(), 1u);
  unset_environment("REELWISE_SERVICE_URL");
}

}  // namespace
}  // namespace reelwise::testing
