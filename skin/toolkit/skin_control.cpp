/*
 * Holds the state shared by every control: rectangle, text, visibility, enabled and focus flags,
 * fixed size, padding and background, plus a manager and parent that BindManager sets but does not
 * own. Property changes either invalidate the control's own rectangle, clipped by its ancestors,
 * or ask for a layout pass through NeedUpdate and NeedParentUpdate. Paint fixes paintRect_ for the
 * call and then runs background colour, background image, state image, text and border in that
 * order; subclasses override single steps. Events the control does not handle climb the parent
 * chain.
 */
#include "skin/toolkit/skin_control.h"

#include "skin/toolkit/control_registry.h"
#include "skin/toolkit/skin_container.h"
#include "skin/toolkit/skin_manager.h"
#include "skin/toolkit/skin_paint.h"
#include "skin/toolkit/skin_values.h"

CSkinControl::CSkinControl() = default;

CSkinControl::~CSkinControl() {
  // The manager must not keep pointing at a control that is gone.
  if (manager_ != nullptr) manager_->ReapObjects(this);
}

const wchar_t* CSkinControl::ClassLabel() const {
  // The label is looked up by dynamic type; unregistered types report L"SkinControl".
  const skin::ControlClass* registered = skin::ControlClassOfType(typeid(*this));
  return registered != nullptr ? registered->label : L"SkinControl";
}

// Null for controls that are not containers.
ISkinContainer* CSkinControl::AsContainer() { return dynamic_cast<ISkinContainer*>(this); }

// Subclasses call this first and stop when it returns false.
bool CSkinControl::Activate() { return IsVisible() && IsEnabled(); }

void CSkinControl::BindManager(CSkinManager* manager, CSkinControl* parent, NameRegistration names) {
  manager_ = manager;
  parent_ = parent;
  // Skip binds without registering, and a null manager never registers.
  if (names == NameRegistration::Register && manager != nullptr) manager->RegisterName(this);
}

void CSkinControl::SetText(const std::wstring& text) {
  if (text_ == text) return;
  text_ = text;
  Invalidate();
}

void CSkinControl::SetPosition(const skin::Rect& rect, PositionRepaint repaint) {
  skin::Rect placed = rect;
  // Inverted sides are collapsed to zero size; left 10 with right 4, for example, gives right 10.
  if (placed.right < placed.left) placed.right = placed.left;
  if (placed.bottom < placed.top) placed.bottom = placed.top;
  const skin::Rect old = rect_;
  rect_ = placed;
  // Placing the control clears any pending layout request for it.
  updateNeeded_ = false;
  if (repaint == PositionRepaint::None || manager_ == nullptr || !IsVisible()) return;
  // The old and new areas are joined so that both repaint; moving (0,0,10,10) to (20,0,30,10), for
  // example, invalidates (0,0,30,10), and then each ancestor cuts it down.
  skin::Rect area = skin::Union(old, placed);
  for (CSkinControl* p = parent_; p != nullptr; p = p->parent_) {
    // A hidden ancestor means nothing of this is on screen.
    if (!p->IsVisible()) return;
    area = skin::Intersect(area, p->rect_);
    if (area.IsEmpty()) return;
  }
  manager_->Invalidate(area);
}

void CSkinControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  // Focus is dropped as soon as IsVisible turns false.
  if (!IsVisible() && manager_ != nullptr && manager_->GetFocus() == this) manager_->SetFocus(nullptr);
  NeedParentUpdate();
}

void CSkinControl::SetInternVisible(bool visible) {
  // No early return, so containers always cascade to their children.
  internVisible_ = visible;
  if (!IsVisible() && manager_ != nullptr && manager_->GetFocus() == this) manager_->SetFocus(nullptr);
}

void CSkinControl::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Invalidate();
}

void CSkinControl::SetFocus() {
  if (manager_ != nullptr) manager_->SetFocus(this);
}

CSkinControl* CSkinControl::FindControlAt(POINT point) {
  // The base control has no children, so it can only hit itself.
  return IsVisible() && IsMouseEnabled() && rect_.Contains({point.x, point.y}) ? this : nullptr;
}

void CSkinControl::HandleEvent(UIEvent& event) {
  switch (event.kind) {
    case UIEventKind::SetCursor:
      ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
      return;
    case UIEventKind::SetFocus:
      focused_ = true;
      Invalidate();
      return;
    case UIEventKind::KillFocus:
      focused_ = false;
      Invalidate();
      return;
    case UIEventKind::Timer:
      // A timer becomes a "timer" notification that carries wParam and lParam.
      if (manager_ != nullptr) manager_->SendNotify(this, L"timer", event.wParam, event.lParam);
      return;
    default:
      // Anything else bubbles up; at the top it is dropped.
      if (parent_ != nullptr) parent_->HandleEvent(event);
      return;
  }
}

void CSkinControl::ApplyAttribute(const wchar_t* name, const wchar_t* value) {
  const std::wstring key = name;
  // Names are compared case-sensitively, and unknown ones are ignored.
  if (key == L"name") {
    SetName(value);
  } else if (key == L"text") {
    SetText(value);
  } else if (key == L"tooltip") {
    SetToolTip(value);
  } else if (key == L"visible") {
    SetVisible(skin::ParseFlag(value));
  } else if (key == L"width") {
    SetFixedWidth(skin::ParseNumber(value));
  } else if (key == L"height") {
    SetFixedHeight(skin::ParseNumber(value));
  } else if (key == L"padding") {
    SetPadding(skin::ParseRect(value));
  } else if (key == L"bkcolor") {
    SetBkColor(skin::ParseColour(value));
  } else if (key == L"bkimage") {
    SetBkImage(value);
  }
}

skin::Size CSkinControl::EstimateSize(skin::Size) { return fixed_; }

void CSkinControl::SetFixedWidth(int cx) {
  // Negative widths are ignored; 0 is accepted.
  if (cx < 0) return;
  fixed_.cx = cx;
  NeedParentUpdate();
}

void CSkinControl::SetFixedHeight(int cy) {
  if (cy < 0) return;
  fixed_.cy = cy;
  NeedParentUpdate();
}

void CSkinControl::SetPadding(const skin::Rect& padding) {
  padding_ = padding;
  NeedParentUpdate();
}

void CSkinControl::SetBkColor(std::uint32_t argb) {
  // An unchanged colour causes no repaint.
  if (bkColor_ == argb) return;
  bkColor_ = argb;
  Invalidate();
}

void CSkinControl::SetBkImage(const std::wstring& text) {
  if (bkImage_.Text() == text) return;
  bkImage_.SetText(text);
  Invalidate();
}

void CSkinControl::NeedUpdate() {
  // Hidden controls do not request layout.
  if (!IsVisible()) return;
  updateNeeded_ = true;
  Invalidate();
  if (manager_ != nullptr) manager_->NeedUpdate();
}

void CSkinControl::NeedParentUpdate() {
  // A size change affects the parent's layout, so the parent is marked; a top-level control marks
  // itself.
  if (parent_ != nullptr) {
    parent_->NeedUpdate();
    parent_->Invalidate();
  } else {
    NeedUpdate();
  }
  // Still reaches the manager when a hidden parent's NeedUpdate returned early.
  if (manager_ != nullptr) manager_->NeedUpdate();
}

void CSkinControl::Invalidate() {
  if (!IsVisible() || manager_ == nullptr) return;
  skin::Rect area = rect_;
  // Clipped by each ancestor; a child at (90,0,120,20) in a parent at (0,0,100,100), for example,
  // invalidates only (90,0,100,20).
  for (CSkinControl* p = parent_; p != nullptr; p = p->parent_) {
    area = skin::Intersect(area, p->rect_);
    if (area.IsEmpty()) return;
  }
  manager_->Invalidate(area);
}

void CSkinControl::RunNotifyDelegates(NotifyMsg& msg) {
  // By index: a delegate may add another.
  for (std::size_t i = 0; i < notifyDelegates_.size(); ++i) notifyDelegates_[i](msg);
}

void CSkinControl::Paint(HDC hdc, const skin::Rect& paintRect) {
  // Stored for the paint steps and DrawImage; when empty, nothing is painted.
  paintRect_ = skin::Intersect(paintRect, rect_);
  if (paintRect_.IsEmpty()) return;
  PaintBkColor(hdc);
  PaintBkImage(hdc);
  PaintStatusImage(hdc);
  PaintText(hdc);
  PaintBorder(hdc);
}

void CSkinControl::PaintBkColor(HDC hdc) { skin::FillColour(hdc, paintRect_, rect_, bkColor_); }

void CSkinControl::PaintBkImage(HDC hdc) { DrawImage(hdc, bkImage_); }

bool CSkinControl::DrawImage(HDC hdc, ImageAttribute& image, const skin::Rect* destOffsets) {
  // Without a manager it reports false, which the button's fallback treats as nothing drawn.
  return manager_ != nullptr && image.Draw(hdc, *manager_, rect_, paintRect_, destOffsets);
}
