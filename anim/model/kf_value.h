// Type-erased key values and the interfaces of structured value objects.
//
// A key value passes type-erased where one operation serves every attribute: a bool, an int,
// a float, or a shared structured value object. "The same value object" means the same
// pointer; structured values have no value equality.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

struct KfCurveParams;

// A value or argument of the wrong kind inside the animation data model. Never crosses a
// component operation or a frame step: the builders catch it and log.
class KfTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Base of every structured value (colour blend, palette, vertex, user data, sound, and the
// point, rect and colour records they are made of).
class KfValueObject {
 public:
  virtual ~KfValueObject() = default;
  // Field names and values in declaration order; nothing depends on the text.
  virtual std::string ToString() const = 0;

 protected:
  KfValueObject() = default;
  KfValueObject(const KfValueObject&) = default;
  KfValueObject& operator=(const KfValueObject&) = default;
};

using KfObject = std::shared_ptr<KfValueObject>;

// bool, int32, float or a structured value (which may be absent: a null pointer).
using KfValue = std::variant<bool, int32_t, float, KfObject>;

// Value objects that move between keys. time is the normalised position between the keys
// (0 at start's key, 1 at end's); startTime and endTime are their frame numbers.
class KfInterpolatable : public KfValueObject {
 public:
  // A fresh object of the receiver's class filled from start and end; the receiver is unchanged.
  // Raises KfTypeError when start or end is not of the receiver's class.
  virtual KfObject GetInterpolated(const KfCurveParams& curve, float time,
                                   const KfValueObject& start, const KfValueObject& end,
                                   int32_t startTime, int32_t endTime) const = 0;
  // Fills the receiver from start and end and returns it. Raises KfTypeError as above.
  virtual KfValueObject& Interpolate(const KfCurveParams& curve, float time,
                                     const KfValueObject& start, const KfValueObject& end,
                                     int32_t startTime, int32_t endTime) = 0;

 protected:
  KfInterpolatable() = default;
  KfInterpolatable(const KfInterpolatable&) = default;
  KfInterpolatable& operator=(const KfInterpolatable&) = default;
};

// Structured key values that can be cloned; the value handed to key callbacks.
class KfAttrValueInterface {
 public:
  virtual ~KfAttrValueInterface() = default;
  // A new object equal to the receiver.
  virtual KfObject Clone() const = 0;

 protected:
  KfAttrValueInterface() = default;
  KfAttrValueInterface(const KfAttrValueInterface&) = default;
  KfAttrValueInterface& operator=(const KfAttrValueInterface&) = default;
};

// The operand as a T; KfTypeError naming what and the operand when it is of another class.
template <class T>
const T& KfValueAs(const KfValueObject& v, const char* what) {
  const T* t = dynamic_cast<const T*>(&v);
  if (!t) throw KfTypeError(std::string(what) + ": cannot interpolate with " + v.ToString());
  return *t;
}

// KfInterpolatable for a value class D, from D's typed Interpolate(curve, time, const D& start,
// const D& end, startTime, endTime) and its name D::kClassName. GetInterpolated fills a fresh
// D: D::FreshLike(end) when D has one (a value sized like end), else a default D.
template <class D>
class KfInterpolatableOf : public KfInterpolatable {
 public:
  KfObject GetInterpolated(const KfCurveParams& curve, float time, const KfValueObject& start,
                           const KfValueObject& end, int32_t startTime,
                           int32_t endTime) const override {
    std::shared_ptr<D> v;
    if constexpr (requires(const D& d) { D::FreshLike(d); }) {
      v = D::FreshLike(KfValueAs<D>(end, D::kClassName));
    } else {
      v = std::make_shared<D>();
    }
    v->KfInterpolatableOf::Interpolate(curve, time, start, end, startTime, endTime);
    return v;
  }
  KfValueObject& Interpolate(const KfCurveParams& curve, float time, const KfValueObject& start,
                             const KfValueObject& end, int32_t startTime,
                             int32_t endTime) override {
    return static_cast<D&>(*this).Interpolate(curve, time, KfValueAs<D>(start, D::kClassName),
                                              KfValueAs<D>(end, D::kClassName), startTime, endTime);
  }

 protected:
  KfInterpolatableOf() = default;
  KfInterpolatableOf(const KfInterpolatableOf&) = default;
  KfInterpolatableOf& operator=(const KfInterpolatableOf&) = default;
};

// Base over Base and KfAttrValueInterface for a value class D: Clone copies the receiver.
template <class D, class Base>
class KfCloneableOf : public Base, public KfAttrValueInterface {
 public:
  KfObject Clone() const override { return std::make_shared<D>(static_cast<const D&>(*this)); }

 protected:
  KfCloneableOf() = default;
  KfCloneableOf(const KfCloneableOf&) = default;
  KfCloneableOf& operator=(const KfCloneableOf&) = default;
};

// Debug text of a type-erased value: "True"/"False", the number, the object's text, or ""
// for an absent object.
std::string KfValueText(const KfValue& v);

// Shortest text that reads back as the same float ("2.5", "NaN", "Infinity").
std::string KfFloatText(float f);

// The value as a number for interpolation: bool 1 or 0, int or float as is. Raises
// KfTypeError for a structured value.
float KfValueToFloat(const KfValue& v);
