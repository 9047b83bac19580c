/*
 * Table-driven tests of address parsing, writing an address back as a URL, and following
 * redirects. Each parsed address is turned by Describe into one line of scheme name, authority
 * (the Host line), host, port and path, so one string comparison checks every field. Each case
 * carries a SCOPED_TRACE, so a failure names the input that caused it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "updater/download/http_address.h"

namespace {

// Scheme, Host line, host, port and path, or "-" for no address.
std::string Describe(const std::optional<HttpAddress>& address) {
  // "-" stands for no address, whether parsing or a redirect gave none.
  if (!address) return "-";
  return std::string(SchemeName(address->scheme)) + " " + address->authority + " " + address->host + " " +
         std::to_string(address->port) + " " + address->path;
}

TEST(ParseHttpAddress, TakesSchemeHostPortAndPath) {
  const struct {
    const char* text;
    const char* parsed;
  } cases[] = {
      {"http://name/dir/p.zip", "http name name 80 /dir/p.zip"},
      {"http://127.0.0.1:8080/p.zip", "http 127.0.0.1:8080 127.0.0.1 8080 /p.zip"},
      {"https://name/p.zip", "https name name 443 /p.zip"},
      {"https://name:8443/p.zip?v=2", "https name:8443 name 8443 /p.zip?v=2"},
      {"HTTPS://Name/p.zip", "https Name Name 443 /p.zip"},
      {"HTTP://name/p.zip", "http name name 80 /p.zip"},
      {"https://[::1]:8443/p.zip", "https [::1]:8443 ::1 8443 /p.zip"},
      // Without a scheme the text is a plain host and path, as it always was.
      {"name:81/p.zip", "http name:81 name 81 /p.zip"},
      {"name/a/http://x/p.zip", "http name name 80 /a/http://x/p.zip"},
      {"ftp://name/p.zip", "-"},
      {"http://name", "-"},
      {"name", "-"},
      {"http:///p.zip", "-"},
      {"http://name:/p.zip", "-"},
      {"http://name:0/p.zip", "-"},
      {"http://name:65536/p.zip", "-"},
      {"http://name:8o/p.zip", "-"},
      {"https://[::1/p.zip", "-"},
      {"", "-"},
  };
  // The table shows the rules: the scheme is matched in any case and written lowercase, and the
  // host keeps its case. The port defaults to 80 or 443. IPv6 brackets stay in the authority but
  // not in the host. A path is required. An empty port, a port of 0 or above 65535, and a port
  // that is not all digits are rejected.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Describe(ParseHttpAddress(c.text)), c.parsed);
  }
}

// The scheme is written lowercase; an explicit port is kept, and a default port is left out.
TEST(AbsoluteUrl, WritesTheAddressBack) {
  EXPECT_EQ(AbsoluteUrl(*ParseHttpAddress("HTTP://name:81/p.zip")), "http://name:81/p.zip");
  EXPECT_EQ(AbsoluteUrl(*ParseHttpAddress("https://[::1]/p.zip")), "https://[::1]/p.zip");
}

// A path alone keeps the origin's scheme and authority. "//host" and a text with no scheme take
// the origin's scheme and its default port. Going from https to http is reported as a downgrade
// whatever the host is. A scheme other than http or https is reported as such. A target with no
// path is unusable.
TEST(FollowRedirect, KeepsOrSwitchesTheAddressButNeverDowngrades) {
  const HttpAddress plain = *ParseHttpAddress("http://origin:81/p.zip");
  const HttpAddress secure = *ParseHttpAddress("https://origin:8443/p.zip");
  const struct {
    // The references point at plain and secure, which outlive the table.
    const HttpAddress& from;
    const char* location;
    RedirectVerdict verdict;
    const char* target;  // when followed
  } cases[] = {
      {plain, "/moved.zip", RedirectVerdict::kFollow, "http origin:81 origin 81 /moved.zip"},
      {secure, "/moved.zip", RedirectVerdict::kFollow, "https origin:8443 origin 8443 /moved.zip"},
      {plain, "http://mirror/rest/p.zip", RedirectVerdict::kFollow, "http mirror mirror 80 /rest/p.zip"},
      {plain, "https://mirror/p.zip", RedirectVerdict::kFollow, "https mirror mirror 443 /p.zip"},
      {secure, "HTTPS://mirror:9/p.zip", RedirectVerdict::kFollow, "https mirror:9 mirror 9 /p.zip"},
      {plain, "//cdn/p.zip", RedirectVerdict::kFollow, "http cdn cdn 80 /p.zip"},
      {secure, "//cdn/p.zip", RedirectVerdict::kFollow, "https cdn cdn 443 /p.zip"},
      {plain, "mirror:82/new/p.zip", RedirectVerdict::kFollow, "http mirror:82 mirror 82 /new/p.zip"},
      {secure, "mirror/new/p.zip", RedirectVerdict::kFollow, "https mirror mirror 443 /new/p.zip"},
      {secure, "http://mirror/p.zip", RedirectVerdict::kDowngrade, ""},
      {secure, "HTTP://origin:8443/p.zip", RedirectVerdict::kDowngrade, ""},
      {plain, "ftp://mirror/p.zip", RedirectVerdict::kOtherScheme, ""},
      {secure, "data://x/y", RedirectVerdict::kOtherScheme, ""},
      {plain, "", RedirectVerdict::kUnusable, ""},
      {plain, "http://mirror", RedirectVerdict::kUnusable, ""},
      {plain, "http:///p.zip", RedirectVerdict::kUnusable, ""},
      {plain, "mirror", RedirectVerdict::kUnusable, ""},
      {secure, "//cdn", RedirectVerdict::kUnusable, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(SchemeName(c.from.scheme)) + " -> " + c.location);
    const Redirect redirect = FollowRedirect(c.from, c.location);
    EXPECT_EQ(redirect.verdict, c.verdict);
    // The target is compared only for followed redirects; for the other verdicts its content is
    // not checked.
    if (c.verdict == RedirectVerdict::kFollow) {
      EXPECT_EQ(Describe(redirect.target), c.target);
    }
  }
}

}  // namespace
