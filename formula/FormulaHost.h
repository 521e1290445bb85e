// What a computation needs from the surrounding program: the input and message boxes of
// INPUT and MSG, and a turn of the event loop between instructions in step mode.
// The engine works without a host: INPUT then answers as if cancelled, MSG as Cancel.
#pragma once

#include <string>

namespace formula {

struct FormulaHost {
    virtual ~FormulaHost() = default;

    // A modal input box; returns the entered text, or the empty text when cancelled.
    virtual std::string input(const std::string& caption, const std::string& prompt,
                              const std::string& defaultText) {
        return {};
    }
    // A modal message box with the given style flags; returns the code of the button pressed
    // (1 OK, 2 Cancel, 6 Yes, 7 No, ...).
    virtual int msg(const std::string& text, const std::string& caption, int flags) { return 2; }
    // Lets pending window events run once; called before each instruction in step mode.
    // A handler may set the engine's stopRequested to end the computation.
    virtual void processEvents() {}
};

}  // namespace formula
