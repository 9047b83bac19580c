/*
 * A label whose status image is a fore image drawn over the part of the control that the value
 * fills. Setters store values as given and invalidate. At paint, PaintStatusImage repairs the
 * range and gets the fore image's rectangle from the control's width and height and its direction.
 */
#include "skin/toolkit/skin_progress.h"

#include "skin/toolkit/control_registry.h"
#include "skin/toolkit/skin_values.h"

SKIN_REGISTER_CONTROL(CSkinProgress, Progress);

CSkinProgress::CSkinProgress() {
  // Default height 12, with the text on one centred line.
  fixed_.cy = 12;
  textStyle_ = DT_SINGLELINE | DT_CENTER;
}

void CSkinProgress::SetMinValue(int value) {
  range_.minimum = value;
  Invalidate();
}

void CSkinProgress::SetMaxValue(int value) {
  range_.maximum = value;
  Invalidate();
}

void CSkinProgress::SetValue(int value) {
  range_.value = value;
  Invalidate();
}

void CSkinProgress::SetHorizontal(bool horizontal) {
  direction_ = horizontal ? skin::ProgressDirection::Horizontal : skin::ProgressDirection::Vertical;
  Invalidate();
}

void CSkinProgress::SetForeImage(const std::wstring& text) {
  foreImage_.SetText(text);
  Invalidate();
}

void CSkinProgress::ApplyAttribute(const wchar_t* name, const wchar_t* value) {
  const std::wstring key = name;
  if (key == L"foreimage") {
    SetForeImage(value);
  } else if (key == L"hor") {
    SetHorizontal(skin::ParseFlag(value));
  } else if (key == L"min") {
    SetMinValue(skin::ParseNumber(value));
  } else if (key == L"max") {
    SetMaxValue(skin::ParseNumber(value));
  } else if (key == L"value") {
    SetValue(skin::ParseNumber(value));
  } else if (key == L"isstretchfore") {
    // Accepted; the fore image is always stretched over the filled part.
  } else {
    // Names not listed here go to the label's attributes.
    CSkinLabel::ApplyAttribute(name, value);
  }
}

void CSkinProgress::PaintStatusImage(HDC hdc) {
  // The repaired range is written back, so the getters return repaired values after the first
  // paint.
  range_ = skin::NormalizedProgress(range_);
  const skin::Rect dest =
      skin::ProgressForeDestination(range_, {rect_.Width(), rect_.Height()}, direction_);
  DrawImage(hdc, foreImage_, &dest);
}
