// Control registration: one line beside a class makes its tag known to the
// builder, gives the class its label, and cannot take over a known tag.
#include <gtest/gtest.h>

#include <memory>

#include "skin/toolkit/control_registry.h"
#include "skin/toolkit/skin_builder.h"
#include "skin/toolkit/skin_button.h"
#include "skin/toolkit/skin_layouts.h"

namespace {

// Known to nothing but its registration line below.
class SwatchControl : public CSkinControl {};

std::unique_ptr<CSkinControl> BuildFirst(const wchar_t* skin) {
  CSkinBuilder builder;
  return builder.Create(skin, nullptr, nullptr, nullptr);
}

}  // namespace

SKIN_REGISTER_CONTROL(SwatchControl, Swatch);

namespace {

TEST(ControlRegistry, ARegisteredTagBuildsItsClassWithItsLabel) {
  const auto swatch = BuildFirst(L"<Window><SWATCH/></Window>");
  ASSERT_NE(swatch, nullptr);
  EXPECT_NE(dynamic_cast<SwatchControl*>(swatch.get()), nullptr);
  EXPECT_STREQ(swatch->ClassLabel(), L"SkinSwatch");

  const struct {
    std::unique_ptr<CSkinControl> control;
    const wchar_t* label;
  } cases[] = {
      {std::make_unique<CSkinButton>(), L"SkinButton"},
      {std::make_unique<CSkinVLayout>(), L"SkinVerticalLayout"},
      {std::make_unique<CSkinHLayout>(), L"SkinHorizontalLayout"},
      {std::make_unique<CSkinControl>(), L"SkinControl"},  // no tag names the base
  };
  for (const auto& c : cases) EXPECT_STREQ(c.control->ClassLabel(), c.label);
}

TEST(ControlRegistry, AKnownTagKeepsItsFirstClass) {
  const skin::ControlClass impostor{L"button", L"Skinbutton", &typeid(SwatchControl),
                                    []() -> std::unique_ptr<CSkinControl> { return std::make_unique<SwatchControl>(); }};
  EXPECT_FALSE(skin::RegisterControlClass(impostor));
  const auto button = BuildFirst(L"<Window><Button/></Window>");
  EXPECT_NE(dynamic_cast<CSkinButton*>(button.get()), nullptr);
  EXPECT_EQ(skin::ControlClassOfType(typeid(SwatchControl))->tag, std::wstring(L"Swatch"));
}

}  // namespace
