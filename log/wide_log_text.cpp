#include "log/wide_log_text.h"

#include "platform/code_page_text.h"

namespace qlog {

// Converts through the shared code-page helper with '?' as the replacement character.
std::string WideToLogText(const std::wstring& text) { return platform::WideToCodePage(text, kWideLogTextCodePage, "?"); }

}  // namespace qlog
