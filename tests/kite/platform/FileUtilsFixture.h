#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "kite/platform/FileUtils.h"
#include "tests/support/ScratchFolder.h"

namespace kite_test {

// A fresh file-utilities instance over an empty resource folder (the bundle), with the
// documents and caches folders inside a scratch folder of the test's own.
class FileUtilsFixture : public testing::Test {
protected:
    // The bundle is taken once per process, so its folder outlives single tests.
    static ScratchFolder& resources() {
        static ScratchFolder folder;
        return folder;
    }

    void SetUp() override {
        ::setenv("KITE_RESOURCES", resources().path().c_str(), 1);
        ::setenv("KITE_DOCUMENTS", scratch.at("documents").c_str(), 1);
        ::setenv("KITE_CACHES", scratch.at("caches").c_str(), 1);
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
    kite::FileUtils* files = nullptr;
};

}  // namespace kite_test
