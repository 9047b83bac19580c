#pragma once
// Owners for the GDI and USER handles of the toolkit, and scope guards for a
// device context's selection and state.

#include <windows.h>

#include "platform/unique_handle.h"
#include "skin/toolkit/skin_geometry.h"

namespace skin {

struct DeleteGdiObject {
  void operator()(HGDIOBJ h) const { ::DeleteObject(h); }
};
struct DeleteMemoryDc {
  void operator()(HDC h) const { ::DeleteDC(h); }
};
struct DestroyIconHandle {
  void operator()(HICON h) const { ::DestroyIcon(h); }
};

using UniqueBitmap = platform::UniqueResource<HBITMAP, DeleteGdiObject>;
using UniqueFont = platform::UniqueResource<HFONT, DeleteGdiObject>;
using UniqueBrush = platform::UniqueResource<HBRUSH, DeleteGdiObject>;
using UniqueMemoryDc = platform::UniqueResource<HDC, DeleteMemoryDc>;
using UniqueIcon = platform::UniqueResource<HICON, DestroyIconHandle>;

// The device context of a window, released with ReleaseDC.
class WindowDc {
 public:
  explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(::GetDC(hwnd)) {}
  ~WindowDc() { reset(); }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }
  void reset() {
    if (dc_ != nullptr) ::ReleaseDC(hwnd_, dc_);
    dc_ = nullptr;
  }

 private:
  HWND hwnd_;
  HDC dc_;
};

// Selects an object into a DC and puts the previous one back.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(::SelectObject(dc, object)) {}
  ~SelectedObject() { ::SelectObject(dc_, previous_); }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// Saves a DC's state (clip region, colours, modes) and restores it.
class SavedDcState {
 public:
  explicit SavedDcState(HDC dc) : dc_(dc), saved_(::SaveDC(dc)) {}
  ~SavedDcState() { ::RestoreDC(dc_, saved_); }
  SavedDcState(const SavedDcState&) = delete;
  SavedDcState& operator=(const SavedDcState&) = delete;

 private:
  HDC dc_;
  int saved_;
};

inline RECT ToRECT(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
inline Rect FromRECT(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace skin
