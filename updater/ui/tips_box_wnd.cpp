/*
 * Builds the message box from its skin, fills its label and buttons according to the mode bits,
 * and turns clicks into RunModal results. MakeProblemBox builds the failure box with the user's
 * texts and sets the confirm text after construction.
 */
#include "updater/ui/tips_box_wnd.h"

#include "updater/ui/shell_actions.h"
#include "updater/ui/ui_texts.h"

namespace {

constexpr DWORD kTipsBoxStyle = WS_VISIBLE | WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
// Plain white.
constexpr COLORREF kHotTextColour = 0x00FFFFFF;
constexpr COLORREF kPushedTextColour = 0x00B2C3CC;

}  // namespace

CTipsBoxWnd::CTipsBoxWnd(HWND owner, const std::wstring& text, int mode) : mode_(mode), message_(text) {
  // No position or size is given here; Center below places the box.
  Create(owner, kTipsBoxTitle, kTipsBoxStyle, WS_EX_TOOLWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
         CW_USEDEFAULT, nullptr);
  Center();
}

const wchar_t* CTipsBoxWnd::ClassName() const { return L"lom_updater_tips_wnd_class_name"; }

std::wstring CTipsBoxWnd::SkinFile() const { return L"TipsBoxWnd.xml"; }

void CTipsBoxWnd::InitWindow() {
  tipsLabel_ = dynamic_cast<CSkinLabel*>(manager_.FindControl(L"tipsLabel"));
  cancelButton_ = dynamic_cast<CSkinButton*>(manager_.FindControl(L"cancelButton"));
  confirmButton_ = dynamic_cast<CSkinButton*>(manager_.FindControl(L"confirmButton"));
  if (confirmButton_) {
    // The test is for exactly 2, so mode 3 (cancel plus caller text) still gets the default
    // confirm text.
    confirmButton_->SetText(mode_ == kModeCallerConfirmText ? L"" : kTipsBoxConfirm);
    // Normal text colour 0 is black; hot and pushed colours follow.
    confirmButton_->SetTextColor(0);
    confirmButton_->SetHotTextColor(kHotTextColour);
    confirmButton_->SetPushedTextColor(kPushedTextColour);
  }
  // Only bit 1 matters: modes 1 and 3 show cancel, 0 and 2 hide it.
  if (cancelButton_) cancelButton_->SetVisible((mode_ & kModeWithCancel) != 0);
  if (tipsLabel_) tipsLabel_->SetText(message_);
}

std::unique_ptr<CTipsBoxWnd> MakeProblemBox() {
  const UiTexts& texts = TextsFor(UserUiLanguage());
  // No owner window; the caller-text mode leaves the confirm button empty until the next line sets
  // it.
  auto box = std::make_unique<CTipsBoxWnd>(nullptr, texts.problemText, CTipsBoxWnd::kModeCallerConfirmText);
  // A skin without a confirm button leaves the box without that text.
  if (CSkinButton* confirm = box->ConfirmButton()) confirm->SetText(texts.problemConfirm);
  return box;
}

void CTipsBoxWnd::Notify(NotifyMsg& msg) {
  // Only clicks from a named control act; every other message is ignored.
  if (msg.type != L"click" || msg.sender == nullptr) return;
  const std::wstring& sender = msg.sender->GetName();
  // The title bar's close button counts as cancel, so only the confirm button yields
  // kResultConfirm.
  if (sender == L"closeButton" || sender == L"cancelButton") Close(kResultCancel);
  if (sender == L"confirmButton") Close(kResultConfirm);
}
