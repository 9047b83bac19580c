#pragma once
// Applying a zip file on disk to a folder, and finishing what a crash left there.

#include <string>

#include "unpack/package_apply.h"

namespace unpack {

enum class PackageDisposal {
  kRemove,  // once applied, or found corrupt; the package lies in the root
  kKeep,    // the caller's file: never removed
};

// What a start does first in `root` (which must exist).
RecoveryOutcome RecoverFolder(const std::wstring& root, const std::wstring& package, PackageDisposal disposal);

// Applies `package` to `root` (which must exist); a package that cannot be
// opened as a zip archive is rejected.
ApplyOutcome ApplyPackageFile(const std::wstring& package, const std::wstring& root, PackageDisposal disposal);

// ExtractZipToDir's work: one apply at a time in `root`, after finishing what
// a crash left there; the zip file is left where it is. Nothing when another
// apply to `root` does not end in time.
std::optional<ApplyOutcome> ExtractZipFile(const std::wstring& zipPath, const std::wstring& root);

}  // namespace unpack
