#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/ScratchFolder.h"

namespace kite_test {

// What a test program sets up before its first case, so that it runs the same whatever case
// comes first: no display needed (SDL's offscreen driver unless a driver is named), the
// documents and caches folders in a scratch folder of the run's own unless they are given, and
// the read-once facts, the main screen, the user-defaults store and its legacy file, taken at
// once from those settings. A process made for one case (OwnProcess) leaves the facts to its case.
// The settings stay until the process ends: whatever the last objects write goes to the scratch.
class ProcessSettings : public ::testing::Environment {
public:
    void SetUp() override;

private:
    std::optional<ScratchFolder> _folders;
};

}  // namespace kite_test
