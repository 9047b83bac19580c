// One segment transfer: a ranged GET whose body is appended to a part file.
// Its result says how it ended; a failure ends the whole attempt at once.

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include "platform/append_file.h"
#include "updater/download/connection_set.h"
#include "updater/download/console_text.h"
#include "updater/download/http_download.h"
#include "updater/download/job_files.h"

namespace {

// Drops the first `skip` bytes of what arrives (a server that ignored the
// range sends the package from its first byte).
void DropSkipped(std::string_view& body, std::uint64_t& skip) {
  const std::size_t dropped = static_cast<std::size_t>(std::min<std::uint64_t>(skip, body.size()));
  body.remove_prefix(dropped);
  skip -= dropped;
}

SegmentResult Fail(SegmentTask& task, SegmentResult result, DownloadCause cause) {
  task.control->EndAttempt(std::move(cause.ForSegment(task.index)));
  return result;
}

// A failure seen after our own side closed the connection is no failure of
// the segment's.
SegmentResult FailUnlessClosed(SegmentTask& task, const std::string& what) {
  if (task.control->connections.IsClosing()) return SegmentResult::Stopped;
  return Fail(task, SegmentResult::Failed, DownloadCause(CauseKind::SegmentFailed).WithText(what));
}

class SegmentTransfer {
 public:
  explicit SegmentTransfer(SegmentTask& task) : task_(task), out_(task.partFile) {}

  SegmentResult Run() {
    const std::unique_ptr<Transport> connection = MakeTransport(task_.address.scheme);
    ConnectionSet::Member member(task_.control->connections, *connection);
    connection->Connect(task_.address, task_.route);
    resume_ = CHttpDownload::GetPartSize(task_.partFile);
    position_ = task_.start + resume_;
    const std::string request =
        BuildRequest(RequestTarget(task_.address, task_.route), task_.address.authority, position_);
    Count(resume_);
    connection->Send(request);

    std::string_view chunk;
    while (connection->Receive(chunk)) {
      // Counted after a read: a part complete from an earlier run still
      // takes one more chunk, or the refusal of a range past the end.
      if (task_.written >= Length()) break;
      std::string_view body = chunk;
      if (!headSeen_) {
        if (const std::optional<SegmentResult> refused = TakeHead(chunk, body)) return *refused;
        if (!headSeen_) continue;
      }
      // A head that came without body bytes is no sign of a moving body.
      if (body.empty()) continue;
      DropSkipped(body, skip_);
      if (const std::error_code error = body.empty() ? std::error_code() : out_.Append(body)) {
        WriteStdout(" exception = " + error.message() + "\n");
        return Fail(task_, SegmentResult::WriteFailed,
                    DownloadCause(CauseKind::PartNotWritten).WithFile(task_.partFile, error));
      }
      // From the first bytes appended on, the part's earlier bytes count too.
      if (task_.written == 0) task_.written = resume_;
      task_.written += body.size();
      Count(body.size());
      ++task_.control->activityCount;
    }
    out_.Close();
    return Ended(*connection);
  }

 private:
  std::uint64_t Length() const { return task_.end - task_.start; }
  // Bytes of the segment in the part file, whether or not any came now.
  std::uint64_t Held() const { return std::max(task_.written, resume_); }

  void Count(std::uint64_t bytes) {
    std::lock_guard<std::mutex> guard(task_.control->transferLock);
    task_.state->received += bytes;
  }

  // Gathers the head; once it is whole, judges it and leaves in `body` the
  // bytes that came with it. A result when the segment ends here.
  std::optional<SegmentResult> TakeHead(std::string_view chunk, std::string_view& body) {
    head_.append(chunk);
    const std::size_t headEnd = FindHeadEnd(head_, chunk.size());
    if (headEnd == std::string::npos) {
      if (head_.size() <= kMaxResponseHead) return std::nullopt;
      WriteStdout("Exception: response head too long\n");
      return FailUnlessClosed(task_, "no end of the response head within " + std::to_string(kMaxResponseHead) +
                                         " bytes");
    }
    HttpResponseHead response;
    if (!CHttpDownload::ParseResponseHead(response, head_, headEnd)) {
      if (response.status == 416) RemoveFile(task_.state->jobFile);
      // A part that an earlier run completed asks for nothing; refusing it changes nothing.
      if (Held() >= Length()) return SegmentResult::Complete;
      const std::int32_t status = response.version.compare(0, 5, "HTTP/") == 0 ? response.status : -1;
      return Fail(task_, SegmentResult::RefusedHead,
                  DownloadCause(CauseKind::SegmentRefused).ForAddress(AbsoluteUrl(task_.address)).WithStatus(status));
    }
    // Bytes of another range would land in the wrong place of the package.
    if (response.status == 206 && response.rangeStart >= 0 &&
        static_cast<std::uint64_t>(response.rangeStart) != position_) {
      WriteStdout("Exception: answered from byte " + std::to_string(response.rangeStart) + ", asked from " +
                  std::to_string(position_) + "\n");
      const auto answered = static_cast<std::uint64_t>(response.rangeStart);
      return Fail(task_, SegmentResult::WrongRange,
                  DownloadCause(CauseKind::WrongRange).WithCounts(position_, answered));
    }
    headSeen_ = true;
    if (response.status == 200) skip_ = position_;
    // What is left of the head buffer came with the head.
    body = head_;
    return std::nullopt;
  }

  // The stream is over: by the server's end, a failure, or our own close.
  SegmentResult Ended(const Transport& connection) {
    const bool endOfStream = connection.EndOfStream();
    if (!endOfStream) WriteStdout("Exception: " + connection.ReceiveText() + "\n");
    if (Held() >= Length()) return SegmentResult::Complete;
    if (!endOfStream) return FailUnlessClosed(task_, connection.ReceiveText());
    return Fail(task_, SegmentResult::ShortPart, DownloadCause(CauseKind::ShortPart).WithCounts(Length(), Held()));
  }

  SegmentTask& task_;
  platform::AppendFile out_;
  std::uint64_t resume_ = 0;    // bytes an earlier run left in the part file
  std::uint64_t position_ = 0;  // the first byte asked for
  std::string head_;
  bool headSeen_ = false;
  std::uint64_t skip_ = 0;
};

}  // namespace

SegmentResult CHttpDownload::SegmentProc(SegmentTask& task) {
  try {
    return SegmentTransfer(task).Run();
  } catch (const std::exception& e) {
    WriteStdout(std::string("Exception: ") + e.what() + "\n");
    return FailUnlessClosed(task, e.what());
  }
}

std::uint64_t CHttpDownload::GetPartSize(const std::filesystem::path& partFile) {
  // Only a file's size: a folder or a device in its place holds no part.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(partFile, error);
  return error ? 0 : size;
}
