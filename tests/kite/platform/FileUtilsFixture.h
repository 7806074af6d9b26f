#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "kite/platform/FileUtils.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchFolder.h"

namespace kite_test {

// A fresh file-utilities instance over an empty resource folder (the bundle), with the
// documents and caches folders inside a scratch folder of the test's own.
class FileUtilsFixture : public testing::Test {
public:
    // The bundle is taken once per process: this program's is this folder, set before its
    // first case (FileUtilsFixture.cpp), so it outlives single tests.
    static ScratchFolder& resources() {
        static ScratchFolder folder;
        return folder;
    }

protected:
    void SetUp() override {
        resources().clear();
        kite::FileUtils::destroyInstance();
        files = kite::FileUtils::getInstance();
        ASSERT_NE(files, nullptr);
    }

    void TearDown() override { kite::FileUtils::destroyInstance(); }

    // A file in the bundle, answering its absolute path.
    std::string resource(const std::string& name, const std::string& bytes = "x") {
        return resources().write(name, bytes);
    }

    ScratchFolder scratch;
    ScopedEnv documents{"KITE_DOCUMENTS", scratch.at("documents").c_str()};
    ScopedEnv caches{"KITE_CACHES", scratch.at("caches").c_str()};
    kite::FileUtils* files = nullptr;
};

}  // namespace kite_test
