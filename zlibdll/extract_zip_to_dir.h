#pragma once
// The one export of our zlib.dll.
//
// ExtractZipToDir(zipPath, folder, options)
//   zipPath  full path of a zip archive, wide and zero-terminated
//   folder   the folder to unpack into, wide and zero-terminated, with or
//            without a trailing backslash; created when missing
//   options  must be 0; any other value is refused
// Unpacks every entry under `folder`, keeping the archive's folder structure
// and replacing files of the same names, all or nothing: every entry is first
// written beside its target and checked (length, checksum), and only then are
// the targets replaced. A damaged package, or a file that stays in use,
// leaves the folder as it was. Entry names that would reach outside `folder`
// are not written. The zip file itself is left where it is. One call at a
// time per folder; a call first finishes what a crash left in `folder`.
// Blocks until done. Returns 1 when the whole package was committed, 0
// otherwise (unreadable or damaged archive, a file in use, an entry refused
// for its name, options not 0, bad arguments).
//
// Calling convention: __cdecl, exported undecorated as "ExtractZipToDir" from
// both the 32-bit and the 64-bit library. Link the import library of the
// `zlibdll` target to bind it through the import table.

#ifdef __cplusplus
extern "C" {
#endif

#ifdef ZLIBDLL_BUILD
#define ZLIBDLL_API
#else
#define ZLIBDLL_API __declspec(dllimport)
#endif

ZLIBDLL_API int __cdecl ExtractZipToDir(const wchar_t* zipPath, const wchar_t* folder, int options);

#ifdef __cplusplus
}
#endif
