// Numbers as text, exact and the same on every build: the shortest decimal that reads back as a
// float, and reading a decimal into a double.
#pragma once

#include <charconv>
#include <string>

namespace engine {

// The shortest text that reads back as v; of several that short, the nearest to v (an exact tie
// takes the even last digit). Written plain ("0.3", "1.7777778") or with an exponent ("1e+20",
// "1.5e-07"), whichever is shorter, plain on a tie; a whole number written plain has its exact
// digits ("123456792", as short as "123456790"). "0", "-0", "inf", "-inf", "nan", "-nan".
// At most 16 characters: out must have room for them.
char* WriteShortestFloat(char* out, float v);
std::string ShortestFloatText(float v);

// Reads a decimal from the start of [first, last): an optional '-', digits with an optional '.'
// and an optional exponent (e, E, an optional sign, digits), or inf, infinity, nan, nan(chars)
// in any case. No leading blank or '+'. The value is the nearest double. ptr is where the
// number ends; ec is invalid_argument when there is none (ptr is then first), and
// result_out_of_range when the value is too large or too small for a double (out then keeps its
// value).
std::from_chars_result ReadDouble(const char* first, const char* last, double& out);

}  // namespace engine
