/*
 * Builds a captionless skinned top-level window around the paint manager. HandleMessage tries its
 * own frame handlers, then HandleCustomMessage, then the manager's MessageHandler, then the native
 * default, stopping at the first that handles. WM_CREATE strips the caption, attaches the manager,
 * registers this object as pre-message filter and notifier, loads the skin tree and calls
 * InitWindow. Clicks on controls named closebtn, minbtn, maxbtn or restorebtn become window
 * commands, and Escape closes. OnFinalMessage undoes the registrations and detaches the manager.
 */
#include "skin/toolkit/skin_wnd_base.h"

#include <windowsx.h>

#include <string>

#include "skin/toolkit/resource_bytes.h"
#include "skin/toolkit/skin_builder.h"
#include "skin/toolkit/skin_tree.h"
#include "skin/toolkit/skin_values.h"
#include "skin/toolkit/window_placement.h"

CSkinWndBase::CSkinWndBase() {
  // Every click notification is routed to OnClick from construction on.
  OnNotifyType(L"click", [this](NotifyMsg& msg) { OnClick(msg); });
}

CSkinWndBase::~CSkinWndBase() {
  // Before the manager goes: the window's messages would still reach it.
  if (hwnd_ != nullptr) {
    OnFinalMessage(hwnd_);
    DestroyUnbound();
  }
}

// Notifications are passed on unchanged to RelayNotify.
void CSkinWndBase::Notify(NotifyMsg& msg) { RelayNotify(msg); }

// Runs as a pre-message filter after OnCreate. Only Escape on key down is consumed; every other
// message passes.
LRESULT CSkinWndBase::MessageHandler(UINT msg, WPARAM wParam, LPARAM, bool& handled) {
  if (msg == WM_KEYDOWN) handled = OnDefaultKey(wParam);
  return 0;
}

// Returns no control, leaving skin elements to the builder's own types.
std::unique_ptr<CSkinControl> CSkinWndBase::CreateControl(const wchar_t*) { return nullptr; }

void CSkinWndBase::OnClick(NotifyMsg& msg) {
  // Names must match exactly. Any other click does nothing here.
  if (msg.sender == nullptr) return;
  const std::wstring& name = msg.sender->GetName();
  if (name == L"closebtn") {
    Close(IDOK);
  } else if (name == L"minbtn") {
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (name == L"maxbtn") {
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (name == L"restorebtn") {
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  }
}

bool CSkinWndBase::OnDefaultKey(WPARAM key) {
  if (key != VK_ESCAPE) return false;
  Close(IDOK);
  return true;
}

LRESULT CSkinWndBase::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // handled starts true, and each handler may clear it. The macro-made handlers all clear it, so
  // their messages fall through to HandleCustomMessage and the manager.
  LRESULT result = 0;
  bool handled = true;
  switch (msg) {
    case WM_CREATE: result = OnCreate(msg, wParam, lParam, handled); break;
    case WM_CLOSE: result = OnClose(msg, wParam, lParam, handled); break;
    case WM_DESTROY: result = OnDestroy(msg, wParam, lParam, handled); break;
    case WM_NCACTIVATE: result = OnNcActivate(msg, wParam, lParam, handled); break;
    case WM_NCCALCSIZE: result = OnNcCalcSize(msg, wParam, lParam, handled); break;
    case WM_NCPAINT: result = OnNcPaint(msg, wParam, lParam, handled); break;
    case WM_NCHITTEST: result = OnNcHitTest(msg, wParam, lParam, handled); break;
    case WM_GETMINMAXINFO: result = OnGetMinMaxInfo(msg, wParam, lParam, handled); break;
    case WM_MOUSEWHEEL: result = OnMouseWheel(msg, wParam, lParam, handled); break;
    case WM_MOUSEHOVER: result = OnMouseHover(msg, wParam, lParam, handled); break;
    case WM_SIZE: result = OnSize(msg, wParam, lParam, handled); break;
    case WM_CHAR: result = OnChar(msg, wParam, lParam, handled); break;
    case WM_SYSCOMMAND: result = OnSysCommand(msg, wParam, lParam, handled); break;
    case WM_KEYDOWN: result = OnKeyDown(msg, wParam, lParam, handled); break;
    case WM_KILLFOCUS: result = OnKillFocus(msg, wParam, lParam, handled); break;
    case WM_SETFOCUS: result = OnSetFocus(msg, wParam, lParam, handled); break;
    case WM_LBUTTONDOWN: result = OnLButtonDown(msg, wParam, lParam, handled); break;
    case WM_LBUTTONUP: result = OnLButtonUp(msg, wParam, lParam, handled); break;
    case WM_MOUSEMOVE: result = OnMouseMove(msg, wParam, lParam, handled); break;
    default: handled = false; break;
  }
  if (handled) return result;
  result = HandleCustomMessage(msg, wParam, lParam, handled);
  if (handled) return result;
  if (manager_.MessageHandler(msg, wParam, lParam, result)) return result;
  return CNativeWnd::HandleMessage(msg, wParam, lParam);
}

void CSkinWndBase::OnFinalMessage(HWND) {
  // The filters come off first so the manager stops calling this object. The visitor returns true
  // everywhere, so every control in the tree is reaped before Detach.
  manager_.RemovePreMessageFilter(this);
  manager_.RemoveNotifier(this);
  VisitControlTree(manager_.GetRoot(), [this](CSkinControl& c) {
    manager_.ReapObjects(&c);
    return true;
  });
  manager_.Detach();
}

LRESULT CSkinWndBase::OnCreate(UINT, WPARAM, LPARAM, bool& handled) {
  handled = true;
  ::SetWindowLongPtrW(hwnd_, GWL_STYLE, WindowStyle() | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  ::SetWindowPos(hwnd_, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  manager_.Init(hwnd_);
  manager_.AddPreMessageFilter(this);
  // A missing skin archive leaves the window created with no notifier and no InitWindow.
  if (!LoadSkin()) return 0;
  manager_.AddNotifier(this);
  manager_.SetTransparentBackground(true);
  InitWindow();
  return 0;
}

bool CSkinWndBase::LoadSkin() {
  // The resource path defaults once per process to the instance path plus SkinFolder().
  CSkinSource& source = CSkinSource::Process();
  if (source.ResourcePath().empty()) source.SetResourcePath(CSkinManager::GetInstancePath() + SkinFolder());

  const SkinSourceType kind = SkinSourceKind();
  if (kind == SKIN_ZIPRESOURCE) {
    const skin::ResourceBytes archive = skin::FindResourceBytes(MAKEINTRESOURCEW(SkinResourceId()), L"ZIPRES");
    if (archive.data == nullptr || archive.size == 0) return false;
    // The first window installs the archive; later ones find it there.
    if (source.ZipName().empty()) source.SetResourceZip(archive.data, archive.size);
  }

  CSkinBuilder builder;
  std::unique_ptr<CSkinControl> root;
  const std::wstring file = SkinFile();
  if (kind == SKIN_RESOURCE) {
    // For SKIN_RESOURCE, the skin file text is a number naming an "xml" resource.
    root = builder.Create(MAKEINTRESOURCEW(skin::ParseNumber(file.c_str())), L"xml", this, &manager_);
  } else {
    root = builder.Create(file.c_str(), nullptr, this, &manager_);
  }
  // A skin that builds no root shows an error box and ends the process. LoadSkin only returns
  // false for a missing archive.
  if (!root) {
    ::MessageBoxW(nullptr, L"加载资源文件失败", L"Tamsel", MB_OK | MB_ICONERROR);
    ::ExitProcess(1);
  }
  manager_.AttachRoot(std::move(root));
  return true;
}

// The current style with WS_CAPTION removed.
LONG_PTR CSkinWndBase::WindowStyle() const { return ::GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_CAPTION); }

LRESULT CSkinWndBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, bool& handled) {
  // While minimized, the message is left unhandled for default processing. Otherwise the default
  // caption drawing is skipped, and returning TRUE when wParam is 0 lets deactivation proceed.
  handled = !::IsIconic(hwnd_);
  return wParam == 0 ? TRUE : FALSE;
}

LRESULT CSkinWndBase::OnNcCalcSize(UINT, WPARAM wParam, LPARAM lParam, bool& handled) {
  handled = true;
  // Not maximized: the rectangle is left as proposed, so the client area is the whole window.
  // Maximized: it is trimmed to the work area's size, so a 1920x1040 work area gives right = left
  // + 1920 and bottom = top + 1040.
  if (!::IsZoomed(hwnd_)) return 0;  // no non-client area: the client is the window
  RECT* proposed = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
  proposed->right = proposed->left + (monitor.rcWork.right - monitor.rcWork.left);
  proposed->bottom = proposed->top + (monitor.rcWork.bottom - monitor.rcWork.top);
  return WVR_REDRAW;
}

LRESULT CSkinWndBase::OnNcPaint(UINT, WPARAM, LPARAM, bool& handled) {
  // No frame is painted.
  handled = true;
  return 0;
}

LRESULT CSkinWndBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool& handled) {
  handled = true;
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(hwnd_, &point);
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  // Inside the caption band, only a control without kControlOwnsCaptionPress returns HTCAPTION, so
  // dragging it moves the window. Empty space, and controls that own the press, stay HTCLIENT.
  if (!skin::InCaptionBand(skin::FromRECT(client), manager_.GetCaptionRect(), {point.x, point.y})) return HTCLIENT;
  const CSkinControl* control = manager_.FindControlAt(point);
  return control != nullptr && (control->ControlFlags() & kControlOwnsCaptionPress) == 0 ? HTCAPTION : HTCLIENT;
}

LRESULT CSkinWndBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool& handled) {
  // Maximizing fills the monitor's work area, not the whole monitor. With a 40-pixel taskbar along
  // the bottom of a 1920x1080 monitor, that gives position (0,0) and a 1920x1040 maximum. The
  // skin's minimum size is copied in.
  handled = false;  // the manager applies the skin's sizes after this
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  info->ptMaxPosition.x = monitor.rcWork.left - monitor.rcMonitor.left;
  info->ptMaxPosition.y = monitor.rcWork.top - monitor.rcMonitor.top;
  info->ptMaxTrackSize.x = monitor.rcWork.right - monitor.rcWork.left;
  info->ptMaxTrackSize.y = monitor.rcWork.bottom - monitor.rcWork.top;
  info->ptMinTrackSize.x = manager_.GetMinInfo().cx;
  info->ptMinTrackSize.y = manager_.GetMinInfo().cy;
  return 0;
}

LRESULT CSkinWndBase::OnSysCommand(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
  handled = true;
  // The low four bits of wParam are used by the system, so they are masked before comparing. Close
  // requests go through WM_CLOSE and the window's own close handling.
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    return 0;
  }
  // Every other system command is answered here, so the manager never sees it.
  return ::DefWindowProcW(hwnd_, msg, wParam, lParam);
}

// Defines handlers that decline their message, so it reaches HandleCustomMessage and then the
// manager.
#define SKIN_UNHANDLED_MESSAGE(Handler)                                          \
  LRESULT CSkinWndBase::Handler(UINT, WPARAM, LPARAM, bool& handled) {          \
    handled = false;                                                             \
    return 0;                                                                    \
  }

SKIN_UNHANDLED_MESSAGE(OnClose)
SKIN_UNHANDLED_MESSAGE(OnDestroy)
SKIN_UNHANDLED_MESSAGE(OnMouseWheel)
SKIN_UNHANDLED_MESSAGE(OnMouseHover)
SKIN_UNHANDLED_MESSAGE(OnSize)
SKIN_UNHANDLED_MESSAGE(OnChar)
SKIN_UNHANDLED_MESSAGE(OnKeyDown)
SKIN_UNHANDLED_MESSAGE(OnKillFocus)
SKIN_UNHANDLED_MESSAGE(OnSetFocus)
SKIN_UNHANDLED_MESSAGE(OnLButtonDown)
SKIN_UNHANDLED_MESSAGE(OnLButtonUp)
SKIN_UNHANDLED_MESSAGE(OnMouseMove)
SKIN_UNHANDLED_MESSAGE(HandleCustomMessage)

#undef SKIN_UNHANDLED_MESSAGE
