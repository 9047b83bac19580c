/*
 * Builds a tree of skin controls from markup read from a resource, an inline string or a file.
 * Create loads the markup, registers each Font child of the root with the manager, and applies the
 * Window size and caption to an existing paint window. It then walks the elements depth-first.
 * Each element that is not a description tag becomes a control, through the registry or the
 * callback. Its children are built and added into it, and only after that are its own attributes
 * applied, while it is briefly bound to the manager.
 */
#include "skin/toolkit/skin_builder.h"

#include <string>

#include "skin/toolkit/control_registry.h"
#include "skin/toolkit/resource_bytes.h"
#include "skin/toolkit/skin_container.h"
#include "skin/toolkit/skin_manager.h"
#include "skin/toolkit/skin_values.h"

namespace {

// Tags that describe the skin rather than controls.
bool IsDescriptionTag(const wchar_t* tag) {
  // Matching ignores case, so "font" or "IMAGE" are also kept out of the control tree.
  for (const wchar_t* name : {L"Image", L"Font", L"Default", L"MultiLanguage"}) {
    if (skin::EqualsIgnoringCase(tag, name)) return true;
  }
  return false;
}

// Attribute names are compared case-sensitively here, unlike tag names. A missing size gives 12.
void RegisterFont(const CSkinMarkupNode& node, CSkinManager& manager) {
  int id = -1;
  int size = 12;
  std::wstring face;
  bool bold = false, underline = false, italic = false, isDefault = false;
  for (std::size_t i = 0; i < node.AttributeCount(); ++i) {
    const std::wstring name = node.AttributeName(i);
    const wchar_t* value = node.AttributeValue(i);
    // A flag is true only for "true" in any case; any other value, "1" included, gives false.
    const bool flag = skin::EqualsIgnoringCase(value, L"true");
    if (name == L"id") {
      id = skin::ParseNumber(value);
    } else if (name == L"name") {
      face = value;
    } else if (name == L"size") {
      size = skin::ParseNumber(value);
    } else if (name == L"bold") {
      bold = flag;
    } else if (name == L"underline") {
      underline = flag;
    } else if (name == L"italic") {
      italic = flag;
    } else if (name == L"default") {
      isDefault = flag;
    }
  }
  // A font without an id (or without a face) registers nothing.
  if (id < 0 || face.empty()) return;
  // Styles combine by OR, so bold="true" with italic="true" gives Bold | Italic.
  skin::FontStyle style = skin::FontStyle::Regular;
  if (bold) style = style | skin::FontStyle::Bold;
  if (underline) style = style | skin::FontStyle::Underline;
  if (italic) style = style | skin::FontStyle::Italic;
  manager.AddFont(id, face, size, style);
  // The font is always registered under its id first; default="true" also makes it the manager's
  // default font.
  if (isDefault) manager.SetDefaultFont(face, size, style);
}

// Only size and caption are read here; the root's other attributes are not applied by this
// builder, because BuildChildren starts at its children.
void ApplyWindowAttributes(const CSkinMarkupNode& window, CSkinManager& manager) {
  for (std::size_t i = 0; i < window.AttributeCount(); ++i) {
    const wchar_t* name = window.AttributeName(i);
    const wchar_t* value = window.AttributeValue(i);
    if (skin::EqualsIgnoringCase(name, L"size")) {
      const skin::Size size = skin::ParseSize(value);
      // The size is stored as the initial size and also applied to the window at once, keeping its
      // position, z-order and activation.
      manager.SetInitSize(size.cx, size.cy);
      ::SetWindowPos(manager.GetPaintWindow(), nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    } else if (skin::EqualsIgnoringCase(name, L"caption")) {
      manager.SetCaptionRect(skin::ParseRect(value));
    }
  }
}

}  // namespace

std::unique_ptr<CSkinControl> CSkinBuilder::Create(const wchar_t* source, const wchar_t* type,
                                                   ISkinBuilderCallback* callback, CSkinManager* manager) {
  // Stored before loading so that CreateControl can consult it for tags the registry does not
  // know.
  callback_ = callback;
  if (source == nullptr || !Load(source, type)) return nullptr;
  const CSkinMarkupNode root = markup_.Root();
  if (!root.IsValid()) return nullptr;
  // Without a manager, fonts and window attributes are skipped, and controls are built without
  // ever being bound.
  if (manager != nullptr) {
    for (CSkinMarkupNode child = root.FirstChild(); child.IsValid(); child = child.NextSibling()) {
      // Only direct children of the root are scanned, so a Font nested deeper is neither
      // registered nor built, being a description tag.
      if (skin::EqualsIgnoringCase(child.Name(), L"Font")) RegisterFont(child, *manager);
    }
    // A paint window must already exist, since its size is changed here.
    if (skin::EqualsIgnoringCase(root.Name(), L"Window") && manager->GetPaintWindow() != nullptr) {
      ApplyWindowAttributes(root, *manager);
    }
  }
  // The root's children are built as top-level controls, with no parent.
  return BuildChildren(root, nullptr, manager);
}

bool CSkinBuilder::Load(const wchar_t* source, const wchar_t* type) {
  // An integer identifier made with MAKEINTRESOURCE is read from the resource module as UTF-8
  // bytes.
  if (IS_INTRESOURCE(source)) {
    const skin::ResourceBytes resource = skin::FindResourceBytes(source, type);
    if (resource.data == nullptr) return false;
    return markup_.LoadFromMemory(resource.data, resource.size, MarkupEncoding::Utf8);
  }
  // A source starting with '<', such as L"<Window>...</Window>", is the markup itself; anything
  // else is treated as a file path.
  if (source[0] == L'<') return markup_.LoadFromString(source);
  return markup_.LoadFromFile(source, MarkupEncoding::Utf8);
}

std::unique_ptr<CSkinControl> CSkinBuilder::CreateControl(const wchar_t* tag) {
  // Registered tags win, so the callback cannot replace a built-in tag.
  if (const skin::ControlClass* registered = skin::ControlClassOfTag(tag)) return registered->create();
  return callback_ != nullptr ? callback_->CreateControl(tag) : nullptr;
}

std::unique_ptr<CSkinControl> CSkinBuilder::BuildChildren(const CSkinMarkupNode& node, CSkinControl* parent,
                                                          CSkinManager* manager) {
  std::unique_ptr<CSkinControl> first;
  for (CSkinMarkupNode element = node.FirstChild(); element.IsValid(); element = element.NextSibling()) {
    if (IsDescriptionTag(element.Name())) continue;
    std::unique_ptr<CSkinControl> control = CreateControl(element.Name());
    if (!control) continue;  // unknown tag: skipped with everything inside it
    CSkinControl* created = control.get();
    // Children first, so that attributes such as `visible` reach them.
    if (element.HasChildren()) BuildChildren(element, created, manager);
    // If the parent is not a container or Add refuses, the control is gone by the next iteration,
    // so `created` is not touched after continue.
    if (parent != nullptr) {
      ISkinContainer* container = parent->AsContainer();
      if (container == nullptr || !container->Add(std::move(control))) continue;
    }
    // Bound while its attributes apply, so that they reach the manager.
    if (manager != nullptr) created->BindManager(manager, parent, NameRegistration::Skip);
    for (std::size_t i = 0; i < element.AttributeCount(); ++i) {
      created->ApplyAttribute(element.AttributeName(i), element.AttributeValue(i));
    }
    // Unbound again, so the finished tree carries no manager, and no names were registered during
    // the build.
    if (manager != nullptr) created->BindManager(nullptr, parent, NameRegistration::Skip);
    // Only the first top-level control is the result; nothing would own others.
    if (parent == nullptr && !first) first = std::move(control);
  }
  // Null when no element yielded a top-level control.
  return first;
}
