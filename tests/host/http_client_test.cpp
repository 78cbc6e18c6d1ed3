/*
 * Runs the HTTP client against a local service whose routes are scripted as JSON, and checks both
 * what reaches the receiver and the Result that comes back. Each test sets the routes it needs,
 * then makes its requests; into records the response head and the body pieces in a Received. Tests
 * that need special limits create a client of their own, since limits are passed when a client is
 * created.
 */
#include "net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "stand_in_service.h"

namespace reelwise::testing {
namespace {

// head stays empty until start is called, which lets a test tell a response that was refused from
// one with an empty body.
struct Received {
  std::optional<net::ResponseHead> head;
  std::string body;
};

// Both callbacks hold a reference to received, so it must outlive the transfer. An empty Status
// tells the client to go on; an Error would end the transfer.
net::BodyReceiver into(Received& received) {
  return {.start = [&received](const net::ResponseHead& head) -> Status {
            received.head = head;
            return {};
          },
          .piece = [&received](std::string_view piece) -> Status {
            received.body.append(piece);
            return {};
          }};
}

class HttpClientTest : public ::testing::Test {
 protected:
  Result<net::ResponseHead> get(const std::string& path, Received& received) {
    return client_.get(service_.url() + path, into(received));
  }

  StandInService service_;
  net::HttpClient client_ = std::move(net::HttpClient::create().value());
};

TEST_F(HttpClientTest, StreamsTheBodyWithTheAnnouncedSizeAndItsOwnUserAgent) {
  service_.set_routes({{"/a", {{"text", "hello, world"}}}});
  Received received;
  auto head = get("/a", received);
  ASSERT_TRUE(head) << head.error();
  EXPECT_EQ(head.value().status, 200);
  // "hello, world" is 5 + 2 + 5 = 12 bytes.
  EXPECT_EQ(received.head->announced_size, 12u);
  EXPECT_EQ(received.body, "hello, world");
  auto requests = service_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["headers"]["user-agent"], "Reelwise-Desktop");
}

// Zero means that the size is unknown, not that the body is empty: here nine bytes still arrive.
TEST_F(HttpClientTest, AnnouncesSizeZeroWhenTheResponseGivesNone) {
  service_.set_routes({{"/a", {{"text", "no length"}, {"contentLength", false}}}});
  Received received;
  ASSERT_TRUE(get("/a", received));
  EXPECT_EQ(received.head->announced_size, 0u);
  EXPECT_EQ(received.body, "no length");
}

TEST_F(HttpClientTest, FollowsRedirects) {
  service_.set_routes({{"/old", {{"status", 302}, {"headers", {{"Location", "/new"}}}}},
                       {"/new", {{"text", "moved here"}}}});
  Received received;
  ASSERT_TRUE(get("/old", received));
  EXPECT_EQ(received.body, "moved here");
}

TEST_F(HttpClientTest, AnErrorStatusFailsBeforeTheBodyStarts) {
  struct Case {
    int status;
    std::string text;
  };
  for (const Case& test :
       {Case{404, "HTTP status 404 Not Found"}, Case{500, "HTTP status 500 Internal Server Error"},
        Case{400, "HTTP status 400 Bad Request"}}) {
    service_.set_routes({{"/a", {{"status", test.status}, {"text", "details"}}}});
    Received received;
    auto head = get("/a", received);
    ASSERT_FALSE(head);
    EXPECT_EQ(head.error(), test.text + " for url (" + service_.url() + "/a)");
    // start must not have run, so the error page's text is never handed on as if it were the
    // content asked for.
    EXPECT_FALSE(received.head);
    EXPECT_EQ(received.body, "");
  }
}

TEST_F(HttpClientTest, AStatusBelow400WithAnEmptyBodyIsAccepted) {
  service_.set_routes({{"/a", {{"status", 204}}}});
  Received received;
  auto head = get("/a", received);
  ASSERT_TRUE(head) << head.error();
  EXPECT_EQ(head.value().status, 204);
  // A 204 has no body, yet start is still called, so a receiver may not count on a piece following
  // it.
  EXPECT_TRUE(received.head);
}

TEST_F(HttpClientTest, ARefusedConnectionIsASendingError) {
  std::string url = unreachable_url() + "/a";
  Received received;
  auto head = client_.get(url, into(received));
  ASSERT_FALSE(head);
  EXPECT_TRUE(head.error().starts_with("error sending request for url (" + url + "): "))
      << head.error();
  // "onnect" matches both "Connect" and "connect", so the check does not depend on how the message
  // is capitalized.
  EXPECT_NE(head.error().find("onnect"), std::string::npos) << head.error();
}

TEST_F(HttpClientTest, ABodyThatBreaksOffIsASendingError) {
  // With an announced length the short body shows by its count, 5,000 of 100,000 bytes; without
  // one the client must still tell the broken connection from a normal end.
  for (bool announced : {true, false}) {
    service_.set_routes({{"/a",
                          {{"text", std::string(100000, 'x')},
                           {"breakAfter", 5000},
                           {"contentLength", announced}}}});
    Received received;
    auto head = get("/a", received);
    ASSERT_FALSE(head);
    EXPECT_TRUE(
        head.error().starts_with("error sending request for url (" + service_.url() + "/a): "))
        << head.error();
  }
}

TEST_F(HttpClientTest, AReceiverErrorEndsTheTransferWithItsText) {
  service_.set_routes({{"/a", {{"text", std::string(1 << 20, 'x')}}}});
  std::size_t pieces = 0;
  // start is left unset, so this also shows that a receiver may supply piece alone.
  net::BodyReceiver receiver{.piece = [&pieces](std::string_view) -> Status {
    ++pieces;
    return Error{"disk full"};
  }};
  auto head = client_.get(service_.url() + "/a", receiver);
  ASSERT_FALSE(head);
  EXPECT_EQ(head.error(), "disk full");
  // The count stays at one: after the first error no further piece of the 1 MiB body is handed on.
  EXPECT_EQ(pieces, 1u);
}

TEST_F(HttpClientTest, StallsEndTheRequestAndOnlyAllowedProtocolsAreFollowed) {
  UnansweredPort unanswered;
  // The limits are short against the routes below: the silent one would answer only after 60 s,
  // while a stall ends the request after 1 s. https_only is off because the service speaks plain
  // HTTP.
  const net::HttpLimits quick{.connect_timeout = std::chrono::milliseconds(500),
                              .stall_timeout = std::chrono::seconds(1),
                              .https_only = false};
  net::HttpLimits https_only = quick;
  https_only.https_only = true;
  service_.set_routes({
      {"/silent", {{"text", "late"}, {"delayMs", 60000}}},
      {"/stalls", {{"text", std::string(100000, 'x')}, {"stallAfter", 1000}}},
      {"/to-file", {{"status", 302}, {"headers", {{"Location", "file:///etc/passwd"}}}}},
      {"/plain", {{"text", "over http"}}},
  });
  struct Case {
    std::string name;
    std::string url;
    net::HttpLimits limits;
  } cases[] = {
      {"a server that never answers", service_.url() + "/silent", quick},
      {"a body that stops half-way", service_.url() + "/stalls", quick},
      {"a connection that is never accepted",
       "http://127.0.0.1:" + std::to_string(unanswered.port()) + "/a", quick},
      {"a redirect to a local file", service_.url() + "/to-file", quick},
      {"plain http where only https is allowed", service_.url() + "/plain", https_only},
  };
  for (const auto& test : cases) {
    auto client = net::HttpClient::create({}, test.limits);
    Received received;
    auto head = client.value().get(test.url, into(received));
    ASSERT_FALSE(head) << test.name;
    // All five failures share one prefix, and the redirect case names the address first asked for,
    // not the file it was sent to.
    EXPECT_TRUE(head.error().starts_with("error sending request for url (" + test.url + "): "))
        << test.name << ": " << head.error();
  }
}

// Every way a body can pass its limit, for GET and POST alike: the failure comes as soon as the
// limit shows (the announced length, or the byte past it), and no piece past it is handed on.
TEST_F(HttpClientTest, AnAnswerPastItsLimitFailsAsItArrives) {
  constexpr std::uint64_t kLimit = 100'000;
  service_.set_routes({
      {"/fits", {{"text", std::string(kLimit, 'x')}, {"contentLength", false}}},
      {"/announced", {{"text", std::string(kLimit + 1, 'x')}}},
      {"/unannounced", {{"text", std::string(kLimit + 1, 'x')}, {"contentLength", false}}},
      {"/endless", {{"text", "x"}, {"endless", true}}},
  });
  const net::RequestOptions limited{.max_body_bytes = kLimit};
  // The first route announces 100,001 bytes, the second sends as many without a length, and the
  // third has no end, so the last two can be caught only by counting what arrives.
  for (const char* path : {"/announced", "/unannounced", "/endless"}) {
    const std::string url = service_.url() + path;
    const std::string too_large = "the answer from " + url + " is larger than 100000 bytes";
    Received received;
    auto head = client_.get(url, into(received), limited);
    ASSERT_FALSE(head) << path;
    EXPECT_EQ(head.error(), too_large) << path;
    EXPECT_LE(received.body.size(), kLimit) << path;

    auto answer = client_.post(url, "{}", limited);
    ASSERT_FALSE(answer) << path;
    EXPECT_EQ(answer.error(), too_large) << path;
  }
  Received received;
  // The limit is inclusive: exactly 100,000 bytes pass, for both methods.
  ASSERT_TRUE(client_.get(service_.url() + "/fits", into(received), limited));
  EXPECT_EQ(received.body.size(), kLimit);
  auto answer = client_.post(service_.url() + "/fits", "{}", limited);
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer.value().body->size(), kLimit);
}

TEST_F(HttpClientTest, ATimeLimitEndsAnAnswerThatDripsForever) {
  // A byte every 50 ms never stalls the transfer; only the time limit ends it.
  service_.set_routes({{"/drip", {{"text", "{"}, {"endless", true}, {"dripMs", 50}}}});
  // At one byte every 50 ms, about 30 bytes arrive within the 1,500 ms.
  auto client = net::HttpClient::create(
      {}, {.time_limit = std::chrono::milliseconds(1500), .https_only = false});
  const auto start = std::chrono::steady_clock::now();
  Received received;
  auto head = client.value().get(service_.url() + "/drip", into(received));
  ASSERT_FALSE(head);
  EXPECT_TRUE(head.error().starts_with("error sending request for url (" + service_.url() +
                                       "/drip): Operation timed out"))
      << head.error();
  // The bound is loose: it only has to show that the request ended, without failing on a slow
  // machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_GT(received.body.size(), 1u);
}

TEST_F(HttpClientTest, OneClientServesRequestsOneAfterAnother) {
  service_.set_routes(
      {{"/a", {{"text", "first"}}}, {"/b", {{"status", 404}}}, {"/c", {{"text", "third"}}}});
  Received first, second, third;
  EXPECT_TRUE(get("/a", first));
  // The 404 in the middle must leave the client usable, as the third request goes through the same
  // one.
  EXPECT_FALSE(get("/b", second));
  EXPECT_TRUE(get("/c", third));
  EXPECT_EQ(first.body, "first");
  EXPECT_EQ(third.body, "third");
}

}  // namespace
}  // namespace reelwise::testing
