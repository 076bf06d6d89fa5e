#pragma once
// Ownership of a C library's object, released with that library's own function.
#include <utility>

namespace ovix::platform {

// Owns one `T*` and hands it to `Release` at its end. With `Retain` (the library's function
// that adds a reference) a handle can be copied, each copy holding a reference of its own;
// without it a handle can only be moved.
template <class T, auto Release, auto Retain = nullptr>
class Handle {
 public:
  Handle() = default;
  // Takes over a pointer the caller owns.
  explicit Handle(T* owned) noexcept : ptr_(owned) {}
  Handle(Handle&& other) noexcept : ptr_(other.release()) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  Handle(const Handle& other)
    requires(Retain != nullptr)
      : ptr_(retained(other.ptr_)) {}
  Handle& operator=(const Handle& other)
    requires(Retain != nullptr)
  {
    if (this != &other) reset(retained(other.ptr_));
    return *this;
  }
  ~Handle() { reset(); }

  // A handle of its own reference to an object the caller does not own.
  static Handle retain(T* borrowed)
    requires(Retain != nullptr)
  {
    return Handle(retained(borrowed));
  }

  T* get() const noexcept { return ptr_; }
  T* operator->() const noexcept { return ptr_; }
  explicit operator bool() const noexcept { return ptr_ != nullptr; }
  // Gives the pointer up, for a function that takes it over.
  [[nodiscard]] T* release() noexcept { return std::exchange(ptr_, nullptr); }
  void reset(T* owned = nullptr) noexcept {
    if (T* old = std::exchange(ptr_, owned); old != nullptr) Release(old);
  }

 private:
  static T* retained(T* object) { return object == nullptr ? nullptr : static_cast<T*>(Retain(object)); }
  T* ptr_ = nullptr;
};

}  // namespace ovix::platform
