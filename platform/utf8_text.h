#pragma once
// UTF-8 and UTF-16 with U+FFFD for what is malformed: each byte of a bad
// UTF-8 sequence, each unpaired surrogate. Portable. The UTF-16 units may sit
// in char16_t or in wchar_t (wider than 16 bits off Windows).

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Utf8Sequence {
  char32_t code;
  std::size_t length;  // in bytes
};

// The sequence at `bytes[at]`; U+FFFD with length 1 when it is malformed or
// cut short (overlong forms, surrogates and values past U+10FFFF included).
inline Utf8Sequence ReadUtf8Sequence(std::string_view bytes, std::size_t at) {
  constexpr Utf8Sequence kMalformed{kReplacementCharacter, 1};
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return {lead, 1};
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4                                    ? 4
                                                                                               : 0;
  if (length == 0 || length > bytes.size() - at) return kMalformed;
  char32_t code = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[at + k]);
    if ((next & 0xC0) != 0x80) return kMalformed;
    code = (code << 6) | (next & 0x3F);
  }
  const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kMalformed;
  return {code, length};
}

inline void AppendUtf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// `Units`: any sequence of UTF-16 units with push_back.
template <typename Units>
void AppendUtf8AsUtf16(std::string_view bytes, Units& out) {
  using Unit = typename Units::value_type;
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Sequence sequence = ReadUtf8Sequence(bytes, at);
    if (sequence.code >= 0x10000) {
      const char32_t above = sequence.code - 0x10000;
      out.push_back(static_cast<Unit>(0xD800 + (above >> 10)));
      out.push_back(static_cast<Unit>(0xDC00 + (above & 0x3FF)));
    } else {
      out.push_back(static_cast<Unit>(sequence.code));
    }
    at += sequence.length;
  }
}

template <typename Unit>
std::string Utf16ToUtf8(std::basic_string_view<Unit> text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto unit = static_cast<char32_t>(text[i]);
    if (unit > 0xFFFF) {  // only where wchar_t is wider than 16 bits
      AppendUtf8(unit <= 0x10FFFF ? unit : kReplacementCharacter, out);
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
      const auto low = static_cast<char32_t>(text[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
        ++i;
        continue;
      }
    }
    AppendUtf8(unit >= 0xD800 && unit <= 0xDFFF ? kReplacementCharacter : unit, out);
  }
  return out;
}

}  // namespace platform
