/*
 * Binds a C++ object to a Win32 window. Create registers the class with the shared WindowProc and
 * passes this as the creation parameter. From WM_NCCREATE on, WindowProc keeps the pointer in
 * GWLP_USERDATA and routes messages to HandleMessage, whose base passes them to previousProc_.
 * WM_NCDESTROY cuts the link, and so does DestroyUnbound before it calls DestroyWindow. RunModal
 * pumps its own loop until the window is gone.
 */
#include "skin/toolkit/native_wnd.h"

#include <exception>

#include "log/log_message.h"
#include "skin/toolkit/skin_manager.h"
#include "skin/toolkit/window_placement.h"

CNativeWnd::CNativeWnd() = default;

CNativeWnd::~CNativeWnd() { DestroyUnbound(); }

// Clearing the user data first sends DestroyWindow's WM_DESTROY and WM_NCDESTROY to
// DefWindowProcW, so neither this object, which may be mid-destruction, nor OnFinalMessage is
// reached.
void CNativeWnd::DestroyUnbound() {
  if (hwnd_ == nullptr) return;
  const HWND hwnd = hwnd_;
  hwnd_ = nullptr;
  if (!::IsWindow(hwnd)) return;
  ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  ::DestroyWindow(hwnd);
}

bool CNativeWnd::RegisterWindowClass() {
  WNDCLASSW wc{};
  wc.style = ClassStyle();
  wc.lpfnWndProc = &CNativeWnd::WindowProc;
  wc.hInstance = CSkinManager::GetInstance();
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = ClassName();
  // An already registered class counts as success, so every Create may call this.
  return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CNativeWnd::Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, int x, int y, int cx, int cy,
                        HMENU menu) {
  if (!RegisterWindowClass()) return nullptr;
  ::CreateWindowExW(exStyle, ClassName(), title, style, x, y, cx, cy, parent, menu, CSkinManager::GetInstance(), this);
  // WindowProc set hwnd_ at WM_NCCREATE; if creation then fails, WM_NCDESTROY resets it to null.
  return hwnd_;
}

void CNativeWnd::Close(UINT code) {
  // Posted, so RunModal's loop sees WM_CLOSE and returns code from its wParam.
  if (::IsWindow(hwnd_)) ::PostMessageW(hwnd_, WM_CLOSE, code, 0);
}

UINT CNativeWnd::RunModal() {
  if (!::IsWindow(hwnd_)) return 0;
  const HWND self = hwnd_;
  const HWND owner = ::GetWindow(self, GW_OWNER);
  ::ShowWindow(self, SW_SHOWNORMAL);
  if (owner != nullptr) ::EnableWindow(owner, FALSE);

  UINT result = 0;
  MSG msg{};
  bool quit = false;
  while (::IsWindow(self)) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      quit = true;
      break;
    }
    // GetMessageW returns -1 on error; stopping avoids spinning on it.
    if (got < 0) break;
    // The owner is enabled again before WM_CLOSE is dispatched, so that activation can pass to it
    // when this window is destroyed.
    if (msg.message == WM_CLOSE && msg.hwnd == self) {
      result = static_cast<UINT>(msg.wParam);
      if (owner != nullptr) {
        ::EnableWindow(owner, TRUE);
        ::SetFocus(owner);
      }
    }
    if (!CSkinManager::PreTranslate(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  // Repeated for exits by quit or error, where no WM_CLOSE passed.
  if (owner != nullptr) {
    ::EnableWindow(owner, TRUE);
    ::SetFocus(owner);
  }
  // The loop that runs outside this one must see the quit too.
  if (quit) ::PostQuitMessage(static_cast<int>(msg.wParam));
  return result;
}

void CNativeWnd::Center() {
  if (!::IsWindow(hwnd_)) return;
  RECT window{};
  ::GetWindowRect(hwnd_, &window);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
  RECT reference = monitor.rcWork;
  const HWND owner = ::GetWindow(hwnd_, GW_OWNER);
  // A visible owner is the reference; a missing or minimised one leaves the nearest monitor's work
  // area, which CenteredPosition also receives.
  if (owner != nullptr && !::IsIconic(owner)) ::GetWindowRect(owner, &reference);
  const skin::Point at = skin::CenteredPosition(skin::FromRECT(reference),
                                                {window.right - window.left, window.bottom - window.top},
                                                skin::FromRECT(monitor.rcWork));
  ::SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CNativeWnd::Show(WindowShow how) {
  if (!::IsWindow(hwnd_)) return;
  switch (how) {
    case WindowShow::Hide: ::ShowWindow(hwnd_, SW_HIDE); return;
    case WindowShow::Activate: ::ShowWindow(hwnd_, SW_SHOWNORMAL); return;
    case WindowShow::NoActivate: ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE); return;
  }
}

void CNativeWnd::SetIconFromResource(UINT id) {
  if (!::IsWindow(hwnd_)) return;
  const HINSTANCE module = CSkinManager::GetInstance();
  // The owners keep both icons alive while the window shows them; reset frees the pair set before.
  bigIcon_.reset(static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                                                 ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR)));
  smallIcon_.reset(static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON,
                                                   ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                                   LR_DEFAULTCOLOR)));
  ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
  ::SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
}

LRESULT CNativeWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(hwnd_, msg, wParam, lParam);
}

BOOL CNativeWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(hwnd_, msg, wParam, lParam);
}

LRESULT CNativeWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return ::CallWindowProcW(previousProc_, hwnd_, msg, wParam, lParam);
}

// Runs after WM_NCDESTROY, once the window is gone; does nothing here.
void CNativeWnd::OnFinalMessage(HWND) {}

// Messages before WM_NCCREATE find no pointer and go to DefWindowProcW.
LRESULT CALLBACK CNativeWnd::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  try {
    CNativeWnd* self = nullptr;
    if (msg == WM_NCCREATE) {
      self = static_cast<CNativeWnd*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      // Set here rather than after CreateWindowExW returns, so handlers for creation messages
      // already see hwnd_.
      self->hwnd_ = hwnd;
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
      self = reinterpret_cast<CNativeWnd*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      if (msg == WM_NCDESTROY && self != nullptr) {
        // The previous procedure sees WM_NCDESTROY first; then the link is cut and OnFinalMessage
        // runs with hwnd_ already null.
        const LRESULT result = ::CallWindowProcW(self->previousProc_, hwnd, msg, wParam, lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        self->OnFinalMessage(hwnd);
        return result;
      }
    }
    if (self != nullptr) return self->HandleMessage(msg, wParam, lParam);
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  } catch (const std::exception& e) {
    LOG_ERROR << "window message " << msg << " failed: " << e.what();
  } catch (...) {
    LOG_ERROR << "window message " << msg << " failed";
  }
  return 0;
}
