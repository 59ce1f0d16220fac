#pragma once
// The program's own declarations of a library's interface held against the library's header:
// RealType<T> is T with each type of the program's declarations replaced by the header's type
// of the same name, through pointers, const and function types. A test names each such pair
// by specialising RealTypeOf; every other type stands for itself.

namespace quelb_test {

template <typename T>
struct RealTypeOf {
  using type = T;
};

template <typename T>
using RealType = typename RealTypeOf<T>::type;

template <typename T>
struct RealTypeOf<T*> {
  using type = RealType<T>*;
};

template <typename T>
struct RealTypeOf<const T> {
  using type = const RealType<T>;
};

template <typename R, typename... A>
struct RealTypeOf<R(A...)> {
  using type = RealType<R>(RealType<A>...);
};

template <typename R, typename... A>
struct RealTypeOf<R(A..., ...)> {
  using type = RealType<R>(RealType<A>..., ...);
};

}  // namespace quelb_test
