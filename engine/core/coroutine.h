// The coroutine library: the standard one, or where the C++ library has only its experimental
// form (libc++ 13), that one, under the same names in engine::co.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::co
#endif
