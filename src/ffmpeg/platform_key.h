#pragma once

namespace reelwise::ffmpeg {

// The engine builds this program runs: operating system and processor of the build, joined by
// "-". The engine manifest lists archives under this key.
#if defined(__linux__) && defined(__x86_64__)
inline constexpr const char* kPlatformKey = "linux-x86_64";
#elif defined(__linux__) && defined(__aarch64__)
inline constexpr const char* kPlatformKey = "linux-aarch64";
#else
#error "no engine platform key for this operating system and processor"
#endif

// The engine's two programs, as file names in the engine folder.
inline constexpr const char* kEnginePrograms[] = {"ffmpeg", "ffprobe"};

}  // namespace reelwise::ffmpeg
