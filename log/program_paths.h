#pragma once
// Where a program is and where its log files and crash dumps go.

#include <string>
#include <vector>

namespace qlog {

// The folder `levelsUp` levels above the executable's own folder (0: that
// folder), with a trailing backslash; empty when there is no such folder.
std::wstring ProgramFolderAbove(int levelsUp);

// "logs\" in the installation folder, then, for when that cannot be written,
// "logs\" in a folder named after the product in the user's local
// application data.
std::vector<std::wstring> LogFolders(const std::wstring& installationFolder);

}  // namespace qlog
