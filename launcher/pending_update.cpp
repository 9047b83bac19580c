#include "launcher/pending_update.h"

#include <windows.h>

#include <vector>

#include "launcher/apply_records.h"
#include "log/log_message.h"
#include "platform/folder_of.h"
#include "platform/module_path.h"
#include "unpack/apply_lock_win32.h"
#include "unpack/extract_zip_win32.h"
#include "unpack/open_folder_win32.h"

namespace launcher {

namespace {

constexpr wchar_t kTemp[] = L"temp";
constexpr const wchar_t* kUpdaterLeftovers[] = {
    L"Updater.exe", L"update.td0", L"update.td1", L"update.td2", L"update.td3", L"update.td",
};
constexpr wchar_t kPackage[] = L"update.zip";
// The copy's name until it is whole and flushed.
constexpr wchar_t kPackageCopy[] = L"update.zip.~stage";

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool CopyAll(HANDLE from, HANDLE to) {
  std::vector<char> buffer(1 << 20);
  DWORD read = 0;
  DWORD written = 0;
  for (;;) {
    if (!ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) return false;
    if (read == 0) return FlushFileBuffers(to) != 0;
    if (!WriteFile(to, buffer.data(), read, &written, nullptr) || written != read) return false;
  }
}

// Copies the package of `temp` over the one of `install` in one step: a copy
// that fails half-way leaves the older package as it was.
bool CopyPackage(const unpack::OpenFolder& temp, const unpack::OpenFolder& install) {
  DWORD error = ERROR_SUCCESS;
  const platform::UniqueHandle source = temp.Open(
      kPackage, unpack::EntryOpening{GENERIC_READ, FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY}, error);
  if (!source) return false;
  install.Remove(kPackageCopy);
  const platform::UniqueHandle copy = install.Open(
      kPackageCopy, unpack::EntryOpening{GENERIC_WRITE | DELETE, FILE_NON_DIRECTORY_FILE, FILE_CREATE}, error);
  if (!copy) return false;
  if (CopyAll(source.get(), copy.get()) &&
      unpack::RenameEntry(copy.get(), install.handle(), kPackage, unpack::Replacing::kYes, error)) {
    return true;
  }
  unpack::DeleteEntry(copy.get(), error);
  return false;
}

std::wstring WithSeparator(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  return folder;
}

std::wstring CurrentDirectory() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return {};
  std::wstring folder(size, L'\0');
  const DWORD length = GetCurrentDirectoryW(size, folder.data());
  folder.resize(length < size ? length : 0);
  return folder;
}

}  // namespace

bool GetLauncherFolder(std::wstring& folder) {
  folder = platform::FolderOf(platform::ModuleFilePath());
  return !folder.empty();
}

void PromoteUpdatePackage(const std::wstring& installFolder) {
  // "temp" is the updater's, written with the user's rights: it is reached,
  // and its files are read and deleted, only through open folders, never
  // through a link someone put there.
  const auto install = unpack::OpenFolder::At(installFolder);
  DWORD error = ERROR_SUCCESS;
  const auto temp = install ? install->Subfolder(kTemp, 0, FILE_OPEN, error) : std::nullopt;
  if (!temp) return;
  for (const wchar_t* leftover : kUpdaterLeftovers) temp->Remove(leftover);
  if (CopyPackage(*temp, *install)) temp->Remove(kPackage);
}

void UnpackUpdatePackage(const std::wstring& root) {
  const std::wstring unpackRoot = WithSeparator(root);
  const std::wstring package = unpackRoot + kPackage;
  if (!FileExists(package)) return;
  RecordApply(unpack::ApplyPackageFile(package, unpackRoot, unpack::PackageDisposal::kRemove));
}

void ApplyPendingUpdate() {
  const std::wstring root = WithSeparator(CurrentDirectory());
  // Two launchers started together: the second goes on with what the first left.
  unpack::ApplyLock lock(root, unpack::kOtherApplyWaitMs);
  if (!lock.held()) {
    LOG_INFO << "update not applied: another start is still applying one";
    return;
  }
  if (!root.empty()) RecordRecovery(unpack::RecoverFolder(root, root + kPackage, unpack::PackageDisposal::kRemove));
  std::wstring folder;
  if (GetLauncherFolder(folder)) PromoteUpdatePackage(folder);
  if (!root.empty()) UnpackUpdatePackage(root);
}

}  // namespace launcher
