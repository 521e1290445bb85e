// The re-entry flag guard: the flag gets back the value it had, on every way out.
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/ui/FlagGuard.h"

namespace {

TEST(FlagGuard, GivesTheFlagBackItsPreviousValueOnEveryWayOut) {
    bool flag = false;
    {
        ui::FlagGuard outer(flag);
        EXPECT_TRUE(flag);
        {
            ui::FlagGuard inner(flag);
            EXPECT_TRUE(flag);
        }
        EXPECT_TRUE(flag) << "an inner guard leaves the outer caller's flag set";
        try {
            ui::FlagGuard thrown(flag);
            throw std::runtime_error("database is locked");
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(flag);
    }
    EXPECT_FALSE(flag);
}

}  // namespace
