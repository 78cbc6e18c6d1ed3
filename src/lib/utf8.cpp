#include "lib/utf8.h"

#include <cstddef>

namespace reelwise {
namespace {

// The bytes a sequence with this lead byte should span, with the allowed range of its second
// byte (which is what rules out overlong forms, surrogates and values past U+10FFFF).
struct Lead {
  unsigned char first, last;
  int length;
  unsigned char second_min, second_max;
};

constexpr Lead kLeads[] = {
    {0x00, 0x7F, 1, 0, 0},       {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

const Lead* lead_of(unsigned char byte) {
  for (const Lead& lead : kLeads) {
    if (byte >= lead.first && byte <= lead.last) return &lead;
  }
  return nullptr;
}

// The length of the well-formed sequence at the start of `bytes`, or 0 when there is none.
std::size_t sequence_length(std::string_view bytes) {
  const Lead* lead = lead_of(static_cast<unsigned char>(bytes[0]));
  if (!lead) return 0;
  auto length = static_cast<std::size_t>(lead->length);
  if (length == 1) return 1;
  if (bytes.size() < length) return 0;
  auto second = static_cast<unsigned char>(bytes[1]);
  if (second < lead->second_min || second > lead->second_max) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    auto next = static_cast<unsigned char>(bytes[k]);
    if (next < 0x80 || next > 0xBF) return 0;
  }
  return length;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t length = sequence_length(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    std::size_t length = sequence_length(bytes);
    text += length ? bytes.substr(0, length) : std::string_view("\xEF\xBF\xBD");
    bytes.remove_prefix(length ? length : 1);
  }
  return text;
}

}  // namespace reelwise
