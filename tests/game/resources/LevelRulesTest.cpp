// Each rule of the level data, shown failing on a small level file that breaks it.

#include <gtest/gtest.h>

#include "tests/game/resources/LevelRules.h"

namespace {

using namespace kite_test::resources;

// Builds a layout array of two records: the large picture (inttag 1001, big.png) and hidden
// picture 5 (hide5.png). The positionX text is spliced in unquoted, so layout("500") gives
// "positionX": 500. The fixture uses the same text for the phone and the tablet, so a case that
// must change both layouts sets `everywhere`.
std::string layout(const char* hiddenX) {
    return std::string(
               R"([{"inttag": 1001, "picName": "big.png", "positionX": 50, "positionY": 78, "rotation": 0},
          {"inttag": 5, "picName": "hide5.png", "positionX": )") +
           hiddenX + R"(, "positionY": 780, "rotation": 10}])";
}

// Builds the nine prize records with ids 1 to 9, each named gamescene/<id>.png and none a cover.
// The comma goes only before ids above 1, so the text for id 2 starts with ", {"id": 2".
std::string prizes() {
    std::string text = "[";
    for (int id = 1; id <= 9; ++id) {
        const std::string n = std::to_string(id);
        text += std::string(id > 1 ? ", " : "") + R"({"id": )" + n +
                R"(, "pictureName": "gamescene/)" + n + R"(.png", "isCover": false})";
    }
    return text + "]";
}

// One level and one shape that keep every rule.
std::string validFile() {
    // The shape's slots follow the X * 100 + Y packing of ShapeSlots: s1 2536 is X 25, Y 36. The
    // nine slots form a three-by-three grid with X 25, 50, 75 and Y 36, 48, 60.
    return R"({"json": "fixture", "1": )" + layout("500") + R"(, "Ipad1": )" + layout("500") +
           R"(, "pic1": )" + prizes() +
           R"(, "shape1": [{"s1": 2536, "s2": 5036, "s3": 7536, "s4": 2548, "s5": 5048,
                           "s6": 7548, "s7": 2560, "s8": 5060, "s9": 7560}]})";
}

// Sizes as the rules see them. gamescene/1.png to 40.png are all 90x90, which covers the ids the
// cases swap in, such as 10, 12, 20 and 33.
std::map<std::string, Size> sizes() {
    std::map<std::string, Size> out = {
        {"big.png", {600, 250}}, {"hide5.png", {56, 56}}, {"gamescene/quan.png", {128, 84}}};
    for (int id = 1; id <= 40; ++id) {
        out["gamescene/" + std::to_string(id) + ".png"] = {90, 90};
    }
    return out;
}

// Runs the reader for one level and one shape, then every level and shape rule on whatever was
// read. Reader and rule problems come back in one list, reader lines first.
std::vector<std::string> allProblems(const std::string& json) {
    std::vector<std::string> problems;
    const LevelFile file = readLevelFile(json, 1, 1, problems);
    for (const auto& [n, level] : file.levels) {
        const auto more = checkLevel(n, level, sizes());
        problems.insert(problems.end(), more.begin(), more.end());
    }
    for (const auto& [n, slots] : file.shapes) {
        const auto more = checkShape(n, slots);
        problems.insert(problems.end(), more.begin(), more.end());
    }
    return problems;
}

std::string replaced(std::string text, const std::string& from, const std::string& to, bool all) {
    // The search resumes after the inserted text, so a `to` that contains `from` (as in the
    // doubled-comma case) is never matched again. With `all` false, only the first occurrence
    // changes.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        if (!all) {
            break;
        }
    }
    return text;
}

// One broken rule: the fixture text `from` becomes `to`, at every occurrence when `everywhere` is
// set, and some reported line must contain `expected`.
struct Breakage {
    const char* rule;
    const char* from;
    const char* to;
    bool everywhere;
    const char* expected;
};

TEST(LevelRules, TheFixtureKeepsEveryRule) {
    const auto problems = allProblems(validFile());
    // The streamed message is evaluated only when the expectation fails, so front() is read only
    // from a non-empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(LevelRules, EachBrokenRuleIsReported) {
    // Each case edits the valid fixture in one place, except where `everywhere` is set because the
    // text occurs in both the phone and tablet layouts. The "parses" case doubles a comma, and
    // "empty file" uses an empty `from`.
    const std::vector<Breakage> cases = {
        {"parses", R"("json": "fixture",)", R"("json": "fixture",,)", false, "does not parse"},
        {"json note", R"("json": "fixture",)", "", false, "\"json\" is missing"},
        {"keys without zeros", R"("Ipad1":)", R"("Ipad01":)", false, "\"Ipad1\" is missing"},
        {"integers", R"("rotation": 10)", R"("rotation": 10.5)", false, "not a 32-bit integer"},
        {"32 bits", R"("inttag": 5,)", R"("inttag": 5000000000,)", false, "not a 32-bit"},
        {"strings", R"("picName": "big.png")", R"("picName": 7)", false, "not a string"},
        {"booleans", R"("isCover": false)", R"("isCover": 0)", false, "not true or false"},
        {"objects", R"("pic1": [)", R"("pic1": [3, )", false, "pic1[0] is not an object"},
        {"nine prizes", R"({"id": 9, "pictureName": "gamescene/9.png", "isCover": false})",
         R"({"id": 9, "pictureName": "gamescene/9.png", "isCover": false},
            {"id": 10, "pictureName": "gamescene/10.png", "isCover": false})",
         false, "has 10 prizes, not 9"},
        {"distinct prizes", R"("id": 9, "pictureName": "gamescene/9.png")",
         R"("id": 8, "pictureName": "gamescene/8.png")", false, "prize id 8 appears twice"},
        {"prize picture", R"("pictureName": "gamescene/3.png")", R"("pictureName": "three.png")",
         false, "not gamescene/3.png"},
        {"decoy prizes", R"("id": 2, "pictureName": "gamescene/2.png")",
         R"("id": 12, "pictureName": "gamescene/12.png")", false, "prize id 12 is a decoy"},
        {"decoy hidden", R"("inttag": 5, "picName": "hide5.png")",
         R"("inttag": 33, "picName": "hide5.png")", true, "hidden picture 33 uses a decoy"},
        {"matching prize", R"("inttag": 5, "picName": "hide5.png")",
         R"("inttag": 20, "picName": "hide5.png")", true, "hidden picture 20 has no prize"},
        {"distinct hidden", R"(, "rotation": 10})",
         R"(, "rotation": 10}, {"inttag": 5, "picName": "hide5.png", "positionX": 400, "positionY": 780, "rotation": 0})",
         false, "hidden picture 5 appears twice"},
        {"some hidden",
         R"({"inttag": 5, "picName": "hide5.png", "positionX": 500, "positionY": 780, "rotation": 10})",
         R"({"inttag": 1002, "picName": "big.png", "positionX": 50, "positionY": 78, "rotation": 0})",
         false, "has no hidden picture"},
        {"one large picture", R"("inttag": 1001)", R"("inttag": 1000)", false, "inttag 1000"},
        {"large picture", R"("inttag": 1001)", R"("inttag": 900)", true, "0 large pictures"},
        {"pictures exist", R"("picName": "hide5.png")", R"("picName": "gone.png")", false,
         "missing picture 'gone.png'"},
        {"on the large picture", R"("positionX": 500)", R"("positionX": 950)", false,
         "hidden picture 5 lies off the large picture"},
        {"same hidden on both", R"("Ipad1": [{"inttag": 1001)",
         R"("Ipad1": [{"inttag": 4, "picName": "hide5.png", "positionX": 500, "positionY": 780, "rotation": 0}, {"inttag": 1001)",
         false, "but the tablet layout"},
        {"reach", R"("s9": 7560)", R"("s9": 30050)", false, "out of the ring's reach"},
        {"swing", R"("s1": 2536)", R"("s1": 1036)", false,
         "s1 is outside the pointer's swing on the tablet"},
        {"spacing", R"("s2": 5036)", R"("s2": 2838)", false,
         "slots s1 and s2 are within two hit radii on the phone"},
        {"shape record", R"("shape1": [{"s1": 2536, "s2": 5036, "s3": 7536, "s4": 2548, "s5": 5048,
                           "s6": 7548, "s7": 2560, "s8": 5060, "s9": 7560}])",
         R"("shape1": [])", false, "\"shape1\" has no record"},
        {"empty file", "", "", false, "does not parse"},
    };
    for (const auto& c : cases) {
        // An empty `from` gives an empty document instead of a replacement.
        const std::string json = c.from[0] ? replaced(validFile(), c.from, c.to, c.everywhere) : "";
        // Catches a `from` that no longer occurs in the fixture, which would otherwise test the
        // valid file. Being an ASSERT, it ends the whole test at the first such case.
        ASSERT_NE(json, validFile()) << c.rule << ": the fixture did not change";
        const auto problems = allProblems(json);
        bool found = false;
        std::string seen;
        for (const auto& p : problems) {
            // A case passes when any line contains `expected` as a substring, so short texts such
            // as "inttag 1000" match a longer message.
            found = found || p.find(c.expected) != std::string::npos;
            seen += p + "\n";
        }
        EXPECT_TRUE(found) << c.rule << ": expected '" << c.expected << "' among:\n" << seen;
    }
}

TEST(LevelRules, ARootThatIsNoObjectIsReported) {
    std::vector<std::string> problems;
    readLevelFile("[1, 2]", 1, 1, problems);
    // Exactly one line is required, so a root that is not an object must produce no further
    // missing-member lines.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "the root is not an object");
}

}  // namespace
