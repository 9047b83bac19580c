#pragma once
// The bytes of a resource in the skin's resource module.

#include <windows.h>

#include <cstddef>

namespace skin {

// Points into the loaded module, so the bytes live as long as it does.
struct ResourceBytes {
  const unsigned char* data = nullptr;  // null when the resource is missing or does not load
  std::size_t size = 0;
};

// `name` is a resource name or a MAKEINTRESOURCE identifier.
ResourceBytes FindResourceBytes(const wchar_t* name, const wchar_t* type);

}  // namespace skin
