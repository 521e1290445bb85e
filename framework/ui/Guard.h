// Every handler of ours runs through these: an error it raises is shown in the
// standard error box here, before it can unwind through Qt's event dispatch
// (Qt's frames are not exception-safe: an error crossing them skips Qt's own
// clean-up). Application::notify stays the last resort.
//
//   event overrides:  void X::keyPressEvent(QKeyEvent* e) {
//                         if (!ui::guarded([&] { ... })) e->accept();
//                     }
//   connect, timers:  connect(w, &W::toggled, this, ui::guard([this](bool on) { ... }));
//                     QTimer::singleShot(0, this, ui::guard([this] { ... }));
#pragma once

#include <cstddef>
#include <exception>
#include <tuple>
#include <type_traits>
#include <utility>

#include "framework/ui/Application.h"

namespace ui {

// Runs f; an error derived from std::exception is shown with Dialogs::error
// and goes no further. Returns false when f raised.
template <class F>
bool guarded(F&& f) noexcept {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::exception& e) {
        try {
            dialogs().error(errorText(e));
        } catch (...) {
            // A box that cannot be shown must not take the program down either.
        }
        return false;
    }
}

namespace detail {

template <class F, class Tuple, std::size_t... I>
void callLeading(F& f, Tuple&& args, std::index_sequence<I...>);

// Calls f with as many of the leading arguments as it takes, as Qt does for a
// slot that takes fewer arguments than its signal gives.
template <class F, class... Args>
void callWithLeading(F& f, Args&&... args) {
    if constexpr (std::is_invocable_v<F&, Args&&...>) {
        f(std::forward<Args>(args)...);
    } else {
        static_assert(sizeof...(Args) > 0, "the handler cannot be called with the signal's arguments");
        if constexpr (sizeof...(Args) > 0)
            callLeading(f, std::forward_as_tuple(std::forward<Args>(args)...),
                        std::make_index_sequence<sizeof...(Args) - 1>{});
    }
}

template <class F, class Tuple, std::size_t... I>
void callLeading(F& f, Tuple&& args, std::index_sequence<I...>) {
    callWithLeading(f, std::get<I>(std::move(args))...);
}

}  // namespace detail

// Wraps a handler for QObject::connect, QTimer or a queued call: the returned
// callable runs f, guarded, with the leading arguments of the signal that f
// takes (none, some or all).
template <class F>
auto guard(F f) {
    return [f = std::move(f)](auto&&... args) mutable {
        guarded([&] { detail::callWithLeading(f, std::forward<decltype(args)>(args)...); });
    };
}

}  // namespace ui
