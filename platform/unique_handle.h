#pragma once
// Owners of system handles: each closes its handle once, the one right way
// for its kind. Kernel objects use UniqueHandle; other kinds (GDI objects,
// icons, ...) name their release function with UniqueResource.

#include <windows.h>

#include <type_traits>
#include <utility>

namespace platform {

// A handle released by `Release{}(handle)`; movable, not copyable. Null
// means "nothing owned", and for kernel HANDLEs so does
// INVALID_HANDLE_VALUE: Win32 answers failure with either.
template <typename Handle, typename Release>
class UniqueResource {
 public:
  UniqueResource() = default;
  explicit UniqueResource(Handle handle) : handle_(handle) {}
  ~UniqueResource() { reset(); }
  UniqueResource(UniqueResource&& other) noexcept : handle_(other.release()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const {
    if constexpr (std::is_same_v<Handle, HANDLE>) {
      if (handle_ == INVALID_HANDLE_VALUE) return false;
    }
    return handle_ != nullptr;
  }
  Handle release() { return std::exchange(handle_, nullptr); }
  void reset(Handle handle = nullptr) {
    if (*this) Release{}(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = nullptr;
};

struct CloseKernelHandle {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};

// A kernel HANDLE: file, process, mutex, pipe, snapshot.
using UniqueHandle = UniqueResource<HANDLE, CloseKernelHandle>;

}  // namespace platform
