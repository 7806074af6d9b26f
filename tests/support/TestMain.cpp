#include <gtest/gtest.h>

#include "tests/support/ProcessSettings.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new kite_test::ProcessSettings);
    return RUN_ALL_TESTS();
}
