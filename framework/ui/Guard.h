// Every handler of ours runs through these: an error it raises is shown in the
// standard error box here, before it can unwind through Qt's event dispatch
// (Qt's frames are not exception-safe). Application::notify stays the last resort.
#pragma once

#include <exception>
#include <utility>

#include "framework/ui/Application.h"

namespace ui {

// Runs f; an error derived from std::exception is shown with Dialogs::error.
// Returns false when f raised.
template <class F>
bool guarded(F&& f) noexcept {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::exception& e) {
        try {
            dialogs().error(errorText(e));
        } catch (...) {
        }
        return false;
    }
}

// Wraps a handler for QObject::connect or QTimer: the returned callable runs f
// with the signal's arguments, guarded.
template <class F>
auto guard(F f) {
    return [f = std::move(f)](auto&&... args) mutable {
        guarded([&] { f(std::forward<decltype(args)>(args)...); });
    };
}

}  // namespace ui
