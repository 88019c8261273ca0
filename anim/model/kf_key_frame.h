// Key frames: a frame number, a value and the curve from this key to the next. One template
// over the value kind; the plain kinds (bool, int, float) hold the value inline, the
// structured kinds hold a shared value object that belongs to the asset.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "anim/model/kf_curve.h"
#include "anim/model/kf_enums.h"
#include "anim/model/kf_key_values.h"
#include "anim/model/kf_value.h"
#include "anim/model/kf_value_records.h"

template <class T>
inline constexpr bool kKfIsPlainKind =
    std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, float>;

// How a key or slot holds a value of kind T: inline for plain kinds, else a shared object
// (absent = null).
template <class T>
using KfStored = std::conditional_t<kKfIsPlainKind<T>, T, std::shared_ptr<T>>;

// The value kind of an attribute from its value type and cast: a Data attribute holds a float
// for the Float and Degree casts and an integer for the others, a Param attribute a flag, the
// others their value class.
template <KfKeyValueType V, KfKeyCastType C>
constexpr auto KfKindTag() {
  using enum KfKeyValueType;
  if constexpr (V == Data)
    return std::type_identity<std::conditional_t<
        C == KfKeyCastType::Float || C == KfKeyCastType::Degree, float, int32_t>>();
  else if constexpr (V == Param)
    return std::type_identity<bool>();
  else if constexpr (V == Point)
    return std::type_identity<KfPoint>();
  else if constexpr (V == Palette)
    return std::type_identity<KfPaletteKeyValue>();
  else if constexpr (V == Color)
    return std::type_identity<KfColorBlendKeyValue>();
  else if constexpr (V == Vertex)
    return std::type_identity<KfVertexKeyValue>();
  else if constexpr (V == User)
    return std::type_identity<KfUserDataKeyValue>();
  else
    return std::type_identity<KfSoundKeyValue>();
}
template <KfKeyValueType V, KfKeyCastType C>
using KfKindOf = typename decltype(KfKindTag<V, C>())::type;

// Name of the value kind for debug texts ("bool", "int", "float", "KfPoint", ...).
template <class T>
constexpr const char* KfKindName() {
  if constexpr (std::is_same_v<T, bool>)
    return "bool";
  else if constexpr (std::is_same_v<T, int32_t>)
    return "int";
  else if constexpr (std::is_same_v<T, float>)
    return "float";
  else if constexpr (std::is_same_v<T, KfPoint>)
    return "KfPoint";
  else if constexpr (std::is_same_v<T, KfPaletteKeyValue>)
    return "KfPaletteKeyValue";
  else if constexpr (std::is_same_v<T, KfColorBlendKeyValue>)
    return "KfColorBlendKeyValue";
  else if constexpr (std::is_same_v<T, KfVertexKeyValue>)
    return "KfVertexKeyValue";
  else if constexpr (std::is_same_v<T, KfUserDataKeyValue>)
    return "KfUserDataKeyValue";
  else if constexpr (std::is_same_v<T, KfSoundKeyValue>)
    return "KfSoundKeyValue";
  else
    return "object";
}

class KfKeyFrameInterface {
 public:
  virtual ~KfKeyFrameInterface() = default;
  virtual std::string ToString() const = 0;
  virtual KfKeyValueType ValueType() const = 0;
  virtual void SetValueType(KfKeyValueType v) = 0;
  // Frame number of the key, 0-based.
  virtual int32_t Time() const = 0;
  virtual void SetTime(int32_t t) = 0;
  // A copy of a plain value; for structured kinds the key's own object, not a copy.
  virtual KfValue ObjectValue() const = 0;
  // Plain kinds need exactly that type; structured kinds an object of the key's class or an
  // absent object. Anything else raises KfTypeError and leaves the key unchanged.
  virtual void SetObjectValue(const KfValue& v) = 0;
  // Equal curves (both absent, or both present and Equals) and alike values: equal plain
  // values (NaN equals NaN for floats), the same object for structured kinds. Time plays no
  // part. Raises KfTypeError when rhs is a key of another class.
  virtual bool EqualsValue(const KfKeyFrameInterface& rhs) const = 0;
  // The curve from this key to the next; may be absent.
  virtual const std::optional<KfCurveParams>& Curve() const = 0;
  virtual void SetCurve(const std::optional<KfCurveParams>& c) = 0;

 protected:
  KfKeyFrameInterface() = default;
  KfKeyFrameInterface(const KfKeyFrameInterface&) = default;
  KfKeyFrameInterface& operator=(const KfKeyFrameInterface&) = default;
};

template <class T>
class KfKeyFrameBase final : public KfKeyFrameInterface {
 public:
  using ValueKind = T;
  using StoredValue = KfStored<T>;
  static constexpr bool kIsPlain = kKfIsPlainKind<T>;

  StoredValue Value{};
  int32_t _Time = 0;
  KfKeyValueType _ValueType = KfKeyValueType::Data;
  std::optional<KfCurveParams> _Curve;

  KfKeyFrameBase() = default;
  KfKeyFrameBase(int32_t time, StoredValue value, std::optional<KfCurveParams> curve = {},
                 KfKeyValueType valueType = KfKeyValueType::Data)
      : Value(std::move(value)), _Time(time), _ValueType(valueType), _Curve(std::move(curve)) {}
  KfKeyFrameBase(const KfKeyFrameBase&) = default;
  KfKeyFrameBase& operator=(const KfKeyFrameBase&) = default;

  std::string ToString() const override {
    return std::string(KfKindName<T>()) + " ValueType: " + KfEnumText(_ValueType) +
           ", Time: " + std::to_string(_Time) + ", Value: " + KfValueText(ObjectValue()) +
           ", Curve: " + (_Curve ? _Curve->ToString() : std::string("null"));
  }
  KfKeyValueType ValueType() const override { return _ValueType; }
  void SetValueType(KfKeyValueType v) override { _ValueType = v; }
  int32_t Time() const override { return _Time; }
  void SetTime(int32_t t) override { _Time = t; }

  KfValue ObjectValue() const override {
    if constexpr (kIsPlain) {
      return KfValue(Value);
    } else {
      return KfValue(KfObject(Value));
    }
  }

  void SetObjectValue(const KfValue& v) override {
    if constexpr (kIsPlain) {
      const T* p = std::get_if<T>(&v);
      if (!p)
        throw KfTypeError(std::string("key of kind ") + KfKindName<T>() + " given " +
                          KfValueText(v));
      Value = *p;
    } else {
      const KfObject* o = std::get_if<KfObject>(&v);
      if (!o)
        throw KfTypeError(std::string("key of kind ") + KfKindName<T>() + " given " +
                          KfValueText(v));
      if (!*o) {
        Value = nullptr;
        return;
      }
      auto typed = std::dynamic_pointer_cast<T>(*o);
      if (!typed)
        throw KfTypeError(std::string("key of kind ") + KfKindName<T>() + " given " +
                          (*o)->ToString());
      Value = std::move(typed);
    }
  }

  bool EqualsValue(const KfKeyFrameInterface& rhs) const override {
    const auto* r = dynamic_cast<const KfKeyFrameBase*>(&rhs);
    if (!r)
      throw KfTypeError(std::string("EqualsValue: a ") + KfKindName<T>() +
                        " key compared with another kind of key");
    if (_Curve.has_value() != r->_Curve.has_value()) return false;
    if (_Curve && !_Curve->Equals(*r->_Curve)) return false;
    if constexpr (std::is_same_v<T, float>) {
      return Value == r->Value || (std::isnan(Value) && std::isnan(r->Value));
    } else {
      // Plain kinds compare values; structured kinds compare identity.
      return Value == r->Value;
    }
  }

  const std::optional<KfCurveParams>& Curve() const override { return _Curve; }
  void SetCurve(const std::optional<KfCurveParams>& c) override { _Curve = c; }
};

using KfBoolKeyFrame = KfKeyFrameBase<bool>;
using KfIntKeyFrame = KfKeyFrameBase<int32_t>;
using KfFloatKeyFrame = KfKeyFrameBase<float>;
using KfPointKeyFrame = KfKeyFrameBase<KfPoint>;
using KfPaletteKeyFrame = KfKeyFrameBase<KfPaletteKeyValue>;
using KfColorBlendKeyFrame = KfKeyFrameBase<KfColorBlendKeyValue>;
using KfVertexKeyFrame = KfKeyFrameBase<KfVertexKeyValue>;
using KfUserDataKeyFrame = KfKeyFrameBase<KfUserDataKeyValue>;
using KfSoundKeyFrame = KfKeyFrameBase<KfSoundKeyValue>;
