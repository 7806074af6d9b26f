// Where a node's fields lie: a still node's visit reads only bytes 28-71 of the node (after
// Ref's 28), which must stay within two cache lines wherever the heap puts the node.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "NodeTestSupport.h"

namespace {

using kite_test::NodeTest;

// The byte range of a field within the node.
struct Field {
    std::string name;
    size_t begin;
    size_t end;
};

class LayoutProbe : public kite::Node {
public:
    // Every field a still node's visit reads (a node with no change since the last frame).
    std::vector<Field> stillVisitFields() const {
        return {at("_visible", _visible),
                at("_transformUpdated", _transformUpdated),
                at("_contentSizeDirty", _contentSizeDirty),
                at("_usingNormalizedPosition", _usingNormalizedPosition),
                at("_reorderChildDirty", _reorderChildDirty),
                at("_cameraMask", _cameraMask),
                at("_localZOrder", _localZOrder),
                at("_director", _director),
                at("_children", _children)};
    }

private:
    template <typename T>
    Field at(const char* name, const T& field) const {
        const auto* node = reinterpret_cast<const char*>(static_cast<const kite::Node*>(this));
        const auto begin = static_cast<size_t>(reinterpret_cast<const char*>(&field) - node);
        return {name, begin, begin + sizeof(T)};
    }
};

TEST_F(NodeTest, AStillNodesVisitReadsBytes28To71Only) {
    auto* probe = new LayoutProbe();
    size_t first = SIZE_MAX;
    size_t last = 0;
    for (const Field& field : probe->stillVisitFields()) {
        SCOPED_TRACE(field.name);
        EXPECT_GE(field.begin, 28u);
        EXPECT_LE(field.end, 72u);
        first = std::min(first, field.begin);
        last = std::max(last, field.end);
    }
    EXPECT_EQ(first, 28u) << "the node's first field follows Ref's 28 bytes";

    constexpr size_t kCacheLine = 64;
    constexpr size_t kHeapAlignment = 16;
    for (size_t start = 0; start < kCacheLine; start += kHeapAlignment) {
        const size_t lines = (start + last - 1) / kCacheLine - (start + first) / kCacheLine + 1;
        EXPECT_LE(lines, 2u) << "a node starting " << start << " bytes into a cache line";
    }
    probe->release();
}

}  // namespace
