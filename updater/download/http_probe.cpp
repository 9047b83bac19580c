// The length probe: one ranged GET whose body is never read. The proxy
// lookup, name lookup, connection, proxy exchange and handshake share one
// bound; the response head has another.

#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>

#include "log/log_message.h"
#include "updater/download/abandonable_call.h"
#include "updater/download/connection_set.h"
#include "updater/download/console_text.h"
#include "updater/download/download_result.h"
#include "updater/download/http_download.h"
#include "updater/download/job_files.h"

namespace {

// Any 3xx status counts, including those sent without a Location. An empty location then ends as
// kUnusable in FollowRedirect.
bool IsRedirect(std::int32_t status) { return status >= 300 && status <= 399; }

// Only called for refused verdicts, so the default branch stands for kUnusable.
const char* WhyRefused(RedirectVerdict verdict) {
  switch (verdict) {
    case RedirectVerdict::kDowngrade:
      return "from https to http";
    case RedirectVerdict::kOtherScheme:
      return "not http or https";
    default:
      return "no host or path to take";
  }
}

}  // namespace

// routes_ is keyed by the absolute URL, so another path on the same host is looked up again. A
// route already found returns at once, and only successful lookups are stored.
ProxyRoute CHttpDownload::FindRoute(const HttpAddress& address, std::chrono::steady_clock::time_point deadline) {
  // Automatic detection may take seconds each time: once per address is enough.
  const std::string url = AbsoluteUrl(address);
  if (const auto known = routes_.find(url); known != routes_.end()) return known->second;
  // When no route arrives by the deadline, the runtime_error below is caught in GetContentLength
  // and becomes a ProbeFailed cause.
  AbandonableCall<ProxyRoute> lookup([find = settings_.findProxy, address] { return find(address); });
  ConnectionSet::Member member(control_.connections, lookup);
  const std::optional<ProxyRoute> route = lookup.WaitUntil(deadline);
  if (!route) throw std::runtime_error("no answer from the proxy settings");
  routes_[url] = *route;
  return *route;
}

std::int64_t CHttpDownload::GetContentLength(HttpAddress& address, DownloadState& state) {
  const auto setTotal = [&](std::uint64_t total) {
    std::lock_guard<std::mutex> guard(control_.transferLock);
    state.total = total;
  };
  // Records the cause against the address being probed and returns 0. Fail's rule applies: a cause
  // that came earlier in the attempt is kept.
  const auto fail = [&](DownloadCause cause) -> std::int64_t {
    control_.failure.Offer(std::move(cause.ForAddress(AbsoluteUrl(address))));
    return 0;
  };
  try {
    // Proxy lookup and connection share one probeLimit. Sending and reading the head then get a
    // fresh probeLimit of their own.
    const auto limit = settings_.timings.probeLimit;
    const auto connectDeadline = std::chrono::steady_clock::now() + limit;
    route_ = FindRoute(address, connectDeadline);
    const std::unique_ptr<Transport> connection = MakeTransport(address.scheme);
    ConnectionSet::Member member(control_.connections, *connection);
    connection->SetDeadline(connectDeadline);
    connection->Connect(address, route_);
    connection->SetDeadline(std::chrono::steady_clock::now() + limit);
    connection->Send(BuildRequest(RequestTarget(address, route_), address.authority, 0));

    std::string buffer;
    std::string_view chunk;
    std::size_t headEnd = std::string::npos;
    while (headEnd == std::string::npos) {
      if (!connection->Receive(chunk)) {
        setTotal(0);
        const std::string why = connection->EndOfStream() ? "closed" : connection->ReceiveText();
        return fail(DownloadCause(CauseKind::ProbeFailed).WithText("no response head (" + why + ")"));
      }
      buffer += chunk;
      headEnd = FindHeadEnd(buffer, chunk.size());
      // The cap stops a server that never ends its head from growing the buffer without bound.
      if (headEnd == std::string::npos && buffer.size() > kMaxResponseHead) {
        setTotal(0);
        return fail(DownloadCause(CauseKind::ProbeFailed)
                        .WithText("no end of the response head within " + std::to_string(kMaxResponseHead) + " bytes"));
      }
    }

    HttpResponseHead head;
    if (ParseResponseHead(head, buffer, headEnd)) {
      // A 200 or 206 whose total length is not positive still sets state.total to 0 and fails the
      // probe.
      const std::int64_t total = head.totalLength > 0 ? head.totalLength : 0;
      setTotal(static_cast<std::uint64_t>(total));
      if (total == 0) return fail(DownloadCause(CauseKind::ProbeFailed).WithText("no package length in the answer"));
      return total;
    }
    // After a 416 (range not satisfiable) the merge target is removed. The code then falls through
    // and reports ProbeRefused with status 416.
    if (head.status == 416) RemoveFile(state.jobFile);
    if (IsRedirect(head.status)) {
      const Redirect redirect = FollowRedirect(address, head.location);
      if (redirect.verdict == RedirectVerdict::kFollow) {
        // address belongs to the caller, so the rewrite stays. Run's next DownloadFile call probes
        // the target, and every later attempt keeps using it.
        address = redirect.target;
        return download_result::kProbeRedirected;
      }
      const std::string refusal = "redirect to " + head.location + " refused: " + WhyRefused(redirect.verdict);
      LOG_ERROR << refusal;
      return fail(DownloadCause(CauseKind::ProbeFailed).WithText(refusal));
    }
    // An answer whose version does not start with "HTTP/" reports status -1, which keeps it apart
    // from an HTTP refusal.
    const bool http = head.version.compare(0, 5, "HTTP/") == 0;
    return fail(DownloadCause(CauseKind::ProbeRefused).WithStatus(http ? head.status : -1));
  } catch (const std::exception& e) {
    WriteStdout(std::string(" exception = ") + e.what() + "\n");
    LOG_ERROR << "probe of " << AbsoluteUrl(address) << " failed: " << e.what();
    return fail(DownloadCause(CauseKind::ProbeFailed).WithText(e.what()));
  }
}
