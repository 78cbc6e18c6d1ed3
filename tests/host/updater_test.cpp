#include "update/updater.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <thread>

#include "app/host_commands.h"
#include "minisign_keys.h"
#include "net/http_client.h"
#include "stand_in_service.h"
#include "update/app_folder.h"
#include "update/minisign.h"
#include "update/release_manifest.h"
#include "update/update_error.h"
#include "update_archive.h"

namespace reelwise::testing {
namespace {

namespace fs = std::filesystem;
using update::Updater;
using update::UpdaterConfig;

constexpr const char* kRunning = "2026.1030.1713";
constexpr const char* kOffered = "2026.1215.930";
// The two programs differ in their bytes, so reading the installed file back tells which release
// is in place.
constexpr const char* kOldProgram = "#!/bin/sh\necho old\n";
constexpr const char* kNewProgram = "#!/bin/sh\necho new\n";
// This build's keys in a release manifest, most specific first, and a key of another system.
const std::string kArchiveTarget = update::kUpdateTargets[0];
const std::string kPlainTarget = update::kUpdateTargets[1];
#ifdef _WIN32
constexpr const char* kOtherSystem = "linux-x86_64";
#else
constexpr const char* kOtherSystem = "windows-x86_64";
#endif

// Every file under `dir` with its bytes, and every folder, by relative path; links as "-> target".
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  // A sorted map makes two snapshots equal whenever the trees are, whatever order the directory
  // iterator visits them in.
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    // generic_string gives forward slashes on Windows too, so expected names such as
    // "help/new.txt" hold on both systems.
    const std::string name = fs::relative(entry.path(), dir).generic_string();
    // Links are tested first because is_directory follows a link, and a link to a folder would
    // otherwise be recorded as a folder.
    if (entry.is_symlink()) {
      tree[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      // The trailing slash keeps an empty folder apart from an empty file of the same name, as
      // both have empty contents.
      tree[name + "/"] = "";
    } else {
      tree[name] = read_bytes(entry.path());
    }
  }
  return tree;
}

class Update : public ::testing::Test {
 protected:
  // The old folder holds help/old.txt and the archive holds help/new.txt instead. An install that
  // only unpacked over the old folder would leave old.txt behind, which a snapshot shows.
  Update() {
    fs::create_directories(app_dir_ / "help");
    write_file(app_dir_ / "reelwise", kOldProgram);
    fs::permissions(app_dir_ / "reelwise", fs::perms::owner_all);
    write_file(app_dir_ / "help" / "old.txt", "old help\n");
    write_tar_xz(archive_, {{"./reelwise", kNewProgram, true}, {"./help/new.txt", "new help\n"}});
  }

  UpdaterConfig config() const {
    UpdaterConfig settings{.current_version = kRunning,
                           .public_key = key_.public_key(),
                           .service_url = service_.url(),
                           .app_dir = app_dir_,
                           .https_only = false};
#ifdef _WIN32
    // The callback holds its own share of the counter rather than a pointer to the fixture. It
    // only counts, so the test process goes on where the application would end.
    settings.end_app = [ended = ended_] { ++*ended; };
#endif
    return settings;
  }

  // A release manifest offering `version` with this build's entry under `target`.
  Json manifest(const std::string& version, const std::string& signature,
                const std::string& target = kArchiveTarget) const {
    // The {base} in the url stands for the service's address: the record that check() answers
    // holds the full URL in its place.
    return {{"version", version},
            {"notes", "Faster starts.\nFewer bugs."},
            {"pub_date", "2026-12-15T09:30:00Z"},
            {"platforms", {{target, {{"url", "{base}/update.tar.xz"}, {"signature", signature}}}}}};
  }

  // The signature of `file` as the release script makes it for `version`.
  std::string sign(const fs::path& file, const std::string& version = kOffered) const {
    // The signature carries a trusted comment naming the release, "Reelwise 2026.1215.930" by
    // default. The updater compares that comment with the offered version, so signing for another
    // version yields a signature it refuses.
    return key_.sign(file, "Reelwise " + version);
  }

  void serve(const Json& latest, const Json& archive_route = {}) {
    // A null route means the default archive. set_routes replaces the whole table, so both paths
    // are given each time and nothing from an earlier call remains.
    Json archive = archive_route.is_null() ? Json{{"file", archive_.string()}} : archive_route;
    service_.set_routes({{"/desktop/latest.json", latest}, {"/update.tar.xz", archive}});
  }

  void serve_manifest(const Json& body) { serve({{"json", body}}); }

  // A release whose download the updater must refuse: the file served, its signature, what the
  // route adds (a status, a break), and the start of the error.
  struct RefusedDownload {
    const char* name;
    fs::path served;
    std::string signature;
    Json route_extra;
    std::string text;
  };

  // Offers each case's download and expects the install to fail with its text and to leave the
  // prefix as it was; `also` checks more after each case.
  void expect_refused(
      std::span<const RefusedDownload> cases,
      const std::function<void(const char* name)>& also = [](const char*) {}) {
    // The snapshot covers the whole prefix rather than the app folder alone, so work folders or
    // partial downloads left beside it count as a change too.
    const auto before = snapshot(prefix_.path());
    for (const RefusedDownload& test : cases) {
      Json route = {{"file", test.served.string()}};
      // Merges the case's extra keys over the plain file route; {"breakAfter", 100}, for example,
      // keeps the file and cuts the transfer short.
      route.update(test.route_extra);
      serve({{"json", manifest(kOffered, test.signature)}}, route);
      // A new updater for each case, so no offer taken in an earlier case can play a part.
      Updater updater(config());
      auto installed = check_and_install(updater);
      ASSERT_FALSE(installed) << test.name;
      // Compares the start only, since some texts go on with a URL or a system message.
      EXPECT_TRUE(installed.error().starts_with(test.text))
          << test.name << ": " << installed.error();
      also(test.name);
      EXPECT_EQ(snapshot(prefix_.path()), before) << test.name;
    }
  }

  // Checks and expects an offer, then installs it, recording the progress messages.
  Result<Json> check_and_install(Updater& updater) {
    // An error from the check is passed on as it is, so a caller sees one Result whichever step
    // failed. A null record is turned into an error, because a test that expects an install must
    // not pass when nothing was offered.
    auto record = updater.check();
    if (!record) return record;
    if (record.value().is_null()) return Error{"no update was offered"};
    return updater.download_and_install(record.value()["handle"].get<std::uint64_t>(),
                                        [this](Json message) { messages_.push_back(message); });
  }

  // Declaration order matters in this group: app_dir_ is computed from prefix_ and archive_ from
  // work_, so each folder has to be declared before the path made from it. Keeping work_ apart
  // from prefix_ also keeps the test's own archives out of the snapshots.
  TempDir prefix_;
  fs::path app_dir_ = prefix_.path() / "lib" / "reelwise";
  TempDir work_;
  fs::path archive_ = work_.path() / "update.tar.xz";
  MinisignKey key_;
  StandInService service_;
  // Grows over every install of a test; one that checks the messages of several installs clears it
  // before each.
  std::vector<Json> messages_;
#ifdef _WIN32
  // How often the updaters made by config() ended the application.
  std::shared_ptr<std::atomic<int>> ended_ = std::make_shared<std::atomic<int>>(0);
#endif
};

TEST_F(Update, NoUpdateFor204OrAVersionThatIsNotNewer) {
  const std::string signature = sign(archive_);
  // A leading "v" does not count, so "v2026.1030.1713" equals the running version. The release
  // candidate of the running version ranks below it, and 2025.1231.2359 is older because the first
  // number decides, although both later numbers are higher.
  const Json answers[] = {
      {{"status", 204}},
      {{"json", manifest(kRunning, signature)}},
      {{"json", manifest(std::string("v") + kRunning, signature)}},
      {{"json", manifest("2026.1030.1712", signature)}},
      {{"json", manifest("2026.1030.1713-rc.1", signature)}},
      {{"json", manifest("2025.1231.2359", signature)}},
  };
  Updater updater(config());
  for (const Json& answer : answers) {
    serve(answer);
    auto record = updater.check();
    ASSERT_TRUE(record) << answer.dump() << ": " << record.error();
    // Null is the answer for "nothing to install"; it is a success, not an error.
    EXPECT_TRUE(record.value().is_null()) << answer.dump();
  }
  // Asking for the manifest was the only traffic, so a version that is not newer causes no
  // download.
  for (const Json& request : service_.requests()) {
    EXPECT_EQ(request["method"], "GET");
    EXPECT_EQ(request["path"], "/desktop/latest.json");
    EXPECT_EQ(request["headers"]["accept"], "application/json");
  }
}

TEST_F(Update, TheCheckAnswersTheUpdateRecord) {
  // The offer carries a "v" to show that the record repeats the version as the manifest writes it,
  // prefix included.
  const Json offered = manifest("v" + std::string(kOffered), sign(archive_));
  serve_manifest(offered);
  Updater updater(config());
  auto record = updater.check();
  ASSERT_TRUE(record) << record.error();
  Json expected_manifest = offered;
  expected_manifest["platforms"][kArchiveTarget]["url"] = service_.url() + "/update.tar.xz";
  // Handles count from 1 in each updater, so the first offer of this new one is handle 1.
  EXPECT_EQ(record.value(), Json({{"handle", 1},
                                  {"current_version", kRunning},
                                  {"version", "v" + std::string(kOffered)},
                                  {"date", "2026-12-15T09:30:00Z"},
                                  {"notes", "Faster starts.\nFewer bugs."},
                                  {"manifest", expected_manifest}}));
}

#ifndef _WIN32  // Windows installs through the release's installer instead: see WindowsUpdate
TEST_F(Update, EveryFormOfTheManifestOffersAndInstallsTheUpdate) {
  const std::string signature = sign(archive_);
  const Json entry = {{"url", "{base}/update.tar.xz"}, {"signature", signature}};
  // Has a good signature but a path without a route. Choosing this entry by mistake would make the
  // install fail, so success shows which entry was used.
  const Json elsewhere = {{"url", "{base}/not-this.tar.xz"}, {"signature", signature}};
  const Json forms[] = {
      manifest(kOffered, signature, kArchiveTarget),
      manifest(kOffered, signature, kPlainTarget),
      {{"version", kOffered}, {"url", "{base}/update.tar.xz"}, {"signature", signature}},
      // The archive key wins over the plain one, and both over the top level.
      {{"version", kOffered},
       {"url", "{base}/not-this.tar.xz"},
       {"signature", signature},
       {"platforms",
        {{kOtherSystem, elsewhere}, {kPlainTarget, elsewhere}, {kArchiveTarget, entry}}}},
  };
  for (const Json& form : forms) {
    // Puts the old program back, since the previous form has already installed the new one;
    // without this the check below would pass even if nothing was installed.
    write_file(app_dir_ / "reelwise", kOldProgram);
    serve_manifest(form);
    Updater updater(config());
    auto installed = check_and_install(updater);
    ASSERT_TRUE(installed) << form.dump() << ": " << installed.error();
    EXPECT_EQ(read_bytes(app_dir_ / "reelwise"), kNewProgram) << form.dump();
    // The last request is the download, after the manifest request that check() made.
    EXPECT_EQ(service_.requests().back()["path"], "/update.tar.xz");
  }
}
#endif

#ifndef _WIN32  // Windows installs through the release's installer instead: see WindowsUpdate
TEST_F(Update, InstallingSwapsInTheNewFolderAndReportsProgressInOrder) {
  for (bool announced : {true, false}) {
    write_tar_xz(app_dir_.parent_path() / "old.tar.xz", {});  // a stranger beside the app folder
    Json archive_route = {{"file", archive_.string()}};
    // Without a Content-Length header the updater cannot know the total beforehand, and the start
    // message then carries a null size.
    if (!announced) archive_route["contentLength"] = false;
    serve({{"json", manifest(kOffered, sign(archive_))}}, archive_route);
    messages_.clear();
    Updater updater(config());

    auto installed = check_and_install(updater);
    ASSERT_TRUE(installed) << installed.error();
    EXPECT_TRUE(installed.value().is_null());
    // Compares the whole folder: help/old.txt has to be gone, which shows that the folder was
    // replaced and not merged.
    EXPECT_EQ(snapshot(app_dir_),
              (std::map<std::string, std::string>{
                  {"reelwise", kNewProgram}, {"help/", ""}, {"help/new.txt", "new help\n"}}));
#ifndef _WIN32  // Windows has no execute permission: a program is one by its file name
    EXPECT_NE(fs::status(app_dir_ / "reelwise").permissions() & fs::perms::owner_exec,
              fs::perms::none);
#endif
    // Nothing of the install is left beside the app folder.
    EXPECT_EQ(snapshot(app_dir_.parent_path()).count("reelwise.update/"), 0u);
    EXPECT_EQ(snapshot(app_dir_.parent_path()).count("reelwise.previous/"), 0u);
    EXPECT_TRUE(fs::exists(app_dir_.parent_path() / "old.tar.xz"));

    const auto size = fs::file_size(archive_);
    // At the least one start, one piece and one finish.
    ASSERT_GE(messages_.size(), 3u);
    EXPECT_EQ(messages_.front(),
              Json({{"event", "start"}, {"size", announced ? Json(size) : Json()}}));
    EXPECT_EQ(messages_.back(), Json({{"event", "finish"}}));
    std::uint64_t received = 0;
    // Walks the messages between the first and the last: of five messages, numbers 1 to 3. Writing
    // i + 1 < size avoids subtracting from an unsigned size.
    for (std::size_t i = 1; i + 1 < messages_.size(); ++i) {
      ASSERT_EQ(messages_[i]["event"], "progress") << messages_[i].dump();
      // Each progress message gives the size of its own piece, not a running total, so the pieces
      // have to add up to the file's size.
      received += messages_[i]["bytes"].get<std::uint64_t>();
    }
    EXPECT_EQ(received, size);
    // Restores the old program, so that the second round has something to replace.
    write_file(app_dir_ / "reelwise", kOldProgram);
  }
}
#endif

#ifndef _WIN32  // Windows installs through the release's installer instead: see WindowsUpdate
TEST_F(Update, AFailedInstallLeavesTheAppFolderAsItWas) {
  const std::string signature = sign(archive_);
  const fs::path tampered = work_.path() / "tampered.tar.xz";
  // A well-formed archive that is served with the signature of archive_, so the signature check is
  // the one step that can refuse it.
  write_tar_xz(tampered, {{"./reelwise", "#!/bin/sh\necho evil\n", true}});
  MinisignKey other_key;
  const fs::path escaping = work_.path() / "escaping.tar.xz";
  write_tar_xz(escaping, {{"./reelwise", kNewProgram, true}, {"../escaped", "out\n"}});
  const fs::path absolute = work_.path() / "absolute.tar.xz";
  const std::string absolute_entry = (work_.path() / "absolute-escape").generic_string();
  write_tar_xz(absolute, {{"./reelwise", kNewProgram, true}, {absolute_entry, "out\n"}});
  const fs::path no_program = work_.path() / "no-program.tar.xz";
  // The entry has the program's name but is a link to /bin/sh: the name alone is not enough, as
  // the program has to be a regular file.
  write_tar_xz(no_program,
               {{"./help/new.txt", "new help\n"}, {"./reelwise", "/bin/sh", false, true}});
  const fs::path not_xz = work_.path() / "not-xz.tar.xz";
  write_file(not_xz, "not an archive at all");

  // The cases stop at different steps. The escaping, absolute, no-program and not-xz files are
  // signed correctly on purpose, so they pass the signature check and reach the unpacking that
  // must refuse them. The others fail earlier, in the signature or in the transfer.
  const RefusedDownload cases[] = {
      {"a tampered archive", tampered, signature, Json::object(),
       "the update's signature does not match the downloaded file"},
      {"a signature by another key", archive_,
       other_key.sign(archive_, std::string("Reelwise ") + kOffered), Json::object(),
       "the update was signed with another key than this program trusts"},
      {"a signature whose key id differs", archive_, with_changed_key_id(signature), Json::object(),
       "the update was signed with another key than this program trusts"},
      {"a truncated download",
       archive_,
       signature,
       {{"breakAfter", 100}},
       "error sending request for url"},
      {"a missing archive",
       archive_,
       signature,
       {{"status", 404}},
       "HTTP status 404 Not Found for url"},
      {"an entry outside the folder", escaping, sign(escaping), Json::object(),
       "the update archive holds a path outside its folder: ../escaped"},
      {"an absolute entry", absolute, sign(absolute), Json::object(),
       "the update archive holds a path outside its folder: " + absolute_entry},
      {"no program, only a link by its name", no_program, sign(no_program), Json::object(),
       "the update archive holds no Reelwise program"},
      {"not an archive", not_xz, sign(not_xz), Json::object(),
       "the update archive could not be read: Unrecognized archive format"},
      {"an unreadable signature", archive_, "bm90IGEgc2lnbmF0dXJl", Json::object(),
       "the update signature is not a minisign signature"},
  };
  expect_refused(cases);
  // The snapshots in expect_refused watch prefix_ only. These two look in work_, where the
  // archives lie and where the absolute entry points.
  EXPECT_FALSE(fs::exists(work_.path() / "escaped"));
  EXPECT_FALSE(fs::exists(work_.path() / "absolute-escape"));
}
#endif

TEST_F(Update, ACheckFailsOnABadManifestOrStatus) {
  const std::string signature = sign(archive_);
  struct Case {
    Json answer;
    std::string text;
  };
  // The cases go from a body that is not JSON, through wrong shapes and fields, to bad statuses.
  // An absent version is reported before anything else, and a platform entry without a url is an
  // error even though its signature is there. A 304 fails like a 404 does, unlike the 204 that
  // means no update.
  const Case cases[] = {
      {{{"text", "<html>not json</html>"}}, "error decoding response body: not valid JSON"},
      {{{"text", ""}}, "error decoding response body: not valid JSON"},
      {{{"json", Json::array()}},
       "error decoding response body: expected a release manifest object"},
      {{{"json", {{"url", "u"}, {"signature", "s"}}}},
       "error decoding response body: missing field `version`"},
      {{{"json", {{"version", 2027}, {"url", "u"}, {"signature", "s"}}}},
       "error decoding response body: invalid type for `version`: expected a string"},
      {{{"json", {{"version", "soon"}, {"url", "u"}, {"signature", "s"}}}},
       "error decoding response body: `version` is no semantic version: soon"},
      {{{"json", {{"version", kOffered}, {"signature", signature}}}},
       "the `url` field was not set on the updater response"},
      {{{"json", {{"version", kOffered}, {"platforms", {{kPlainTarget, {{"signature", "s"}}}}}}}},
       "the `url` field was not set on the updater response"},
      {{{"json", {{"version", kOffered}, {"url", "{base}/update.tar.xz"}}}},
       "the `signature` field was not set on the updater response"},
      {{{"status", 500}},
       "HTTP status 500 Internal Server Error for url (" + service_.url() +
           "/desktop/latest.json)"},
      {{{"status", 404}},
       "HTTP status 404 Not Found for url (" + service_.url() + "/desktop/latest.json)"},
      {{{"status", 304}}, "HTTP status 304 for url (" + service_.url() + "/desktop/latest.json)"},
  };
  // One updater serves all the cases, so a failed check must not spoil the next one.
  Updater updater(config());
  for (const Case& test : cases) {
    serve(test.answer);
    auto record = updater.check();
    ASSERT_FALSE(record) << test.answer.dump();
    // The full text is compared, as the URL and the field name in it are what tell the failures
    // apart.
    EXPECT_EQ(record.error(), test.text) << test.answer.dump();
  }
}

// A signature is bound to the version it was made for: the archive of another release, or one
// signed in the legacy form, is never offered, and nothing is downloaded.
TEST_F(Update, ASignatureThatNamesAnotherVersionOrIsLegacyIsRefused) {
  const std::string for_offered = std::string("Reelwise ") + kOffered;
  struct Case {
    const char* name;
    std::string signature;
    std::string text;
  };
  // The longer version is "2026.1215.9300", which begins with the offered one; a comparison by
  // prefix would let it through, so the whole comment has to match. A comment that names no
  // version is refused in the same way.
  const Case cases[] = {
      {"the running version's release", sign(archive_, kRunning),
       "the update's signature is for \"Reelwise " + std::string(kRunning) + "\", not for " +
           for_offered},
      {"a longer version", sign(archive_, std::string(kOffered) + "0"),
       "the update's signature is for \"Reelwise " + std::string(kOffered) + "0\", not for " +
           for_offered},
      {"no version at all", key_.sign(archive_, "reelwise test release"),
       "the update's signature is for \"reelwise test release\", not for " + for_offered},
      {"the offered version written into another comment", encode([&] {
         // Takes a real signature file for the running version, rewrites the version in its
         // trusted comment and encodes it again. Minisign signs the trusted comment as well, so
         // the edit no longer fits the signature and is found before the version is compared.
         std::string file = decode(sign(archive_, kRunning));
         file.replace(file.find(std::string("Reelwise ") + kRunning),
                      std::string("Reelwise ").size() + std::string(kRunning).size(), for_offered);
         return file;
       }()),
       "the update signature's trusted comment does not match its signature"},
      {"the legacy form", key_.sign(archive_, for_offered, true), update::kLegacySignature},
  };
  const auto before = snapshot(prefix_.path());
  for (const Case& test : cases) {
    serve_manifest(manifest(kOffered, test.signature));
    Updater updater(config());
    auto record = updater.check();
    ASSERT_FALSE(record) << test.name;
    EXPECT_EQ(record.error(), test.text) << test.name;
    EXPECT_EQ(snapshot(prefix_.path()), before) << test.name;
  }
  // The mismatch is found from the manifest alone: check() already fails, and the archive is not
  // requested.
  for (const Json& request : service_.requests()) {
    EXPECT_EQ(request["path"], "/desktop/latest.json");
  }
}

TEST_F(Update, AManifestThatNeverEndsOrOnlyDripsFailsWithMemoryStayingFlat) {
  const std::string url = service_.url() + "/desktop/latest.json";
  UpdaterConfig quick = config();
  // Two seconds keep the dripping case below short while giving the endless one time to reach its
  // size limit.
  quick.check_time_limit = std::chrono::seconds(2);
  Updater updater(quick);

  // The body begins with a manifest that would be accepted, so it is the endless data after it
  // that makes the check fail.
  serve({{"json", manifest(kOffered, sign(archive_))}, {"endless", true}});
  Result<Json> record = Json();
  const long growth_kb = peak_growth_kb([&] { record = updater.check(); });
  ASSERT_FALSE(record);
  EXPECT_EQ(record.error(), "the answer from " + url + " is larger than 1 MiB");
  EXPECT_LT(growth_kb, 16 * 1024);

  // A byte every 100 ms never stalls the transfer; the check's own time limit ends it.
  serve({{"text", "{"}, {"endless", true}, {"dripMs", 100}});
  // At ten bytes a second, about 20 bytes arrive in the two seconds allowed. The 1 MiB limit is
  // far out of reach, so only the time limit can end this check.
  record = updater.check();
  ASSERT_FALSE(record);
  EXPECT_TRUE(record.error().starts_with("error sending request for url (" + url +
                                         "): Operation timed out"))
      << record.error();
}

// The archive is counted as it arrives: past the size the manifest announces, or past 512 MiB
// when it announces none, the download ends, its partial file is removed with the rest of the
// install's work, and the app folder stays as it was.
TEST_F(Update, AnArchivePastItsSizeFailsAsItDownloadsAndLeavesNothingBehind) {
  const auto before = snapshot(prefix_.path());
  const std::string url = service_.url() + "/update.tar.xz";
  struct Case {
    const char* name;
    std::optional<std::uint64_t> announced_in_manifest;
    Json route;
    std::string text;
  };
  // The first and second cases are caught while bytes arrive: the second turns off the
  // Content-Length header and sets the limit one byte below the real size. The third is caught by
  // its header, 536870913 being 512 * 1024 * 1024 + 1, with only a single "x" as the body. A limit
  // of whole MiB is printed as MiB, another one in bytes.
  const Case cases[] = {
      {"an endless archive, 32 MiB announced by the manifest",
       32 * 1024 * 1024,
       {{"text", "x"}, {"endless", true}},
       "the answer from " + url + " is larger than 32 MiB"},
      {"an archive larger than the manifest says",
       fs::file_size(archive_) - 1,
       {{"file", archive_.string()}, {"contentLength", false}},
       "the answer from " + url + " is larger than " + std::to_string(fs::file_size(archive_) - 1) +
           " bytes"},
      {"an archive announcing more than 512 MiB",
       std::nullopt,
       {{"text", "x"}, {"contentLength", false}, {"headers", {{"Content-Length", "536870913"}}}},
       "the answer from " + url + " is larger than 512 MiB"},
  };
  for (const Case& test : cases) {
    Json offered = manifest(kOffered, sign(archive_));
    if (test.announced_in_manifest) {
      // The size belongs to the platform entry, beside the url and signature it describes.
      offered["platforms"][kArchiveTarget]["size"] = *test.announced_in_manifest;
    }
    serve({{"json", offered}}, test.route);
    Updater updater(config());
    Result<Json> installed = Json();
    const long growth_kb = peak_growth_kb([&] { installed = check_and_install(updater); });
    ASSERT_FALSE(installed) << test.name;
    EXPECT_EQ(installed.error(), test.text) << test.name;
    EXPECT_EQ(snapshot(prefix_.path()), before) << test.name;
    // In the first case up to 32 MiB arrive while memory may grow by less than 16 MiB, so the
    // download cannot be held in memory as a whole.
    EXPECT_LT(growth_kb, 16 * 1024) << test.name;
  }
}

TEST_F(Update, ACopyThatCannotUpdateItselfIsOfferedNothingAndAsksNothing) {
  serve_manifest(manifest(kOffered, sign(archive_)));
  // Two copies that cannot update: one without an app folder of its own to replace, one built
  // without a key to check signatures with. Both get the null of "no update" rather than an error.
  UpdaterConfig packaged = config();
  packaged.app_dir.reset();
  UpdaterConfig keyless = config();
  keyless.public_key.clear();
  for (const UpdaterConfig& setup : {packaged, keyless}) {
    auto record = Updater(setup).check();
    ASSERT_TRUE(record) << record.error();
    EXPECT_TRUE(record.value().is_null());
  }
  // The service does offer a newer release, so an empty log shows that the updater stopped before
  // it sent anything.
  EXPECT_TRUE(service_.requests().empty());
}

TEST_F(Update, ReleaseBuildsRefusePlainHttp) {
  serve_manifest(manifest(kOffered, sign(archive_)));
  UpdaterConfig release = config();
  // The only change from the working setup, so the refusal comes from the scheme of the service's
  // URL.
  release.https_only = true;
  auto record = Updater(release).check();
  ASSERT_FALSE(record);
  EXPECT_EQ(record.error(), "updates are only fetched over https, not from " + service_.url() +
                                "/desktop/latest.json");
  // Refused from the URL alone, before a connection is made.
  EXPECT_TRUE(service_.requests().empty());
}

TEST_F(Update, AFullDiskIsSaidPlainlyAndLeavesTheAppFolderAsItWas) {
#ifdef _WIN32
  GTEST_SKIP() << "a small file system of its own needs mount, which Windows has not";
#endif
  // An app folder on a small file system of its own, which the update does not fit on.
  TempDir small;
  // Mounting usually needs root rights. A command that fails leads to a skip, since the rest would
  // otherwise run on the ordinary disk and find enough room.
  if (std::system(("mount -t tmpfs -o size=1m tmpfs '" + small.path().string() + "'").c_str()) !=
      0) {
    GTEST_SKIP() << "cannot mount a small file system here";
  }
  const fs::path app_dir = small.path() / "lib" / "reelwise";
  fs::create_directories(app_dir);
  write_file(app_dir / "reelwise", kOldProgram);
  // A fixed seed gives the same bytes on each run. Random bytes hardly compress, so the archive
  // stays near 2 MiB and cannot fit on the 1 MiB file system; zeros would shrink to almost
  // nothing.
  std::mt19937 random(7);
  std::string padding(2 * 1024 * 1024, '\0');
  for (char& byte : padding) byte = static_cast<char>(random());
  write_tar_xz(archive_, {{"./reelwise", kNewProgram, true}, {"./padding", padding}});
  serve_manifest(manifest(kOffered, sign(archive_)));
  UpdaterConfig settings = config();
  settings.app_dir = app_dir;
  Updater updater(settings);

  auto installed = check_and_install(updater);
  // Taken while the file system is still mounted, as its contents are gone after the umount.
  const auto left = snapshot(small.path());
  // Comes before the first assertion, because a failing ASSERT leaves the test at once and would
  // leave the file system mounted under a folder that TempDir then has to remove.
  std::system(("umount '" + small.path().string() + "'").c_str());
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(), update::kUpdateDiskFull);
  // The old program is still there, and no partial archive or half-unpacked folder is left to keep
  // the disk full.
  EXPECT_EQ(left,
            (std::map<std::string, std::string>{
                {"lib/", ""}, {"lib/reelwise/", ""}, {"lib/reelwise/reelwise", kOldProgram}}));
}

TEST_F(Update, AHandleNoCheckGaveIsRefused) {
  Updater updater(config());
  // No check has run on this updater, so it has given out no handle at all, and the number 7 is
  // repeated in the error.
  auto installed = updater.download_and_install(7, [](Json) {});
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(), "no update was found under handle 7");
}

// Keeps every reply and event the page would get, from any thread.
class PageRecord : public EventSink {
 public:
  // Does not wake replies(), which waits for replies only; a test that waits for events polls
  // events() instead.
  void emit(const std::string& event, Json payload) override {
    std::lock_guard guard(lock_);
    events_.push_back({{"event", event}, {"payload", payload}});
  }
  Reply reply() {
    // The callback keeps a pointer to this object and may run on another thread. The page
    // therefore has to outlive the host: tests declare it first, so it is destroyed last.
    return [this](Result<Json> result) {
      std::lock_guard guard(lock_);
      // An error is stored as an object with the key "error", so successes and failures share one
      // list in the order they came.
      replies_.push_back(result ? result.value() : Json{{"error", result.error()}});
      changed_.notify_all();
    };
  }
  // Waits until `count` replies came, then a little longer for any that should not come.
  std::vector<Json> replies(std::size_t count) {
    std::unique_lock guard(lock_);
    // Returns early once enough replies are there. After 30 seconds it gives up without failing,
    // so callers check the size of the list themselves.
    changed_.wait_for(guard, std::chrono::seconds(30), [&] { return replies_.size() >= count; });
    // A correct run spends the full 200 ms here; a surplus reply ends the wait early and shows up
    // in the returned size.
    changed_.wait_for(guard, std::chrono::milliseconds(200),
                      [&] { return replies_.size() > count; });
    return replies_;
  }
  // Hands out a copy made under the lock, so a test can go through it while more events arrive.
  std::vector<Json> events() {
    std::lock_guard guard(lock_);
    return events_;
  }

 private:
  // Guards both lists below.
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Json> replies_;
  std::vector<Json> events_;
};

#ifndef _WIN32  // Windows installs through the release's installer instead: see WindowsUpdate
TEST_F(Update, ThePagesCallsReplyOnceEachAndTagProgressWithTheHandle) {
  serve_manifest(manifest(kOffered, sign(archive_)));
  PageRecord page;
  app::HostCommands host(page, config());

  host.dispatch("updater.check", nullptr, page.reply());
  auto replies = page.replies(1);
  ASSERT_EQ(replies.size(), 1u);
  ASSERT_EQ(replies[0]["version"], kOffered) << replies[0].dump();
  const auto handle = replies[0]["handle"].get<std::uint64_t>();

  host.dispatch("updater.download_and_install", {{"handle", handle}}, page.reply());
  // The count covers all replies since the page was made, not only new ones: the check's reply and
  // the install's make two.
  replies = page.replies(2);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_TRUE(replies[1].is_null()) << replies[1].dump();
  const auto events = page.events();
  ASSERT_GE(events.size(), 3u);
  for (const Json& event : events) {
    EXPECT_EQ(event["event"], "updater-progress");
    // The handle is put in front of the updater's own message, so the page can tell which install
    // an event belongs to.
    EXPECT_EQ(event["payload"].begin().key(), "handle");
    EXPECT_EQ(event["payload"]["handle"], handle);
  }
  EXPECT_EQ(events.front()["payload"]["event"], "start");
  EXPECT_EQ(events.back()["payload"]["event"], "finish");

  // A handle given as text is refused by the argument check, even though "1" spells a number.
  host.dispatch("updater.download_and_install", {{"handle", "1"}}, page.reply());
  host.shutdown();
  // A call made after shutdown still gets its one reply, an error, so a page waiting for it is not
  // left hanging.
  host.dispatch("updater.check", nullptr, page.reply());
  // Four calls were made in all, and a fifth reply would mean that one of them was answered twice.
  replies = page.replies(4);
  ASSERT_EQ(replies.size(), 4u);
  EXPECT_EQ(
      replies[2],
      Json(
          {{"error",
            R"(updater.download_and_install: argument "handle" must be a whole number, 0 or more)"}}));
  EXPECT_EQ(replies[3], Json({{"error", "updater.check: the host is shutting down"}}));
}
#endif

// Closing the window ends a download that has stalled, and the app folder stays as it was.
TEST_F(Update, ShutdownEndsAStalledDownloadAndKeepsTheAppFolder) {
  // The service sends half the archive and then goes quiet, so the download can neither finish nor
  // fail by a closed connection.
  serve({{"json", manifest(kOffered, sign(archive_))}},
        {{"file", archive_.string()}, {"stallAfter", fs::file_size(archive_) / 2}});
  PageRecord page;
  app::HostCommands host(page, config());
  host.dispatch("updater.check", nullptr, page.reply());
  auto replies = page.replies(1);
  ASSERT_EQ(replies.size(), 1u);
  ASSERT_TRUE(replies[0].contains("handle")) << replies[0].dump();
  host.dispatch("updater.download_and_install", {{"handle", replies[0]["handle"]}}, page.reply());
  // The download is under way once its first piece has arrived.
  for (int tries = 0; tries < 3000 && page.events().size() < 2; ++tries) {
    // Polls for up to 30 seconds (3000 times 10 ms) until there are two events, the start message
    // and the first piece.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GE(page.events().size(), 2u);
  host.shutdown();
  // The install that was cut off still has to reply, as an error. replies() allows 30 seconds for
  // it, so a shutdown that left the download stalled would be noticed.
  replies = page.replies(2);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_TRUE(replies[1].contains("error")) << replies[1].dump();
  EXPECT_EQ(read_bytes(app_dir_ / "reelwise"), kOldProgram);
  // The work folder beside the app folder has to be gone as well, not just left unused.
  EXPECT_FALSE(fs::exists(app_dir_.parent_path() / "reelwise.update"));
}

#ifdef _WIN32
// On Windows the update is the release's installer. The stand-in installer writes the arguments
// it was started with to the file $REELWISE_INSTALLER_RECORD names.
class WindowsUpdate : public Update {
 protected:
  WindowsUpdate() {
    fs::copy_file(REELWISE_INSTALLER_STAND_IN, installer_);
    record_anew();
  }
  // The variable belongs to the whole test process and would otherwise carry over into later
  // tests.
  ~WindowsUpdate() override { unset_environment("REELWISE_INSTALLER_RECORD"); }

  // Has the next installer write to a file of its own, so that one run's record is never taken
  // for the next one's, nor removed while the installer that writes it still has it open.
  void record_anew() {
    // The number rises before each use: the constructor takes installer-arguments-1, the next call
    // 2, and so on. The new file does not exist until an installer writes it, which lets a test
    // tell "not started" from "started".
    record_ = installer_dir_.path() / ("installer-arguments-" + std::to_string(++records_));
    set_environment("REELWISE_INSTALLER_RECORD", platform::path_text(record_));
  }

  // The installer is served under the same /update.tar.xz path as the archive; only the file
  // behind the route differs.
  void serve_installer(const Json& latest, Json route = Json::object()) {
    route["file"] = installer_.string();
    serve(latest, route);
  }

  // The installer's arguments, one a line, once it has written all of them (its last line is
  // "end"); nothing when it has not within 30 s.
  std::optional<std::string> installer_arguments() const {
    constexpr std::string_view kEnd = "end\n";
    for (int tries = 0; tries < 3000; ++tries) {
      // The file may not exist yet or may be half written, so it is read again on each try until
      // its last line is there.
      const std::string written = fs::exists(record_) ? read_bytes(record_) : "";
      // Cuts off the closing line: "/switch\nend\n" would come back as "/switch\n".
      if (written.ends_with(kEnd)) return written.substr(0, written.size() - kEnd.size());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }

  TempDir installer_dir_;
  fs::path installer_ = installer_dir_.path() / "setup.exe";
  int records_ = 0;
  fs::path record_;
};

TEST_F(WindowsUpdate, EveryFormOfTheManifestStartsTheInstallerPassivelyAndEndsTheApp) {
  const std::string signature = sign(installer_);
  const Json entry = {{"url", "{base}/update.tar.xz"}, {"signature", signature}};
  const Json elsewhere = {{"url", "{base}/not-this.exe"}, {"signature", signature}};
  const Json forms[] = {
      manifest(kOffered, signature, kArchiveTarget),
      manifest(kOffered, signature, kPlainTarget),
      {{"version", kOffered}, {"url", "{base}/update.tar.xz"}, {"signature", signature}},
      // The installer key wins over the plain one, and both over the top level.
      {{"version", kOffered},
       {"url", "{base}/not-this.exe"},
       {"signature", signature},
       {"platforms",
        {{kOtherSystem, elsewhere}, {kPlainTarget, elsewhere}, {kArchiveTarget, entry}}}},
  };
  // Only the app folder is compared here, as a started installer may still be at work elsewhere.
  const auto before = snapshot(app_dir_);
  for (const Json& form : forms) {
    record_anew();
    *ended_ = 0;
    serve_installer({{"json", form}});
    Updater updater(config());
    auto installed = check_and_install(updater);
    ASSERT_TRUE(installed) << form.dump() << ": " << installed.error();
    // Equality with one line shows that the installer got the passive switch and no other
    // argument. The call also waits for the installer to finish writing.
    EXPECT_EQ(installer_arguments(), std::string(update::kInstallerPassiveSwitch) + "\n")
        << form.dump();
    // The counter was set back to zero for this form, so 1 means that this install ended the
    // application exactly once.
    EXPECT_EQ(*ended_, 1) << form.dump();
    EXPECT_EQ(service_.requests().back()["path"], "/update.tar.xz") << form.dump();
    // The installer replaces the app folder once the app has ended; the updater leaves it alone.
    EXPECT_EQ(snapshot(app_dir_), before) << form.dump();
  }
}

TEST_F(WindowsUpdate, TheInstallersDownloadReportsProgressInOrder) {
  const auto size = fs::file_size(installer_);
  for (bool announced : {true, false}) {
    // A record of its own for each round; otherwise the second wait could be satisfied by what the
    // first installer wrote.
    record_anew();
    Json route = Json::object();
    if (!announced) route["contentLength"] = false;
    serve_installer({{"json", manifest(kOffered, sign(installer_))}}, route);
    messages_.clear();
    Updater updater(config());

    auto installed = check_and_install(updater);
    ASSERT_TRUE(installed) << installed.error();
    // Waits until the installer has written its record, so it is not still writing when the next
    // round begins or the folder is removed.
    ASSERT_TRUE(installer_arguments());
    ASSERT_GE(messages_.size(), 3u);
    EXPECT_EQ(messages_.front(),
              Json({{"event", "start"}, {"size", announced ? Json(size) : Json()}}));
    EXPECT_EQ(messages_.back(), Json({{"event", "finish"}}));
    std::uint64_t received = 0;
    for (std::size_t i = 1; i + 1 < messages_.size(); ++i) {
      ASSERT_EQ(messages_[i]["event"], "progress") << messages_[i].dump();
      // As with the archive, each message counts one piece, and the sum has to equal the
      // installer's size.
      received += messages_[i]["bytes"].get<std::uint64_t>();
    }
    EXPECT_EQ(received, size);
  }
}

// A download that fails, or fails its signature, or cannot be started, runs nothing, keeps the
// app running and leaves the app folder as it was.
TEST_F(WindowsUpdate, AnInstallerThatIsNotTheReleasesIsNeverStarted) {
  const std::string signature = sign(installer_);
  const fs::path tampered = work_.path() / "tampered.exe";
  fs::copy_file(installer_, tampered);
  {
    // The inner block closes the stream, which writes the added bytes to disk before the file is
    // served.
    std::ofstream out(tampered, std::ios::binary | std::ios::app);
    out << "tampered";
  }
  MinisignKey other_key;
  // Signed correctly further down, so it passes the signature check and fails only when Windows is
  // asked to start it.
  const fs::path not_a_program = work_.path() / "not-a-program.exe";
  write_file(not_a_program, "not a program at all");
  const RefusedDownload cases[] = {
      {"a tampered installer", tampered, signature, Json::object(),
       "the update's signature does not match the downloaded file"},
      {"a signature by another key", installer_,
       other_key.sign(installer_, std::string("Reelwise ") + kOffered), Json::object(),
       "the update was signed with another key than this program trusts"},
      {"a truncated download",
       installer_,
       signature,
       {{"breakAfter", 100}},
       "error sending request for url"},
      {"a file that is no program", not_a_program, sign(not_a_program), Json::object(),
       "the update's installer could not be started: "},
  };
  // After each refused download the application must not have been ended and no record may exist.
  // record_ still names the file set by the fixture's constructor, which no installer has written.
  expect_refused(cases, [this](const char* name) {
    EXPECT_EQ(*ended_, 0) << name;
    EXPECT_FALSE(fs::exists(record_)) << name;
  });
}

// The page's flow is the same on Windows: its install call answers (in the app it never does,
// since the app has ended) only once the installer has started.
TEST_F(WindowsUpdate, ThePagesInstallCallStartsTheInstallerAndEndsTheApp) {
  serve_installer({{"json", manifest(kOffered, sign(installer_))}});
  PageRecord page;
  app::HostCommands host(page, config());
  host.dispatch("updater.check", nullptr, page.reply());
  auto replies = page.replies(1);
  ASSERT_EQ(replies.size(), 1u);
  ASSERT_TRUE(replies[0].contains("handle")) << replies[0].dump();

  host.dispatch("updater.download_and_install", {{"handle", replies[0]["handle"]}}, page.reply());
  // The reply arrives because the end_app callback of config() merely counts; the process that
  // would give the reply is still running.
  replies = page.replies(2);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_TRUE(replies[1].is_null()) << replies[1].dump();
  EXPECT_EQ(installer_arguments(), std::string(update::kInstallerPassiveSwitch) + "\n");
  // Read after the reply has come, when the install call is done with the callback.
  EXPECT_EQ(*ended_, 1);
  const auto events = page.events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front()["payload"]["event"], "start");
  EXPECT_EQ(events.back()["payload"]["event"], "finish");
}
#endif

TEST(AppFolder, OnlyAnInstalledCopyOutsideThePackageManagersFoldersUpdatesItself) {
  TempDir root;
  // Only folders are created, never the program files, so the decision rests on the folders and
  // the path alone.
  fs::create_directories(root.path() / "lib" / "reelwise");
  fs::create_directories(root.path() / "build" / "src" / "shell");
  struct Case {
    fs::path program;
    bool updatable;
  };
#ifdef _WIN32
  fs::create_directories(root.path() / "Programs" / "Reelwise");
  fs::create_directories(root.path() / "Other" / "Reelwise");
  // The second case differs from the first only in letter case, which Windows ignores in file
  // names. lib/reelwise, accepted on Linux, is refused here, and so is a folder that does not
  // exist.
  const Case cases[] = {
      {root.path() / "Programs" / "Reelwise" / "reelwise.exe", true},
      {root.path() / "programs" / "REELWISE" / "reelwise.exe", true},  // the same folder
      {root.path() / "Other" / "Reelwise" / "reelwise.exe", false},
      {root.path() / "lib" / "reelwise" / "reelwise.exe", false},
      {root.path() / "build" / "src" / "shell" / "reelwise.exe", false},  // a build folder
      {root.path() / "Programs" / "Missing" / "reelwise.exe", false},
  };
#else
  // Being called reelwise is not enough: the program has to lie in an existing lib/reelwise
  // folder, and the one under /usr is left to the package manager.
  const Case cases[] = {
      {root.path() / "lib" / "reelwise" / "reelwise", true},
      {root.path() / "build" / "src" / "shell" / "reelwise", false},  // a build folder
      {root.path() / "lib" / "missing" / "reelwise", false},
      {"/usr/lib/reelwise/reelwise", false},  // the package's copy, even for root
  };
#endif
  for (const Case& test : cases) {
    auto app_dir = update::updatable_app_dir(test.program);
    EXPECT_EQ(app_dir.has_value(), test.updatable) << test.program;
    if (app_dir) {
      // The folder answered is the one that holds the program, and that is what an update
      // replaces.
      EXPECT_EQ(*app_dir, test.program.parent_path());
    }
  }
}

}  // namespace
}  // namespace reelwise::testing
