/*
 * Covers the pieces of an HTTP exchange that need no network. ParseResponseHead is checked for
 * status, length, location, what it prints and whether it strips the head from the buffer.
 * BuildRequest is checked for exact request bytes, RequestTarget for when the whole address is
 * named, FindHeadEnd for locating the blank line, and ReadDecimal for its number parsing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "updater/download/decimal_text.h"
#include "updater/download/http_download.h"
#include "updater/download/response_head.h"

namespace {

struct HeadCase {
  const char* name;
  std::string response;  // head, empty line and any body bytes
  bool usable;
  std::int32_t status;
  std::int64_t totalLength;
  std::string location;
  std::string printed;
};

TEST(ParseResponseHead, ReadsStatusLengthsAndLocation) {
  // A response counts as usable only with a 2xx status and an "HTTP/" version. Status and lengths
  // are still filled in for unusable ones, and status is -1 when no number follows the version.
  const HeadCase cases[] = {
      {"200 with a length", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\nBODY", true, 200, 5000, "", ""},
      {"206, range total then length: the later decides",
       "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-99/1000\r\nContent-Length: 100\r\n\r\n", true, 206,
       100, "", ""},
      {"206, length then range total: the later decides",
       "HTTP/1.1 206 Partial Content\r\nContent-Length: 100\r\nContent-Range: bytes 0-99/1000\r\n\r\n", true, 206,
       1000, "", ""},
      {"unknown range total leaves the length alone",
       "HTTP/1.1 206 Partial Content\r\nContent-Length: 7\r\nContent-Range: bytes 0-6/*\r\n\r\n", true, 206, 7, "",
       ""},
      {"lengths of 2 GiB and more", "HTTP/1.1 206 X\r\nContent-Range: bytes 0-0/6000000000\r\n\r\n", true, 206,
       6000000000, "", ""},
      {"lower-case header names are not recognised", "HTTP/1.1 200 OK\r\ncontent-length: 5000\r\n\r\n", true, 200, 0,
       "", ""},
      {"a name inside the line is read from the line's start",
       "HTTP/1.1 200 OK\r\nX-Content-Length: 12\r\n\r\n", true, 200, 0, "", ""},
      {"head without headers", "HTTP/1.0 200 OK\r\n\r\n", true, 200, 0, "", ""},
      {"redirect: location without blanks and line end",
       "HTTP/1.1 302 Found\r\nLocation:   http://mirror:81/b.zip\r\n\r\n", false, 302, 0, "http://mirror:81/b.zip",
       "Response returned with status code 302\n"},
      {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", false, 404, 9, "",
       "Response returned with status code 404\n"},
      {"server error", "HTTP/1.1 500 Oops\r\n\r\n", false, 500, 0, "", "Response returned with status code 500\n"},
      {"range not satisfiable", "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */10\r\n\r\n", false, 416,
       10, "", "Response returned with status code 416\n"},
      {"status that is no number", "HTTP/1.1 OK\r\n\r\n", false, -1, 0, "",
       "Response returned with status code -1\n"},
      {"another protocol", "ICY 200 OK\r\nContent-Length: 5\r\n\r\n", false, 200, 5, "", "Invalid response\n"},
      {"version shorter than HTTP/", "HTTP 200 OK\r\n\r\n", false, 200, 0, "", "Invalid response\n"},
      {"empty head", "\r\n\r\n", false, -1, 0, "", "Invalid response\n"},
  };
  for (const HeadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Works on a copy because a usable parse removes the head and its blank line from the buffer.
    std::string buffer = c.response;
    // headEnd is where "\r\n\r\n" begins, for example 0 for the empty head, so headEnd + 4 is the
    // first body byte.
    const std::size_t headEnd = buffer.find("\r\n\r\n");
    HttpResponseHead head;
    testing::internal::CaptureStdout();
    // The parse is static, so it is called without a download object.
    const bool usable = CHttpDownload::ParseResponseHead(head, buffer, headEnd);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_EQ(usable, c.usable);
    EXPECT_EQ(head.status, c.status);
    EXPECT_EQ(head.totalLength, c.totalLength);
    EXPECT_EQ(head.location, c.location);
    // Only a usable response gives up its head; the rest is body.
    EXPECT_EQ(buffer, usable ? c.response.substr(headEnd + 4) : c.response);
  }
}

// The Range line keeps a blank before its line end, and the request ends with an empty line.
TEST(BuildRequest, SendsTheLinesByteForByte) {
  EXPECT_EQ(BuildRequest("/dir/p.zip", "name:8080", 0),
            "GET /dir/p.zip HTTP/1.1\r\n"
            "Host: name:8080\r\n"
            "Accept: */*\r\n"
            "Pragma: no-cache\r\n"
            "Cache-Control: no-cache\r\n"
            "Connection: close\r\n"
            "Range: bytes=0- \r\n"
            "\r\n");
  // 4294967396 is 2^32 + 100, so the start offset is written in full past 32 bits.
  EXPECT_NE(BuildRequest("/p", "h", 4294967396u).find("\r\nRange: bytes=4294967396- \r\n\r\n"), std::string::npos);
}

// A plain request through a proxy names the whole address; a tunnelled one
// and a direct one name the path.
TEST(RequestTarget, IsTheWholeAddressOnlyForPlainRequestsThroughAProxy) {
  // A default-constructed route is direct.
  const ProxyRoute direct;
  const ProxyRoute proxy{"127.0.0.1", 3128};
  const HttpAddress plain = *ParseHttpAddress("http://name:8080/dir/p.zip");
  const HttpAddress secure = *ParseHttpAddress("https://name/dir/p.zip");
  EXPECT_EQ(RequestTarget(plain, direct), "/dir/p.zip");
  EXPECT_EQ(RequestTarget(plain, proxy), "http://name:8080/dir/p.zip");
  EXPECT_EQ(RequestTarget(secure, direct), "/dir/p.zip");
  EXPECT_EQ(RequestTarget(secure, proxy), "/dir/p.zip");
}

TEST(FindHeadEnd, FindsAnEmptyLineCompletedByTheLastPiece) {
  // Without the final "\n" there is no complete blank line yet.
  EXPECT_EQ(FindHeadEnd("HTTP/1.1 200 OK\r\n\r", 1), std::string::npos);
  // 15 is the length of "HTTP/1.1 200 OK", where the blank line begins.
  EXPECT_EQ(FindHeadEnd("HTTP/1.1 200 OK\r\n\r\n", 1), 15u);
  // When the text holds two blank lines, the first one gives the end of the head.
  EXPECT_EQ(FindHeadEnd("HTTP/1.1 200 OK\r\n\r\nbody\r\n\r\n", 30), 15u);
}

// Leading blanks are skipped, one sign is allowed, and reading stops at the first non-digit; text
// without digits gives 0. Values just outside the int64 range, such as 2^63, give 0 instead of
// being clamped.
TEST(ReadDecimal, ReadsLikeTheCLibrary) {
  const struct {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"42", 42},
      {" \t 42 bytes", 42},
      {"-3", -3},
      {"+7x", 7},
      {"*", 0},
      {"", 0},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", 0},
      {"99999999999999999999999", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadDecimal(c.text), c.value);
  }
}

}  // namespace
