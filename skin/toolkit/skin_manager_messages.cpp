// The paint manager's share of a window procedure: the message filters,
// then its own handling of each message (mouse and keys in
// skin_manager_input.cpp, painting in skin_manager_paint.cpp).
#include "skin/toolkit/skin_manager.h"

namespace {

// Messages reflected to the child window that sent them arrive as this base
// plus their own number.
constexpr UINT kReflectedMessageBase = WM_USER + 0x1C00;

// WM_NOTIFY's lParam is an NMHDR naming the sender. For WM_COMMAND and the WM_CTLCOLOR messages,
// lParam is the child's handle itself. A zero lParam, as in a menu or accelerator WM_COMMAND, has
// no target.
HWND ReflectionTarget(UINT msg, LPARAM lParam) {
  if (lParam == 0) return nullptr;
  if (msg == WM_NOTIFY) return reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
  return reinterpret_cast<HWND>(lParam);
}

}  // namespace

// Returns true when the message is consumed and result holds the reply. Queued notifications go
// out before and after dispatch. The first filter that sets handled wins, and then Dispatch and
// the second delivery are skipped.
bool CSkinManager::MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (paintWindow_ == nullptr) return false;
  DeliverQueuedNotifications();
  for (std::size_t i = 0; i < messageFilters_.size(); ++i) {
    bool handled = false;
    const LRESULT filtered = messageFilters_[i]->MessageHandler(msg, wParam, lParam, handled);
    if (handled) {
      result = filtered;
      return true;
    }
  }
  const bool handled = Dispatch(msg, wParam, lParam, result);
  DeliverQueuedNotifications();
  return handled;
}

bool CSkinManager::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case kSkinDelayedCleanupMessage:
      delayedCleanup_.clear();
      return true;
    case WM_CLOSE:
      OnClose();
      return false;  // the window goes on closing
    // Reported as erased so nothing is cleared under the skin, which paints the whole client area
    // itself.
    case WM_ERASEBKGND:
      result = 1;
      return true;
    case WM_PAINT:
      result = 0;
      // HandlePaint returns false when there is no update region, leaving WM_PAINT to the default
      // procedure.
      return HandlePaint();
    case WM_PRINTCLIENT:
      if (!root_) return false;
      PrintClient(reinterpret_cast<HDC>(wParam), lParam);
      return true;
    case WM_GETMINMAXINFO:
      // Returns false after adjusting, so the default procedure still processes the same
      // MINMAXINFO.
      ApplyMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
      return false;
    case WM_SIZE:
      // The focused control hears of the resize first, then the root is marked for layout at the
      // next paint.
      if (focus_ != nullptr) SendEvent(focus_, UIEventKind::WindowSize, lastMouse_, wParam, lParam);
      if (root_) root_->NeedUpdate();
      return false;
    case WM_TIMER:
      OnTimer(wParam, lParam);
      return false;
    case WM_SETCURSOR:
      return OnSetCursor(wParam, lParam, result);
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      return ReflectToChild(msg, wParam, lParam, result);
    default:
      RouteInput(msg, wParam, lParam);  // mouse and keys: never handled
      return false;
  }
}

// Only positive sizes override the system's. A minInfo_ of {300, 0} sets a minimum width of 300
// and leaves the minimum height alone.
void CSkinManager::ApplyMinMaxInfo(MINMAXINFO& info) const {
  if (minInfo_.cx > 0) info.ptMinTrackSize.x = minInfo_.cx;
  if (minInfo_.cy > 0) info.ptMinTrackSize.y = minInfo_.cy;
  if (maxInfo_.cx > 0) info.ptMaxTrackSize.x = maxInfo_.cx;
  if (maxInfo_.cy > 0) info.ptMaxTrackSize.y = maxInfo_.cy;
}

void CSkinManager::OnTimer(WPARAM wParam, LPARAM lParam) {
  // Window timer ids map to a control and that control's own timer id, which the control receives
  // as wParam. An id with no live entry is ignored.
  const auto* entry = timers_.FindLive(paintWindow_, wParam);
  if (entry == nullptr) return;
  SendEvent(static_cast<CSkinControl*>(entry->control), UIEventKind::Timer, lastMouse_, entry->controlTimerId, lParam);
}

bool CSkinManager::OnSetCursor(WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Outside the client area, or while the mouse is captured, no control is asked. The capture case
  // reports handled, so the current cursor stays.
  if (LOWORD(lParam) != HTCLIENT) return false;
  if (mouseCaptured_) return true;
  POINT point{};
  ::GetCursorPos(&point);
  ::ScreenToClient(paintWindow_, &point);
  CSkinControl* control = FindControlAt(point);
  // Controls opt in through kControlWantsSetCursor; otherwise the default procedure sets the class
  // cursor.
  if (control == nullptr || (control->ControlFlags() & kControlWantsSetCursor) == 0) return false;
  SendEvent(control, UIEventKind::SetCursor, point, wParam, lParam);
  result = TRUE;
  return true;
}

bool CSkinManager::ReflectToChild(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const HWND child = ReflectionTarget(msg, lParam);
  if (child == nullptr) return false;
  // The message number is offset before sending. WM_COMMAND (0x0111) arrives at the child as
  // WM_USER + 0x1C00 + 0x0111, that is 0x2111.
  result = ::SendMessageW(child, kReflectedMessageBase + msg, wParam, lParam);
  return true;
}

void CSkinManager::OnClose() {
  // Every control that saw a press or an entry sees it end.
  if (hot_ != nullptr) {
    CSkinControl* control = hot_;
    hot_ = nullptr;
    // hot_ is cleared before its MouseLeave, as in OnMouseMove.
    SendEvent(control, UIEventKind::MouseLeave, lastMouse_);
  }
  // Ends any press in progress with a ButtonUp carrying zero wParam and lParam, at lastMouse_.
  SendToCaptured(UIEventKind::ButtonUp, 0, 0);
  SetFocus(nullptr);
  // Moves keyboard focus to the owner window, if there is one.
  if (HWND owner = ::GetWindow(paintWindow_, GW_OWNER)) ::SetFocus(owner);
}
