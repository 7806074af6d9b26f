// The level data readers over small fixture files (a table of well-formed and broken ones)
// and over the shipped Resources/myhero.json.

#include "game/LevelData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "kite/platform/FileUtils.h"
#include "kite/platform/ios/Application.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace {

using kite::Value;
using Platform = kite::ApplicationProtocol::Platform;
using Reader = Value (*)(int);

// The shared application the readers ask for the device.
class PlatformApp : public kite::Application {
public:
    // Tests LevelData's three readers, which take a number and return a vector of maps read from
    // myhero.json: paeseXml for a level's layout, paeseLevelSmallPicture for its pictures and
    // paeseLevelShape for a shape's slots. The fixture points FileUtils at a scratch folder where
    // levelFile writes the JSON. PlatformApp lets a test switch the device the readers ask about,
    // and LogCapture collects the lines they log. describe turns a result into one string, so each
    // expectation states exactly which members were kept and their kinds. The last test points the
    // search path at the shipped Resources instead and checks every level and shape.
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    Platform getTargetPlatform() override { return platform; }

    // Starts as iPhone; tests set it to OS_IPAD to make paeseXml read the "Ipad"-prefixed layout
    // key.
    Platform platform = Platform::OS_IPHONE;
};

// A reader's answer as one line: entries in order, members sorted, each value with its kind
// (i integer, s string, b boolean), e.g. "{id:i5,pictureName:sa.png}{}".
std::string describe(const Value& result) {
    // A result that is not a vector gives its own text, so it never matches an expected list.
    if (result.getType() != Value::Type::VECTOR) {
        return "not a vector";
    }
    std::string out;
    for (const Value& entry : result.asValueVector()) {
        if (entry.getType() != Value::Type::MAP) {
            return out + "not a map";
        }
        // Copying into std::map sorts the members by name, so the text does not depend on the
        // ValueMap's order.
        const std::map<std::string, Value> sorted(entry.asValueMap().begin(),
                                                  entry.asValueMap().end());
        std::string members;
        for (const auto& [name, value] : sorted) {
            const char kind = value.getType() == Value::Type::INTEGER   ? 'i'
                              : value.getType() == Value::Type::STRING  ? 's'
                              : value.getType() == Value::Type::BOOLEAN ? 'b'
                                                                        : '?';
            // For example, isCover true gives "isCover:btrue" and s5 of -1 gives "s5:i-1".
            members += (members.empty() ? "" : ",") + name + ":" + kind + value.asString();
        }
        out += "{" + members + "}";
    }
    return out;
}

class LevelDataTest : public testing::Test {
protected:
    // Every reader in these tests finds myhero.json only in the scratch folder.
    void SetUp() override { kite::FileUtils::getInstance()->setSearchPaths({folder.path()}); }
    // Destroying the FileUtils instance drops the search path, so it cannot reach later tests.
    void TearDown() override { kite::FileUtils::destroyInstance(); }

    // Overwrites the file, so a test can change the data between two reads.
    void levelFile(const std::string& text) { folder.write("myhero.json", text); }

    // The lines logged since the test began.
    std::vector<std::string> lines() const {
        // Splits the capture at each newline; any text after the last newline is left out.
        std::vector<std::string> out;
        std::string text = log.text();
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1) {
            out.push_back(text.substr(start, end - start));
        }
        return out;
    }

    kite_test::ScratchFolder folder;
    PlatformApp app;
    kite_test::LogCapture log;
};

TEST_F(LevelDataTest, LayoutsComeFromTheDevicesMember) {
    // Only the layout has a per-device key (Ipad7); the pic and shape keys are shared by both
    // devices.
    levelFile(R"({"json": "v1", "7": [{"inttag": 1}], "Ipad7": [{"inttag": 2}],
                  "pic7": [{"id": 3}], "shape3": [{"s1": 4}]})");
    EXPECT_EQ(describe(LevelData::paeseXml(7)), "{inttag:i1}");
    EXPECT_EQ(describe(LevelData::paeseLevelSmallPicture(7)), "{id:i3}");
    EXPECT_EQ(describe(LevelData::paeseLevelShape(3)), "{s1:i4}");

    app.platform = Platform::OS_IPAD;
    EXPECT_EQ(describe(LevelData::paeseXml(7)), "{inttag:i2}");
    EXPECT_EQ(describe(LevelData::paeseLevelSmallPicture(7)), "{id:i3}");
    EXPECT_EQ(describe(LevelData::paeseLevelShape(3)), "{s1:i4}");
}

TEST_F(LevelDataTest, EntriesKeepTheirKnownMembersAndLogThemInTableOrder) {
    // The unknown member "extra" is dropped even though it holds an inttag, and the empty second
    // entry stays as an empty map.
    levelFile(R"({"json": "v1",
        "1": [{"rotation": 30, "picName": "gamescene/a.png", "extra": {"inttag": 9},
               "positionY": 780, "inttag": 5, "positionX": 500}, {}],
        "pic1": [{"isCover": true, "pictureName": "gamescene/5.png", "id": 5}],
        "shape1": [{"s9": 7, "s1": 2550, "s5": -1}]})");

    EXPECT_EQ(describe(LevelData::paeseXml(1)),
              "{inttag:i5,picName:sgamescene/a.png,positionX:i500,positionY:i780,rotation:i30}"
              "{}");
    // Each layout entry logs inttag, picName, positionX, positionY and rotation in that fixed
    // order, whatever the file's order. "json  =2" counts the entries, and the empty entry logs
    // nothing.
    EXPECT_EQ(lines(), (std::vector<std::string>{"ch  =v1", "json  =2", "关卡信息", "5",
                                                 "gamescene/a.png", "500", "780", "30"}));

    // A new capture starts empty, so each reader's lines are checked on their own.
    kite_test::LogCapture pictures;
    EXPECT_EQ(describe(LevelData::paeseLevelSmallPicture(1)),
              "{id:i5,isCover:btrue,pictureName:sgamescene/5.png}");
    EXPECT_EQ(pictures.text(), "ch  =v1\njson  =1\n关卡小图信息\ngamescene/5.png\n1\n");

    kite_test::LogCapture shapes;
    // Shape slots keep any s-number member, negative values included.
    EXPECT_EQ(describe(LevelData::paeseLevelShape(1)), "{s1:i2550,s5:i-1,s9:i7}");
    EXPECT_EQ(shapes.text(), "ch  =v1\njson  =1\n关卡形状信息\n");
}

// Nothing is cached: two reads log the heading twice, and a rewritten file is seen at once.
TEST_F(LevelDataTest, EveryCallReadsTheFileAnew) {
    levelFile(R"({"json": "v1", "2": [{"inttag": 1}]})");
    const std::string first = describe(LevelData::paeseXml(2));
    EXPECT_EQ(describe(LevelData::paeseXml(2)), first);
    const std::vector<std::string> logged = lines();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "关卡信息"), 2);

    levelFile(R"({"json": "v2", "2": [{"inttag": 8}]})");
    EXPECT_EQ(describe(LevelData::paeseXml(2)), "{inttag:i8}");
}

// Broken files: each gives what can be read of it, with a log line for what cannot.
TEST_F(LevelDataTest, BrokenFilesAreLoggedAndLeftOut) {
    // 100000 nested arrays inside an unknown member; the case expects the read to still give
    // inttag and the usual heading.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* name;
        std::string file;
        Reader read;
        const char* expected;
        const char* logged;
    };
    const Case cases[] = {
        {"not JSON", R"({"json": "v", "1": [{"inttag": 5})", LevelData::paeseXml, "",
         "GetParseError"},
        {"empty file", "", LevelData::paeseXml, "", "GetParseError"},
        {"trailing text", R"({"json": "v", "1": []} x)", LevelData::paeseXml, "", "GetParseError"},
        {"root array", R"([{"json": "v"}])", LevelData::paeseXml, "", "关卡数据的根不是对象"},
        {"root string", R"("1")", LevelData::paeseLevelShape, "", "关卡数据的根不是对象"},
        {"no json note", R"({"1": [{"inttag": 5}]})", LevelData::paeseXml, "{inttag:i5}",
         "关卡数据缺少字符串 json 字段"},
        {"json note a number", R"({"json": 3, "1": [{"inttag": 5}]})", LevelData::paeseXml,
         "{inttag:i5}", "关卡数据缺少字符串 json 字段"},
        {"missing level", R"({"json": "v", "2": [{"inttag": 5}]})", LevelData::paeseXml, "",
         "关卡数据缺少数组：1"},
        {"level not an array", R"({"json": "v", "1": {"inttag": 5}})", LevelData::paeseXml, "",
         "关卡数据缺少数组：1"},
        {"entry not an object", R"({"json": "v", "pic1": [3, {"id": 1}, null]})",
         LevelData::paeseLevelSmallPicture, "{}{id:i1}{}", "关卡数据条目不是对象"},
        {"fraction", R"({"json": "v", "1": [{"inttag": 5.5, "positionX": 1}]})",
         LevelData::paeseXml, "{positionX:i1}", "关卡数据字段类型错误，已忽略：inttag"},
        {"beyond 32 bits", R"({"json": "v", "1": [{"inttag": 4294967296, "rotation": -2}]})",
         LevelData::paeseXml, "{rotation:i-2}", "关卡数据字段类型错误，已忽略：inttag"},
        {"number as text", R"({"json": "v", "shape1": [{"s1": "2550", "s2": 1}]})",
         LevelData::paeseLevelShape, "{s2:i1}", "关卡数据字段类型错误，已忽略：s1"},
        {"name as number", R"({"json": "v", "pic1": [{"pictureName": 5, "id": 5}]})",
         LevelData::paeseLevelSmallPicture, "{id:i5}", "关卡数据字段类型错误，已忽略：pictureName"},
        {"flag as number", R"({"json": "v", "pic1": [{"isCover": 1, "id": 5}]})",
         LevelData::paeseLevelSmallPicture, "{id:i5}", "关卡数据字段类型错误，已忽略：isCover"},
        {"deep nesting", R"({"json": "v", "1": [{"inttag": 5, "x": )" + deep + "}]}",
         LevelData::paeseXml, "{inttag:i5}", "关卡信息"},
        {"twice the same member", R"({"json": "v", "1": [{"inttag": 5, "inttag": 6}]})",
         LevelData::paeseXml, "{inttag:i5}", "关卡信息"},
    };
    // Each case writes its own file and its own capture, so a line logged by one case cannot
    // satisfy the next.
    for (const Case& c : cases) {
        levelFile(c.file);
        kite_test::LogCapture caseLog;
        EXPECT_EQ(describe(c.read(1)), c.expected) << c.name;
        EXPECT_TRUE(caseLog.contains(c.logged)) << c.name << ":\n" << caseLog.text();
    }
}

TEST_F(LevelDataTest, PictureNamesMustStayBelowTheResourceFolders) {
    struct Case {
        const char* name;
        bool accepted;
    };
    const Case cases[] = {
        {"gamescene/5.png", true},
        {"5.png", true},
        {"gamescene/..5.png", true},
        {"a..b/c.png", true},
        {"../5.png", false},
        {"gamescene/../../etc/passwd", false},
        {"..", false},
        {"gamescene/..", false},
        {"/etc/passwd", false},
        {"/", false},
        {"gamescene/\\u00005.png", false},
    };
    for (const Case& c : cases) {
        // The same name goes into both readers, so each one must accept or refuse it alike.
        levelFile(std::string(R"({"json": "v", "1": [{"inttag": 1, "picName": ")") + c.name +
                  R"("}], "pic1": [{"id": 1, "pictureName": ")" + c.name + R"("}]})");
        kite_test::LogCapture caseLog;
        const std::string layout = describe(LevelData::paeseXml(1));
        const std::string pictures = describe(LevelData::paeseLevelSmallPicture(1));
        EXPECT_EQ(layout.find("picName") != std::string::npos, c.accepted) << c.name;
        EXPECT_EQ(pictures.find("pictureName") != std::string::npos, c.accepted) << c.name;
        EXPECT_EQ(caseLog.contains("关卡数据图片名不可用"), !c.accepted) << c.name;
        // A refused name drops only that member; the entry's inttag survives.
        EXPECT_NE(layout.find("inttag:i1"), std::string::npos) << c.name;
    }
}

// Every member of the shipped file is read, of the right kind, on both devices.
TEST_F(LevelDataTest, TheShippedFileReadsWhole) {
    // Reads the real file in the source tree rather than the scratch folder.
    kite::FileUtils::getInstance()->setSearchPaths({std::string(KITE_SOURCE_DIR) + "/Resources"});
    const auto keys = [](const Value& entry) {
        std::string out;
        std::map<std::string, Value> sorted(entry.asValueMap().begin(), entry.asValueMap().end());
        for (const auto& [name, value] : sorted) {
            out += name + (value.getType() == Value::Type::INTEGER ? ":i " : ":? ");
        }
        return out;
    };
    for (Platform platform : {Platform::OS_IPHONE, Platform::OS_IPAD}) {
        app.platform = platform;
        for (int level = 1; level <= 36; ++level) {
            // Levels 1 to 36 have a non-empty layout on both devices, each entry with exactly five
            // members and a string picName.
            const kite::ValueVector layout = LevelData::paeseXml(level).asValueVector();
            ASSERT_FALSE(layout.empty()) << level;
            for (const Value& entry : layout) {
                EXPECT_EQ(entry.asValueMap().size(), 5u) << level;
                EXPECT_EQ(entry.asValueMap().at("picName").getType(), Value::Type::STRING);
            }
        }
    }
    for (int level = 1; level <= 36; ++level) {
        const kite::ValueVector pictures = LevelData::paeseLevelSmallPicture(level).asValueVector();
        // Each level has nine pictures of three members, and the name follows the id, e.g. id 5
        // gives gamescene/5.png.
        ASSERT_EQ(pictures.size(), 9u) << level;
        for (const Value& entry : pictures) {
            const kite::ValueMap& map = entry.asValueMap();
            ASSERT_EQ(map.size(), 3u) << level;
            EXPECT_EQ(map.at("isCover").getType(), Value::Type::BOOLEAN);
            EXPECT_EQ(map.at("pictureName").asString(),
                      "gamescene/" + std::to_string(map.at("id").asInt()) + ".png");
        }
    }
    for (int shape = 1; shape <= 6; ++shape) {
        const kite::ValueVector stands = LevelData::paeseLevelShape(shape).asValueVector();
        ASSERT_FALSE(stands.empty()) << shape;
        // The first slot entry of each of the six shapes holds s1 to s9, all integers.
        EXPECT_EQ(keys(stands[0]), "s1:i s2:i s3:i s4:i s5:i s6:i s7:i s8:i s9:i ") << shape;
    }
    // Every problem line checked earlier, other than the parse-error one, contains this text, so a
    // clean read of the shipped file logs none of it.
    EXPECT_FALSE(log.contains("关卡数据")) << log.text();
}

}  // namespace
