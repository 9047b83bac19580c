#include "unpack/entry_name.h"

#include <algorithm>
#include <array>

#include "platform/utf8_text.h"
#include "unpack/apply_names.h"

namespace unpack {

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsForbiddenCharacter(char16_t c) {
  if (c < 0x20) return true;
  switch (c) {
    case u'<': case u'>': case u'"': case u'|': case u'?': case u'*': case u':':
      return true;
    default:
      return false;
  }
}

char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// Windows opens a device for these names whatever extension follows them.
bool IsDeviceName(const WideName& component) {
  WideName base = component.substr(0, component.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.pop_back();
  std::transform(base.begin(), base.end(), base.begin(), AsciiUpper);
  static const std::array<std::u16string_view, 6> kPlain = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
  if (std::find(kPlain.begin(), kPlain.end(), base) != kPlain.end()) return true;
  const bool numbered = base.size() == 4 && (base.compare(0, 3, u"COM") == 0 || base.compare(0, 3, u"LPT") == 0);
  if (!numbered) return false;
  // Superscript one, two and three count as digits for these names too.
  const char16_t digit = base[3];
  return (digit >= u'1' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' || digit == u'\u00B3';
}

bool EndsWith(const WideName& text, std::u16string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The apply's staging files, set-aside copies and journal must never be
// mistaken for, or replaced by, an entry of a package.
bool IsReservedName(const WideName& component) {
  WideName lower = component;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; });
  return EndsWith(lower, kStagingSuffix) || EndsWith(lower, kAsideSuffix) || EndsWith(lower, kJournalSuffix);
}

// "..", "...", ". ." and the like: Windows trims trailing dots and blanks, so
// these may name the parent or the folder itself.
bool IsOnlyDotsAndBlanks(const WideName& component) {
  return std::all_of(component.begin(), component.end(), [](char16_t c) { return c == u'.' || c == u' '; });
}

}  // namespace

WideName DecodeUtf8(std::string_view bytes) {
  WideName out;
  out.reserve(bytes.size());
  platform::AppendUtf8AsUtf16(bytes, out);
  return out;
}

std::string EncodeUtf8(const WideName& name) { return platform::Utf16ToUtf8(std::u16string_view(name)); }

WideName CleanEntryName(WideName name) {
  static const std::array<std::u16string_view, 4> kParentSteps = {u"\\..\\", u"\\../", u"/../", u"/..\\"};
  for (;;) {
    if (name.size() >= 2 && name[1] == u':') {
      name.erase(0, 2);
      continue;
    }
    if (!name.empty() && IsSeparator(name[0])) {
      name.erase(0, 1);
      continue;
    }
    bool cut = false;
    for (std::u16string_view step : kParentSteps) {
      const std::size_t at = name.find(step);
      if (at != WideName::npos) {
        name.erase(0, at + step.size());
        cut = true;
        break;
      }
    }
    if (!cut) return name;
  }
}

std::optional<std::vector<WideName>> SafeComponents(const WideName& cleaned) {
  std::vector<WideName> components;
  std::size_t start = 0;
  while (start <= cleaned.size()) {
    std::size_t end = start;
    while (end < cleaned.size() && !IsSeparator(cleaned[end])) ++end;
    WideName component = cleaned.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == u".") continue;
    if (IsOnlyDotsAndBlanks(component)) return std::nullopt;
    // Win32 calls drop them; the apply names files through NT calls, which keep them.
    component.erase(component.find_last_not_of(u". ") + 1);
    if (IsDeviceName(component) || IsReservedName(component)) return std::nullopt;
    if (std::any_of(component.begin(), component.end(), IsForbiddenCharacter)) return std::nullopt;
    components.push_back(std::move(component));
  }
  return components;
}

}  // namespace unpack
