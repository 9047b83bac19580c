/*
 * Skin image data becomes a 32-bit top-down DIB section. LoadSkinImage looks for the bytes in one
 * of three places: the process's skin source, a module resource, or a plain file. It then decodes
 * them with the mask colour and passes the pixels to CreateSkinImage. CreateSkinImage copies the
 * pixels into the section's own memory and keeps a pointer to those bits next to the bitmap
 * handle.
 */
#include "skin/toolkit/skin_image.h"

#include <cstring>
#include <vector>

#include "skin/markup/skin_source.h"
#include "skin/toolkit/resource_bytes.h"

std::unique_ptr<SkinImage> CreateSkinImage(const skin::PixelImage& image) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = image.width;
  // A negative height makes the DIB top-down, so the first row in memory is the top row of the
  // image.
  info.bmiHeader.biHeight = -image.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  auto result = std::make_unique<SkinImage>();
  // The bits pointer belongs to the DIB section and stays valid for as long as the bitmap handle
  // lives; the pixels field points into it.
  result->bitmap.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!result->bitmap || bits == nullptr) return nullptr;
  std::memcpy(bits, image.pixels.data(), image.pixels.size() * sizeof(std::uint32_t));
  result->pixels = static_cast<const std::uint32_t*>(bits);
  result->width = image.width;
  result->height = image.height;
  result->hasTransparency = image.hasTransparency;
  return result;
}

std::unique_ptr<SkinImage> LoadSkinImage(const std::wstring& name, const std::wstring& resourceType,
                                         std::uint32_t maskColour) {
  if (name.empty()) return nullptr;
  std::vector<unsigned char> bytes;
  bool found = false;
  // An empty resource type means a skin file read through the process's skin source. Otherwise the
  // name is a module resource of that type, and a resource of size 0 counts as not found.
  if (resourceType.empty()) {
    found = CSkinSource::Process().ReadSkinFile(name, bytes) == SkinReadStatus::Ok;
  } else {
    const skin::ResourceBytes resource = skin::FindResourceBytes(name.c_str(), resourceType.c_str());
    found = resource.data != nullptr && resource.size != 0;
    if (found) bytes.assign(resource.data, resource.data + resource.size);
  }
  // Failing that, the name as a path of its own.
  if (!found && CSkinSource::ReadPlainFile(name, bytes) != SkinReadStatus::Ok) return nullptr;
  const auto decoded = skin::DecodeSkinImage(bytes.data(), bytes.size(), maskColour);
  if (!decoded) return nullptr;
  return CreateSkinImage(*decoded);
}
