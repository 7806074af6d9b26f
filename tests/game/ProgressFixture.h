#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/DataUtil.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchFolder.h"

namespace kite_test {

// A scratch documents folder for the saved progress, with no connection open before or after
// each test, and the log kept.
class ProgressFixture : public testing::Test {
protected:
    void SetUp() override { DataUtil::closeDB(); }
    void TearDown() override { DataUtil::closeDB(); }

    std::string databasePath() const { return scratch.at("documents/ok.db"); }

    ScratchFolder scratch;
    ScopedEnv documents{"KITE_DOCUMENTS", scratch.at("documents").c_str()};
    LogCapture log;
};

}  // namespace kite_test
