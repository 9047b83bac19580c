/*
 * Looks the resource up in the skin manager's resource module, loads and locks it, and returns its
 * bytes with their size, or an empty result when any of these steps fails.
 */
#include "skin/toolkit/resource_bytes.h"

#include "skin/toolkit/skin_manager.h"

namespace skin {

ResourceBytes FindResourceBytes(const wchar_t* name, const wchar_t* type) {
  const HMODULE module = CSkinManager::GetResourceInstance();
  const HRSRC resource = ::FindResourceW(module, name, type);
  if (resource == nullptr) return {};
  const HGLOBAL loaded = ::LoadResource(module, resource);
  const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (data == nullptr) return {};
  return {static_cast<const unsigned char*>(data), ::SizeofResource(module, resource)};
}

}  // namespace skin
