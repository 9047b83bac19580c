// The paint manager's share of mouse and key messages: the hot, captured,
// focused and key-captured controls, and the tooltip.
#include "skin/toolkit/skin_manager.h"

#include <commctrl.h>
#include <windowsx.h>

namespace {

// Hover delay for TrackMouseEvent until a tooltip window exists. After that, the tooltip's own
// initial delay is used instead.
constexpr DWORD kDefaultHoverMs = 400;

// GET_X_LPARAM and GET_Y_LPARAM keep coordinates signed, so a captured drag left of or above the
// client area gives negative values, not values near 65535.
POINT PointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

// Every branch returns nothing. Dispatch reports all of these messages as unhandled, so the
// default window procedure still sees them after the controls do.
void CSkinManager::RouteInput(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEMOVE:
      return OnMouseMove(PointOf(lParam), wParam, lParam);
    case WM_LBUTTONDOWN:
      return OnPress(UIEventKind::ButtonDown, wParam, lParam);
    case WM_RBUTTONDOWN:
      return OnPress(UIEventKind::RightButtonDown, wParam, lParam);
    case WM_LBUTTONDBLCLK:
      return OnPress(UIEventKind::DoubleClick, wParam, lParam);
    case WM_LBUTTONUP:
      // Stored first because SendToCaptured sends the event at lastMouse_, not at the message's
      // own point.
      lastMouse_ = PointOf(lParam);
      if (captured_ != nullptr) ReleaseCapture();
      // Ends the press: the control that took the down gets the up, even when the pointer has left
      // it.
      return SendToCaptured(UIEventKind::ButtonUp, wParam, lParam);
    case WM_CONTEXTMENU:
      ReleaseCapture();
      // The context menu goes to the control that took the right-button press, and consumes that
      // capture.
      return SendToCaptured(UIEventKind::ContextMenu, wParam, lParam);
    case WM_MOUSEWHEEL:
      return OnMouseWheel(wParam, lParam);
    case WM_MOUSEHOVER:
      return OnMouseHover(PointOf(lParam));
    case WM_MOUSELEAVE:
      return OnMouseLeave();
    case WM_KEYDOWN:
      return SendToFocus(UIEventKind::KeyDown, wParam, lParam);
    case WM_CHAR:
      return SendToFocus(UIEventKind::Char, wParam, lParam);
    // The release goes to the control that saw the press, not to whichever control has the focus
    // now.
    case WM_KEYUP:
      return SendToKeyCaptured(UIEventKind::KeyUp, wParam, lParam);
    default:
      return;
  }
}

// Gives the paint window keyboard focus, then hit-tests. A press on empty space, or on a control
// whose GetManager() is another manager, leaves captured_ unchanged and sends nothing.
void CSkinManager::OnPress(UIEventKind kind, WPARAM wParam, LPARAM lParam) {
  ::SetFocus(paintWindow_);
  const POINT point = PointOf(lParam);
  lastMouse_ = point;
  CSkinControl* control = FindControlAt(point);
  if (control == nullptr || control->GetManager() != this) return;
  // Set before the event so the matching ButtonUp or ContextMenu reaches this control wherever the
  // pointer goes.
  captured_ = control;
  // The first click of a double click has already moved the focus.
  if (kind != UIEventKind::DoubleClick) control->SetFocus();
  SetCapture();
  SendEvent(control, kind, point, wParam, lParam);
}

// One-shot: with nothing captured, nothing is sent, so a second ButtonUp after one press is
// dropped.
void CSkinManager::SendToCaptured(UIEventKind kind, WPARAM wParam, LPARAM lParam) {
  if (captured_ == nullptr) return;
  // Cleared first: the event may run a modal loop that sees more clicks.
  CSkinControl* control = captured_;
  captured_ = nullptr;
  SendEvent(control, kind, lastMouse_, wParam, lParam);
}

// The wheel's lParam is in screen coordinates, so it is converted before the hit test. Only the
// sign of the delta survives: -240 (two notches toward the user) still sends a single SB_LINEDOWN.
void CSkinManager::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
  POINT point = PointOf(lParam);
  ::ScreenToClient(paintWindow_, &point);
  CSkinControl* control = FindControlAt(point);
  if (control == nullptr || control->GetManager() != this) return;
  const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  SendEvent(control, UIEventKind::ScrollWheel, point, MAKEWPARAM(delta < 0 ? SB_LINEDOWN : SB_LINEUP, 0), lParam);
  ::SendMessageW(paintWindow_, WM_MOUSEMOVE, 0, MAKELPARAM(lastMouse_.x, lastMouse_.y));
}

// The synthetic move carries lParam -1, which decodes to (-1,-1), just outside the client area.
// The flag is cleared only after it, so that move does not re-arm TrackMouseEvent for a pointer
// that has gone.
void CSkinManager::OnMouseLeave() {
  HideToolTip();
  if (mouseTracking_) ::SendMessageW(paintWindow_, WM_MOUSEMOVE, 0, static_cast<LPARAM>(-1));
  mouseTracking_ = false;
}

// Without a focused control the key is dropped and keyCaptured_ is not set. For KeyDown the
// wchar_t is the virtual-key code; for Char it is the character.
void CSkinManager::SendToFocus(UIEventKind kind, WPARAM wParam, LPARAM lParam) {
  if (focus_ == nullptr) return;
  // The key's release goes where its press went, wherever the focus is then.
  if (kind == UIEventKind::KeyDown) keyCaptured_ = focus_;
  SendEvent(focus_, kind, lastMouse_, wParam, lParam, static_cast<wchar_t>(wParam));
}

// Cleared before sending, so a KeyUp with no press recorded is dropped. Auto-repeated KeyDowns
// only re-set the same target.
void CSkinManager::SendToKeyCaptured(UIEventKind kind, WPARAM wParam, LPARAM lParam) {
  if (keyCaptured_ == nullptr) return;
  CSkinControl* control = keyCaptured_;
  keyCaptured_ = nullptr;
  SendEvent(control, kind, lastMouse_, wParam, lParam, static_cast<wchar_t>(wParam));
}

void CSkinManager::OnMouseMove(POINT point, WPARAM wParam, LPARAM lParam) {
  // Tracking is armed once per period. WM_MOUSEHOVER and WM_MOUSELEAVE end that period and clear
  // the flag, so the next move arms it again, with a hover delay matching the tooltip's.
  if (!mouseTracking_) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = paintWindow_;
    track.dwHoverTime = toolTip_ != nullptr
                            ? static_cast<DWORD>(::SendMessageW(toolTip_, TTM_GETDELAYTIME, TTDT_INITIAL, 0))
                            : kDefaultHoverMs;
    ::TrackMouseEvent(&track);
    mouseTracking_ = true;
  }
  lastMouse_ = point;
  CSkinControl* under = FindControlAt(point);
  // Over another manager's control, hot_ is kept as it is and no move event is sent.
  if (under != nullptr && under->GetManager() != this) return;
  if (under != hot_) {
    if (hot_ != nullptr) {
      CSkinControl* old = hot_;
      // Cleared before MouseLeave, so a nested move during that event cannot send a second leave.
      hot_ = nullptr;
      SendEvent(old, UIEventKind::MouseLeave, point, wParam, lParam);
      HideToolTip();
    }
    if (under != nullptr) {
      hot_ = under;
      SendEvent(under, UIEventKind::MouseEnter, point, wParam, lParam);
    }
  }
  // While a press is captured, moves go to the captured control even outside its rectangle.
  // Otherwise they go to the control under the pointer, or nowhere.
  if (CSkinControl* target = captured_ != nullptr ? captured_ : under) {
    SendEvent(target, UIEventKind::MouseMove, point, wParam, lParam);
  }
}

void CSkinManager::OnMouseHover(POINT point) {
  // The hover ends this tracking period.
  mouseTracking_ = false;
  CSkinControl* under = FindControlAt(point);
  if (under == nullptr) return;
  // MouseHover goes to hot_, which can differ from the control found here, for example when hot_
  // was kept over another manager's control.
  if (hot_ != nullptr) SendEvent(hot_, UIEventKind::MouseHover, point);
  if (under->GetToolTip().empty()) return;

  // lpszText points into this member, so the text lives as long as the manager rather than this
  // call.
  toolTipText_ = under->GetToolTip();
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = paintWindow_;
  // TTF_IDISHWND with the window handle as uId gives one tool for the whole paint window. Its text
  // and rectangle are rewritten for each control hovered.
  tool.uId = reinterpret_cast<UINT_PTR>(paintWindow_);
  tool.hinst = GetInstance();
  tool.lpszText = toolTipText_.data();
  tool.rect = skin::ToRECT(under->GetRect());
  // Created on the first hover over a control with tooltip text. If creation fails, nothing is
  // shown and the next hover tries again.
  if (toolTip_ == nullptr) {
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&classes);
    toolTip_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, paintWindow_, nullptr, GetInstance(),
                                 nullptr);
    if (toolTip_ == nullptr) return;
    ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  ::SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, under->GetToolTipWidth());
  ::SendMessageW(toolTip_, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SendMessageW(toolTip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

// Deactivates the same single tool, found by hwnd and uId. Before any tooltip exists, it does
// nothing.
void CSkinManager::HideToolTip() {
  if (toolTip_ == nullptr) return;
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = paintWindow_;
  tool.uId = reinterpret_cast<UINT_PTR>(paintWindow_);
  ::SendMessageW(toolTip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}
