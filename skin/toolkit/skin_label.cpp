/*
 * A text label registered under the skin tag Label. Each setter stores one value and repaints.
 * ApplyAttribute turns skin attributes into DrawText flags, colours, a font id and padding.
 * PaintText draws the text, with the manager's font, inside the control rectangle minus the text
 * padding. Colours left at 0 take the manager's defaults at the first paint after a manager is
 * bound.
 */
#include "skin/toolkit/skin_label.h"

#include "skin/toolkit/control_registry.h"
#include "skin/toolkit/skin_manager.h"
#include "skin/toolkit/skin_paint.h"
#include "skin/toolkit/skin_values.h"

SKIN_REGISTER_CONTROL(CSkinLabel, Label);

CSkinLabel::CSkinLabel() = default;

void CSkinLabel::SetTextColor(std::uint32_t argb) {
  textColor_ = argb;
  Invalidate();
}

void CSkinLabel::SetDisabledTextColor(std::uint32_t argb) {
  disabledTextColor_ = argb;
  Invalidate();
}

void CSkinLabel::SetFont(int id) {
  font_ = id;
  Invalidate();
}

void CSkinLabel::SetTextStyle(UINT style) {
  textStyle_ = style;
  Invalidate();
}

void CSkinLabel::SetTextPadding(const skin::Rect& padding) {
  textPadding_ = padding;
  Invalidate();
}

int CSkinLabel::FontHeight() const { return manager_ != nullptr ? manager_->GetFontHeight(font_) : 0; }

skin::Size CSkinLabel::EstimateSize(skin::Size) {
  // Only the height is estimated: a font measuring 16 gives {fixed width, 20}, and the width stays
  // 0 when unset.
  if (fixed_.cy == 0) return {fixed_.cx, FontHeight() + 4};
  return fixed_;
}

void CSkinLabel::ApplyAttribute(const wchar_t* name, const wchar_t* value) {
  const std::wstring key = name;
  if (key == L"align") {
    // Each word is looked for in turn; later ones win where they disagree.
    if (skin::Contains(value, L"left")) textStyle_ &= ~(DT_CENTER | DT_RIGHT | DT_SINGLELINE);
    if (skin::Contains(value, L"center")) {
      textStyle_ &= ~DT_RIGHT;
      textStyle_ |= DT_CENTER;
    }
    if (skin::Contains(value, L"right")) {
      textStyle_ &= ~(DT_CENTER | DT_SINGLELINE);
      textStyle_ |= DT_RIGHT;
    }
  } else if (key == L"valign") {
    // Each vertical word also sets DT_SINGLELINE, because DrawText honours DT_VCENTER and
    // DT_BOTTOM only on a single line.
    if (skin::Contains(value, L"top")) {
      textStyle_ &= ~(DT_VCENTER | DT_BOTTOM);
      textStyle_ |= DT_SINGLELINE;
    }
    if (skin::Contains(value, L"vcenter")) {
      textStyle_ &= ~DT_BOTTOM;
      textStyle_ |= DT_VCENTER | DT_SINGLELINE;
    }
    if (skin::Contains(value, L"bottom")) {
      textStyle_ &= ~DT_VCENTER;
      textStyle_ |= DT_BOTTOM | DT_SINGLELINE;
    }
  } else if (key == L"endellipsis") {
    // The ellipsis can only be turned on here; a false value leaves an earlier setting in place.
    if (skin::ParseFlag(value)) textStyle_ |= DT_END_ELLIPSIS;
  } else if (key == L"font") {
    SetFont(skin::ParseNumber(value));
  } else if (key == L"textcolor") {
    SetTextColor(skin::ParseColour(value));
  } else if (key == L"disabledtextcolor") {
    SetDisabledTextColor(skin::ParseColour(value));
  } else if (key == L"textpadding") {
    SetTextPadding(skin::ParseRect(value));
  } else {
    // Names the label does not know fall through to the base control's attributes.
    CSkinControl::ApplyAttribute(name, value);
  }
}

void CSkinLabel::ResolveTextColors() {
  if (manager_ == nullptr) return;
  // A colour of 0 counts as unset, so an explicit ARGB of 0 is replaced too; once filled in, the
  // colour no longer follows the manager.
  if (textColor_ == 0) textColor_ = manager_->GetDefaultTextColor();
  if (disabledTextColor_ == 0) disabledTextColor_ = manager_->GetDefaultDisabledColor();
}

void CSkinLabel::PaintText(HDC hdc) {
  ResolveTextColors();
  // Colours are resolved before the empty-text check, so they are filled in even while the label
  // has no text.
  if (text_.empty()) return;
  // DT_SINGLELINE is added on every draw, whatever the align words cleared.
  DrawLabelText(hdc, IsEnabled() ? textColor_ : disabledTextColor_, textStyle_ | DT_SINGLELINE);
}

void CSkinLabel::DrawLabelText(HDC hdc, std::uint32_t argb, UINT style) {
  if (manager_ == nullptr) return;
  // Each side is inset by its padding: rect 0,0,100,20 with padding 4,2,4,2 gives 4,2,96,18.
  const skin::Rect area{rect_.left + textPadding_.left, rect_.top + textPadding_.top, rect_.right - textPadding_.right,
                        rect_.bottom - textPadding_.bottom};
  skin::DrawSkinText(hdc, area, text_, argb, manager_->GetFont(font_), style);
}
