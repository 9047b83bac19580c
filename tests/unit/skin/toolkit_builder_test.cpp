// The builder: tags, unknown tags, fonts, the Window element, attribute
// order and the manager binding while attributes apply.
#include <gtest/gtest.h>

#include "skin/toolkit/skin_builder.h"
#include "skin/toolkit/skin_button.h"
#include "skin/toolkit/skin_layouts.h"
#include "skin/toolkit/skin_progress.h"
#include "toolkit_test_window.h"

namespace {

using skin_test::TestWindow;

// A control of an application's own tag that records what it saw while its
// attributes were applied.
class ProbeControl : public CSkinControl {
 public:
  // Records each name=value pair before passing it on to the base class. It also notes whether a
  // manager was already bound at that moment and how wide its paint window was.
  void ApplyAttribute(const wchar_t* name, const wchar_t* value) override {
    boundWhileApplying = GetManager() != nullptr;
    if (boundWhileApplying) {
      RECT rc{};
      ::GetWindowRect(GetManager()->GetPaintWindow(), &rc);
      // The paint window's outer width in pixels.
      windowWidth = rc.right - rc.left;
    }
    applied.push_back(std::wstring(name) + L"=" + value);
    CSkinControl::ApplyAttribute(name, value);
  }
  bool boundWhileApplying = false;
  int windowWidth = 0;
  std::vector<std::wstring> applied;
};

// A window whose builder callback knows the tag "Probe".
class ProbeWindow : public TestWindow {
 public:
  using TestWindow::TestWindow;
  // The builder asks here about each tag it does not know, and returning null makes it skip that
  // element. Every tag asked about is recorded. Each probe created is kept by raw pointer, while
  // ownership passes to the caller.
  std::unique_ptr<CSkinControl> CreateControl(const wchar_t* tag) override {
    asked.push_back(tag);
    if (std::wstring(tag) != L"Probe") return nullptr;
    auto probe = std::make_unique<ProbeControl>();
    probes.push_back(probe.get());
    return probe;
  }
  std::vector<std::wstring> asked;
  std::vector<ProbeControl*> probes;
};

// Tag names match their classes in any letter case, and the first element below Window becomes the
// manager's root.
TEST(SkinBuilder, TagsSelectControlClassesIgnoringCase) {
  TestWindow window(
      L"<Window size=\"200,100\"><verticallayout name=\"v\">"
      L"<HORIZONTALLAYOUT name=\"h\"><label name=\"l\"/><Button name=\"b\"/><progress name=\"p\"/></HORIZONTALLAYOUT>"
      L"</verticallayout></Window>");
  ASSERT_NE(window.Open(), nullptr);
  EXPECT_NE(window.FindAs<CSkinVLayout>(L"v"), nullptr);
  EXPECT_NE(window.FindAs<CSkinHLayout>(L"h"), nullptr);
  EXPECT_STREQ(window.Find(L"l")->ClassLabel(), L"SkinLabel");
  EXPECT_NE(window.FindAs<CSkinButton>(L"b"), nullptr);
  EXPECT_NE(window.FindAs<CSkinProgress>(L"p"), nullptr);
  EXPECT_EQ(window.Manager().GetRoot(), window.Find(L"v"));
}

// Mystery is refused, so it and its Button are gone. Image and Default are never offered to the
// callback, and Image yields no control that can be found.
TEST(SkinBuilder, UnknownTagsAreOfferedToTheCallbackAndSkippedWithTheirSubtree) {
  ProbeWindow window(
      L"<Window size=\"200,100\"><VerticalLayout>"
      L"<Mystery><Button name=\"lost\"/></Mystery>"
      L"<Probe name=\"probe\" width=\"5\"/>"
      L"<Label name=\"kept\"/>"
      L"<Image name=\"img\"/><Default name=\"def\"/>"
      L"</VerticalLayout></Window>");
  ASSERT_NE(window.Open(), nullptr);
  EXPECT_EQ(window.asked, (std::vector<std::wstring>{L"Mystery", L"Probe"}));
  EXPECT_EQ(window.Find(L"lost"), nullptr);
  EXPECT_NE(window.Find(L"probe"), nullptr);
  EXPECT_NE(window.Find(L"kept"), nullptr);
  EXPECT_EQ(window.Find(L"img"), nullptr);
}

// Attributes arrive in the order they were written, not sorted. The window already has its
// 310-pixel width when the probe sees its first attribute.
TEST(SkinBuilder, AttributesApplyInDocumentOrderWithTheManagerBound) {
  ProbeWindow window(L"<Window size=\"310,100\"><VerticalLayout><Probe b=\"2\" a=\"1\" c=\"3\"/></VerticalLayout></Window>");
  ASSERT_NE(window.Open(), nullptr);
  ASSERT_EQ(window.probes.size(), 1u);
  const ProbeControl& probe = *window.probes[0];
  EXPECT_EQ(probe.applied, (std::vector<std::wstring>{L"b=2", L"a=1", L"c=3"}));
  EXPECT_TRUE(probe.boundWhileApplying);
  // The window had its skin size before the first control existed.
  EXPECT_EQ(probe.windowWidth, 310);

  // Later values of the same kind win: the label's alignment words.
  TestWindow order(L"<Window><HorizontalLayout><Label name=\"x\" align=\"center\" valign=\"bottom\" align=\"left\"/>"
                   L"</HorizontalLayout></Window>");
  ASSERT_NE(order.Open(), nullptr);
  // The later align="left" replaces center, which leaves DT_BOTTOM combined with left alignment,
  // whose flag is zero.
  EXPECT_EQ(order.FindAs<CSkinLabel>(L"x")->GetTextStyle(), static_cast<UINT>(DT_BOTTOM));
}

// A Font with no id is not stored under 0, and one with no name is not stored under its id. Both
// look up as the default font, id -1.
TEST(SkinBuilder, FontsNeedAnIdAndAFace) {
  TestWindow window(
      L"<Window size=\"100,50\">"
      L"<Font name=\"Tahoma\" size=\"30\"/>"
      L"<FONT id=\"1\" name=\"Tahoma\" size=\"30\" bold=\"TRUE\"/>"
      L"<Font id=\"2\" size=\"30\"/>"
      L"<HorizontalLayout/></Window>");
  ASSERT_NE(window.Open(), nullptr);
  CSkinManager& manager = window.Manager();
  const HFONT fallback = manager.GetFont(-1);
  EXPECT_EQ(manager.GetFont(0), fallback);
  EXPECT_NE(manager.GetFont(1), fallback);
  EXPECT_EQ(manager.GetFont(2), fallback);
  LOGFONTW lf{};
  ::GetObjectW(manager.GetFont(1), sizeof(lf), &lf);
  // size is the character height, which LOGFONT stores as a negative number.
  EXPECT_EQ(lf.lfHeight, -30);
  EXPECT_GE(lf.lfWeight, FW_BOLD);
  EXPECT_STREQ(lf.lfFaceName, L"Tahoma");
  EXPECT_GT(manager.GetFontHeight(1), manager.GetFontHeight(-1));
}

TEST(SkinBuilder, FontFlagsEachReachTheirOwnPartOfTheFont) {
  TestWindow window(
      L"<Window size=\"100,50\">"
      L"<Font id=\"1\" name=\"Tahoma\" size=\"12\"/>"
      L"<Font id=\"2\" name=\"Tahoma\" size=\"12\" underline=\"true\"/>"
      L"<Font id=\"3\" name=\"Tahoma\" size=\"12\" italic=\"True\"/>"
      L"<Font id=\"4\" name=\"Tahoma\" size=\"12\" bold=\"true\" underline=\"true\" italic=\"true\"/>"
      L"<Font id=\"5\" name=\"Tahoma\" size=\"12\" bold=\"true\" bold=\"false\"/>"
      L"<HorizontalLayout/></Window>");
  ASSERT_NE(window.Open(), nullptr);
  LOGFONTW plain{};
  ::GetObjectW(window.Manager().GetFont(1), sizeof(plain), &plain);
  const struct {
    int id;
    bool bold, underline, italic;
  } cases[] = {{1, false, false, false}, {2, false, true, false}, {3, false, false, true},
               {4, true, true, true},    {5, false, false, false}};  // the last value of a flag counts
  for (const auto& c : cases) {
    LOGFONTW lf{};
    ::GetObjectW(window.Manager().GetFont(c.id), sizeof(lf), &lf);
    // Bold adds FW_BOLD to the plain weight instead of setting it. Underline and italic are
    // yes-or-no flags, and the flag words match in any letter case.
    EXPECT_EQ(lf.lfWeight, plain.lfWeight + (c.bold ? FW_BOLD : 0)) << c.id;
    EXPECT_EQ(lf.lfUnderline != 0, c.underline) << c.id;
    EXPECT_EQ(lf.lfItalic != 0, c.italic) << c.id;
  }
}

// default="true" makes this font the one returned for id -1.
TEST(SkinBuilder, DefaultFontReplacesTheManagersDefault) {
  TestWindow window(L"<Window><Font id=\"4\" name=\"Tahoma\" size=\"25\" default=\"true\"/><HorizontalLayout/></Window>");
  ASSERT_NE(window.Open(), nullptr);
  LOGFONTW lf{};
  ::GetObjectW(window.Manager().GetFont(-1), sizeof(lf), &lf);
  EXPECT_EQ(lf.lfHeight, -25);
}

// A Label is a leaf, so its Button child is not built, and only the first control below Window is
// kept.
TEST(SkinBuilder, ChildrenOfALeafAndExtraTopLevelControlsAreDropped) {
  TestWindow window(
      L"<Window><HorizontalLayout name=\"root\"><Label name=\"leaf\"><Button name=\"inner\"/></Label>"
      L"</HorizontalLayout><Label name=\"second\"/></Window>");
  ASSERT_NE(window.Open(), nullptr);
  EXPECT_NE(window.Find(L"leaf"), nullptr);
  EXPECT_EQ(window.Find(L"inner"), nullptr);
  EXPECT_EQ(window.Find(L"second"), nullptr);
}

// An unclosed tag, a Window with no child, or text that is not markup all give null, with or
// without a size.
TEST(SkinBuilder, TextWithoutAValidRootGivesNothing) {
  CSkinBuilder builder;
  const struct {
    const wchar_t* text;
  } cases[] = {{L"<Window><Label></Window>"}, {L"<Window size='1,1'/>"}, {L"<Window/>"}, {L"<>"}};
  for (const auto& c : cases) {
    EXPECT_EQ(builder.Create(c.text, nullptr, nullptr, nullptr), nullptr);
  }
  // A Window holding a single Label is enough to build a control, and no size is needed.
  EXPECT_EQ(builder.Create(L"<Window><Label/></Window>", nullptr, nullptr, nullptr)->ClassLabel(),
            std::wstring(L"SkinLabel"));
  // Text that is not markup is taken as a file name. When that file cannot be opened, the markup
  // keeps the error message.
  EXPECT_EQ(builder.Create(L"no-such-skin.xml", nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(builder.Markup().ErrorMessage(), L"Error opening file");
}

}  // namespace
