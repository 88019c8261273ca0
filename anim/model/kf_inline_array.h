// A short array of value records that lives inside its owner while it holds at most N entries
// and moves to the heap past that. Colour blends and vertex values hold four records at most in
// every asset made by the import, so reading and freeing them costs no allocation of their own.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

template <class T, size_t N>
class KfInlineArray {
 public:
  using value_type = T;
  using size_type = size_t;
  using iterator = T*;
  using const_iterator = const T*;

  KfInlineArray() = default;
  // n default records.
  explicit KfInlineArray(size_t n) { resize(n); }
  KfInlineArray(std::initializer_list<T> items) { assign(items); }
  KfInlineArray& operator=(std::initializer_list<T> items) {
    assign(items);
    return *this;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Records kept inline: a larger array lives on the heap.
  static constexpr size_t inline_capacity() { return N; }

  T* data() { return size_ <= N ? inline_.data() : heap_.data(); }
  const T* data() const { return size_ <= N ? inline_.data() : heap_.data(); }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }
  // Raises std::out_of_range for an index past the end.
  const T& at(size_t i) const {
    if (i >= size_) throw std::out_of_range("KfInlineArray::at");
    return data()[i];
  }
  T& front() { return data()[0]; }
  const T& front() const { return data()[0]; }
  T& back() { return data()[size_ - 1]; }
  const T& back() const { return data()[size_ - 1]; }

  void clear() { resize(0); }

  // Keeps the first min(n, size()) records; new ones are default records.
  void resize(size_t n) {
    if (n <= N) {
      if (size_ > N) {
        std::copy_n(heap_.begin(), n, inline_.begin());
        std::fill(inline_.begin() + Offset(n), inline_.end(), T());
        heap_.clear();
      } else if (n < size_) {
        std::fill(inline_.begin() + Offset(n), inline_.begin() + Offset(size_), T());
      }
    } else {
      Spill();
      heap_.resize(n);
    }
    size_ = n;
  }

  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size_ < N) {
      inline_[size_] = T(std::forward<Args>(args)...);
      return inline_[size_++];
    }
    Spill();
    T& added = heap_.emplace_back(std::forward<Args>(args)...);
    ++size_;
    return added;
  }
  void push_back(const T& v) { emplace_back(v); }

 private:
  void assign(std::initializer_list<T> items) {
    resize(items.size());
    std::copy(items.begin(), items.end(), begin());
  }
  static std::ptrdiff_t Offset(size_t i) { return static_cast<std::ptrdiff_t>(i); }
  // Copies inline records to the heap (once the array grows past N).
  void Spill() {
    if (size_ <= N) heap_.assign(inline_.begin(), inline_.begin() + Offset(size_));
  }

  // While size_ <= N the records are inline_[0, size_), the rest of inline_ holds default
  // records (so growing in place needs no work) and heap_ is empty; past N the records are all
  // in heap_.
  std::array<T, N> inline_{};
  std::vector<T> heap_;
  size_t size_ = 0;
};
