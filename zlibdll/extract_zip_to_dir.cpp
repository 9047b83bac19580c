/*
 * Exports the library's single entry point: it refuses bad arguments, creates the target folder,
 * unpacks through unpack::ExtractZipFile and folds the outcome into 1 or 0, with every exception
 * caught.
 */
#include "zlibdll/extract_zip_to_dir.h"

#include <windows.h>

#include "unpack/extract_zip_win32.h"
#include "unpack/win32_files.h"

extern "C" int __cdecl ExtractZipToDir(const wchar_t* zipPath, const wchar_t* folder, int options) {
  if (zipPath == nullptr || folder == nullptr || options != 0) return 0;
  try {
    unpack::CreateFolderPath(folder);
    const auto outcome = unpack::ExtractZipFile(zipPath, folder);
    // A committed apply that still refused one entry for its name yields 0; 1 needs an outcome, a
    // commit and an empty refused list.
    return outcome && outcome->result == unpack::ApplyResult::kCommitted && outcome->refused.empty() ? 1 : 0;
  } catch (...) {
    // Nothing may cross the library boundary.
    return 0;
  }
}
