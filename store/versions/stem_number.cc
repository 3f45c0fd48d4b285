#include "store/versions/stem_number.h"

#include <string>

namespace solvane {
namespace {

// Unsigned decimal with an optional "+", at most 128 bits.
std::optional<StemNumber> parse_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  constexpr StemNumber kMax = ~StemNumber{0};
  StemNumber n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const unsigned digit = static_cast<unsigned>(c - '0');
    if (n > (kMax - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

StemNumber counter_of(std::string_view stem) {
  const auto dash = stem.find('-');
  if (dash == std::string_view::npos) return 1;
  return parse_number(stem.substr(dash + 1)).value_or(0);
}

}  // namespace

std::optional<StemNumber> leading_number(std::string_view stem) {
  return parse_number(stem.substr(0, stem.find('-')));
}

std::strong_ordering compare_version_stems(std::string_view a, std::string_view b) {
  const StemNumber na = leading_number(a).value_or(0);
  const StemNumber nb = leading_number(b).value_or(0);
  if (na != nb) return na < nb ? std::strong_ordering::less : std::strong_ordering::greater;
  const StemNumber ca = counter_of(a);
  const StemNumber cb = counter_of(b);
  if (ca != cb) return ca < cb ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

std::string stem_number_text(StemNumber n) {
  if (n == 0) return "0";
  std::string digits;
  while (n > 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
    n /= 10;
  }
  return digits;
}

}  // namespace solvane
