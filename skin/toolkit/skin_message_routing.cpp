/*
 * Keeps a process-wide, mutex-guarded list of registered managers. FindManagerFor climbs from a
 * window through its WS_CHILD parents and returns the registered manager whose paint window is
 * nearest on that chain. RunMessageLoop uses this through PreTranslate, so that manager sees each
 * queued message before TranslateMessage and DispatchMessageW. PreMessageHandler runs the
 * manager's pre-message filters, takes Tab for focus movement and passes system keys to the
 * focused control.
 */
#include <algorithm>
#include <mutex>
#include <vector>

#include "skin/toolkit/skin_manager.h"
#include "skin/toolkit/skin_manager_registry.h"

namespace skin {
namespace {

struct Registry {
  std::mutex lock;
  std::vector<CSkinManager*> managers;
};

Registry& TheRegistry() {
  // A function-local static, built once on first use, with initialisation made thread-safe by the
  // language.
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterManager(CSkinManager* manager) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  // Registering a manager twice keeps a single entry.
  if (std::find(r.managers.begin(), r.managers.end(), manager) == r.managers.end()) r.managers.push_back(manager);
}

void UnregisterManager(CSkinManager* manager) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  // Erase-remove drops every copy. Unregistering a pointer that was never registered changes
  // nothing.
  r.managers.erase(std::remove(r.managers.begin(), r.managers.end(), manager), r.managers.end());
}

CSkinManager* FindManagerFor(HWND hwnd) {
  std::vector<HWND> chain;
  // The climb stops at the first window without WS_CHILD, so a popup is matched on its own and not
  // through its owner. The chain is built before the lock is taken, so no window calls run while
  // it is held.
  for (HWND w = hwnd; w != nullptr; w = (::GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD) != 0 ? ::GetParent(w) : nullptr) {
    chain.push_back(w);
  }
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  // Walking the chain in the outer loop makes the nearest ancestor win when nested windows each
  // have a manager.
  for (HWND w : chain) {
    for (CSkinManager* m : r.managers) {
      if (m->GetPaintWindow() == w) return m;
    }
  }
  return nullptr;
}

}  // namespace skin

bool CSkinManager::PreTranslate(MSG* msg) {
  if (msg == nullptr || msg->hwnd == nullptr) return false;
  // A manager found here belongs to this thread: the message came from
  // this thread's queue.
  CSkinManager* manager = skin::FindManagerFor(msg->hwnd);
  return manager != nullptr && manager->PreMessageHandler(*msg);
}

void CSkinManager::RunMessageLoop() {
  MSG msg{};
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!PreTranslate(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

bool CSkinManager::PreMessageHandler(const MSG& msg) {
  // A filter's return value is ignored; only its handled flag counts, and the first one set ends
  // the loop.
  for (std::size_t i = 0; i < preMessageFilters_.size(); ++i) {
    bool handled = false;
    preMessageFilters_[i]->MessageHandler(msg.message, msg.wParam, msg.lParam, handled);
    if (handled) return true;
  }
  switch (msg.message) {
    case WM_KEYDOWN:
      if (msg.wParam == VK_TAB) {
        // GetKeyState is negative while Shift is held, so Shift+Tab moves backward. The Tab key is
        // consumed either way.
        SetNextTabControl(::GetKeyState(VK_SHIFT) < 0 ? skin::TabDirection::Backward : skin::TabDirection::Forward);
        return true;
      }
      break;
    case WM_SYSKEYDOWN:
      if (focus_ != nullptr) {
        // System keys are passed to the focused control but not consumed, so system key handling
        // still follows.
        SendEvent(focus_, UIEventKind::SysKey, lastMouse_, msg.wParam, msg.lParam, static_cast<wchar_t>(msg.wParam));
      }
      break;
    default:
      break;
  }
  return false;
}
