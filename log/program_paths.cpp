/*
 * Derives folders from the running module's path. One function climbs a given number of levels
 * above the module's folder. The other lists candidate log folders in order of preference: the
 * installation folder first, then local application data.
 */
#include "log/program_paths.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/folder_of.h"
#include "platform/module_path.h"

namespace qlog {

namespace {
constexpr wchar_t kLogFolderName[] = L"logs\\";
constexpr wchar_t kProductName[] = L"" PRODUCT_NAME;
}  // namespace

std::wstring ProgramFolderAbove(int levelsUp) {
  std::wstring folder = platform::FolderOf(platform::ModuleFilePath());
  for (int level = 0; level < levelsUp && !folder.empty(); ++level) {
    // Without its trailing separator the folder reads as a file name, so FolderOf yields its
    // parent.
    folder.pop_back();  // the separator of the folder below
    folder = platform::FolderOf(folder);
  }
  return folder;
}

std::vector<std::wstring> LogFolders(const std::wstring& installationFolder) {
  std::vector<std::wstring> folders;
  if (!installationFolder.empty()) folders.push_back(installationFolder + kLogFolderName);
  wchar_t localAppData[MAX_PATH] = {};
  // When this lookup fails, only the installation folder is listed, or nothing when that folder is
  // empty.
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, localAppData))) {
    folders.push_back(std::wstring(localAppData) + L"\\" + kProductName + L"\\" + kLogFolderName);
  }
  return folders;
}

}  // namespace qlog
