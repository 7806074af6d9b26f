// The game's shipped pictures, level data and preload list, checked against the facts the
// scenes rely on: names, sizes, atlas cells, and levels that can be won on both screens.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "tests/game/resources/LevelRules.h"
#include "tests/game/resources/PictureFile.h"
#include "tests/game/resources/PictureRules.h"
#include "tests/game/resources/PreloadList.h"

namespace {

using namespace kite_test::resources;

// All names below are relative to this folder.
const std::string kResources = std::string(KITE_SOURCE_DIR) + "/Resources/";
// readLevelFile is asked for levels 1..36 and shapes 1..6, and the level data test expects maps of
// exactly these sizes.
constexpr int kLevels = 36;
constexpr int kShapes = 6;

std::string readText(const std::string& name) {
    // A missing file reads as an empty string.
    const auto bytes = readBytes(kResources + name);
    return {bytes.begin(), bytes.end()};
}

// Joins problem lines, each ending in a newline, for a failure message.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) {
        text += l + "\n";
    }
    return text;
}

// Every picture below Resources/, by its name relative to the folder.
std::vector<std::string> allPictures() {
    std::vector<std::string> names;
    // The iterator throws if the folder cannot be opened, so a wrong KITE_SOURCE_DIR fails here
    // instead of yielding an empty list.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kResources)) {
        const auto ext = entry.path().extension();
        // Extensions compare case-sensitively, so a ".PNG" file is not counted.
        if (entry.is_regular_file() && (ext == ".png" || ext == ".jpg")) {
            // generic_string uses '/' on every platform, which matches the forward-slash names in
            // the lists below.
            names.push_back(std::filesystem::relative(entry.path(), kResources).generic_string());
        }
    }
    // Sorted, because directory order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

// Decodes every picture once per test process; the map holds the ones that decode.
const std::map<std::string, Size>& pictureSizes() {
    // A function-local static, so decoding happens on first use and every later test shares the
    // result. A picture that fails to decode is left out of the map.
    static const std::map<std::string, Size> sizes = [] {
        std::map<std::string, Size> out;
        for (const auto& name : allPictures()) {
            std::string error;
            if (const auto picture = decodeFile(kResources + name, error)) {
                out[name] = {picture->width, picture->height};
            }
        }
        return out;
    }();
    return sizes;
}

Size sizeOf(const std::string& name) {
    const auto it = pictureSizes().find(name);
    // A picture that is absent from the map reads as 0x0.
    return it == pictureSizes().end() ? Size{} : it->second;
}

LevelFile levelFile() {
    std::vector<std::string> problems;
    LevelFile file = readLevelFile(readText("myhero.json"), kLevels, kShapes, problems);
    // The failure is recorded against the calling test, but whatever was read is still returned.
    EXPECT_TRUE(problems.empty()) << joined(problems);
    return file;
}

// Normal and pressed pictures of every button, which the menu items swap.
const std::vector<std::pair<std::string, std::string>> kButtons = {
    {"guoguan/nextLevel.png", "guoguan/selectedNextLevel.png"},
    {"guoguan/resumeGame.png", "guoguan/selectedResumeGame.png"},
    {"shibai/restartBtn.png", "shibai/selectedRestartBtn.png"},
    {"shibai/restartBtn1.png", "shibai/selectedRestartBtn1.png"},
    {"shibai/selectLevelBtn.png", "shibai/selectedSelectLevelBtn.png"},
    {"alertlayer/startBtn.png", "alertlayer/selectStartBtn.png"},
    {"alertlayer/backLastFile.png", "alertlayer/selectedBackLastFile.png"},
    {"remindlayer/confirm.png", "remindlayer/selectedConfirm.png"},
    {"remindlayer/cancel.png", "remindlayer/selectedCancel.png"},
    {"shop/fileButton.png", "shop/selectedFile.png"},
    {"shop/helpButton.png", "shop/selectedHelp.png"},
    {"shop/huanButton.png", "shop/selectedQuan.png"},
    {"shop/s1.png", "shop/s1ed.png"},
    {"shop/s3.png", "shop/s3ed.png"},
    {"shop/s9.png", "shop/s9ed.png"},
    {"shop/H6.png", "shop/H6ed.png"},
    {"shop/H15.png", "shop/H15ed.png"},
    {"shop/H35.png", "shop/H35ed.png"},
    {"shop/q5.png", "shop/q5ed.png"},
};

// Pictures kept out of the prize lists; they are checked for presence here and join the prize size
// group.
const std::vector<std::string> kDecoys = {
    "gamescene/11.png", "gamescene/12.png", "gamescene/13.png", "gamescene/14.png",
    "gamescene/15.png", "gamescene/16.png", "gamescene/31.png", "gamescene/32.png",
    "gamescene/33.png", "gamescene/34.png", "gamescene/35.png", "gamescene/36.png",
    "gamescene/37.png", "gamescene/38.png", "gamescene/39.png"};

// Every other picture the scenes load by a fixed name.
const std::vector<std::string> kNamed = {"background.jpg",
                                         "logo.png",
                                         "guoguan/blackBG.png",
                                         "guoguan/guoguanSP.png",
                                         "guoguan/yongshi.png",
                                         "guoguan/shuzi.png",
                                         "guoguan/miao.png",
                                         "guoguan/starNoLight.png",
                                         "guoguan/starLight.png",
                                         "shibai/blackBG.png",
                                         "shibai/shibaiSP.png",
                                         "shibai/xiaohaoSP.png",
                                         "alertlayer/useFile.png",
                                         "remindlayer/bg.jpg",
                                         "remindlayer/notEnough.png",
                                         "shop/shopBG.jpg",
                                         "shop/closeButton.png",
                                         "shop/shuzi.png",
                                         "shop/zuoyong.png",
                                         "shop/helpZuoyong.png",
                                         "shop/quanZuoyong.png",
                                         "shop/yongyou.png",
                                         "selectlevel/gameBG1.jpg",
                                         "selectlevel/gameBG3.jpg",
                                         "selectlevel/micheng1.png",
                                         "selectlevel/micheng2.png",
                                         "selectlevel/micheng3.png",
                                         "selectlevel/micheng4.png",
                                         "selectlevel/circleBG1.png",
                                         "selectlevel/levelNumberBG.png",
                                         "selectlevel/suo.png",
                                         "selectlevel/weiJiesuo.png",
                                         "selectlevel/fileLevelButton.png",
                                         "selectlevel/weiJiesuoNum.png",
                                         "selectlevel/hengtiao2.png",
                                         "selectlevel/shutiao2.png",
                                         "selectlevel/starLight.png",
                                         "selectlevel/starNoLight.png",
                                         "selectlevel/toumingtiao.png",
                                         "selectlevel/s.png",
                                         "selectlevel/h.png",
                                         "selectlevel/c.png",
                                         "selectlevel/propNumber.png",
                                         "selectlevel/musicOpen.png",
                                         "selectlevel/musicClose.png",
                                         "selectlevel/chengjiu.png",
                                         "selectlevel/fenxiang.png",
                                         "selectlevel/shangcheng.png",
                                         "selectlevel/leftButton.png",
                                         "selectlevel/rightButton.png",
                                         "gamescene/pauseButton.png",
                                         "gamescene/helpButton.png",
                                         "gamescene/shuzi2.png",
                                         "gamescene/shuzi.png",
                                         "gamescene/quan.png",
                                         "gamescene/quan3.png",
                                         "gamescene/foundation.png",
                                         "gamescene/foundation5.png",
                                         "gamescene/gameBG.png",
                                         "gamescene/gameBG1.png",
                                         "gamescene/gameBG2.png",
                                         "gamescene/gameBG3.png",
                                         "gamescene/gameBG4.png",
                                         "gamescene/gameBG5.png",
                                         "gamescene/gameBG6.png",
                                         "gamescene/zhizhenBG.png",
                                         "gamescene/powerBar.png",
                                         "gamescene/dottedLine.png",
                                         "gamescene/huan.png"};

TEST(ResourceFiles, EveryPictureTheScenesNameIsThereAndShowsSomething) {
    std::vector<std::string> names = kNamed;
    // The names come from three lists: the fixed names, the decoys, and both pictures of every
    // button.
    names.insert(names.end(), kDecoys.begin(), kDecoys.end());
    for (const auto& [normal, pressed] : kButtons) {
        names.push_back(normal);
        names.push_back(pressed);
    }
    for (const auto& name : names) {
        std::string error;
        const auto picture = decodeFile(kResources + name, error);
        // The ASSERT stops the test at the first name that does not decode, so later names go
        // unchecked in that run.
        ASSERT_TRUE(picture) << name << ": " << error;
        EXPECT_FALSE(isBlank(*picture)) << name;
    }
}

TEST(ResourceFiles, EveryPictureInTheFolderDecodes) {
    const auto names = allPictures();
    // An empty listing would let the loop below pass with nothing checked.
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) {
        std::string error;
        const auto picture = decodeFile(kResources + name, error);
        ASSERT_TRUE(picture) << name << ": " << error;
        EXPECT_FALSE(isBlank(*picture)) << name;
    }
}

TEST(ResourceFiles, AtlasStripsHaveTheCellsTheirLabelsRead) {
    // Each strip is cellWidth times cells wide, so guoguan/shuzi.png must be 22 * 11 = 242 by 94
    // pixels.
    const std::vector<AtlasStrip> strips = {
        {"guoguan/shuzi.png", 22, 94, 11},            // '0'-'9' and ':'
        {"shop/shuzi.png", 22, 94, 10},               // '0'-'9'
        {"selectlevel/weiJiesuoNum.png", 40, 54, 9},  // '1'-'9'
        {"selectlevel/propNumber.png", 17, 24, 11},
        {"gamescene/shuzi2.png", 27, 40, 11},
        {"gamescene/shuzi.png", 41, 60, 11},
    };
    for (const auto& strip : strips) {
        std::string error;
        const auto picture = decodeFile(kResources + strip.file, error);
        ASSERT_TRUE(picture) << strip.file << ": " << error;
        const auto problems = checkAtlasStrip(*picture, strip);
        EXPECT_TRUE(problems.empty()) << joined(problems);
    }
}

TEST(ResourceFiles, PicturesSwappedInPlaceShareTheirSize) {
    // A sprite that takes a new texture keeps its old rectangle, and a menu item's two
    // pictures share one touch area, so each group must be of one size.
    std::vector<std::vector<std::string>> groups = {
        {"guoguan/starNoLight.png", "guoguan/starLight.png"},
        {"shop/zuoyong.png", "shop/helpZuoyong.png", "shop/quanZuoyong.png"},
        {"selectlevel/levelNumberBG.png", "selectlevel/weiJiesuo.png",
         "selectlevel/fileLevelButton.png"},
        {"selectlevel/starLight.png", "selectlevel/starNoLight.png"},
        {"selectlevel/musicOpen.png", "selectlevel/musicClose.png"},
        {"gamescene/quan.png", "gamescene/quan3.png"},
        {"gamescene/foundation.png", "gamescene/foundation5.png"},
        {"gamescene/zhizhenBG.png", "gamescene/powerBar.png"},
        {"gamescene/gameBG1.png", "gamescene/gameBG2.png", "gamescene/gameBG3.png",
         "gamescene/gameBG4.png", "gamescene/gameBG5.png", "gamescene/gameBG6.png",
         "gamescene/gameBG.png"},
    };
    for (const auto& [normal, pressed] : kButtons) {
        // Each button's normal and pressed pictures form a group of two.
        groups.push_back({normal, pressed});
    }
    const LevelFile file = levelFile();
    // The decoys and every level's prize pictures must all share one size; a name repeated across
    // levels only compares equal to itself.
    std::vector<std::string> prizes = kDecoys;
    std::vector<std::string> bigPictures;
    for (const auto& [number, level] : file.levels) {
        for (const auto& p : level.prizes) {
            prizes.push_back(p.pictureName);
        }
        for (const auto& r : level.phone) {
            // Records with an inttag above 1000 are the large pictures, and only the phone layouts
            // are read for them.
            if (r.inttag > 1000) {
                bigPictures.push_back(r.picName);
            }
        }
    }
    groups.push_back(prizes);
    groups.push_back(bigPictures);
    for (const auto& group : groups) {
        // A name that did not decode is reported as missing, as well as any size mismatch.
        const auto problems = checkSameSize(pictureSizes(), group);
        EXPECT_TRUE(problems.empty()) << joined(problems);
    }
}

// Inclusive bounds on width and height, checked against the decoded size.
struct Fit {
    std::string file;
    Size least;
    Size most;
};

TEST(ResourceFiles, PicturesFitThePlacesTheScenesGiveThem) {
    // 1 << 20 is 1048576 pixels, so a bound built from it limits only the other side.
    const Size any{1 << 20, 1 << 20};
    // The phone's logical size, the same as kPhone, which the full-screen backgrounds must match
    // exactly.
    const Size screen{640, 1136};
    std::vector<Fit> fits = {
        {"logo.png", {}, {640, any.height}},
        {"guoguan/yongshi.png", {}, {36, any.height}},  // left of the ":NN" label
        {"guoguan/miao.png", {}, {45, any.height}},     // right of it
        {"guoguan/starLight.png", {}, {120, any.height}},
        {"remindlayer/notEnough.png", {}, {any.width, 94}},  // above the confirm button
        {"shop/yongyou.png", {}, {120, any.height}},         // left of the count at 0.3 w
        {"selectlevel/micheng1.png", {}, {530, any.height}},
        {"selectlevel/levelNumberBG.png", {}, {92, 83}},  // between the connector bars
        {"selectlevel/suo.png", {}, {80, 80}},
        {"selectlevel/starLight.png", {}, {18, 18}},  // 0.03 w apart
        {"selectlevel/s.png", {}, {45, 45}},
        {"selectlevel/leftButton.png", {}, {60, any.height}},
        {"gamescene/pauseButton.png", {}, {80, 80}},
        {"gamescene/helpButton.png", {}, {80, 80}},
        {"gamescene/11.png", {80, 80}, {100, 100}},  // about twice the hit radius when drawn
        {"gamescene/gameBG.png", screen, screen},
        {"shop/shopBG.jpg", screen, screen},
        {"selectlevel/gameBG1.jpg", screen, screen},
        {"selectlevel/gameBG3.jpg", screen, screen},
    };
    for (const auto& [normal, pressed] : kButtons) {
        // Buttons may be any width but at most 80 pixels tall.
        fits.push_back({normal, {}, {any.width, 80}});  // buttons stand 0.1 h apart
    }
    for (const char* tab : {"shop/fileButton.png", "shop/helpButton.png", "shop/huanButton.png"}) {
        fits.push_back({tab, {}, {180, any.height}});  // tabs stand 0.3 w apart
    }
    for (const auto& fit : fits) {
        const Size size = sizeOf(fit.file);
        // Each side must lie between least and most, ends included; gamescene/11.png, for example,
        // may be anything from 80x80 to 100x100.
        EXPECT_TRUE(size.width >= fit.least.width && size.height >= fit.least.height &&
                    size.width <= fit.most.width && size.height <= fit.most.height)
            << fit.file << " is " << size.width << "x" << size.height;
    }
}

TEST(ResourceFiles, TheAimBarIsAsLongAsTheRingsReachOnThePhone) {
    // reach = hypot(320, 0.9 * 1136 = 1022.4) ≈ 1071.3. With a tolerance of 12, 0.9 times the bar
    // height must fall within about 1059.3 to 1083.3, so bar heights from 1178 to 1203 pass.
    const float reach = std::hypot(640.0f / 2.0f, 0.9f * 1136.0f);
    const Size bar = sizeOf("gamescene/dottedLine.png");
    EXPECT_NEAR(bar.height * 0.9f, reach, 12.0f) << bar.height;
}

TEST(ResourceFiles, LevelDataReadsIntoTheRecordsOfEveryLevelAndShape) {
    // levelFile already fails the test on any format problem, so only the counts and the pairing
    // of layouts are checked here.
    const LevelFile file = levelFile();
    EXPECT_EQ(file.levels.size(), std::size_t(kLevels));
    EXPECT_EQ(file.shapes.size(), std::size_t(kShapes));
    for (const auto& [number, level] : file.levels) {
        EXPECT_FALSE(level.phone.empty()) << number;
        EXPECT_EQ(level.phone.size(), level.tablet.size()) << number;
    }
}

TEST(ResourceFiles, EveryLevelCanBeWonOnThePhoneAndTheTablet) {
    const LevelFile file = levelFile();
    for (const auto& [number, level] : file.levels) {
        // The real picture sizes are passed, so a level naming a picture that did not decode is
        // reported by checkLevel.
        const auto problems = checkLevel(number, level, pictureSizes());
        EXPECT_TRUE(problems.empty()) << joined(problems);
    }
    for (const auto& [number, slots] : file.shapes) {
        const auto problems = checkShape(number, slots);
        EXPECT_TRUE(problems.empty()) << joined(problems);
    }
}

TEST(ResourceFiles, PreloadListNamesEveryPngAndNothingElse) {
    const PreloadList list = readPreloadList(readText("loadPicture.xml"));
    EXPECT_TRUE(list.problems.empty()) << joined(list.problems);
    std::set<std::string> listed;
    for (const auto& name : list.pictures) {
        // insert answers false for a name already in the set, which flags each duplicate.
        EXPECT_TRUE(listed.insert(name).second) << name << " is listed twice";
        std::string error;
        const auto picture = decodeFile(kResources + name, error);
        // Each listed name must decode and end in ".png"; the length check keeps the compare in
        // range.
        EXPECT_TRUE(picture && name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
            << name << ": " << error;
    }
    for (const auto& name : allPictures()) {
        // allPictures names always end in .png or .jpg, so the compare is in range, and JPEG files
        // need not be listed.
        if (name.compare(name.size() - 4, 4, ".png") == 0) {
            EXPECT_TRUE(listed.count(name)) << name << " is not preloaded";
        }
    }
}

}  // namespace
