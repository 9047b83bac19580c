// Feeds arbitrary bytes to the archive reading, the name rules and the data
// checks: no name the apply would write can leave its root, and no entry
// hands on more data than it declares. (The journal has a target of its own.)

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "unpack/entry_data.h"
#include "unpack/entry_name.h"
#include "unpack/package_plan.h"

namespace {

void RequireSafe(const std::vector<unpack::WideName>& components) {
  for (const auto& component : components) {
    const bool onlyDots = component.find_first_not_of(u". ") == unpack::WideName::npos;
    if (component.empty() || onlyDots || component.find_first_of(u"\\/:") != unpack::WideName::npos) std::abort();
  }
}

class CountingSink : public unpack::DataSink {
 public:
  bool Write(const unsigned char*, std::size_t size) override {
    if (size > unpack::kCopyPieceSize) std::abort();
    count += size;
    return true;
  }
  std::uint64_t count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const unpack::WideName cleaned = unpack::CleanEntryName(unpack::DecodeUtf8(text));
  if (const auto components = unpack::SafeComponents(cleaned)) RequireSafe(*components);

  if (auto archive = unpack::ZipArchive::OpenMemory(data, size)) {
    const unpack::PackagePlan plan = unpack::PlanPackage(*archive);
    for (const auto& folder : plan.folders) RequireSafe(folder);
    unpack::EntryDataCopier copier;
    for (const auto& file : plan.files) {
      RequireSafe(file.target);
      CountingSink sink;
      copier.Copy(archive->Bytes(), file.data, sink);
      if (sink.count > file.data.size) std::abort();
    }
  }
  return 0;
}
