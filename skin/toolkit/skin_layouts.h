#pragma once
// The two layouts of the skins: children stacked top to bottom, or lined up
// left to right, with the toolkit's two-pass sizing.

#include "skin/toolkit/skin_container.h"

template <skin::LayoutAxis axis>
class CSkinAxisLayout : public CSkinContainer {
 protected:
  void LayoutChildren(const skin::Rect& inner) override {
    skin::ArrangeChildren(axis, inner, GetChildPadding(), LayoutItems());
  }
};

using CSkinVLayout = CSkinAxisLayout<skin::LayoutAxis::Vertical>;
using CSkinHLayout = CSkinAxisLayout<skin::LayoutAxis::Horizontal>;
