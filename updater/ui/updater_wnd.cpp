/*
 * Owns one update job at a time and links it to the window. StartUpdate makes the job, hooks its
 * retry and failure callbacks and starts a one-second timer; each tick reads the job's state and
 * redraws the progress, and once the job reports the package downloaded the timer stops and the
 * window either offers install or, when forced, installs. The job's callbacks run on its worker
 * and wait through a NotificationGate, which EndJob closes before releasing the job so the worker
 * never waits on the user. Every way out ends in a quit message for the loop.
 */
#include "updater/ui/updater_wnd.h"

#include <chrono>

#include "updater/ui/progress_line.h"
#include "updater/ui/shell_actions.h"
#include "updater/ui/tips_box_wnd.h"
#include "updater/ui/ui_texts.h"
#include "updater/ui/window_corner.h"

// The control pointers are filled by InitWindow while the window is built.
CUpdaterWnd::CUpdaterWnd(JobMaker makeJob) : makeJob_(std::move(makeJob)) { CreateMainWindow(); }

CUpdaterWnd::~CUpdaterWnd() { EndJob(); }

// Closing the gate first wakes a worker paused in OnRetry or dismisses its OnFail box; releasing
// the job then ends its threads, which would otherwise wait for that worker.
void CUpdaterWnd::EndJob() {
  if (gate_) gate_->Close();
  job_.reset();
}

const wchar_t* CUpdaterWnd::ClassName() const { return L"lom_updater_wnd_class_name"; }

std::wstring CUpdaterWnd::SkinFile() const { return L"UpdaterWnd.xml"; }

void CUpdaterWnd::InitWindow() {
  tipsLabel_ = dynamic_cast<CSkinLabel*>(manager_.FindControl(L"tipsLabel"));
  closeButton_ = dynamic_cast<CSkinButton*>(manager_.FindControl(L"closeButton"));
  skipButton_ = dynamic_cast<CSkinButton*>(manager_.FindControl(L"skipButton"));
  buttonLayout_ = dynamic_cast<CSkinHLayout*>(manager_.FindControl(L"buttonLayout"));
  progressLayout_ = dynamic_cast<CSkinHLayout*>(manager_.FindControl(L"progressLayout"));
  downloadProgress_ = dynamic_cast<CSkinProgress*>(manager_.FindControl(L"downloadProgress"));
}

void CUpdaterWnd::StartUpdate(const ZipConf& conf) {
  conf_ = conf;
  // A forced update cannot be skipped; the button stays hidden for the whole run.
  if (conf_.forcedUpdate != 0 && skipButton_) skipButton_->SetVisible(false);
  // Any earlier job is ended with its own gate before the new one replaces both.
  EndJob();
  retryCount_ = 0;
  // A new gate each job, since a closed gate stays closed.
  gate_ = std::make_shared<NotificationGate>();
  job_ = makeJob_(conf_);
  // The callbacks hold a raw this; the destructor ends the job, and its threads, before the window
  // goes.
  job_->onRetry = [this](std::uint32_t attempt) { OnRetry(attempt); };
  job_->onFail = [this] { OnFail(); };
  // A job without its worker would sit at 0 % for ever: it has failed.
  if (!job_->Start()) return OnFail();
  ::SetTimer(GetHWND(), kProgressTimerId, kProgressTimerMs, nullptr);
}

void CUpdaterWnd::OnProgressTimer() {
  if (!job_) return;
  const DownloadState state = job_->GetState();
  ShowProgress(DownloadPercent(state.received, state.total));
}

void CUpdaterWnd::ShowProgress(std::uint32_t percent) {
  const UiTexts& texts = TextsFor(UserUiLanguage());
  // Clamp: a percent above 100 shows as 100.
  if (percent > 100) percent = 100;
  // Read once, as the worker may change the count in OnRetry during this call.
  const std::uint32_t retries = retryCount_;
  // Only at a count of exactly 1 is the rectangle passed through WidenedForRetries.
  if (retries == 1) {
    RECT r{};
    ::GetWindowRect(GetHWND(), &r);
    const skin::Rect wide = WidenedForRetries({r.left, r.top, r.right, r.bottom});
    ::SetWindowPos(GetHWND(), nullptr, wide.left, wide.top, wide.Width(), wide.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const bool forced = conf_.forcedUpdate != 0;
  if (tipsLabel_) tipsLabel_->SetText(ProgressLine(texts, forced, percent, retries));
  if (downloadProgress_) downloadProgress_->SetValue(static_cast<int>(percent));

  // Until the job reports the package downloaded, only the text and bar change.
  if (!job_ || !job_->downloaded) return;
  ::KillTimer(GetHWND(), kProgressTimerId);
  // Once downloaded, the timer is stopped, so this part runs once per job.
  if (closeButton_) closeButton_->SetVisible(true);
  // A normal update swaps the progress row for the install and skip buttons and waits for a click.
  if (!forced) {
    if (tipsLabel_) tipsLabel_->SetText(texts.downloadedNormal);
    if (progressLayout_) progressLayout_->SetVisible(false);
    if (buttonLayout_) buttonLayout_->SetVisible(true);
    return;
  }
  ::Sleep(kBeforeForcedInstallMs);
  Install();
}

void CUpdaterWnd::Install() {
  // The install's own windows pump this thread's messages: a second click
  // on the install button must not start a second install.
  if (installing_) return;
  // Set before DoInstall, which may pump messages, so the guard already holds during it.
  installing_ = true;
  if (job_) job_->DoInstall();
  ::PostQuitMessage(0);
}

void CUpdaterWnd::OnRetry(std::uint32_t attempt) {
  // Runs on the worker; the count shows on the next timer tick.
  retryCount_ = attempt;
  // Returns early when the gate closes; the result is not needed since the worker simply goes on.
  gate_->PauseUnlessClosed(std::chrono::milliseconds(kRetryPauseMs));
}

void CUpdaterWnd::OnFail() {
  // Built on the calling thread, without an owner window.
  const std::unique_ptr<CTipsBoxWnd> box = MakeProblemBox();
  const HWND boxWindow = box->GetHWND();
  // A window that is going away dismisses the box with the system's code,
  // which opens nothing.
  if (!gate_->EnterPrompt([boxWindow] { ::PostMessageW(boxWindow, WM_CLOSE, CTipsBoxWnd::kResultClosedBySystem, 0); }))
    box->Close(CTipsBoxWnd::kResultClosedBySystem);
  // The box's modal loop runs on this thread until the box closes.
  const int result = box->RunModal();
  gate_->LeavePrompt();
  // A closed gate means the window is ending: nothing is opened and no quit is sent.
  if (gate_->IsClosed()) return;
  // Cancel, the close button or the system's code open nothing.
  if (result == CTipsBoxWnd::kResultConfirm) OpenDownloadPage();
  // Delivered to the window's own thread without waiting for it, so a window
  // that is ending at this moment never blocks on this thread.
  ::SendNotifyMessageW(GetHWND(), WM_QUIT, 0, 0);
}

void CUpdaterWnd::Notify(NotifyMsg& msg) {
  if (msg.type != L"click" || msg.sender == nullptr) return;
  const std::wstring& sender = msg.sender->GetName();
  // Close and skip end the loop; the job is ended when the window is destroyed.
  if (sender == L"closeButton" || sender == L"skipButton") ::PostQuitMessage(0);
  // The install button exists only in the layout shown after a normal download.
  if (sender == L"installButton") Install();
}

LRESULT CUpdaterWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Both become a posted quit, so the WM_QUIT that OnFail sends to the window procedure ends the
  // loop as a real quit message.
  if (msg == WM_CLOSE || msg == WM_QUIT) {
    ::PostQuitMessage(0);
    return 0;
  }
  // The progress timer is handled here and the message still goes on to the base.
  if (msg == WM_TIMER && wParam == kProgressTimerId) OnProgressTimer();
  return CLomWndBase::HandleMessage(msg, wParam, lParam);
}
