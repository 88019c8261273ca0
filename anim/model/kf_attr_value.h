// Precomputed per-frame value slots. A slot either holds its own value (RefKeyIndex -1) or
// names the key of the same attribute whose value stands for it, so playback reads a value
// by one array index and at most one key lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "anim/model/kf_key_frame.h"
#include "anim/model/kf_value.h"

class KfAttrValue {
 public:
  virtual ~KfAttrValue() = default;
  // True exactly when RefKeyIndex is -1.
  virtual bool HasValue() const = 0;
  virtual int32_t RefKeyIndex() const = 0;
  // Stores the index and leaves the value unchanged.
  virtual void SetRefKeyIndex(int32_t index) = 0;
  // Plain kinds need exactly that type; structured kinds an object of the slot's class or an
  // absent object; then behaves as a Value write. Anything else raises KfTypeError.
  virtual void SetValue(const KfValue& v) = 0;

 protected:
  KfAttrValue() = default;
  KfAttrValue(const KfAttrValue&) = default;
  KfAttrValue& operator=(const KfAttrValue&) = default;
};

template <class T, class K>
class KfAttrValueBase final : public KfAttrValue {
 public:
  using ValueKind = T;
  using KeyFrame = K;
  using StoredValue = KfStored<T>;
  static constexpr bool kIsPlain = kKfIsPlainKind<T>;

  // A fresh slot refers to the first key until it is written.
  int32_t _RefKeyIndex = 0;
  StoredValue _Value{};

  KfAttrValueBase() = default;
  KfAttrValueBase(const KfAttrValueBase&) = default;
  KfAttrValueBase& operator=(const KfAttrValueBase&) = default;

  bool HasValue() const override { return _RefKeyIndex == -1; }
  int32_t RefKeyIndex() const override { return _RefKeyIndex; }
  void SetRefKeyIndex(int32_t index) override { _RefKeyIndex = index; }

  const StoredValue& Value() const { return _Value; }
  // Value write: stores the value and makes the slot hold it (RefKeyIndex -1).
  void SetValue(StoredValue v) {
    _Value = std::move(v);
    _RefKeyIndex = -1;
  }

  void SetValue(const KfValue& v) override {
    // A throw-away key does the kind check, so keys and slots accept exactly the same values.
    K probe;
    probe.SetObjectValue(v);
    SetValue(std::move(probe.Value));
  }
};

using KfBoolAttrValue = KfAttrValueBase<bool, KfBoolKeyFrame>;
using KfIntAttrValue = KfAttrValueBase<int32_t, KfIntKeyFrame>;
using KfFloatAttrValue = KfAttrValueBase<float, KfFloatKeyFrame>;
using KfPointAttrValue = KfAttrValueBase<KfPoint, KfPointKeyFrame>;
using KfPaletteAttrValue = KfAttrValueBase<KfPaletteKeyValue, KfPaletteKeyFrame>;
using KfColorBlendAttrValue = KfAttrValueBase<KfColorBlendKeyValue, KfColorBlendKeyFrame>;
using KfVertexAttrValue = KfAttrValueBase<KfVertexKeyValue, KfVertexKeyFrame>;
using KfUserDataAttrValue = KfAttrValueBase<KfUserDataKeyValue, KfUserDataKeyFrame>;
using KfSoundAttrValue = KfAttrValueBase<KfSoundKeyValue, KfSoundKeyFrame>;

// The value slot of kind T.
template <class T>
using KfAttrValueOf = KfAttrValueBase<T, KfKeyFrameBase<T>>;

// Read-only view of one attribute's value array through the slot interface.
class KfAttrValueArray {
 public:
  KfAttrValueArray() = default;
  template <class Slot>
  explicit KfAttrValueArray(const std::vector<Slot>& v)
      : data_(v.data()), size_(v.size()), at_(&At<Slot>) {}

  // Absent (never built, or an unknown attribute) reads as length 0.
  int32_t Length() const { return static_cast<int32_t>(size_); }
  bool empty() const { return size_ == 0; }
  const KfAttrValue& operator[](int32_t i) const { return at_(data_, static_cast<size_t>(i)); }

 private:
  template <class Slot>
  static const KfAttrValue& At(const void* d, size_t i) {
    return static_cast<const Slot*>(d)[i];
  }
  const void* data_ = nullptr;
  size_t size_ = 0;
  const KfAttrValue& (*at_)(const void*, size_t) = nullptr;
};
