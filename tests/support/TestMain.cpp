#include <gtest/gtest.h>

#include "tests/support/ProcessSettings.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Before RUN_ALL_TESTS, which sets up the programs' own environments first.
    kite_test::applyProcessSettings();
    return RUN_ALL_TESTS();
}
