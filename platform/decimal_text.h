#pragma once
// Decimal numbers read the way the C library's string-to-integer conversions
// read them: leading white space, an optional sign, then the digits up to the
// first other character. Each caller decides what a number beyond its range
// means. Portable.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace platform {

struct LeadingDecimal {
  bool negative = false;
  bool hasDigits = false;
  // Stops growing past 2^63 + 1: enough to tell every 64-bit limit apart.
  std::uint64_t magnitude = 0;
  std::size_t end = 0;  // just after the last digit

  // The number when it has digits and lies within Int's range.
  template <typename Int>
  std::optional<Int> ValueIn() const {
    if (!hasDigits || magnitude > Limit<Int>()) return std::nullopt;
    return Signed<Int>(magnitude);
  }

  // The number held to Int's limits; 0 without digits.
  template <typename Int>
  Int Saturated() const {
    return Signed<Int>(std::min(magnitude, Limit<Int>()));
  }

 private:
  template <typename Int>
  std::uint64_t Limit() const {
    const auto highest = static_cast<std::uint64_t>(std::numeric_limits<Int>::max());
    return negative ? highest + 1 : highest;
  }
  template <typename Int>
  Int Signed(std::uint64_t value) const {
    // Unsigned negation, then the two's complement conversion: the lowest value fits too.
    return static_cast<Int>(negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value));
  }
};

template <typename Char>
LeadingDecimal ReadLeadingDecimal(std::basic_string_view<Char> text) {
  constexpr std::uint64_t kCeiling = (std::uint64_t{1} << 63) + 1;
  const auto isSpace = [](Char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  LeadingDecimal number;
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    number.hasDigits = true;
    const auto digit = static_cast<std::uint64_t>(text[i] - '0');
    number.magnitude = number.magnitude > kCeiling / 10 ? kCeiling : std::min(number.magnitude * 10 + digit, kCeiling);
    number.end = i + 1;
  }
  return number;
}

}  // namespace platform
