/*
 * Parses the parts of an HTTP response head that the updater uses and builds the GET request it
 * sends. The caller locates the head's end with FindHeadEnd, then ReadResponseHead reads the
 * status line first. ReadResponseHead then passes every following line to ExamineLine, which sets
 * location, lengths and range start from lines containing the header names.
 */
#include "updater/download/response_head.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/decimal_text.h"
#include "updater/download/decimal_text.h"

std::size_t FindHeadEnd(const std::string& buffer, std::size_t added) {
  // The terminator may straddle old and new bytes, so the search starts up to three bytes before
  // the added ones, and min keeps it at zero for a short buffer. With a 100-byte buffer and 10
  // bytes added, the search starts at 87.
  const std::size_t from = buffer.size() - std::min(buffer.size(), added + 3);
  return buffer.find("\r\n\r\n", from);
}

std::string BuildRequest(const std::string& target, const std::string& host, std::uint64_t position) {
  return "GET " + target + " HTTP/1.1\r\n" +
         "Host: " + host + "\r\n" +
         "Accept: */*\r\n"
         "Pragma: no-cache\r\n"
         "Cache-Control: no-cache\r\n"
         "Connection: close\r\n"
         "Range: bytes=" + std::to_string(position) + "- \r\n"
         "\r\n";
}

std::string RequestTarget(const HttpAddress& address, const ProxyRoute& route) {
  // Through a proxy, a plain request names the absolute URL. An https request runs through a
  // tunnel, where the server sees only its own path.
  if (route.Direct() || address.scheme == UrlScheme::kHttps) return address.path;
  return AbsoluteUrl(address);
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSpace(char c) { return IsBlank(c) || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The value of a header line: what follows the name's length, without the
// carriage return that ends the line.
std::string_view ValueAfter(std::string_view line, std::string_view name) { return line.substr(name.size()); }

void ExamineLine(HttpResponseHead& head, std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  static constexpr std::string_view kLocation = "Location:";
  static constexpr std::string_view kContentLength = "Content-Length:";
  static constexpr std::string_view kContentRange = "Content-Range: bytes";
  if (line.find(kLocation) != std::string_view::npos) {
    std::string_view value = ValueAfter(line, kLocation);
    while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
    head.location = std::string(value);
  }
  if (line.find(kContentLength) != std::string_view::npos) {
    head.contentLength = ReadDecimal(ValueAfter(line, kContentLength));
    // Content-Length seeds the total. A later Content-Range line with a nonzero total overrides
    // it, and a Content-Length after that would set it again.
    head.totalLength = head.contentLength;
  }
  if (line.find(kContentRange) != std::string_view::npos) {
    const std::string_view value = ValueAfter(line, kContentRange);
    const std::size_t first = value.find_first_not_of(" \t");
    if (first != std::string_view::npos && value[first] >= '0' && value[first] <= '9') {
      head.rangeStart = ReadDecimal(value.substr(first));
    }
    const std::size_t slash = value.find('/');
    if (slash != std::string_view::npos) {
      const std::int64_t total = ReadDecimal(value.substr(slash + 1));
      if (total != 0) head.totalLength = total;
    }
  }
}

// Reads the version token and the status the way a stream extraction would,
// and returns where the rest of the status line begins. A status that is not
// a number of at most 32 bits stays unread.
std::size_t ReadStatusLine(HttpResponseHead& head, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  const std::size_t tokenStart = i;
  while (i < text.size() && !IsSpace(text[i])) ++i;
  head.version = std::string(text.substr(tokenStart, i - tokenStart));
  while (i < text.size() && IsSpace(text[i])) ++i;
  const platform::LeadingDecimal number = platform::ReadLeadingDecimal(text.substr(i));
  const std::optional<std::int32_t> status = number.ValueIn<std::int32_t>();
  if (!status) return i;
  head.status = *status;
  return i + number.end;
}

}  // namespace

void ReadResponseHead(std::string_view text, HttpResponseHead& head) {
  std::size_t lineStart = ReadStatusLine(head, text);
  // The <= lets a final line without a newline, or the empty piece after a trailing newline, be
  // examined. Moving lineStart one past the size ends the loop.
  while (lineStart <= text.size()) {
    const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
    ExamineLine(head, text.substr(lineStart, lineEnd - lineStart));
    lineStart = lineEnd + 1;
  }
}
