#pragma once
// Typed self pointers, for class trees that share themselves through one
// base's std::enable_shared_from_this (ui::View, ui::ViewController, the
// web shell's plug-ins): a subclass gets itself as its own class, strong or
// weak, to hand to delegates and to capture in callbacks. The bases wrap
// these in their own self<T>() and weakSelf<T>().
//
// The cast costs nothing in the plain tree. Checked builds (Debug and the
// sanitizer trees, which define SHEBAO_CHECKED_BUILD) verify it and stop
// the program, naming both classes, when the object is not a T.
// Any thread; the object is the caller's.

#include <memory>
#include <typeinfo>
#include <utility>

namespace platform {

// Logs "typed self: the object is a <held>, not a <wanted>" and aborts.
[[noreturn]] void selfTypeMismatch(const std::type_info& held, const std::type_info& wanted);

// `self` (an object as one of its bases) as T; empty when `self` is.
template <class T, class Base>
std::shared_ptr<T> typedSelf(std::shared_ptr<Base> self) {
#ifdef SHEBAO_CHECKED_BUILD
    if (self && !dynamic_cast<T*>(self.get())) selfTypeMismatch(typeid(*self), typeid(T));
#endif
    return std::static_pointer_cast<T>(std::move(self));
}

}  // namespace platform
