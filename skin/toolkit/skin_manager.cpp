/*
 * The per-window manager keeps a bound window and one control tree, plus a name map, focus, hot
 * and capture pointers, control timers and a queue of notifications. Controls reach it through
 * their bound pointer. A control that leaves is passed through ReapObjects first, so none of that
 * state still points at it, and is deleted only once the posted cleanup message arrives. Fonts are
 * cached by id with lazily measured heights, and images by name. Events sent to controls carry the
 * modifier and button state read at send time.
 */
#include "skin/toolkit/skin_manager.h"

#include <algorithm>
#include <atomic>
#include <cwchar>

#include "platform/folder_of.h"
#include "platform/module_path.h"
#include "skin/toolkit/focus_order.h"
#include "skin/toolkit/skin_manager_registry.h"
#include "skin/toolkit/skin_tree.h"

namespace {

// Shared by every manager of the process. Atomic so that a set and a read on different threads do
// not race, and null means the fallback applies.
std::atomic<HINSTANCE> g_instance{nullptr};
std::atomic<HINSTANCE> g_resourceInstance{nullptr};

// The system's default GUI font with DEFAULT_CHARSET, as a logical font.
LOGFONTW DefaultLogFont() {
  LOGFONTW lf{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  // The stock font keeps its face and size, but its charset becomes DEFAULT_CHARSET for every skin
  // font built from it.
  lf.lfCharSet = DEFAULT_CHARSET;
  return lf;
}

// Built once for the process and kept until it ends.
HFONT ProcessDefaultFont() {
  // A function-local static, so it is built on the first call and C++ guarantees a single
  // initialisation even under concurrent calls.
  static const skin::UniqueFont font = [] {
    const LOGFONTW lf = DefaultLogFont();
    return skin::UniqueFont(::CreateFontIndirectW(&lf));
  }();
  return font.get();
}

HFONT CreateSkinFont(const std::wstring& face, int size, skin::FontStyle style) {
  LOGFONTW lf = DefaultLogFont();
  // The face is cut to LF_FACESIZE - 1 characters so the terminator always fits; a 40-character
  // face keeps its first 31.
  const std::size_t length = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
  std::wmemcpy(lf.lfFaceName, face.c_str(), length);
  lf.lfFaceName[length] = L'\0';
  // A negative lfHeight asks GDI for a character height of size pixels, leaving internal leading
  // out of the measure.
  lf.lfHeight = -size;
  if (skin::HasStyle(style, skin::FontStyle::Bold)) lf.lfWeight += FW_BOLD;
  lf.lfUnderline = skin::HasStyle(style, skin::FontStyle::Underline) ? TRUE : FALSE;
  lf.lfItalic = skin::HasStyle(style, skin::FontStyle::Italic) ? TRUE : FALSE;
  return ::CreateFontIndirectW(&lf);
}

}  // namespace

CSkinManager::CSkinManager() = default;

CSkinManager::~CSkinManager() {
  // Controls reap themselves on deletion, while the manager is still whole.
  root_.reset();
  // Controls still waiting for their cleanup message are deleted here as well, before Detach drops
  // the window and its DCs.
  delayedCleanup_.clear();
  Detach();
}

void CSkinManager::SetInstance(HINSTANCE instance) { g_instance = instance; }

HINSTANCE CSkinManager::GetInstance() {
  const HINSTANCE instance = g_instance;
  // When no instance was set, the module of the running executable is used.
  return instance != nullptr ? instance : ::GetModuleHandleW(nullptr);
}

std::wstring CSkinManager::GetInstancePath() { return platform::FolderOf(platform::ModuleFilePath(GetInstance())); }

void CSkinManager::SetResourceInstance(HINSTANCE instance) { g_resourceInstance = instance; }

HINSTANCE CSkinManager::GetResourceInstance() {
  const HINSTANCE instance = g_resourceInstance;
  return instance != nullptr ? instance : GetInstance();
}

void CSkinManager::Init(HWND hwnd) {
  // A null window, or a second Init, is ignored, so the first window stays bound.
  if (hwnd == nullptr || paintWindow_ != nullptr) return;
  paintWindow_ = hwnd;
  paintDc_ = std::make_unique<skin::WindowDc>(hwnd);
  // Registration lets the process-wide PreTranslate find this manager; Detach undoes it.
  skin::RegisterManager(this);
}

void CSkinManager::Detach() {
  skin::UnregisterManager(this);
  offscreenBitmap_.reset();
  offscreenDc_.reset();
  backgroundBitmap_.reset();
  paintDc_.reset();
  toolTip_ = nullptr;  // destroyed with the window that owns it
  paintWindow_ = nullptr;
}

bool CSkinManager::AttachRoot(std::unique_ptr<CSkinControl> root) {
  if (!root) return false;
  // These pointers refer to the old tree, so they are cleared before that tree goes to delayed
  // cleanup.
  focus_ = hot_ = captured_ = keyCaptured_ = nullptr;
  if (root_) AddDelayedCleanup(std::move(root_));
  root_ = std::move(root);
  updateNeeded_ = true;
  // Together these flags make the next paint lay out the new tree and focus its first tab stop.
  firstLayout_ = true;
  focusNeeded_ = true;
  root_->BindManager(this, nullptr, NameRegistration::Register);
  root_->NeedUpdate();
  return true;
}

CSkinControl* CSkinManager::FindControl(const std::wstring& name) const {
  const auto it = names_.find(name);
  return it != names_.end() ? it->second : nullptr;
}

CSkinControl* CSkinManager::FindControlAt(POINT point) const {
  return root_ ? root_->FindControlAt(point) : nullptr;
}

void CSkinManager::RegisterName(CSkinControl* control) {
  const std::wstring& name = control->GetName();
  // emplace keeps an existing entry, so of two controls with the same name the first one bound
  // wins; unnamed controls are not mapped.
  if (!name.empty()) names_.emplace(name, control);
}

void CSkinManager::ReapObjects(CSkinControl* control) {
  if (control == focus_) focus_ = nullptr;
  if (control == hot_) hot_ = nullptr;
  if (control == captured_) captured_ = nullptr;
  if (control == keyCaptured_) keyCaptured_ = nullptr;
  // The timer table drops every timer of the control and returns their system ids, which are
  // killed only while a window is bound.
  for (const std::uintptr_t systemId : timers_.RemoveControl(control)) {
    if (paintWindow_ != nullptr) ::KillTimer(paintWindow_, systemId);
  }
  const auto it = names_.find(control->GetName());
  // Only an entry that points at this very control is erased, so a later duplicate name does not
  // unmap the first holder.
  if (it != names_.end() && it->second == control) names_.erase(it);
  for (NotifyMsg& msg : asyncNotifications_) {
    // Queued notifications stay in the queue but lose their sender, so at delivery no delegates of
    // a deleted control run.
    if (msg.sender == control) msg.sender = nullptr;
  }
}

void CSkinManager::AddDelayedCleanup(std::unique_ptr<CSkinControl> control) {
  if (!control) return;
  // Out of the tree at once: nothing may reach it until it is deleted.
  VisitControlTree(control.get(), [this](CSkinControl& c) {
    ReapObjects(&c);
    return true;
  });
  // It is rebound under no parent with Skip, so its names do not go back into the map.
  control->BindManager(this, nullptr, NameRegistration::Skip);
  if (paintWindow_ == nullptr) return;  // no message loop to wait for: deleted now
  // The control is held until the posted kSkinDelayedCleanupMessage is handled.
  delayedCleanup_.push_back(std::move(control));
  ::PostMessageW(paintWindow_, kSkinDelayedCleanupMessage, 0, 0);
}

void CSkinManager::AddNotifier(INotifySink* sink) {
  // Adding a sink that is already present does nothing, so each sink is called once per message;
  // the filter lists follow the same rule.
  if (std::find(notifiers_.begin(), notifiers_.end(), sink) == notifiers_.end()) notifiers_.push_back(sink);
}

void CSkinManager::RemoveNotifier(INotifySink* sink) {
  notifiers_.erase(std::remove(notifiers_.begin(), notifiers_.end(), sink), notifiers_.end());
}

void CSkinManager::AddPreMessageFilter(IMessageFilter* filter) {
  if (std::find(preMessageFilters_.begin(), preMessageFilters_.end(), filter) == preMessageFilters_.end()) {
    preMessageFilters_.push_back(filter);
  }
}

void CSkinManager::RemovePreMessageFilter(IMessageFilter* filter) {
  preMessageFilters_.erase(std::remove(preMessageFilters_.begin(), preMessageFilters_.end(), filter),
                           preMessageFilters_.end());
}

void CSkinManager::AddMessageFilter(IMessageFilter* filter) {
  if (std::find(messageFilters_.begin(), messageFilters_.end(), filter) == messageFilters_.end()) {
    messageFilters_.push_back(filter);
  }
}

void CSkinManager::RemoveMessageFilter(IMessageFilter* filter) {
  messageFilters_.erase(std::remove(messageFilters_.begin(), messageFilters_.end(), filter), messageFilters_.end());
}

void CSkinManager::SendNotify(CSkinControl* sender, const wchar_t* type, WPARAM wParam, LPARAM lParam, bool async) {
  NotifyMsg msg;
  msg.type = type;
  msg.sender = sender;
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg, async);
}

void CSkinManager::SendNotify(NotifyMsg& msg, bool async) {
  // The mouse position and tick count are stamped at send time, so a queued message carries the
  // values from when it was sent, not from when it is delivered.
  msg.mouse = lastMouse_;
  msg.timestamp = ::GetTickCount();
  if (async) {
    asyncNotifications_.push_back(msg);
  } else {
    Deliver(msg);
  }
}

void CSkinManager::Deliver(NotifyMsg& msg) {
  // The sender's own delegates run first, then the window's sinks in the order they were added.
  if (msg.sender != nullptr) msg.sender->RunNotifyDelegates(msg);
  // By index: a notifier may register or remove others.
  for (std::size_t i = 0; i < notifiers_.size(); ++i) notifiers_[i]->Notify(msg);
}

void CSkinManager::DeliverQueuedNotifications() {
  // Emptiness is checked each round, so a notification queued during delivery is delivered within
  // the same call.
  while (!asyncNotifications_.empty()) {
    // The message is moved out and popped before Deliver, so handlers that queue more cannot
    // disturb the one in hand.
    NotifyMsg msg = std::move(asyncNotifications_.front());
    asyncNotifications_.pop_front();
    Deliver(msg);
  }
}

void CSkinManager::SetFocus(CSkinControl* control) {
  // Keyboard focus goes to the window first, even when the control is already focused or will be
  // refused.
  if (paintWindow_ != nullptr && ::GetFocus() != paintWindow_) ::SetFocus(paintWindow_);
  if (control == focus_) return;
  if (focus_ != nullptr) {
    CSkinControl* old = focus_;
    // focus_ is cleared before the kill-focus event, so handlers see no focused control. The old
    // control loses focus even when the new one is then refused.
    focus_ = nullptr;
    SendEvent(old, UIEventKind::KillFocus, lastMouse_);
    SendNotify(old, L"killfocus");
  }
  // A null, foreign, hidden or disabled control leaves nothing focused.
  if (control == nullptr || control->GetManager() != this || !control->IsVisible() || !control->IsEnabled()) return;
  focus_ = control;
  SendEvent(control, UIEventKind::SetFocus, lastMouse_);
  SendNotify(control, L"setfocus");
}

std::vector<CSkinControl*> CSkinManager::TabStops() const {
  std::vector<CSkinControl*> stops;
  VisitControlTree(root_.get(), [&stops](CSkinControl& c) {
    // Stops are gathered in visiting order. A hidden or disabled control is never gathered.
    if (!c.IsVisible() || !c.IsEnabled()) return false;
    if ((c.ControlFlags() & kControlTabStop) != 0) stops.push_back(&c);
    return true;
  });
  return stops;
}

bool CSkinManager::SetNextTabControl(skin::TabDirection direction) {
  if (updateNeeded_ && direction == skin::TabDirection::Forward) {
    // The tree is not laid out yet: the first paint moves the focus.
    focusNeeded_ = true;
    if (paintWindow_ != nullptr) ::InvalidateRect(paintWindow_, nullptr, FALSE);
    return true;
  }
  const std::vector<CSkinControl*> stops = TabStops();
  const auto at = std::find(stops.begin(), stops.end(), focus_);
  // current is -1 when nothing is focused or the focused control is not a stop. A negative next
  // leaves the focus where it is.
  const int current = at == stops.end() ? -1 : static_cast<int>(at - stops.begin());
  const int next = skin::NextTabStop(static_cast<int>(stops.size()), current, direction);
  if (next >= 0) SetFocus(stops[static_cast<std::size_t>(next)]);
  // The flag is cleared even when no stop exists, so the first paint does not try again.
  focusNeeded_ = false;
  return true;
}

bool CSkinManager::SetTimer(CSkinControl* control, UINT id, UINT elapseMs) {
  std::uintptr_t systemId = 0;
  // The table reserves a system id for the control's own id; without a window there is nothing to
  // run the timer on.
  if (paintWindow_ == nullptr || !timers_.Start(control, id, paintWindow_, &systemId)) return false;
  if (::SetTimer(paintWindow_, systemId, elapseMs, nullptr) == 0) {
    // When Windows refuses the timer, the reservation is dropped so the table matches the window's
    // timers.
    timers_.Abandon(control, id, paintWindow_);
    return false;
  }
  return true;
}

bool CSkinManager::KillTimer(CSkinControl* control, UINT id) {
  std::uintptr_t systemId = 0;
  // A control and id pair the table does not know returns false, and nothing is killed.
  if (!timers_.Kill(control, id, paintWindow_, &systemId)) return false;
  ::KillTimer(paintWindow_, systemId);
  return true;
}

void CSkinManager::SetCapture() {
  ::SetCapture(paintWindow_);
  mouseCaptured_ = true;
}

void CSkinManager::ReleaseCapture() {
  ::ReleaseCapture();
  mouseCaptured_ = false;
}

bool CSkinManager::AddFont(int id, const std::wstring& face, int size, skin::FontStyle style) {
  skin::UniqueFont font(CreateSkinFont(face, size, style));
  if (!font) return false;
  // An existing id is replaced, a new one is created by operator[], and height -1 marks the entry
  // for measuring.
  FontEntry& entry = fonts_[id];
  entry.font = std::move(font);
  entry.height = -1;
  return true;
}

void CSkinManager::SetDefaultFont(const std::wstring& face, int size, skin::FontStyle style) {
  skin::UniqueFont font(CreateSkinFont(face, size, style));
  // A font that cannot be created leaves the previous default in place.
  if (!font) return;
  customDefaultFont_ = std::move(font);
  defaultFontHeight_ = -1;
}

HFONT CSkinManager::GetFont(int id) const {
  const auto it = fonts_.find(id);
  if (it != fonts_.end()) return it->second.font.get();
  // For an unknown id, the window's custom default font comes first, then the process-wide GUI
  // font.
  return customDefaultFont_ ? customDefaultFont_.get() : ProcessDefaultFont();
}

int CSkinManager::GetFontHeight(int id) {
  const auto it = fonts_.find(id);
  // The cache slot is the font's own entry, or the shared default height for any unknown id,
  // matching the font GetFont returns.
  int& cached = it != fonts_.end() ? it->second.height : defaultFontHeight_;
  // A negative value means not yet measured. A failed measurement stores 0, which is not retried.
  if (cached < 0) cached = MeasureFontHeight(GetFont(id));
  return cached;
}

int CSkinManager::MeasureFontHeight(HFONT font) {
  auto measure = [font](HDC dc) {
    // The font is selected only while tmHeight is read, and tmHeight is ascent plus descent.
    skin::SelectedObject selected(dc, font);
    TEXTMETRICW metrics{};
    return ::GetTextMetricsW(dc, &metrics) ? static_cast<int>(metrics.tmHeight) : 0;
  };
  // The window's DC is used when one is bound; otherwise a screen DC is used, so heights are
  // available before Init.
  if (paintDc_) return measure(paintDc_->get());
  const skin::WindowDc screen(nullptr);
  return measure(screen.get());
}

const SkinImage* CSkinManager::AddImage(const std::wstring& name, const std::wstring& resourceType, std::uint32_t mask) {
  const auto it = images_.find(name);
  // The first call fixes the image for a name: a later call with another resource type or mask
  // gets the cached image, or the cached null.
  if (it != images_.end()) return it->second.get();
  // A name that fails stays in the cache as nothing: it is tried once.
  return images_.emplace(name, LoadSkinImage(name, resourceType, mask)).first->second.get();
}

// A name cached earlier under a resource type returns that image; otherwise the name is loaded as
// a skin file with no mask.
const SkinImage* CSkinManager::GetImage(const std::wstring& name) { return AddImage(name, L"", 0); }

void CSkinManager::Invalidate(const skin::Rect& rect) {
  if (paintWindow_ == nullptr) return;
  // Passing FALSE for erase leaves the background to the paint code.
  const RECT rc = skin::ToRECT(rect);
  ::InvalidateRect(paintWindow_, &rc, FALSE);
}

void CSkinManager::SendEvent(CSkinControl* control, UIEventKind kind, POINT mouse, WPARAM wParam, LPARAM lParam,
                             wchar_t key) {
  UIEvent event;
  event.kind = kind;
  event.sender = control;
  event.timestamp = ::GetTickCount();
  event.mouse = mouse;
  event.key = key;
  event.wParam = wParam;
  event.lParam = lParam;
  // GetKeyState is negative while a key is down, as seen in the thread's input state for the
  // message being handled.
  if (::GetKeyState(VK_CONTROL) < 0) event.keyState |= MK_CONTROL;
  if (::GetKeyState(VK_SHIFT) < 0) event.keyState |= MK_SHIFT;
  if (::GetKeyState(VK_LBUTTON) < 0) event.keyState |= MK_LBUTTON;
  if (::GetKeyState(VK_RBUTTON) < 0) event.keyState |= MK_RBUTTON;
  control->HandleEvent(event);
}
