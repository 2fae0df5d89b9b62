#pragma once
#include <array>
#include <cstddef>

namespace wr {

// A short list of known greatest length, kept in place: what hot paths hand
// back (the loaded scenes, their physics worlds) without a heap list.
template <class T, size_t N>
class FixedList {
 public:
  void push_back(const T& v) { items_[count_++] = v; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const T* begin() const { return items_.data(); }
  const T* end() const { return items_.data() + count_; }

 private:
  std::array<T, N> items_{};
  size_t count_ = 0;
};

}  // namespace wr
