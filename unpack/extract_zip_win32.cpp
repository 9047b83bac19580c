/*
 * Win32 entry points that join a package file, a FolderDisk on the root and the apply steps.
 * RemovablePackage gives FolderDisk the package's bare file name when it is to be removed, or an
 * empty name for kKeep, which RemovePackage treats as nothing to remove. ExtractZipFile takes the
 * apply lock, recovers the folder, then applies, in that order.
 */
#include "unpack/extract_zip_win32.h"

#include "unpack/apply_lock_win32.h"
#include "unpack/folder_disk_win32.h"
#include "unpack/zip_archive.h"

namespace unpack {

namespace {

// The package's name in the root, where it is to be removed.
std::wstring RemovablePackage(const std::wstring& package, PackageDisposal disposal) {
  if (disposal == PackageDisposal::kKeep) return {};
  const std::size_t separator = package.find_last_of(L"\\/");
  // With no separator, the whole string is taken as the name.
  return separator == std::wstring::npos ? package : package.substr(separator + 1);
}

}  // namespace

RecoveryOutcome RecoverFolder(const std::wstring& root, const std::wstring& package, PackageDisposal disposal) {
  FolderDisk disk(root, RemovablePackage(package, disposal));
  return RecoverInterruptedApply(disk, ApplyOptions{});
}

ApplyOutcome ApplyPackageFile(const std::wstring& package, const std::wstring& root, PackageDisposal disposal) {
  FolderDisk disk(root, RemovablePackage(package, disposal));
  auto archive = ZipArchive::OpenFile(package);
  // An unreadable package is removed (unless kept) and rejected without any apply step being run.
  if (!archive) {
    disk.RemovePackage();
    ApplyOutcome outcome;
    outcome.result = ApplyResult::kRejected;
    outcome.fault = ApplyFault::kBrokenArchive;
    return outcome;
  }
  return ApplyPackage(*archive, disk, ApplyOptions{});
}

std::optional<ApplyOutcome> ExtractZipFile(const std::wstring& zipPath, const std::wstring& root) {
  // The lock is held until the function returns, covering both recovery and apply.
  ApplyLock lock(root, kOtherApplyWaitMs);
  if (!lock.held()) return std::nullopt;
  // The recovery outcome is ignored: the apply goes ahead whatever it reports.
  RecoverFolder(root, zipPath, PackageDisposal::kKeep);
  return ApplyPackageFile(zipPath, root, PackageDisposal::kKeep);
}

}  // namespace unpack
