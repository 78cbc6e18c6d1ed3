#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "install/file_errors.h"
#include "lib/result.h"
#include "net/http_client.h"

namespace reelwise::install {

// Judges a download as it arrives: `add` takes every piece in order, and `verify` the whole once
// its last piece came. A download that `verify` refuses fails with its text.
struct PieceCheck {
  std::function<void(std::string_view piece)> add;
  std::function<Status()> verify;
};

// Hears how a download goes, each part optional: `start` once the server answered, with the size
// it announced (0 when none); `piece` with the length of every piece as it is written; `arrived`
// once the whole body is in the file, before the check judges it.
struct DownloadProgress {
  std::function<void(std::uint64_t announced)> start{};
  std::function<void(std::uint64_t bytes)> piece{};
  std::function<void()> arrived{};
};

// Streams `url` into the file `destination` (created or truncated once the server answered),
// feeding every piece to `check` as it is written, so the download is never held in memory.
// Answers the bytes received. Fails with the client's text, the text `errors` gives for the file,
// or the check's text.
Result<std::uint64_t> download_file(net::HttpClient& client, const std::string& url,
                                    const std::filesystem::path& destination,
                                    const PieceCheck& check, const DownloadProgress& progress,
                                    const FileErrors& errors,
                                    const net::RequestOptions& options = {});

}  // namespace reelwise::install
