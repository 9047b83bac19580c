#include "unpack/package_plan.h"

#include <unordered_map>
#include <unordered_set>

#include "unpack/entry_plan.h"

namespace unpack {

namespace {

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
    for (char16_t c : name) key += (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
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
    // Sizes are the archive's word: a sum that would wrap stands for "too much".
    const std::uint64_t room = UINT64_MAX - plan.declaredBytes;
    plan.declaredBytes = file.data.size > room ? UINT64_MAX : plan.declaredBytes + file.data.size;
  }
  return plan;
}

}  // namespace unpack
