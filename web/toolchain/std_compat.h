// Forced into every file of the browser's build: the C++ library of the emscripten toolchain
// Debian ships lacks a few C++20 pieces the code uses; they are given here, in the standard's own
// terms, only where the library has none. And libxmp's header includes the toolchain's own
// header inside its extern "C" block, where that header's templates cannot stand: included here
// first, it is not read again there.
#pragma once

#include <emscripten.h>

#include <cstring>
#include <type_traits>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
