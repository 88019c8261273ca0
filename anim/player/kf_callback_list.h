// A list of callbacks that can be added and removed by id, also from inside a callback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class... Args>
class KfCallbackList {
 public:
  using Callback = std::function<void(Args...)>;
  // 0 is never handed out, so it can stand for "no callback".
  using Id = int32_t;

  // Adds cb at the end; an empty function adds nothing and gives 0.
  Id Add(Callback cb) {
    if (!cb) return 0;
    entries_.push_back({++next_id_, std::make_shared<const Callback>(std::move(cb))});
    return next_id_;
  }
  // True when a callback with that id was there.
  bool Remove(Id id) {
    for (auto& e : entries_) {
      if (e.id == id && e.fn) {
        e.fn.reset();
        if (invoking_ == 0) Compact();
        return true;
      }
    }
    return false;
  }
  void Clear() {
    for (auto& e : entries_) e.fn.reset();
    if (invoking_ == 0) Compact();
  }
  bool Any() const {
    for (const auto& e : entries_)
      if (e.fn) return true;
    return false;
  }

  // Calls every callback in the order they were added. Callbacks added meanwhile are called
  // from the next Invoke on; removed ones are not called any more.
  void Invoke(Args... args) {
    ++invoking_;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
      // A callback may add to the list and move its storage: hold this one by its own pointer.
      std::shared_ptr<const Callback> fn = entries_[i].fn;
      if (fn) (*fn)(args...);
    }
    if (--invoking_ == 0) Compact();
  }

 private:
  struct Entry {
    Id id;
    std::shared_ptr<const Callback> fn;
  };
  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
  }
  std::vector<Entry> entries_;
  Id next_id_ = 0;
  int invoking_ = 0;
};
