#include "tests/kite/platform/FileUtilsFixture.h"

#include "host/Bundle.h"

namespace kite_test {
namespace {

// Whichever case first reads a file through the engine takes the bundle for the process; this
// program's bundle is the fixture's folder whatever case comes first.
class BundleFolder : public ::testing::Environment {
public:
    void SetUp() override {
        ::setenv("KITE_RESOURCES", FileUtilsFixture::resources().path().c_str(), 1);
        host::Bundle::main();
    }
};

::testing::Environment* const kBundleFolder = ::testing::AddGlobalTestEnvironment(new BundleFolder);

}  // namespace
}  // namespace kite_test
