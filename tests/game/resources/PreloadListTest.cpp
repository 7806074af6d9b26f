// The preload list walk, on small lists: leaves, groups at any depth, and faults.

#include <gtest/gtest.h>

#include "tests/game/resources/PreloadList.h"

namespace {

using kite_test::resources::readPreloadList;

TEST(PreloadList, TakesLeavesInDocumentOrderFromGroupsAtAnyDepth) {
    // Nesting three groups deep, with a leaf after the nested group, checks that the walk keeps
    // document order.
    const auto list = readPreloadList(R"(<pictures version="1">
        <p>logo.png</p>
        <a><b><c><p>selectlevel/suo.png</p></c></b><p>gamescene/quan.png</p></a>
    </pictures>)");
    EXPECT_TRUE(list.problems.empty());
    EXPECT_EQ(list.pictures,
              (std::vector<std::string>{"logo.png", "selectlevel/suo.png", "gamescene/quan.png"}));
}

TEST(PreloadList, ARootWithoutAttributeIsReported) {
    const auto list = readPreloadList("<pictures><p>logo.png</p></pictures>");
    // Exactly one problem is expected: only the missing attribute is reported.
    ASSERT_EQ(list.problems.size(), 1u);
    EXPECT_EQ(list.problems[0], "the root element has no attribute");
}

TEST(PreloadList, LeavesThatNameNoPictureAreReported) {
    const std::string late(96, 'x');  // ".png" starting at 96 counts, at 100 it does not
    const auto list = readPreloadList("<r v=\"1\"><p>background.jpg</p><p>LOGO.PNG</p><p>" + late +
                                      ".png</p><p>" + late + "xxxx.png</p><q/></r>");
    EXPECT_EQ(list.pictures, (std::vector<std::string>{late + ".png"}));
    EXPECT_EQ(list.problems.size(), 4u);
}

TEST(PreloadList, AListThatDoesNotParseIsReported) {
    // The <p> is never closed, so parsing fails and no picture is taken.
    const auto list = readPreloadList("<pictures version=\"1\"><p>logo.png</pictures>");
    ASSERT_EQ(list.problems.size(), 1u);
    EXPECT_NE(list.problems[0].find("does not parse"), std::string::npos);
    EXPECT_TRUE(list.pictures.empty());
}

}  // namespace
