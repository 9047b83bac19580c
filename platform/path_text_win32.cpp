/*
 * Renders a path's wide text in the ANSI code page, CP_ACP.
 */
#include "platform/path_text.h"

#include "platform/code_page_text.h"

namespace platform {

std::string PathLogText(const std::filesystem::path& path) { return WideToCodePage(path.native(), CP_ACP); }

}  // namespace platform
