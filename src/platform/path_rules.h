#pragma once

#include <string>
#include <string_view>

namespace reelwise::platform {

// `dir` and `name` joined with one separator; an empty `dir` gives `name` alone.
std::string join_path(std::string_view dir, std::string_view name);

// A key under which two texts naming the same path compare equal by this platform's rules,
// component by component. Nothing on disk is consulted and ".." is not resolved.
std::string path_key(std::string_view path);

// path_key with letter case folded where the file system ignores it. On Windows two spellings that
// differ only in case share this key, whether or not they name one file (a folder can be set to
// tell case apart, so only the system can say); here, where case always tells names apart, it
// is path_key itself.
std::string folded_path_key(std::string_view path);

// Whether the text names a path from the root of the file system: a leading "/" here; on Windows
// a drive letter followed by a separator ("C:\", "c:/") or a network share ("\\server\share").
bool is_full_path(std::string_view path);

// The characters that cannot stand in a plain name, and how error texts name them: "/" and NUL
// here; on Windows every character the system refuses in a name: both separators, ":" (which
// names a drive or a file's stream), the wildcards "*" and "?", the double quote, "<", ">", "|"
// and every control character, NUL among them.
#ifdef _WIN32
inline constexpr std::string_view kNotInAName{
    "\\/:*?\"<>|"
    "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
    "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f",
    41};
inline constexpr std::string_view kNotInANameText{
    "\"\\\", \"/\", \":\", \"*\", \"?\", \"<\", \">\", \"|\", a double quote or a control "
    "character"};
#else
inline constexpr std::string_view kNotInAName{"/\0", 2};
inline constexpr std::string_view kNotInANameText{"\"/\" or a NUL character"};
#endif

// Whether the name is one Windows keeps for a device in every folder: "CON", "PRN", "AUX", "NUL",
// "COM1" to "COM9" or "LPT1" to "LPT9" in any letter case, alone or before an extension, with
// spaces before the extension ignored ("nul.mp4", "Com1 .txt"). Writing to such a name writes to
// the device, not to a file. Never true here, where these are ordinary names.
bool is_device_name(std::string_view name);

// Whether the text is one plain name inside a folder: not empty, not "." or "..", and without a
// separator or a NUL (on Windows also without ":", which names a drive or a file's stream, not
// ending in "." or a space, which Windows drops, so that the name would be another file's, and no
// device name).
bool is_plain_name(std::string_view name);

}  // namespace reelwise::platform
