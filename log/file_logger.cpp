#include "log/file_logger.h"

#include <chrono>
#include <utility>

#include "platform/code_page_text.h"

namespace qlog {

namespace {

constexpr std::chrono::milliseconds kLockWait{200};

// Creates every missing level of `folder`; what cannot be created shows when
// the file is opened.
void CreateFolders(const std::wstring& folder) {
  for (std::size_t end = folder.find_first_of(L"\\/", 1); end != std::wstring::npos;
       end = folder.find_first_of(L"\\/", end + 1)) {
    CreateDirectoryW(folder.substr(0, end).c_str(), nullptr);
  }
}

// A record is one line of the file, whatever its text holds: a line break
// taken from a server's answer must not make a record of its own.
std::string AsOneLine(std::string record) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::size_t end = record.empty() || record.back() != '\n' ? record.size() : record.size() - 1;
  std::string line;
  line.reserve(record.size());
  for (std::size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(record[i]);
    if (c == '\r') {
      line += "\\r";
    } else if (c == '\n') {
      line += "\\n";
    } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
      line += {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
    } else {
      line += static_cast<char>(c);
    }
  }
  line.append(record, end, std::string::npos);
  return line;
}

}  // namespace

std::string TextAsUtf8(const char* text, std::size_t length, UINT codePage) {
  if (codePage == CP_UTF8) return std::string(text, length);
  const int narrowLength = static_cast<int>(length);
  const int wideLength = MultiByteToWideChar(codePage, 0, text, narrowLength, nullptr, 0);
  if (wideLength <= 0) return std::string(text, length);
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(codePage, 0, text, narrowLength, wide.data(), wideLength);
  const std::string utf8 = platform::WideToCodePage(wide, CP_UTF8);
  return utf8.empty() ? std::string(text, length) : utf8;
}

FileLogger::FileLogger(std::vector<std::wstring> folders, std::wstring fileName, UINT codePage,
                       std::uint64_t maxBytes)
    : folders_(std::move(folders)), fileName_(std::move(fileName)), codePage_(codePage), maxBytes_(maxBytes) {}

bool FileLogger::deliver(LogData& record) {
  try {
    std::unique_lock<std::timed_mutex> lock(lock_, kLockWait);
    if (!lock.owns_lock()) return true;
    if (RotatingFile* file = ChosenFile()) {
      file->Append(AsOneLine(TextAsUtf8(record.text(), record.length(), codePage_)));
    }
  } catch (...) {
    // Out of memory: the record is lost, the program goes on.
  }
  return true;
}

std::wstring FileLogger::Folder() {
  // Once chosen the folder never changes; a crash handler reads it without
  // waiting for a record that its own thread may have left half written.
  if (chosen_.load(std::memory_order_acquire)) return folder_;
  std::unique_lock<std::timed_mutex> lock(lock_, kLockWait);
  if (!lock.owns_lock()) return {};
  ChosenFile();
  return folder_;
}

RotatingFile* FileLogger::ChosenFile() {
  if (!chosen_.load(std::memory_order_relaxed)) {
    for (const std::wstring& folder : folders_) {
      CreateFolders(folder);
      file_.emplace(folder + fileName_, maxBytes_);
      if (file_->CanAppend()) {
        folder_ = folder;
        break;
      }
      file_.reset();
    }
    chosen_.store(true, std::memory_order_release);
  }
  return file_ ? &*file_ : nullptr;
}

}  // namespace qlog
