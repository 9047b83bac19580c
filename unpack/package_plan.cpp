#include "unpack/package_plan.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "unpack/entry_plan.h"

namespace unpack {

namespace {

// Lower-case letters with one upper-case form: runs of `delta` apart, or,
// with `step` 2, every other letter of a run of case pairs.
struct CaseRun {
  char16_t first;
  char16_t last;
  std::int16_t delta;
  std::uint8_t step;
};

// The letters of the scripts installations are named in: Latin, Greek,
// Cyrillic, Armenian, and their full-width, circled and numeral forms.
constexpr CaseRun kLowerCaseRuns[] = {
    {0x0061, 0x007A, -32, 1},  {0x00E0, 0x00F6, -32, 1}, {0x00F8, 0x00FE, -32, 1},  {0x00FF, 0x00FF, 121, 1},
    {0x0101, 0x012F, -1, 2},   {0x0133, 0x0137, -1, 2},  {0x013A, 0x0148, -1, 2},   {0x014B, 0x0177, -1, 2},
    {0x017A, 0x017E, -1, 2},   {0x03AC, 0x03AC, -38, 1}, {0x03AD, 0x03AF, -37, 1},  {0x03B1, 0x03C1, -32, 1},
    {0x03C2, 0x03C2, -31, 1},  {0x03C3, 0x03CB, -32, 1}, {0x03CC, 0x03CC, -64, 1},  {0x03CD, 0x03CE, -63, 1},
    {0x0430, 0x044F, -32, 1},  {0x0450, 0x045F, -80, 1}, {0x0461, 0x0481, -1, 2},   {0x048B, 0x04BF, -1, 2},
    {0x04C2, 0x04CE, -1, 2},   {0x04CF, 0x04CF, -15, 1}, {0x04D1, 0x052F, -1, 2},   {0x0561, 0x0586, -48, 1},
    {0x1E01, 0x1E95, -1, 2},   {0x1EA1, 0x1EFF, -1, 2},  {0x2170, 0x217F, -16, 1},  {0x24D0, 0x24E9, -26, 1},
    {0xFF41, 0xFF5A, -32, 1},
};

char16_t UpperCase(char16_t c) {
  if (c < 0x61) return c;
  for (const CaseRun& run : kLowerCaseRuns) {
    if (c < run.first) return c;  // the runs are in order
    if (c <= run.last && (c - run.first) % run.step == 0) return static_cast<char16_t>(c + run.delta);
  }
  return c;
}

// Adds every level of `folder` that is not listed yet, parents first.
void AddFolderLevels(const RelativePath& folder, std::size_t depth, std::unordered_set<std::u16string>& known,
                     std::vector<RelativePath>& folders) {
  for (std::size_t level = 1; level <= depth; ++level) {
    RelativePath prefix(folder.begin(), folder.begin() + static_cast<std::ptrdiff_t>(level));
    if (known.insert(PathKey(prefix)).second) folders.push_back(std::move(prefix));
  }
}

}  // namespace

std::u16string PathKey(const RelativePath& path) {
  std::u16string key;
  for (const WideName& name : path) {
    key += u'/';
    for (char16_t c : name) key += UpperCase(c);
  }
  return key;
}

PackagePlan PlanPackage(ZipArchive& archive) {
  PackagePlan plan;
  std::unordered_set<std::u16string> knownFolders;
  std::unordered_map<std::u16string, std::size_t> fileIndex;
  const auto fail = [&plan](ApplyFault fault, std::string entry) {
    plan.fault = fault;
    plan.faultEntry = std::move(entry);
    return plan;
  };
  for (std::uint64_t index = 0; index < archive.EntryCount(); ++index) {
    if (!(index == 0 ? archive.GoToFirst() : archive.GoToNext())) return fail(ApplyFault::kBrokenArchive, {});
    const auto entry = archive.CurrentEntry();
    if (!entry) return fail(ApplyFault::kBrokenArchive, {});
    PlanResult planned = PlanEntry(*entry);
    if (!planned.ok()) {
      plan.refused.push_back(entry->name);
      continue;
    }
    const RelativePath& components = planned.plan.components;
    if (planned.plan.kind == EntryKind::Folder) {
      AddFolderLevels(components, components.size(), knownFolders, plan.folders);
      continue;
    }
    if (const ApplyFault fault = EntryFormatFault(*entry); fault != ApplyFault::kNone) return fail(fault, entry->name);
    const auto offset = archive.CurrentDataOffset();
    if (!offset) return fail(ApplyFault::kBrokenArchive, entry->name);
    AddFolderLevels(components, components.size() - 1, knownFolders, plan.folders);

    PlannedFile file;
    file.target = components;
    file.storedName = entry->name;
    file.attributes = planned.plan.attributes;
    file.times = planned.plan.times;
    file.data = EntryData{*offset, entry->compressedSize, entry->size, entry->crc, entry->method};
    const auto [at, added] = fileIndex.emplace(PathKey(file.target), plan.files.size());
    if (added) {
      plan.files.push_back(std::move(file));
    } else {
      plan.files[at->second] = std::move(file);
    }
  }
  for (const PlannedFile& file : plan.files) {
    // Windows cannot hold a file and a folder of one name (in any letter case).
    if (knownFolders.count(PathKey(file.target))) return fail(ApplyFault::kNameClash, file.storedName);
  }
  for (const PlannedFile& file : plan.files) {
    // Sizes are the archive's word: a sum that would wrap stands for "too much".
    const std::uint64_t room = UINT64_MAX - plan.declaredBytes;
    plan.declaredBytes = file.data.size > room ? UINT64_MAX : plan.declaredBytes + file.data.size;
  }
  return plan;
}

}  // namespace unpack
