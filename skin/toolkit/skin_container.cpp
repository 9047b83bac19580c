/*
 * Keeps the children as owned pointers in paint order, later ones on top. Adding binds a child to
 * this container's manager, with itself as parent, and registers the child's name when a manager
 * is present. Removing hands the child to the manager for deferred deletion. Binding, visibility
 * and position cascade to the children, and the plain layout gives each visible child the whole
 * inner rectangle. Painting draws the container clipped to its share of the dirty area, then each
 * visible child that overlaps the inner area. Hit-testing walks the children from the top down.
 */
#include "skin/toolkit/skin_container.h"

#include <algorithm>
#include <cwchar>

#include "skin/toolkit/gdi_handles.h"
#include "skin/toolkit/skin_manager.h"
#include "skin/toolkit/skin_values.h"

CSkinContainer::CSkinContainer() = default;

// Children are deleted here, before the base CSkinControl destructor reaps this container from the
// manager.
CSkinContainer::~CSkinContainer() { items_.clear(); }

CSkinControl* CSkinContainer::GetItemAt(int index) const {
  // Any index out of range, negative included, gives null.
  return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

int CSkinContainer::GetItemIndex(const CSkinControl* control) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == control) return static_cast<int>(i);
  }
  return -1;
}

// Appending puts the child on top of the others.
bool CSkinContainer::Add(std::unique_ptr<CSkinControl> control) { return AddAt(std::move(control), GetCount()); }

bool CSkinContainer::AddAt(std::unique_ptr<CSkinControl> control, int index) {
  // The index may equal the count; with 3 children, 0 to 3 are accepted, while 4 fails and the
  // control is destroyed on return.
  if (!control || index < 0 || index > GetCount()) return false;
  CSkinControl* child = control.get();
  // Bound before insertion, so the child already knows its manager and parent when layout is
  // requested.
  child->BindManager(manager_, this, manager_ != nullptr ? NameRegistration::Register : NameRegistration::Skip);
  items_.insert(items_.begin() + index, std::move(control));
  // A hidden container does not request layout; it hides the new child internally instead.
  if (IsVisible()) {
    NeedUpdate();
  } else {
    child->SetInternVisible(false);
  }
  return true;
}

bool CSkinContainer::Remove(CSkinControl* control) {
  const int index = GetItemIndex(control);
  if (index < 0) return false;
  // Moved out before erase, so the child outlives its slot.
  std::unique_ptr<CSkinControl> removed = std::move(items_[static_cast<std::size_t>(index)]);
  items_.erase(items_.begin() + index);
  Discard(std::move(removed));
  NeedUpdate();
  return true;
}

void CSkinContainer::RemoveAll() {
  std::vector<std::unique_ptr<CSkinControl>> removed;
  // Swapped out first, so GetCount is already 0 while each child is discarded.
  removed.swap(items_);
  for (auto& child : removed) Discard(std::move(child));
  NeedUpdate();
}

void CSkinContainer::Discard(std::unique_ptr<CSkinControl> control) {
  if (manager_ != nullptr) manager_->AddDelayedCleanup(std::move(control));
  // Otherwise no event can be running on it, and it is deleted on return.
}

void CSkinContainer::SetInset(const skin::Rect& inset) {
  inset_ = inset;
  NeedUpdate();
}

void CSkinContainer::SetChildPadding(int padding) {
  childPadding_ = padding;
  NeedUpdate();
}

void CSkinContainer::BindManager(CSkinManager* manager, CSkinControl* parent, NameRegistration names) {
  // Every child is then rebound with this container as parent; nested containers carry it further
  // down through the override.
  CSkinControl::BindManager(manager, parent, names);
  for (auto& child : items_) child->BindManager(manager, this, names);
}

void CSkinContainer::SetVisible(bool visible) {
  // An unchanged flag returns early, so the children are not touched.
  if (visible_ == visible) return;
  CSkinControl::SetVisible(visible);
  // Children take this container's IsVisible() result, not the raw flag passed in.
  for (auto& child : items_) child->SetInternVisible(IsVisible());
}

void CSkinContainer::SetInternVisible(bool visible) {
  CSkinControl::SetInternVisible(visible);
  for (auto& child : items_) child->SetInternVisible(IsVisible());
}

void CSkinContainer::SetPosition(const skin::Rect& rect, PositionRepaint repaint) {
  CSkinControl::SetPosition(rect, repaint);
  // With no children there is nothing to lay out.
  if (items_.empty()) return;
  LayoutChildren(InnerRect());
}

void CSkinContainer::LayoutChildren(const skin::Rect& inner) {
  for (auto& child : items_) {
    // Hidden children keep their old rectangle.
    if (child->IsVisible()) child->SetPosition(inner, PositionRepaint::None);
  }
}

std::vector<skin::LayoutItem*> CSkinContainer::LayoutItems() const {
  std::vector<skin::LayoutItem*> out;
  out.reserve(items_.size());
  // The pointers do not own, and stay valid only while the children stay in items_.
  for (const auto& child : items_) out.push_back(child.get());
  return out;
}

skin::Rect CSkinContainer::InnerRect() const {
  // For example, rect (0,0,100,50) with inset (5,5,5,5) gives (5,5,95,45).
  return {rect_.left + inset_.left, rect_.top + inset_.top, rect_.right - inset_.right, rect_.bottom - inset_.bottom};
}

CSkinControl* CSkinContainer::FindControlAt(POINT point) {
  // When hidden or missed, no child is tested at all.
  if (!IsVisible() || !rect_.Contains({point.x, point.y})) return nullptr;
  // Points in the inset border never reach a child.
  if (InnerRect().Contains({point.x, point.y})) {
    // Later children lie on top.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      if (CSkinControl* hit = (*it)->FindControlAt(point)) return hit;
    }
  }
  // A point that hits no child lands on the container itself, or on nothing when its mouse is off.
  return IsMouseEnabled() ? this : nullptr;
}

void CSkinContainer::ApplyAttribute(const wchar_t* name, const wchar_t* value) {
  // The match is exact and case-sensitive.
  if (std::wcscmp(name, L"inset") == 0) {
    SetInset(skin::ParseRect(value));
  } else if (std::wcscmp(name, L"childpadding") == 0) {
    SetChildPadding(skin::ParseNumber(value));
  } else {
    CSkinControl::ApplyAttribute(name, value);
  }
}

void CSkinContainer::Paint(HDC hdc, const skin::Rect& paintRect) {
  const skin::Rect own = skin::Intersect(paintRect, rect_);
  if (own.IsEmpty()) return;
  {
    // The braces end this saved state before the child area is clipped, so the two clips do not
    // stack.
    skin::SavedDcState state(hdc);
    ::IntersectClipRect(hdc, own.left, own.top, own.right, own.bottom);
    CSkinControl::Paint(hdc, paintRect);
  }
  const skin::Rect inner = InnerRect();
  const skin::Rect childArea = skin::Intersect(paintRect, inner);
  if (items_.empty() || childArea.IsEmpty()) return;
  skin::SavedDcState state(hdc);
  ::IntersectClipRect(hdc, childArea.left, childArea.top, childArea.right, childArea.bottom);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    CSkinControl* child = items_[i].get();
    if (!child->IsVisible()) continue;
    // Children outside the dirty child area are skipped; the rest get the full paintRect and
    // narrow it in their own Paint.
    if (skin::Intersect(child->GetRect(), childArea).IsEmpty()) continue;
    child->Paint(hdc, paintRect);
  }
}
