#include "tools/standin_client/record_file.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "platform/code_page_text.h"
#include "platform/unique_handle.h"

namespace standin {

namespace {

std::wstring EnvironmentValue(const wchar_t* name) {
  // When the buffer size is 0, the call returns the size needed including the terminating null,
  // and 0 when the variable is unset or empty.
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  // On success the length excludes the null, so it is below size and the resize drops the null
  // slot; a value that grew between the two calls gives a length of at least size, and the result
  // is then empty.
  value.resize(length < size ? length : 0);
  return value;
}

std::wstring OwnPath() {
  // 32768 wide characters covers the longest extended-length path; a name that does not fit is
  // truncated to the buffer.
  std::vector<wchar_t> buffer(32768);
  const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  return std::wstring(buffer.data(), length);
}

}  // namespace

RecordFile RecordFile::FromEnvironment() {
  std::wstring path = EnvironmentValue(L"STANDIN_CLIENT_RECORD");
  if (path.empty()) path = OwnPath() + L".record";
  return RecordFile(std::move(path));
}

void RecordFile::AppendLine(const std::string& utf8Line) const {
  // Several copies of the client may share one record: FILE_APPEND_DATA keeps
  // each line whole at the end of the file.
  platform::UniqueHandle file(CreateFileW(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  // When the file cannot be opened, the line is dropped without a report.
  if (!file) return;
  const std::string line = utf8Line + "\n";
  DWORD written = 0;
  WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

std::string ToUtf8(const std::wstring& text) { return platform::WideToCodePage(text, CP_UTF8); }

std::string LowerHex(const unsigned char* bytes, std::size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    // The high nibble comes first, so the byte 0x3A becomes "3a".
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0x0F];
  }
  return out;
}

std::string UtcTimestamp() {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  char text[32];
  // The fixed-width fields come to 23 characters plus the null, which fits the 32-byte buffer.
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03u", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond, now.wMilliseconds);
  return text;
}

}  // namespace standin
