#pragma once
// Installing the package that the updater left behind.

#include <string>

namespace launcher {

// The launcher's folder, with a trailing backslash; false when unknown.
bool GetLauncherFolder(std::wstring& folder);

// Deletes the updater's leftovers in "temp" and moves "temp\update.zip" to
// "update.zip" in `installFolder` (which ends in a backslash). The package in
// "temp" is deleted only once copied; a link in the way is never followed.
void PromoteUpdatePackage(const std::wstring& installFolder);

// Applies "update.zip" of `root` to `root`, all files or none, and records
// the outcome. The package is removed once applied or found corrupt; a fault
// of the moment (a file in use, no space) keeps it for the next start.
void UnpackUpdatePackage(const std::wstring& root);

// One start's work on a waiting update, one launcher at a time: finish or
// clear what a crash left, then both steps (the launcher's folder, then the
// working directory).
void ApplyPendingUpdate();

}  // namespace launcher
