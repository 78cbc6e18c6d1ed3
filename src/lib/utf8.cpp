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

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    const Lead* lead = lead_of(byte);
    if (!lead || bytes.size() - i < static_cast<std::size_t>(lead->length)) return false;
    auto second = static_cast<unsigned char>(bytes[i + 1]);
    if (second < lead->second_min || second > lead->second_max) return false;
    for (int k = 2; k < lead->length; ++k) {
      auto next = static_cast<unsigned char>(bytes[i + k]);
      if (next < 0x80 || next > 0xBF) return false;
    }
    i += lead->length;
  }
  return true;
}

}  // namespace reelwise
