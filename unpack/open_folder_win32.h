#pragma once
// A folder held open, and its entries reached only through it: a name opened
// in it is that entry, never what a link at the name leads to.

#include <optional>
#include <string>
#include <string_view>

#include "unpack/nt_files_win32.h"

namespace unpack {

class OpenFolder {
 public:
  // The folder at `path`, links on the way to it followed: the caller's own
  // folder, the root of an apply.
  static std::optional<OpenFolder> At(const std::wstring& path);

  HANDLE handle() const { return handle_.get(); }

  // `name` in this folder (OpenEntry). Where the system followed a link at
  // the name (Wine does, for Unix links), the handle is closed again and
  // `error` is kLinkError; on Windows a link is opened itself.
  platform::UniqueHandle Open(std::wstring_view name, const EntryOpening& how, DWORD& error) const;

  // The plain folder `name` in this folder, with at least list and traverse
  // access; a link there, opened itself or followed, gives kLinkError.
  std::optional<OpenFolder> Subfolder(std::wstring_view name, ACCESS_MASK access, ULONG disposition,
                                      DWORD& error) const;

  // Something of that name is there (also what cannot be opened now).
  bool Has(std::wstring_view name) const;

  // Deletes the file, link or empty folder `name`, read-only or not:
  // ERROR_SUCCESS when it is gone, kLinkError where the system would follow
  // a link there.
  DWORD Remove(std::wstring_view name) const;

 private:
  OpenFolder(platform::UniqueHandle handle, std::wstring path) : handle_(std::move(handle)), path_(std::move(path)) {}
  // The handle's path is this folder's path and `name`: it is the entry itself.
  std::optional<std::wstring> PathIfOwn(HANDLE entry, std::wstring_view name) const;

  platform::UniqueHandle handle_;
  std::wstring path_;  // on the volume, as the system named the folder when it was opened
};

}  // namespace unpack
