// The paint cycle: layout when asked for, the pending focus, then the tree
// painted into an off-screen bitmap and the update rectangle copied out.
#include <vector>

#include "skin/toolkit/skin_manager.h"
#include "skin/toolkit/skin_tree.h"

// Returns false when no region needs painting. Without a root, BeginPaint and EndPaint still run
// to validate the region, or WM_PAINT would keep arriving.
bool CSkinManager::HandlePaint() {
  RECT update{};
  if (!::GetUpdateRect(paintWindow_, &update, FALSE)) return false;
  PAINTSTRUCT ps{};
  if (!root_) {
    ::BeginPaint(paintWindow_, &ps);
    ::EndPaint(paintWindow_, &ps);
    return true;
  }
  // Both run before BeginPaint, so areas they invalidate join the region BeginPaint hands back.
  LayoutIfNeeded();
  if (focusNeeded_) SetNextTabControl(skin::TabDirection::Forward);

  const HDC target = ::BeginPaint(paintWindow_, &ps);
  // Off-screen painting goes through a buffer kept between paints; otherwise the tree paints
  // straight into the window DC.
  if (offscreenPaint_) {
    PaintOffscreen(target, ps.rcPaint);
  } else {
    root_->Paint(target, skin::FromRECT(ps.rcPaint));
  }
  ::EndPaint(paintWindow_, &ps);
  // A control that asked for a layout while painting gets it next time.
  if (updateNeeded_) ::InvalidateRect(paintWindow_, nullptr, FALSE);
  return true;
}

void CSkinManager::LayoutIfNeeded() {
  if (!updateNeeded_) return;
  // Cleared before laying out, so requests made during layout or painting set it again for
  // HandlePaint's re-invalidation. An empty client area, as when minimized, skips layout with the
  // flag already cleared.
  updateNeeded_ = false;
  RECT client{};
  ::GetClientRect(paintWindow_, &client);
  if (::IsRectEmpty(&client)) return;
  if (root_->IsUpdateNeeded()) {
    // A new size: the buffers are rebuilt at the next paint.
    offscreenBitmap_.reset();
    offscreenDc_.reset();
    backgroundBitmap_.reset();
    root_->SetPosition(skin::FromRECT(client), PositionRepaint::Invalidate);
  } else {
    // Only the controls that asked, each where it is; their subtrees
    // follow with them.
    std::vector<CSkinControl*> asked;
    // Returning false stops descent. Hidden subtrees are skipped, and a control that asked is
    // taken without visiting its children, since its SetPosition places them.
    VisitControlTree(root_.get(), [&asked](CSkinControl& c) {
      if (!c.IsVisible()) return false;
      if (!c.IsUpdateNeeded()) return true;
      asked.push_back(&c);
      return false;
    });
    for (CSkinControl* c : asked) c->SetPosition(c->GetRect(), PositionRepaint::Invalidate);
  }
  // The windowinit notification goes out once, after the first layout that ran on a non-empty
  // client area.
  if (firstLayout_) {
    firstLayout_ = false;
    SendNotify(root_.get(), L"windowinit");
  }
}

// The buffer covers the whole client area and keeps its pixels between paints. Only the update
// rectangle is redrawn and copied out. If a buffer cannot be made, the tree paints straight to the
// window.
void CSkinManager::PaintOffscreen(HDC target, const RECT& update) {
  RECT client{};
  ::GetClientRect(paintWindow_, &client);
  const HDC paintDc = GetPaintDC();
  if (!offscreenDc_) offscreenDc_.reset(::CreateCompatibleDC(paintDc));
  if (!offscreenBitmap_) offscreenBitmap_.reset(::CreateCompatibleBitmap(paintDc, client.right, client.bottom));
  if (!offscreenDc_ || !offscreenBitmap_) {
    root_->Paint(target, skin::FromRECT(update));
    return;
  }
  // Snapshot taken once, from what the paint DC shows at the first off-screen paint. Each paint
  // restores that snapshot under the controls, so translucent parts blend over it instead of over
  // pixels from earlier paints.
  if (transparentBackground_ && !backgroundBitmap_) {
    // What the window showed before its first paint lies under every paint.
    backgroundBitmap_.reset(::CreateCompatibleBitmap(paintDc, client.right, client.bottom));
    skin::UniqueMemoryDc copy(::CreateCompatibleDC(paintDc));
    if (backgroundBitmap_ && copy) {
      skin::SelectedObject selected(copy.get(), backgroundBitmap_.get());
      ::BitBlt(copy.get(), 0, 0, client.right, client.bottom, paintDc, 0, 0, SRCCOPY);
    }
  }

  // Buffer and window share coordinates: an rcPaint of {10, 20, 110, 70} gives a 100x50 block
  // copied between the same points.
  const int width = update.right - update.left;
  const int height = update.bottom - update.top;
  skin::SelectedObject selected(offscreenDc_.get(), offscreenBitmap_.get());
  {
    // The buffer DC outlives this paint, so its clip must be undone before the next paint.
    skin::SavedDcState state(offscreenDc_.get());
    ::IntersectClipRect(offscreenDc_.get(), update.left, update.top, update.right, update.bottom);
    if (backgroundBitmap_) {
      skin::UniqueMemoryDc background(::CreateCompatibleDC(paintDc));
      skin::SelectedObject backgroundSelected(background.get(), backgroundBitmap_.get());
      ::BitBlt(offscreenDc_.get(), update.left, update.top, width, height, background.get(), update.left, update.top,
               SRCCOPY);
    }
    root_->Paint(offscreenDc_.get(), skin::FromRECT(update));
  }
  ::BitBlt(target, update.left, update.top, width, height, offscreenDc_.get(), update.left, update.top, SRCCOPY);
}

// Paints the whole client area regardless of any update region. With PRF_CHILDREN, each child
// window prints itself after the DC origin is moved so its (0,0) falls at the child's client
// position. SavedDcState restores the origin at the end.
void CSkinManager::PrintClient(HDC target, LPARAM flags) {
  RECT client{};
  ::GetClientRect(paintWindow_, &client);
  skin::SavedDcState state(target);
  root_->Paint(target, skin::FromRECT(client));
  if ((flags & PRF_CHILDREN) == 0) return;
  for (HWND child = ::GetWindow(paintWindow_, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT pos{};
    ::GetWindowRect(child, &pos);
    ::MapWindowPoints(HWND_DESKTOP, paintWindow_, reinterpret_cast<POINT*>(&pos), 2);
    ::SetWindowOrgEx(target, -pos.left, -pos.top, nullptr);
    ::SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(target), flags | PRF_NONCLIENT);
  }
}
