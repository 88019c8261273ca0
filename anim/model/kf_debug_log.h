// The runtime's debug log. It is silent: every operation does nothing, so debug prints left in
// the runtime cost nothing in the shipped game.
#pragma once

#include <string_view>

struct KfDebugLog {
  static void Close() {}
  template <class... Objs>
  static void Printf(std::string_view /*format*/, const Objs&... /*objs*/) {}
  static void Print(std::string_view /*str*/) {}
  static void PrintLn(std::string_view /*str*/) {}
};
