#pragma once

#include <QtCore/QPointer>

#include <functional>
#include <type_traits>
#include <utility>

namespace platform {

// Wraps an asynchronous callback so that it does nothing once `object` is gone: the callable
// keeps a QPointer to the object and calls `f` with its arguments only while the object lives.
// A callback with a result answers a default value (false, 0, empty) once the object is gone.
//
//     scheduler.after(0.5, platform::guard(this, [this] { hideTips(); }));
template <typename Object, typename F>
auto guard(Object *object, F f)
{
    static_assert(std::is_base_of_v<QObject, std::remove_cv_t<Object>>, "guard() follows a QObject");
    // Watched as a plain QObject: an object being destroyed is no longer an `Object`, and the
    // check must not read it as one.
    return [pointer = QPointer<const QObject>(object), f = std::move(f)](auto &&...args) {
        using Result = std::invoke_result_t<const F &, decltype(args)...>;
        if (!pointer) {
            if constexpr (std::is_void_v<Result>)
                return;
            else
                return Result {};
        }
        return std::invoke(f, std::forward<decltype(args)>(args)...);
    };
}

} // namespace platform
