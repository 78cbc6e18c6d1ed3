#pragma once

#include <string>
#include <string_view>

namespace reelwise::ffmpeg {

// The engine builds this program runs: operating system and processor of the build, joined by
// "-". The engine manifest lists archives under this key.
#if defined(_WIN32) && defined(__x86_64__)
inline constexpr const char* kPlatformKey = "windows-x86_64";
#elif defined(__linux__) && defined(__x86_64__)
inline constexpr const char* kPlatformKey = "linux-x86_64";
#elif defined(__linux__) && defined(__aarch64__)
inline constexpr const char* kPlatformKey = "linux-aarch64";
#else
#error "no engine platform key for this operating system and processor"
#endif

// The engine's two programs, by the names the page uses.
inline constexpr const char* kEnginePrograms[] = {"ffmpeg", "ffprobe"};

// What follows a program's name in its file name: ".exe" on Windows, nothing elsewhere.
#ifdef _WIN32
inline constexpr std::string_view kExecutableSuffix = ".exe";
#else
inline constexpr std::string_view kExecutableSuffix = "";
#endif

// The file name of the engine program `program` in the engine folder ("ffmpeg.exe" on Windows).
inline std::string engine_file_name(std::string_view program) {
  return std::string(program) + std::string(kExecutableSuffix);
}

}  // namespace reelwise::ffmpeg
