#include "skin/toolkit/control_registry.h"

#include <deque>

#include "skin/toolkit/skin_values.h"

namespace skin {
namespace {

// Filled before main runs and only read afterwards. A deque keeps the
// entries where they are while it grows.
std::deque<ControlClass>& Classes() {
  static std::deque<ControlClass> classes;
  return classes;
}

}  // namespace

bool RegisterControlClass(const ControlClass& entry) {
  if (ControlClassOfTag(entry.tag) != nullptr) return false;
  Classes().push_back(entry);
  return true;
}

const ControlClass* ControlClassOfTag(const wchar_t* tag) {
  for (const ControlClass& c : Classes()) {
    if (EqualsIgnoringCase(c.tag, tag)) return &c;
  }
  return nullptr;
}

const ControlClass* ControlClassOfType(const std::type_info& type) {
  for (const ControlClass& c : Classes()) {
    if (*c.type == type) return &c;
  }
  return nullptr;
}

}  // namespace skin
