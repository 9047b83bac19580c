#pragma once
// The files of a download in the job folder, and the few operations on them.
// Paths stay wide on Windows: a folder outside the ANSI code page has no
// narrow name.

#include <cstdint>
#include <filesystem>
#include <system_error>

inline constexpr const char* kMergeTargetName = "update.td";
inline constexpr const char* kPackageName = "update.zip";

// "update.td" followed by the segment's index.
std::filesystem::path PartFileName(const std::filesystem::path& jobFile, int index);

// Deletes the four part files of an attempt; missing ones are no error.
void RemovePartFiles(const std::filesystem::path& jobFile);

// Deletes a file; a missing one is no error.
void RemoveFile(const std::filesystem::path& path);

// Gives `from` the name `to`, replacing a file of that name; the system's
// error on failure.
std::error_code MoveFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Bytes the part files of an attempt hold (an earlier run's, for a resume).
std::uint64_t PartFilesSize(const std::filesystem::path& jobFile);
