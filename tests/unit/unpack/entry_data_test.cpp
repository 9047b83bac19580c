/*
 * Exercises EntryDataCopier, EntryFormatFault and ZipArchive on archives the fixture builds in
 * memory or on disk. CopyAll walks an archive in directory order. It hands each entry's offset,
 * sizes, CRC and method to one shared copier. It then collects, per entry name, the fault, the
 * bytes a StringSink received and its largest single write. Bad cases come from patching directory
 * fields or header bytes after building, then checking which ApplyFault or failed open results.
 */
#include "unpack/entry_data.h"

#include <gtest/gtest.h>

#include <map>

#include "zip_fixture.h"

namespace unpack {
namespace {

using unpack_test::FixtureEntry;

// Appends each piece before judging it. Write fails once the running total exceeds failAfter, so
// with failAfter 100 the first piece bigger than 100 bytes is refused.
class StringSink : public DataSink {
 public:
  bool Write(const unsigned char* data, std::size_t size) override {
    text.append(reinterpret_cast<const char*>(data), size);
    largestPiece = std::max(largestPiece, size);
    return text.size() <= failAfter;
  }
  std::string text;
  std::size_t largestPiece = 0;
  // SIZE_MAX makes the sink accept everything.
  std::size_t failAfter = SIZE_MAX;
};

struct Copied {
  ApplyFault fault;
  std::string data;
  std::size_t largestPiece;
};

// Every entry of the archive, copied by one copier in directory order.
std::map<std::string, Copied> CopyAll(ZipArchive& archive, std::size_t failAfter = SIZE_MAX) {
  std::map<std::string, Copied> copied;
  // One copier is reused for every entry in turn.
  EntryDataCopier copier;
  for (std::uint64_t i = 0; i < archive.EntryCount(); ++i) {
    // EntryCount bounds the loop; the first step is GoToFirst and each later one GoToNext.
    EXPECT_TRUE(i == 0 ? archive.GoToFirst() : archive.GoToNext());
    const auto entry = archive.CurrentEntry();
    const auto offset = archive.CurrentDataOffset();
    EXPECT_TRUE(entry && offset);
    // Stopping here leaves later entries out of the map, so their at() lookups throw.
    if (!entry || !offset) break;
    StringSink sink;
    sink.failAfter = failAfter;
    // Aggregate order: data offset, compressed size, declared size, CRC, method.
    const EntryData data{*offset, entry->compressedSize, entry->size, entry->crc, entry->method};
    const ApplyFault fault = copier.Copy(archive.Bytes(), data, sink);
    copied[entry->name] = Copied{fault, sink.text, sink.largestPiece};
  }
  return copied;
}

std::map<std::string, Copied> CopyAll(const std::vector<unsigned char>& zip, std::size_t failAfter = SIZE_MAX) {
  auto archive = ZipArchive::OpenMemory(zip.data(), zip.size());
  EXPECT_TRUE(archive);
  // A failed open returns an empty map after the EXPECT has recorded the failure.
  return archive ? CopyAll(*archive, failAfter) : std::map<std::string, Copied>{};
}

// Deterministic pattern from multiplying the index and shifting, so repeated calls with one size
// compare equal.
std::string Noise(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * 2654435761u) >> 13);
  return text;
}

TEST(EntryDataCopier, CopiesStoredAndDeflatedDataInPiecesOfAtMost16384Bytes) {
  FixtureEntry stored{"stored.bin", Noise(40000)};
  stored.deflate = false;
  const auto copied = CopyAll(unpack_test::ZipBytes({{"big.bin", Noise(200000)}, stored, {"empty.txt", ""},
                                                     {"text.txt", std::string(100000, 'x')}}));
  for (const auto& [name, expected] : std::map<std::string, std::string>{
           {"big.bin", Noise(200000)}, {"stored.bin", Noise(40000)}, {"empty.txt", ""},
           {"text.txt", std::string(100000, 'x')}}) {
    EXPECT_EQ(copied.at(name).fault, ApplyFault::kNone) << name;
    EXPECT_EQ(copied.at(name).data, expected) << name;
    EXPECT_LE(copied.at(name).largestPiece, kCopyPieceSize) << name;
  }
  // At 200000 bytes at least one piece fills kCopyPieceSize exactly, so the limit is reached and
  // not just respected.
  EXPECT_EQ(copied.at("big.bin").largestPiece, kCopyPieceSize);
}

TEST(EntryDataCopier, NeverHandsOnMoreThanTheDeclaredSize) {
  auto zip = unpack_test::ZipBytes({{"bomb.bin", std::string(20u << 20, '\0')}});  // 20 MiB of zeros
  // One patched field becomes 1000, the size the copier then trusts. The 20 MiB of zeros still
  // inflate, but only 1000 bytes reach the sink and the fault is kTooLong.
  unpack_test::PatchEntry(zip, "bomb.bin", {{}, {}, {}, {}, 1000});
  const Copied copied = CopyAll(zip).at("bomb.bin");
  EXPECT_EQ(copied.fault, ApplyFault::kTooLong);
  EXPECT_EQ(copied.data.size(), 1000u);
}

TEST(EntryDataCopier, ReportsWhatTheArchiveLacksOrTheSinkRefuses) {
  auto zip = unpack_test::ZipBytes({{"a.bin", Noise(50000)}});
  unpack_test::PatchEntry(zip, "a.bin", {{}, {}, {}, 4000000, {}});  // compressed data past the archive's end
  EXPECT_EQ(CopyAll(zip).at("a.bin").fault, ApplyFault::kBrokenArchive);

  // With failAfter 100 the sink refuses the first piece, which the copier reports as kWriteFailed.
  EXPECT_EQ(CopyAll(unpack_test::ZipBytes({{"a.bin", Noise(50000)}}), 100).at("a.bin").fault, ApplyFault::kWriteFailed);
}

TEST(EntryFormatFault, NamesEncryptionAndMethodsOtherThanStoredAndDeflated) {
  RawEntry entry;
  // Methods 0 and 8 are stored and deflated; each other listed method is unsupported.
  for (std::uint16_t method : {0, 8}) {
    entry.method = method;
    EXPECT_EQ(EntryFormatFault(entry), ApplyFault::kNone);
  }
  for (std::uint16_t method : {1, 9, 12, 14, 93, 99}) {
    entry.method = method;
    EXPECT_EQ(EntryFormatFault(entry), ApplyFault::kUnsupportedMethod) << method;
  }
  entry.method = 8;
  // Bit 0x0001 alone, or 0x0040 with or without it, marks the entry as encrypted.
  for (std::uint16_t flags : {0x0001, 0x0041, 0x0040}) {
    entry.flags = flags;
    EXPECT_EQ(EntryFormatFault(entry), ApplyFault::kEncrypted) << flags;
  }
  entry.flags = 0x0808;  // data descriptor, UTF-8 names
  EXPECT_EQ(EntryFormatFault(entry), ApplyFault::kNone);
}

TEST(ZipArchive, ReadsAFileAsItReadsMemory) {
  std::vector<FixtureEntry> entries;
  // Thirty entries of 9000 up to 270000 bytes, plus one of 300000, make the file-backed reader
  // serve many entries of varied size.
  for (int i = 0; i < 30; ++i) entries.push_back({"f/" + std::to_string(i) + ".bin", Noise(1000u * (i + 1) * 9)});
  entries.push_back({"big.bin", Noise(300000)});
  unpack_test::ScratchFolder scratch;
  unpack_test::WriteZip(scratch.path() / "p.zip", entries);

  auto archive = ZipArchive::OpenFile(scratch.path() / "p.zip");
  ASSERT_TRUE(archive);
  const auto copied = CopyAll(*archive);
  for (const auto& entry : entries) EXPECT_EQ(copied.at(entry.name).data, entry.data) << entry.name;

  const std::string whole = unpack_test::ReadFileText(scratch.path() / "p.zip");
  // Half the file lacks the directory end, so opening fails as it does for a missing file; a
  // zero-entry archive still opens.
  unpack_test::WriteFileText(scratch.path() / "cut.zip", whole.substr(0, whole.size() / 2));
  EXPECT_FALSE(ZipArchive::OpenFile(scratch.path() / "cut.zip"));
  EXPECT_FALSE(ZipArchive::OpenFile(scratch.path() / "missing.zip"));
  unpack_test::WriteZip(scratch.path() / "empty.zip", {});
  auto empty = ZipArchive::OpenFile(scratch.path() / "empty.zip");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->EntryCount(), 0u);
}

TEST(ZipArchive, RefusesWhatIsNoArchive) {
  // A short text that is no archive is refused, as are a null pointer with size zero and an
  // archive whose last 10 bytes are cut.
  const std::string noise = "PK\x05\x06 this is not a zip archive at all";
  EXPECT_FALSE(ZipArchive::OpenMemory(reinterpret_cast<const unsigned char*>(noise.data()), noise.size()));
  EXPECT_FALSE(ZipArchive::OpenMemory(nullptr, 0));
  auto bytes = unpack_test::ZipBytes({{"a.txt", "x"}});
  bytes.resize(bytes.size() - 10);  // the end record is cut
  EXPECT_FALSE(ZipArchive::OpenMemory(bytes.data(), bytes.size()));
}

TEST(ZipArchive, LocalHeaderThatDisagreesWithTheDirectoryGivesNoData) {
  auto zip = unpack_test::ZipBytes({{"a.txt", "first"}});
  const std::string text(zip.begin(), zip.end());
  // Byte 8 of a local header is the method field. Setting it to 12 makes it disagree with the
  // directory, which still opens, but the entry gives no data offset.
  zip[text.find("PK\x03\x04") + 8] = 12;  // the local header's method alone
  auto archive = ZipArchive::OpenMemory(zip.data(), zip.size());
  ASSERT_TRUE(archive);
  ASSERT_TRUE(archive->GoToFirst());
  EXPECT_FALSE(archive->CurrentDataOffset());
}

}  // namespace
}  // namespace unpack
