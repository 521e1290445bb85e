// Sets a re-entry flag for the length of a scope and gives it back the value it
// had on every way out, an exception from the database layer included: a flag an
// outer caller had set (a held Backspace, an outer rebuild) stays set.
#pragma once

#include <utility>

namespace ui {

class FlagGuard {
  public:
    explicit FlagGuard(bool& flag) : flag_(flag), previous_(std::exchange(flag, true)) {}
    ~FlagGuard() { flag_ = previous_; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

  private:
    bool& flag_;
    bool previous_;
};

}  // namespace ui
