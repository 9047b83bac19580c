#pragma once
// The control classes that skin files can name. A control registers itself
// with one line beside its class, in its own source file:
//   SKIN_REGISTER_CONTROL(CSkinButton, Button);
// makes the tag "Button" build a CSkinButton, whose class label is
// "SkinButton". The builder looks tags up here.

#include <memory>
#include <typeinfo>

class CSkinControl;

namespace skin {

struct ControlClass {
  const wchar_t* tag;    // as skin files write it: "Button"
  const wchar_t* label;  // "Skin" followed by the tag
  const std::type_info* type;
  std::unique_ptr<CSkinControl> (*create)();
};

// For SKIN_REGISTER_CONTROL, during static initialisation; a tag that is
// already registered keeps its first class.
bool RegisterControlClass(const ControlClass& entry);
// The class a tag names, compared ignoring case; null for an unknown tag.
const ControlClass* ControlClassOfTag(const wchar_t* tag);
// The class registered for exactly this type; null for any other type.
const ControlClass* ControlClassOfType(const std::type_info& type);

}  // namespace skin

#define SKIN_REGISTER_CONTROL(Class, Tag)                                                 \
  [[maybe_unused]] static const bool Class##Registered = ::skin::RegisterControlClass( \
      {L"" #Tag, L"Skin" #Tag, &typeid(Class), []() -> std::unique_ptr<CSkinControl> { return std::make_unique<Class>(); }})
