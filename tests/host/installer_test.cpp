/*
 * Installs the engine from a local service and checks the resulting folder, the reported status,
 * the progress events and the error texts. The fixture points the data folder and the service
 * address at temporary ones through environment variables. Tests then build an archive, publish a
 * manifest with its digest and call install, which downloads, verifies, unpacks, tries the
 * programs and puts the folder in place. Publishing must come before install, and a changed
 * archive needs a new manifest, since the digest is taken from the built file. Some later tests
 * call the downloader or the extractor directly, or go through the command table.
 */
#include "ffmpeg/installer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "app/host_commands.h"
#include "ffmpeg/archive_download.h"
#include "ffmpeg/archive_extract.h"
#include "ffmpeg/engine_status.h"
#include "ffmpeg/install_error.h"
#include "ffmpeg/platform_key.h"
#include "lib/config.h"
#include "net/http_client.h"
#include "stand_in_service.h"
#include "test_support.h"

namespace reelwise::testing {
namespace {

namespace fs = std::filesystem;
using ffmpeg::kPlatformKey;

#ifdef _WIN32
// No engine of Debian's runs on Windows: the cross-built stand-in engine is the real Windows
// program here, and it passes the run check as the engine does.
const fs::path kRealFfmpeg = REELWISE_ENGINE_STAND_IN;
const fs::path kRealFfprobe = REELWISE_ENGINE_STAND_IN;
// The other system's platform key, under which this build finds no engine.
constexpr const char* kOtherPlatform = "linux-x86_64";
#else
const fs::path kRealFfmpeg = "/usr/bin/ffmpeg";
const fs::path kRealFfprobe = "/usr/bin/ffprobe";
constexpr const char* kOtherPlatform = "windows-x86_64";
#endif
constexpr const char* kVersion = "7.1-test";
// The engine programs' file names in the engine folder ("ffmpeg.exe" on Windows).
const std::string kFfmpeg = ffmpeg::engine_file_name("ffmpeg");
const std::string kFfprobe = ffmpeg::engine_file_name("ffprobe");

enum class Format { kTarXz, kZip };

// An archive entry: its path inside the archive and the file whose bytes it holds.
struct Entry {
  std::string path;
  fs::path source;
};

struct Event {
  std::uint64_t received;
  std::uint64_t total;
  std::string step;
};

// Runs the command in Linux's shell (from the Windows suites too); name paths in it with quoted.
void run(const std::string& command) { run_shell(command); }

std::string quoted(const fs::path& path) { return "'" + shell_path(path) + "'"; }

// The text without the time a failed connection took (" after 2 ms"), which differs from one
// attempt to the next.
std::string without_timing(const std::string& text) {
  return std::regex_replace(text, std::regex(" after [0-9]+ ms"), "");
}

std::string read_text(const fs::path& file) {
  // Binary mode leaves line endings as they are, so comparisons are byte for byte on Windows too.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// PATH for the length of a scope: the search for programs on this computer looks only there.
class ScopedPath {
 public:
  // Copies the old value at once, because a later change of the environment may invalidate the
  // pointer getenv gave. PATH must be set when the scope begins.
  explicit ScopedPath(const fs::path& path) : saved_(std::getenv("PATH")) {
    set_environment("PATH", path.string());
  }
  ~ScopedPath() { set_environment("PATH", saved_); }

 private:
  std::string saved_;
};

class EngineInstall : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the folders and the service already exist
  // here. The variables are set anew for each test and not restored, so a test may overwrite them.
  EngineInstall() {
    set_environment("XDG_DATA_HOME", data_.path().string());
    set_environment("REELWISE_SERVICE_URL", service_.url());
#ifdef _WIN32
    fs::copy_file(REELWISE_FAILING_PROGRAM, work_ / "fails");
#else
    write_file(work_ / "fails", "#!/bin/sh\nexit 1\n");
    fs::permissions(work_ / "fails", fs::perms::owner_all);
#endif
    write_file(work_ / "license", "the engine's licence\n");
  }

  fs::path engine_dir() const { return data_.path() / config::kAppId / "ffmpeg"; }
  // Sits beside the engine folder, not inside it, so a failed install can remove it whole without
  // touching a working engine.
  fs::path staging_dir() const { return data_.path() / config::kAppId / "ffmpeg.download"; }

  // A folder with a working engine of this computer's own, found by the search for programs.
  fs::path system_engine() {
#ifdef _WIN32
    fs::path folder = work_.path() / "system";
    // create_directories is true only when it made the folder, so the programs are copied once
    // however often a test asks.
    if (fs::create_directories(folder)) {
      fs::copy_file(kRealFfmpeg, folder / kFfmpeg);
      fs::copy_file(kRealFfprobe, folder / kFfprobe);
    }
    return folder;
#else
    return "/usr/bin";
#endif
  }

  // A few MiB of bytes that do not compress, to make a download span many progress steps.
  fs::path padding() {
    fs::path file = work_ / "padding";
    if (!fs::exists(file)) {
      // The fixed seed gives the same bytes in every run. 3 MiB plus 12,345 bytes is 3,158,073,
      // and the file is made once per test and then reused.
      std::mt19937 random(7);
      std::string bytes(3 * 1024 * 1024 + 12345, '\0');
      for (char& byte : bytes) byte = static_cast<char>(random());
      write_file(file, bytes);
    }
    return file;
  }

  // Builds an archive from the entries, with every file mode 0644, and serves it at /name.
  // Answers the archive's manifest object, its digest from the built file.
  Json serve_archive(const std::string& name, Format format, const std::vector<Entry>& entries,
                     const Json& files, Json route = Json::object()) {
    // The tree is made, packed and removed in Linux's shell, so an entry path is a file name
    // there whatever it holds ("\\" too, which Windows takes for a folder separator, so that it
    // could not remove such a file).
    fs::path tree = work_.path() / ("tree-" + name);
    fs::create_directories(tree);
    fs::path archive = service_.files().path() / name;
    std::string script = "cd " + quoted(tree);
    std::string list;
    for (const Entry& entry : entries) {
      const std::string target = "'" + entry.path + "'";
      // Creates the parent folders, copies the file and clears its execute bits. The installer
      // therefore cannot lean on the archive's modes to get runnable programs.
      script += " && mkdir -p \"$(dirname " + target + ")\" && cp " + quoted(entry.source) + " " +
                target + " && chmod 0644 " + target;
      list += " " + target;
    }
    // --no-unquote makes tar take a backslash in a name literally instead of as an escape. The
    // names are listed one by one, so the entries keep the given order.
    script += format == Format::kTarXz ? " && tar --no-unquote -cJf " + quoted(archive) + list
                                       : " && zip -q -X " + quoted(archive) + list;
    run(script + " && cd .. && rm -rf " + quoted(tree));
    // The route may already carry settings such as a delay or a missing length; only the file is
    // added.
    route["file"] = archive.string();
    serve("/" + name, route);
    return {{"url", service_.url() + "/" + name}, {"sha256", sha256_of(archive)}, {"files", files}};
  }

  // The usual build: Debian's real programs and a licence file under a top folder.
  Json serve_real_engine(const std::string& name, Format format) {
    // The manifest maps each file name to install to a path inside the archive. That path is
    // matched from the end, so "bin/ffmpeg" finds "build/bin/ffmpeg" although the top folder is
    // not named.
    return serve_archive(
        name, format,
        {{"build/bin/ffmpeg", kRealFfmpeg},
         {"build/bin/ffprobe", kRealFfprobe},
         {"build/LICENSE", work_ / "license"}},
        {{kFfmpeg, "bin/ffmpeg"}, {kFfprobe, "bin/ffprobe"}, {"LICENSE.txt", "LICENSE"}});
  }

  void serve(const std::string& path, Json route) {
    // Keeps the routes set so far and sends the whole table again, so serving a path a second time
    // replaces just that route.
    routes_[path] = std::move(route);
    service_.set_routes(routes_);
  }

  void serve_manifest(Json archives) {
    serve(
        "/ffmpeg-manifest.json",
        {{"json", {{"version", kVersion}, {"platforms", {{kPlatformKey, std::move(archives)}}}}}});
  }

  Result<std::string> install() {
    events_.clear();
    return installs_.install([this](const ffmpeg::InstallProgress& progress) {
      std::lock_guard guard(events_lock_);
      events_.push_back({progress.received, progress.total, std::string(progress.step)});
    });
  }

  std::vector<Event> events() {
    // Returns a copy taken under the lock, so a caller can walk it without holding the lock.
    std::lock_guard guard(events_lock_);
    return events_;
  }

  std::size_t extract_events() {
    std::size_t count = 0;
    for (const Event& event : events()) count += event.step == "extract";
    return count;
  }

  // Removes a file from the sealed engine folder, as its owner can after making both writable.
  void remove_sealed(const fs::path& file) {
    // On Linux, removing a file needs write permission on its folder; on Windows the file's own
    // read-only attribute is what blocks it. Both are lifted, and the folder stays writable
    // afterwards.
    fs::permissions(engine_dir(), fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    fs::remove(file);
  }

  Json status() {
    auto status = ffmpeg::engine_status();
    EXPECT_TRUE(status) << status.error();
    return status ? status.value() : Json();
  }

  // The ASSERT inside ends only this helper, so the calling test goes on after a failure reported
  // here.
  void expect_failure(const std::string& text) {
    auto version = install();
    ASSERT_FALSE(version) << "installed " << version.value();
    EXPECT_EQ(version.error(), text);
  }

  TempDir data_;
  TempDir work_;
  StandInService service_;
  ffmpeg::Installs installs_;
  Json routes_ = Json::object();
  std::mutex events_lock_;
  std::vector<Event> events_;  // guarded by events_lock_
};

// 512 KiB is 524,288 bytes, and the distance is counted from the last report: 524,388 after 100 is
// exactly that and not due, 524,389 is. The last case has moved on by only 400,000 but has reached
// the announced 2,000,000. A total of 0 means unknown, and then the distance alone decides.
TEST(DownloadProgress, IsDueAfterMoreThan512KiBOrAtTheAnnouncedSize) {
  struct Case {
    std::uint64_t received, last_reported, total;
    bool due;
  };
  const Case cases[] = {
      {524288, 0, 0, false},
      {524289, 0, 0, true},
      {524289 + 100, 100, 0, true},
      {524288 + 100, 100, 0, false},
      {1000, 0, 1000, true},
      {999, 0, 1000, false},
      {2000000, 1600000, 2000000, true},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(ffmpeg::progress_due(test.received, test.last_reported, test.total), test.due)
        << test.received << " after " << test.last_reported << " of " << test.total;
  }
}

class RealEngineInstall : public EngineInstall, public ::testing::WithParamInterface<Format> {};

TEST_P(RealEngineInstall, InstallsRunsAndReportsAppWithTheVersion) {
  std::string name = GetParam() == Format::kZip ? "engine.zip" : "engine.tar.xz";
  serve_manifest({serve_real_engine(name, GetParam())});

  auto version = install();
  ASSERT_TRUE(version) << version.error();
  EXPECT_EQ(version.value(), kVersion);
  EXPECT_EQ(status(), Json({{"source", "app"}, {"version", kVersion}}));

  // The engine folder holds exactly the named files and the version file; nothing is left over.
  std::set<std::string> names;
  for (const auto& file : fs::directory_iterator(engine_dir())) {
    names.insert(file.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"LICENSE.txt", kFfmpeg, kFfprobe, "version"}));
  EXPECT_EQ(read_text(engine_dir() / "version"), kVersion);
  EXPECT_EQ(read_text(engine_dir() / "LICENSE.txt"), "the engine's licence\n");
  EXPECT_FALSE(fs::exists(staging_dir()));
  // Sealed: the programs run but nothing in the folder can be changed, and nothing added.
  auto mode = [](const fs::path& path) { return fs::status(path).permissions(); };
#ifndef _WIN32  // a folder's read-only attribute does not stop files being added on Windows
  EXPECT_EQ(mode(engine_dir()), fs::perms(0555));
#endif
  for (const std::string& program : {kFfmpeg, kFfprobe}) {
    EXPECT_EQ(mode(engine_dir() / program), fs::perms(0555)) << program;
  }
  for (const char* file : {"LICENSE.txt", "version"}) {
    EXPECT_EQ(mode(engine_dir() / file), fs::perms(0444)) << file;
  }

  // Download progress up to the announced size, then one extract event.
  auto seen = events();
  // At least two events are needed, because the checks below read the last one and the one before
  // it.
  ASSERT_GE(seen.size(), 2u);
  auto size = fs::file_size(service_.files().path() / name);
  EXPECT_EQ(seen[seen.size() - 2].received, size);
  EXPECT_EQ(seen[seen.size() - 2].total, size);
  EXPECT_EQ(seen[seen.size() - 2].step, "download");
  EXPECT_EQ(seen.back().step, "extract");
  // The extract event carries zeros, so a consumer must look at step before it reads the numbers.
  EXPECT_EQ(seen.back().received, 0u);
  EXPECT_EQ(seen.back().total, 0u);

  for (const Json& request : service_.requests()) {
    EXPECT_EQ(request["headers"]["user-agent"], "Reelwise-Desktop") << request["path"];
  }
}

INSTANTIATE_TEST_SUITE_P(BothFormats, RealEngineInstall,
                         ::testing::Values(Format::kTarXz, Format::kZip), [](const auto& info) {
                           // Gives the two instances readable names, ending in Zip and TarXz,
                           // instead of indexes.
                           return std::string(info.param == Format::kZip ? "Zip" : "TarXz");
                         });

// The first archive holds a good ffmpeg and a failing ffprobe, the second two failing programs.
// The second error names ffmpeg, so that one is tried first. Neither install may leave an engine
// folder.
TEST_F(EngineInstall, AProgramThatExitsWithOneDoesNotRun) {
  serve_manifest({serve_archive("engine.tar.xz", Format::kTarXz,
                                {{"ffmpeg", kRealFfmpeg}, {"ffprobe", work_ / "fails"}},
                                {{kFfmpeg, "ffmpeg"}, {kFfprobe, "ffprobe"}})});
  expect_failure("ffprobe was downloaded but does not run on this computer");

  serve_manifest({serve_archive("both.tar.xz", Format::kTarXz,
                                {{"ffmpeg", work_ / "fails"}, {"ffprobe", work_ / "fails"}},
                                {{kFfmpeg, "ffmpeg"}, {kFfprobe, "ffprobe"}})});
  expect_failure("ffmpeg was downloaded but does not run on this computer");
  EXPECT_FALSE(fs::exists(engine_dir()));
}

TEST_F(EngineInstall, AManifestWithoutThisPlatformHasNoBuild) {
  serve("/ffmpeg-manifest.json",
        {{"json", {{"version", kVersion}, {"platforms", {{kOtherPlatform, Json::array()}}}}}});
  expect_failure(std::string("no FFmpeg build for ") + kPlatformKey);
#if defined(_WIN32) && defined(__x86_64__)
  EXPECT_STREQ(kPlatformKey, "windows-x86_64");
#elif defined(__x86_64__)
  EXPECT_STREQ(kPlatformKey, "linux-x86_64");
#endif
}

// Failures to fetch the manifest are marked "offline: ", even when the server did answer with an
// error status; a body that arrives but is not JSON is reported without that mark.
TEST_F(EngineInstall, ManifestFailuresGiveTheirTexts) {
  const std::string url = service_.url() + "/ffmpeg-manifest.json";
  serve("/ffmpeg-manifest.json", {{"status", 404}});
  expect_failure("offline: HTTP status 404 Not Found for url (" + url + ")");
  serve("/ffmpeg-manifest.json", {{"status", 500}});
  expect_failure("offline: HTTP status 500 Internal Server Error for url (" + url + ")");
  serve("/ffmpeg-manifest.json", {{"text", "<html>"}});
  expect_failure("error decoding response body: not valid JSON at byte 1");

  // Nothing is expected to listen on port 1, so the connection fails. The rest of the message can
  // vary, hence the check of the prefix only.
  set_environment("REELWISE_SERVICE_URL", "http://127.0.0.1:1");
  auto version = install();
  ASSERT_FALSE(version);
  EXPECT_TRUE(version.error().starts_with(
      "offline: error sending request for url (http://127.0.0.1:1/ffmpeg-manifest.json): "))
      << version.error();
  auto latest = ffmpeg::latest_engine_version();
  ASSERT_FALSE(latest);
  // Asking for the latest version must fail with the same text as the install, apart from the time
  // the attempt took.
  EXPECT_EQ(without_timing(latest.error()), without_timing(version.error()));
  EXPECT_TRUE(events().empty());
}

// An empty platforms object is enough here, since the version is answered without needing a build
// for this computer.
TEST_F(EngineInstall, LatestAnswersTheManifestVersion) {
  serve("/ffmpeg-manifest.json", {{"json", {{"version", "8.0"}, {"platforms", Json::object()}}}});
  auto latest = ffmpeg::latest_engine_version();
  ASSERT_TRUE(latest) << latest.error();
  EXPECT_EQ(latest.value(), "8.0");
}

TEST_F(EngineInstall, ADigestInCapitalsMatches) {
  Json archive = serve_real_engine("engine.tar.xz", Format::kTarXz);
  std::string digest = archive["sha256"];
  std::ranges::transform(digest, digest.begin(), ::toupper);
  archive["sha256"] = digest;
  serve_manifest({archive});
  auto version = install();
  ASSERT_TRUE(version) << version.error();
}

TEST_F(EngineInstall, AWrongDigestFailsBeforeAnythingIsExtracted) {
  Json archive = serve_real_engine("engine.tar.xz", Format::kTarXz);
  std::string digest = archive["sha256"];
  // Changes one digit to another valid one, so the digest keeps its form and only the comparison
  // can fail.
  digest[10] = digest[10] == '0' ? '1' : '0';
  archive["sha256"] = digest;
  serve_manifest({archive});
  expect_failure("checksum mismatch for " + service_.url() + "/engine.tar.xz");
  EXPECT_EQ(extract_events(), 0u);
  EXPECT_FALSE(fs::exists(staging_dir() / kFfmpeg));
}

TEST_F(EngineInstall, WithoutAnnouncedSizeEventsComeOncePer512KiBWithTotalZero) {
  serve_manifest(
      {serve_archive("engine.zip", Format::kZip,
                     {{"ffmpeg", kRealFfmpeg}, {"ffprobe", kRealFfprobe}, {"padding", padding()}},
                     {{kFfmpeg, "ffmpeg"}, {kFfprobe, "ffprobe"}}, {{"contentLength", false}})});
  auto version = install();
  ASSERT_TRUE(version) << version.error();

  auto seen = events();
  ASSERT_EQ(seen.back().step, "extract");
  seen.pop_back();
  auto size = fs::file_size(service_.files().path() / "engine.zip");
  // Each report needs more than 512 KiB of new data, and both bounds follow from that. The padding
  // alone, 3,158,073 bytes, would allow between 3 and 6 reports; the lower bound leaves room for
  // pieces that overshoot the threshold.
  ASSERT_GE(seen.size(), size / (1024 * 1024));
  std::uint64_t last = 0;
  for (const Event& event : seen) {
    EXPECT_EQ(event.total, 0u);
    EXPECT_EQ(event.step, "download");
    EXPECT_GT(event.received - last, 512u * 1024);
    last = event.received;
  }
  EXPECT_LE(seen.size(), size / (512 * 1024 + 1));
}

TEST_F(EngineInstall, AnArchiveAddressEndingInCapitalZipIsReadAsTarXz) {
  serve_manifest({serve_archive("engine.ZIP", Format::kZip,
                                {{"ffmpeg", kRealFfmpeg}, {"ffprobe", kRealFfprobe}},
                                {{kFfmpeg, "ffmpeg"}, {kFfprobe, "ffprobe"}})});
  auto version = install();
  ASSERT_FALSE(version);
  EXPECT_EQ(version.error(), "Unrecognized archive format");
  EXPECT_EQ(extract_events(), 1u);
}

// The entry names hold real backslashes, yet must match manifest paths written with slashes. On
// the second pass the install also replaces the sealed engine from the first.
TEST_F(EngineInstall, EntryPathsWithBackslashesMatch) {
  for (Format format : {Format::kTarXz, Format::kZip}) {
    std::string name = format == Format::kZip ? "engine.zip" : "engine.tar.xz";
    serve_manifest({serve_archive(
        name, format, {{"build\\bin\\ffmpeg", kRealFfmpeg}, {"build\\bin\\ffprobe", kRealFfprobe}},
        {{kFfmpeg, "bin/ffmpeg"}, {kFfprobe, "bin/ffprobe"}})});
    auto version = install();
    ASSERT_TRUE(version) << name << ": " << version.error();
  }
}

// As plain text "xbin/ffmpeg" ends with "bin/ffmpeg"; it must not match, because its folder is
// xbin and not bin.
TEST_F(EngineInstall, OnlyWholePathComponentsMatch) {
  serve_manifest({serve_archive("engine.tar.xz", Format::kTarXz,
                                {{"xbin/ffmpeg", kRealFfmpeg}, {"bin/ffprobe", kRealFfprobe}},
                                {{kFfmpeg, "bin/ffmpeg"}, {kFfprobe, "bin/ffprobe"}})});
  expect_failure("the FFmpeg archive did not contain the expected files");
}

TEST_F(EngineInstall, AMissingEntryFailsWithExpectedFiles) {
  serve_manifest({serve_archive("engine.tar.xz", Format::kTarXz, {{"bin/ffmpeg", kRealFfmpeg}},
                                {{kFfmpeg, "bin/ffmpeg"}, {kFfprobe, "bin/ffprobe"}})});
  expect_failure("the FFmpeg archive did not contain the expected files");
}

TEST_F(EngineInstall, TwoArchivesAreDoneOneAfterTheOther) {
  Json first =
      serve_archive("ffmpeg.tar.xz", Format::kTarXz,
                    {{"ffmpeg", kRealFfmpeg}, {"padding", padding()}}, {{kFfmpeg, "ffmpeg"}});
  Json second = serve_archive("ffprobe.zip", Format::kZip, {{"ffprobe", kRealFfprobe}},
                              {{kFfprobe, "ffprobe"}});
  serve_manifest({first, second});
  auto version = install();
  ASSERT_TRUE(version) << version.error();

  // download… extract, download… extract; the second download counts from 0 again.
  auto seen = events();
  std::vector<std::string> steps;
  for (const Event& event : seen) {
    // Folds runs of equal steps into one, so the many download events of one archive count once.
    if (steps.empty() || steps.back() != event.step) steps.push_back(event.step);
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"download", "extract", "download", "extract"}));
  // The event after the first extract is the first of the second download; its total must be the
  // second archive's size, not a sum.
  auto second_start = std::ranges::find(seen, std::string("extract"), &Event::step) + 1;
  EXPECT_EQ(second_start->total, fs::file_size(service_.files().path() / "ffprobe.zip"));
  EXPECT_EQ(status()["source"], "app");
}

// With no archives nothing is unpacked, so the run check is what fails, at the program it tries
// first.
TEST_F(EngineInstall, AnEmptyArchiveListFailsTheRunCheck) {
  serve_manifest(Json::array());
  expect_failure("ffmpeg was downloaded but does not run on this computer");
}

TEST_F(EngineInstall, AFailedInstallRemovesItsStagingAndTheNextOneSucceeds) {
  Json archive = serve_real_engine("engine.tar.xz", Format::kTarXz);
  Json wrong = archive;
  wrong["sha256"] = std::string(64, '0');
  serve_manifest({wrong});
  // A staging folder left behind by an interrupted install must neither block the new one nor
  // survive it.
  fs::create_directories(staging_dir());
  write_file(staging_dir() / "left-by-a-crash", "x");
  ASSERT_FALSE(install());
  EXPECT_FALSE(fs::exists(staging_dir()));

  // The same Installs object is used again, so a failure must also release whatever marks an
  // install as running.
  serve_manifest({archive});
  auto version = install();
  ASSERT_TRUE(version) << version.error();
  EXPECT_FALSE(fs::exists(staging_dir()));
  EXPECT_EQ(status()["source"], "app");
}

TEST_F(EngineInstall, AFailedInstallKeepsTheWorkingEngine) {
  serve_manifest({serve_real_engine("engine.tar.xz", Format::kTarXz)});
  ASSERT_TRUE(install());
  // These programs unpack correctly and fail only when run, so the install gets as far as the run
  // check before giving up.
  serve_manifest({serve_archive("broken.tar.xz", Format::kTarXz,
                                {{"ffmpeg", work_ / "fails"}, {"ffprobe", work_ / "fails"}},
                                {{kFfmpeg, "ffmpeg"}, {kFfprobe, "ffprobe"}})});
  ASSERT_FALSE(install());
  EXPECT_EQ(status(), Json({{"source", "app"}, {"version", kVersion}}));
  // The failed install's sealed staging folder is gone too.
  EXPECT_FALSE(fs::exists(staging_dir()));
}

TEST_F(EngineInstall, ANewInstallReplacesTheEngineFolder) {
  // This folder is writable and holds a file no archive names, so it shows that the folder is
  // replaced, not merged into.
  fs::create_directories(engine_dir());
  write_file(engine_dir() / "stale-file", "from an earlier engine");
  serve_manifest({serve_real_engine("engine.tar.xz", Format::kTarXz)});
  ASSERT_TRUE(install());
  EXPECT_FALSE(fs::exists(engine_dir() / "stale-file"));
  EXPECT_FALSE(fs::exists(engine_dir().string() + ".previous"));

  // A second install replaces a sealed engine folder, and nothing of the first one is left.
  ASSERT_TRUE(install());
  EXPECT_FALSE(fs::exists(staging_dir()));
  EXPECT_EQ(status(), Json({{"source", "app"}, {"version", kVersion}}));
}

TEST_F(EngineInstall, ADeletedVersionFileGivesAppWithoutVersion) {
  serve_manifest({serve_real_engine("engine.tar.xz", Format::kTarXz)});
  ASSERT_TRUE(install());
  // The version only labels the engine: without it the app's engine still counts, with a null
  // version.
  remove_sealed(engine_dir() / "version");
  EXPECT_EQ(status(), Json({{"source", "app"}, {"version", nullptr}}));
  // These two bytes are not valid UTF-8, so they cannot be passed on as JSON text and are treated
  // like a missing file. The write works because remove_sealed left the folder writable.
  write_file(engine_dir() / "version", "\xff\xfe");
  EXPECT_EQ(status(), Json({{"source", "app"}, {"version", nullptr}}));
}

TEST_F(EngineInstall, AWorkingFfmpegWithoutFfprobeIsNotApp) {
  serve_manifest({serve_real_engine("engine.tar.xz", Format::kTarXz)});
  ASSERT_TRUE(install());
  // Half an engine is passed over for a complete one on PATH, and with none there the answer is
  // "missing".
  remove_sealed(engine_dir() / kFfprobe);
  {
    ScopedPath only(system_engine());
    EXPECT_EQ(status(), Json({{"source", "system"}, {"version", nullptr}}));
  }
  {
    ScopedPath nothing(work_.path());
    EXPECT_EQ(status(), Json({{"source", "missing"}, {"version", nullptr}}));
  }
}

TEST_F(EngineInstall, ACleanDataFolderIsSystemOrMissing) {
  {
    ScopedPath only(system_engine());
    EXPECT_EQ(status(), Json({{"source", "system"}, {"version", nullptr}}));
  }
  {
    // Programs on the search path that do not run are not a working engine.
    fs::create_directories(work_.path() / "bin");
    fs::copy_file(kRealFfmpeg, work_.path() / "bin" / kFfmpeg);
    // ffmpeg runs but ffprobe exits with 1; one failing program is enough to rule out the pair.
    fs::copy_file(work_ / "fails", work_.path() / "bin" / kFfprobe);
    ScopedPath broken(work_.path() / "bin");
    EXPECT_EQ(status(), Json({{"source", "missing"}, {"version", nullptr}}));
  }
}

TEST_F(EngineInstall, SymlinksAndHardLinksAreNeverWritten) {
  // The links are made and the symbolic one removed by Linux's shell: links need a privilege on
  // Windows, and wine removing a symbolic link removes the file it points to.
  fs::path tree = work_.path() / "links";
  fs::create_directories(tree);
  fs::copy_file(kRealFfmpeg, tree / "ffmpeg");
  fs::path archive = service_.files().path() / "links.tar.xz";
  // tar stores the first name of a hard-linked file with its data and later names as links to it,
  // so ffmpeg must come before ffmpeg-again in the list.
  run("cd " + quoted(tree) + " && ln ffmpeg ffmpeg-again && ln -s " + quoted(kRealFfprobe) +
      " ffprobe && tar -cJf " + quoted(archive) + " ffmpeg ffmpeg-again ffprobe && rm ffprobe");
  serve("/links.tar.xz", {{"file", archive.string()}});

  for (const char* linked : {"ffprobe", "ffmpeg-again"}) {
    serve_manifest({{{"url", service_.url() + "/links.tar.xz"},
                     {"sha256", sha256_of(archive)},
                     {"files", {{kFfmpeg, "ffmpeg"}, {kFfprobe, linked}}}}});
    expect_failure("the FFmpeg archive did not contain the expected files");
    // symlink_status looks at the link itself, so even a link whose target is gone would be
    // noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(staging_dir() / kFfprobe))) << linked;
  }
}

TEST_F(EngineInstall, AbsoluteAndParentEntryPathsEscapeNothing) {
  // Entries stored as "/…/outside/ffmpeg" and "../../ffprobe" land in the engine folder.
  fs::path outside = work_.path() / "outside";
  fs::create_directories(outside);
  fs::copy_file(kRealFfmpeg, outside / "ffmpeg");
  fs::copy_file(kRealFfprobe, outside / "ffprobe");
  fs::path archive = service_.files().path() / "escape.tar.xz";
  // -P keeps the leading slash and the ".." parts, which tar would otherwise strip from the stored
  // names.
  run("tar -P -cJf " + quoted(archive) + " " + quoted(outside / "ffmpeg") +
      " --transform 's,^,../../,' -C " + quoted(outside) + " ffprobe");
  // With the originals gone, an "outside" folder found afterwards must have been written by the
  // install.
  fs::remove_all(outside);
  serve("/escape.tar.xz", {{"file", archive.string()}});
  serve_manifest({{{"url", service_.url() + "/escape.tar.xz"},
                   {"sha256", sha256_of(archive)},
                   {"files", {{kFfmpeg, "ffmpeg"}, {kFfprobe, "ffprobe"}}}}});

  auto version = install();
  ASSERT_TRUE(version) << version.error();
  EXPECT_FALSE(fs::exists(outside));
  // The staging folder lies two levels below the data folder, so following "../../ffprobe" from it
  // would end here.
  EXPECT_FALSE(fs::exists(data_.path() / "ffprobe"));
  EXPECT_FALSE(fs::exists(data_.path().parent_path() / "ffprobe"));
  EXPECT_TRUE(fs::exists(engine_dir() / kFfprobe));
}

// The keys of files become names on disk, so one that holds a separator or is a dot name has to be
// refused before unpacking. The archive is otherwise good, and none of its files may have been
// written either.
TEST_F(EngineInstall, AFileNameThatIsNotPlainFailsBeforeItsArchiveIsUnpacked) {
  for (const char* name : {"../ffmpeg", "bin/ffprobe", ".", ".."}) {
    Json archive = serve_real_engine("engine.tar.xz", Format::kTarXz);
    archive["files"][name] = "bin/ffprobe";
    serve_manifest({archive});
    expect_failure(
        std::string("the FFmpeg manifest names a file that is not a plain file name: \"") + name +
        "\"");
    EXPECT_FALSE(fs::exists(staging_dir() / kFfmpeg)) << name;
    EXPECT_FALSE(fs::exists(staging_dir().parent_path() / "ffmpeg" / "ffprobe")) << name;
  }
}

TEST_F(EngineInstall, AZipEntryWithABadCrcFails) {
  fs::path tree = work_.path() / "crc";
  fs::create_directories(tree);
  fs::copy_file(kRealFfmpeg, tree / "ffmpeg");
  fs::copy_file(kRealFfprobe, tree / "ffprobe");
  fs::path archive = service_.files().path() / "crc.zip";
  run("cd " + quoted(tree) + " && zip -q -0 -X " + quoted(archive) + " ffmpeg ffprobe");
  {
    // Stored without compression: flip a byte in the middle of the first program's data.
    std::fstream file(archive, std::ios::binary | std::ios::in | std::ios::out);
    // Offset 4096 lies past the short header of the first entry and within ffmpeg's data.
    file.seekg(4096);
    char byte = static_cast<char>(file.get() ^ 0x55);
    // Reading moved the position on by one byte, so it is set back; a file stream also needs a
    // seek between a read and a write.
    file.seekp(4096);
    file.put(byte);
  }
  serve("/crc.zip", {{"file", archive.string()}});
  // The digest is taken from the damaged file, so the checksum passes and the zip's own CRC has to
  // catch the damage.
  serve_manifest({{{"url", service_.url() + "/crc.zip"},
                   {"sha256", sha256_of(archive)},
                   {"files", {{kFfmpeg, "ffmpeg"}, {kFfprobe, "ffprobe"}}}}});
  auto version = install();
  ASSERT_FALSE(version);
  EXPECT_NE(version.error().find("CRC"), std::string::npos) << version.error();
}

TEST_F(EngineInstall, ArchiveDownloadFailuresGiveTheClientsTextWithoutOffline) {
  Json archive = serve_real_engine("engine.tar.xz", Format::kTarXz);
  serve_manifest({archive});
  // Replaces only the archive's route; the manifest is still served, so the failure belongs to the
  // download and carries no "offline: " mark.
  serve("/engine.tar.xz", {{"status", 404}});
  expect_failure("HTTP status 404 Not Found for url (" + service_.url() + "/engine.tar.xz)");

  serve("/engine.tar.xz",
        {{"file", (service_.files().path() / "engine.tar.xz").string()}, {"breakAfter", 1000}});
  auto version = install();
  ASSERT_FALSE(version);
  EXPECT_TRUE(version.error().starts_with("error sending request for url (" + service_.url() +
                                          "/engine.tar.xz): "))
      << version.error();
  EXPECT_EQ(extract_events(), 0u);
}

TEST_F(EngineInstall, ASecondInstallIsRefusedWhileOneRunsAndLeavesItsStagingAlone) {
  Json archive = serve_real_engine("engine.tar.xz", Format::kTarXz);
  serve("/engine.tar.xz",
        {{"file", (service_.files().path() / "engine.tar.xz").string()}, {"delayMs", 1500}});
  serve_manifest({archive});

  auto first = std::async(std::launch::async, [this] { return install(); });
  // Wait until the first install asks for its archive: its staging folder exists by then.
  for (int tries = 0; tries < 200 && service_.requests().size() < 2; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(staging_dir()));
  auto marker = staging_dir() / "marker";
  write_file(marker, "the first install's");
  // The same program, and a second running copy of it, which has its own Installs.
  ffmpeg::Installs other_copy;
  for (ffmpeg::Installs* installs : {&installs_, &other_copy}) {
    auto second = installs->install([](const ffmpeg::InstallProgress&) {});
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), "an FFmpeg install is already running; wait for it to finish");
    // The marker shows that the refusal came before any clean-up of the shared staging folder.
    EXPECT_TRUE(fs::exists(marker));
  }

  auto version = first.get();
  ASSERT_TRUE(version) << version.error();
  EXPECT_EQ(status()["source"], "app");
}

TEST_F(EngineInstall, AFullDiskIsSaidPlainlyAndLeavesTheDiskAsItWas) {
#ifdef _WIN32
  GTEST_SKIP() << "a small file system of its own needs mount, which Windows has not";
#endif
  // A data folder on a small file system of its own, which the archive does not fit on.
  TempDir small;
  // Mounting needs privileges, so the test is skipped where it is not allowed. The 1 MiB file
  // system is smaller than the archive of about 3 MiB, whose random content does not compress.
  if (std::system(("mount -t tmpfs -o size=1m tmpfs '" + small.path().string() + "'").c_str()) !=
      0) {
    GTEST_SKIP() << "cannot mount a small file system here";
  }
  set_environment("XDG_DATA_HOME", small.path().string());
  serve_manifest({serve_archive("big.tar.xz", Format::kTarXz, {{"padding", padding()}},
                                {{kFfmpeg, "padding"}})});
  auto version = install();
  // The leftovers are listed while the file system is still mounted, and it is unmounted before
  // any assertion can end the test.
  std::vector<fs::path> left;
  for (const auto& entry : fs::recursive_directory_iterator(small.path())) left.push_back(entry);
  std::system(("umount '" + small.path().string() + "'").c_str());
  ASSERT_FALSE(version);
  EXPECT_EQ(version.error(), ffmpeg::kDiskFull);
  // Only the data folder that the install made for the engine is left, empty.
  EXPECT_EQ(left, std::vector<fs::path>{small.path() / config::kAppId});
}

TEST(ArchiveDownload, AFullDiskIsSaidPlainly) {
  StandInService service;
  service.set_routes({{"/a", {{"text", std::string(1 << 20, 'x')}}}});
  auto client = net::HttpClient::create();
  ffmpeg::EngineArchive archive{.url = service.url() + "/a", .sha256 = "", .files = {}};
  // Linux's /dev/full can be opened but fails every write with "no space left", so no real disk
  // has to be filled.
  auto downloaded =
      ffmpeg::download_archive(client.value(), archive, "/dev/full", [](const auto&) {});
  ASSERT_FALSE(downloaded);
  EXPECT_EQ(downloaded.error(), ffmpeg::kDiskFull);
}

TEST_F(EngineInstall, NoEntryUnpacksPastTheSizeCap) {
  for (Format format : {Format::kTarXz, Format::kZip}) {
    std::string name = format == Format::kZip ? "big.zip" : "big.tar.xz";
    serve_archive(name, format, {{"bin/ffmpeg", padding()}}, {});
    TempDir out;
    // The cap is lowered to 1 MiB, 1,048,576 bytes, and the entry holds 3,158,073, so unpacking
    // has to fail.
    auto written = ffmpeg::extract_engine_files(
        service_.files().path() / name,
        format == Format::kZip ? install::ArchiveFormat::kZip : install::ArchiveFormat::kTarXz,
        {{kFfmpeg, "bin/ffmpeg"}}, out.path(), 1024 * 1024);
    ASSERT_FALSE(written) << name;
    EXPECT_EQ(written.error(), "the FFmpeg archive holds a file larger than 1 MiB: bin/ffmpeg");
  }
}

// Collects the install events the command table emits.
class InstallEvents : public EventSink {
 public:
  void emit(const std::string& event, Json payload) override {
    std::lock_guard guard(lock_);
    // Kept as serialized text, so a test can check the order of the keys too.
    if (event == "ffmpeg-install") payloads_.push_back(payload.dump());
  }
  std::vector<std::string> payloads() {
    std::lock_guard guard(lock_);
    return payloads_;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> payloads_;  // guarded by lock_
};

// Blocks until the reply comes, on whichever thread that is. The callback refers to the local
// promise, which stays alive because get does not return before the answer has been set.
Result<Json> call(app::HostCommands& commands, const std::string& name) {
  std::promise<Result<Json>> answer;
  commands.dispatch(name, Json::object(),
                    [&answer](Result<Json> result) { answer.set_value(std::move(result)); });
  return answer.get_future().get();
}

TEST_F(EngineInstall, TheCommandsAnswerAndEmitTheirRecordsWithKeysInOrder) {
  serve_manifest({serve_real_engine("engine.tar.xz", Format::kTarXz)});
  InstallEvents events;
  app::HostCommands commands(events);

  auto latest = call(commands, "ffmpeg_latest");
  ASSERT_TRUE(latest) << latest.error();
  EXPECT_EQ(latest.value(), kVersion);

  auto installed = call(commands, "install_ffmpeg");
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(installed.value(), kVersion);
  auto size = std::to_string(fs::file_size(service_.files().path() / "engine.tar.xz"));
  auto payloads = events.payloads();
  ASSERT_GE(payloads.size(), 2u);
  EXPECT_EQ(payloads[payloads.size() - 2],
            R"({"received":)" + size + R"(,"total":)" + size + R"(,"step":"download"})");
  EXPECT_EQ(payloads.back(), R"({"received":0,"total":0,"step":"extract"})");

  auto status = call(commands, "ffmpeg_status");
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(status.value().dump(),
            R"({"source":"app","version":")" + std::string(kVersion) + "\"}");
}

TEST_F(EngineInstall, ClosingEndsAStalledDownloadAndKeepsTheWorkingEngine) {
  serve_manifest({serve_real_engine("engine.tar.xz", Format::kTarXz)});
  ASSERT_TRUE(install());
  Json archive = serve_real_engine("engine.tar.xz", Format::kTarXz);
  serve("/engine.tar.xz",
        {{"file", (service_.files().path() / "engine.tar.xz").string()}, {"delayMs", 60000}});
  serve_manifest({archive});
  InstallEvents events;
  std::optional<Result<Json>> answer;
  {
    // answer is declared outside this scope because the callback writes to it; it is read only
    // after shutdown and after commands is gone.
    app::HostCommands commands(events);
    commands.dispatch("install_ffmpeg", Json::object(),
                      [&answer](Result<Json> result) { answer = std::move(result); });
    // The first install made two requests, manifest and archive, so the fourth is the second
    // install asking for its archive.
    for (int tries = 0; tries < 500 && service_.requests().size() < 4; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Without the stop, the archive would arrive after the delay and the install succeed.
    commands.shutdown();
  }
  // The command cut off by shutdown still gets a reply, and that reply is an error.
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(*answer);
  EXPECT_EQ(status()["source"], "app");
}

}  // namespace
}  // namespace reelwise::testing
