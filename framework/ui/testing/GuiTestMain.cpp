// main() of a GUI test executable: the program's own application object on the
// offscreen platform, then every test. Link framework_ui_test_main and pass
// NO_GTEST_MAIN to itmdecl_add_test.
#include <gtest/gtest.h>

#include "framework/ui/Application.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    ui::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
