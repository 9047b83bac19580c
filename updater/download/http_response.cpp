// The download's verdict on a response head, which the probe, the segments
// and the proxy tunnel share.

#include "updater/download/console_text.h"
#include "updater/download/http_download.h"

bool CHttpDownload::ParseResponseHead(HttpResponseHead& head, std::string& buffer, std::size_t headEnd) {
  ReadResponseHead(std::string_view(buffer).substr(0, headEnd), head);
  if (head.version.compare(0, 5, "HTTP/") != 0) {
    WriteStdout("Invalid response\n");
    return false;
  }
  if (head.status == 200 || head.status == 206) {
    buffer.erase(0, headEnd + 4);
    return true;
  }
  WriteStdout("Response returned with status code " + std::to_string(head.status) + "\n");
  return false;
}
