// Keys the system reads. Escape is also the phone's back key; Menu is the phone's menu key.
#pragma once

namespace engine {

enum class KeyCode {
  None,
  Escape,
  Menu,
  Space,
  Return,
  Backspace,
  Tab,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  Plus,
  Minus,
  Equals,
  KeypadPlus,
  KeypadMinus,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Count  // number of key codes; not a key
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

}  // namespace engine
