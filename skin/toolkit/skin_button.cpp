/*
 * Builds a push button on top of the label. It keeps hot, pushed, captured, focused and disabled
 * bits in state_, and picks both the painted image and the text colour from them. A press inside
 * sets pushed and captured. While captured, mouse moves clear or set pushed as the pointer leaves
 * or comes back. Release clears both bits and activates only when inside. Activation runs the
 * label's check and then sends "click" through the manager; Space or Return also activates when
 * the keyboard is enabled. When the mouse is disabled, mouse events go to the parent instead.
 */
#include "skin/toolkit/skin_button.h"

#include "skin/toolkit/control_registry.h"
#include "skin/toolkit/skin_manager.h"
#include "skin/toolkit/skin_paint.h"
#include "skin/toolkit/skin_values.h"

SKIN_REGISTER_CONTROL(CSkinButton, Button);

namespace {

// SetCursor, focus, keys and timers are not in this list, so a button with the mouse disabled
// still handles them itself.
bool IsMouseEvent(UIEventKind kind) {
  switch (kind) {
    case UIEventKind::MouseMove:
    case UIEventKind::MouseLeave:
    case UIEventKind::MouseEnter:
    case UIEventKind::MouseHover:
    case UIEventKind::ButtonDown:
    case UIEventKind::ButtonUp:
    case UIEventKind::RightButtonDown:
    case UIEventKind::DoubleClick:
    case UIEventKind::ContextMenu:
    case UIEventKind::ScrollWheel:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The text defaults to a single line, centred both ways.
CSkinButton::CSkinButton() { textStyle_ = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

UINT CSkinButton::ControlFlags() const {
  // kControlOwnsCaptionPress is always set; the cursor flag applies only when enabled, and the tab
  // stop only when the keyboard is enabled.
  return kControlOwnsCaptionPress | (IsEnabled() ? kControlWantsSetCursor : 0) |
         (IsKeyboardEnabled() ? kControlTabStop : 0);
}

bool CSkinButton::Activate() {
  // No click is sent when the label's Activate refuses.
  if (!CSkinLabel::Activate()) return false;
  if (manager_ != nullptr) manager_->SendNotify(this, L"click");
  return true;
}

void CSkinButton::SetEnabled(bool enabled) {
  CSkinLabel::SetEnabled(enabled);
  // Disabling clears every bit, pushed and captured included, so a press in progress can no longer
  // end in a click.
  if (!enabled) state_ = 0;
}

void CSkinButton::SetHotTextColor(std::uint32_t argb) {
  hotTextColor_ = argb;
  Invalidate();
}

void CSkinButton::SetPushedTextColor(std::uint32_t argb) {
  pushedTextColor_ = argb;
  Invalidate();
}

void CSkinButton::SetFocusedTextColor(std::uint32_t argb) {
  focusedTextColor_ = argb;
  Invalidate();
}

void CSkinButton::SetHotBkColor(std::uint32_t argb) {
  hotBkColor_ = argb;
  Invalidate();
}

void CSkinButton::SetImage(ImageAttribute& image, const std::wstring& text) {
  // The old text is not compared, so every call repaints.
  image.SetText(text);
  Invalidate();
}

void CSkinButton::SetNormalImage(const std::wstring& text) { SetImage(normalImage_, text); }
void CSkinButton::SetHotImage(const std::wstring& text) { SetImage(hotImage_, text); }
void CSkinButton::SetPushedImage(const std::wstring& text) { SetImage(pushedImage_, text); }

skin::Size CSkinButton::EstimateSize(skin::Size) {
  // For example, a 16-pixel font and no fixed height give a height of 24, while the fixed width
  // stays as set, 0 if none.
  if (fixed_.cy == 0) return {fixed_.cx, FontHeight() + 8};
  return fixed_;
}

void CSkinButton::HandleEvent(UIEvent& event) {
  // Mouse events go to the parent instead; with no parent they are dropped.
  if (!IsMouseEnabled() && IsMouseEvent(event.kind)) {
    if (parent_ != nullptr) parent_->HandleEvent(event);
    return;
  }
  switch (event.kind) {
    case UIEventKind::SetFocus:
    case UIEventKind::KillFocus:
      // The focus state is read again at paint time by PaintStatusImage, and the base class
      // records it and repaints.
      Invalidate();
      CSkinLabel::HandleEvent(event);
      return;
    case UIEventKind::KeyDown:
      // Other keys are consumed here and never bubble to the parent.
      if (IsKeyboardEnabled() && (event.key == VK_SPACE || event.key == VK_RETURN)) Activate();
      return;
    case UIEventKind::ButtonDown:
    case UIEventKind::DoubleClick:
      // A double click counts as a press, so the second click of a pair also ends in a click on
      // release.
      if (Inside(event.mouse) && IsEnabled()) {
        state_ |= kButtonPushed | kButtonCaptured;
        Invalidate();
      }
      return;
    case UIEventKind::MouseMove:
      // Only while captured: dragging out clears pushed and dragging back sets it again, so
      // releasing outside cancels.
      if ((state_ & kButtonCaptured) != 0) {
        if (Inside(event.mouse)) {
          state_ |= kButtonPushed;
        } else {
          state_ &= ~kButtonPushed;
        }
        Invalidate();
      }
      return;
    case UIEventKind::ButtonUp:
      if ((state_ & kButtonCaptured) != 0) {
        state_ &= ~(kButtonPushed | kButtonCaptured);
        Invalidate();
        // The bits are cleared before Activate, so a handler of the click sees a released button.
        if (Inside(event.mouse)) Activate();
      }
      return;
    case UIEventKind::MouseEnter:
      // Hot changes only while enabled; disabling already cleared it through SetEnabled.
      if (IsEnabled()) {
        state_ |= kButtonHot;
        Invalidate();
      }
      return;
    case UIEventKind::MouseLeave:
      if (IsEnabled()) {
        state_ &= ~kButtonHot;
        Invalidate();
      }
      return;
    case UIEventKind::SetCursor:
      ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
      return;
    default:
      CSkinLabel::HandleEvent(event);
      return;
  }
}

void CSkinButton::ApplyAttribute(const wchar_t* name, const wchar_t* value) {
  // Names are compared case-sensitively; anything unknown goes to the label.
  const std::wstring key = name;
  if (key == L"normalimage") {
    SetImage(normalImage_, value);
  } else if (key == L"hotimage") {
    SetImage(hotImage_, value);
  } else if (key == L"pushedimage") {
    SetImage(pushedImage_, value);
  } else if (key == L"focusedimage") {
    SetImage(focusedImage_, value);
  } else if (key == L"disabledimage") {
    SetImage(disabledImage_, value);
  } else if (key == L"foreimage") {
    SetImage(foreImage_, value);
  } else if (key == L"hotforeimage") {
    SetImage(hotForeImage_, value);
  } else if (key == L"pushedforeimage") {
    SetImage(pushedForeImage_, value);
  } else if (key == L"hotbkcolor") {
    SetHotBkColor(skin::ParseColour(value));
  } else if (key == L"hottextcolor") {
    SetHotTextColor(skin::ParseColour(value));
  } else if (key == L"pushedtextcolor") {
    SetPushedTextColor(skin::ParseColour(value));
  } else if (key == L"focusedtextcolor") {
    SetFocusedTextColor(skin::ParseColour(value));
  } else {
    CSkinLabel::ApplyAttribute(name, value);
  }
}

void CSkinButton::PaintStatusImage(HDC hdc) {
  // Focused and disabled are refreshed from the control on each paint, not from events, so they
  // are always current when drawn.
  state_ = IsFocused() ? (state_ | kButtonFocused) : (state_ & ~kButtonFocused);
  state_ = IsEnabled() ? (state_ & ~kButtonDisabled) : (state_ | kButtonDisabled);

  // A state image falls back to the normal one when it draws nothing.
  auto stateImage = [&](ImageAttribute& image) {
    if (!DrawImage(hdc, image)) DrawImage(hdc, normalImage_);
  };
  // Priority runs disabled, pushed, hot, focused, normal; a focused button under the mouse, for
  // example, paints its hot image.
  if ((state_ & kButtonDisabled) != 0) {
    stateImage(disabledImage_);
  } else if ((state_ & kButtonPushed) != 0) {
    stateImage(pushedImage_);
    // A pushed fore image that draws replaces the plain fore image.
    if (DrawImage(hdc, pushedForeImage_)) return;
  } else if ((state_ & kButtonHot) != 0) {
    stateImage(hotImage_);
    if (DrawImage(hdc, hotForeImage_)) return;
    // With no hot fore image, a non-zero hot background is filled over the state image and
    // painting ends without foreImage_.
    if (hotBkColor_ != 0) {
      skin::FillColour(hdc, paintRect_, rect_, hotBkColor_);
      return;
    }
  } else if ((state_ & kButtonFocused) != 0) {
    stateImage(focusedImage_);
  } else {
    DrawImage(hdc, normalImage_);
  }
  // Reached for disabled, focused and normal buttons, and for pushed or hot ones whose fore image
  // drew nothing.
  DrawImage(hdc, foreImage_);
}

void CSkinButton::PaintText(HDC hdc) {
  // Colours are resolved even when there is no text to draw.
  ResolveTextColors();
  if (text_.empty()) return;
  std::uint32_t colour = IsEnabled() ? textColor_ : disabledTextColor_;
  // For example, a hot button with no hot colour but a focused colour, and focus held, is drawn in
  // the focused colour.
  if ((state_ & kButtonPushed) != 0 && pushedTextColor_ != 0) {
    colour = pushedTextColor_;
  } else if ((state_ & kButtonHot) != 0 && hotTextColor_ != 0) {
    colour = hotTextColor_;
  } else if ((state_ & kButtonFocused) != 0 && focusedTextColor_ != 0) {
    colour = focusedTextColor_;
  }
  DrawLabelText(hdc, colour, textStyle_);
}
