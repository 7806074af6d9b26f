/*
 * Checks the level grid the selection scene builds, once for a phone and once for a tablet screen.
 * It covers where each button, number, lock and star sits, which picture each shows for its
 * level's state, each page's background, connectors and title, the page chosen from 'comeInLevel',
 * and sampled screen pixels against the pictures' own texels. GridTest computes every expected
 * position from the level number with fractions of the visible size. It finds nodes within half a
 * point of that position that show a given picture. Each test returns early unless
 * OwnProcess::onScreen accepts its screen name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/DataUtil.h"
#include "game/SelectLevel.h"
#include "kite/2d/LabelAtlas.h"
#include "kite/base/Director.h"
#include "kite/base/UserDefault.h"
#include "kite/platform/FileUtils.h"
#include "kite/platform/Image.h"
#include "tests/game/SelectLevelFixture.h"
#include "tests/support/OwnProcess.h"

namespace kite_test {
namespace {

using kite::Vec2;

float apart(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The grid as the selection scene lays it out, computed here from the level numbers.
class GridTest : public SelectLevelFixture, public testing::WithParamInterface<const char*> {
protected:
    bool tablet() const { return std::string(GetParam()) == "tablet"; }

    // Nine levels a page, three rows of three. Worked: level 13 is on page 12 / 9 = 1, row 12 % 9
    // / 3 = 1, column 12 % 3 = 0.
    static int pageOf(int level) { return (level - 1) / 9; }
    static int rowOf(int level) { return (level - 1) % 9 / 3; }
    static int columnOf(int level) { return (level - 1) % 3; }

    Vec2 buttonAt(int level) const {
        const int row = rowOf(level);
        const int col = columnOf(level);
        // Rows 0 and 2 run left to right and row 1 right to left. Worked on a 640-wide screen:
        // level 4 (row 1, column 0) gets x = 480, level 6 (column 2) gets 160, and level 7 (row 2,
        // column 0) gets 160. Rows step down 0.128 h from 0.64 h, and the page adds w * page.
        const float x = row == 1 ? 0.75f * w() - 0.25f * w() * col : 0.25f * w() * (col + 1);
        return Vec2(w() * pageOf(level) + x, 0.64f * h() - 0.128f * h() * row);
    }
    Vec2 numberAt(int level) const {
        const int row = rowOf(level);
        const int col = columnOf(level);
        // Numbers sit 0.03 w left of their button in every row. They step down 0.13 h a row from a
        // first row that differs between phone and tablet.
        const float x =
            row == 1 ? 0.72f * w() - 0.25f * w() * col : 0.22f * w() + 0.25f * w() * col;
        const float firstRow = tablet() ? 0.605f : 0.615f;
        return Vec2(w() * pageOf(level) + x, firstRow * h() - 0.13f * h() * row);
    }
    // Stars i = 0, 1, 2 sit at -0.03 w, 0 and +0.03 w from the button's centre, lowered 0.045 h on
    // a phone or 0.055 h on a tablet.
    Vec2 starAt(int level, int i) const {
        const float drop = tablet() ? 0.055f : 0.045f;
        return buttonAt(level) + Vec2(0.03f * w() * (i - 1), -drop * h());
    }

    std::vector<kite::Node*> nodesAt(SelectLevel* layer, Vec2 at, const std::string& file) {
        std::vector<kite::Node*> found;
        for (kite::Node* node : pageNodes(layer)) {
            // Half a point absorbs the float error of the layout's arithmetic.
            if (apart(node->getPosition(), at) < 0.5f && shows(node, file)) {
                found.push_back(node);
            }
        }
        return found;
    }
    kite::MenuItemImage* buttonOf(SelectLevel* layer, int level) {
        for (kite::MenuItemImage* button : levelButtons(layer)) {
            if (apart(button->getPosition(), buttonAt(level)) < 0.5f) {
                return button;
            }
        }
        return nullptr;
    }
    kite::LabelAtlas* numberOf(SelectLevel* layer, int level) {
        for (kite::Node* node : pageNodes(layer)) {
            auto* label = dynamic_cast<kite::LabelAtlas*>(node);
            if (label && apart(node->getPosition(), numberAt(level)) < 0.5f) {
                return label;
            }
        }
        return nullptr;
    }

    // Unlocks levels and gives them stars and save points; level 37 gets a row of its own.
    static void playSomeLevels() {
        const struct {
            int level, stars;
            bool savePoint;
        } played[] = {{2, 3, false}, {3, 0, false}, {6, 2, false}, {12, 1, true}};
        // Level 2 gets three stars, level 3 none, level 6 two, and level 12 one star and a save
        // point.
        for (const auto& p : played) {
            DataUtil::updateSuoData(false, p.level);
            DataUtil::updateStarData(p.stars, p.level);
            DataUtil::updateIsFileData(p.savePoint, p.level);
        }
        DataUtil::insertData("insert into User values(37,'false',3,0,'true')");
    }
};

// lit -1 marks hidden stars. All three star nodes must still exist at their places, lit ones for
// the first lit stars and unlit ones otherwise, and they are visible only when lit > 0. Level 3,
// played with no stars, shows weiJiesuo.png with its stars hidden. Level 37 has its own row yet
// still shows locked.
TEST_P(GridTest, CellsShowTheirLevelsStateInSnakeOrder) {
    if (!kite_test::OwnProcess::onScreen(GetParam())) {
        return;
    }
    playSomeLevels();
    SelectLevel* layer = open();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(levelButtons(layer).size(), 45u);

    const struct {
        int level;
        const char* image;
        bool locked;
        int lit;  // -1: the stars are hidden
    } cells[] = {
        {1, "selectlevel/fileLevelButton.png", false, -1},
        {2, "selectlevel/levelNumberBG.png", false, 3},
        {3, "selectlevel/weiJiesuo.png", false, -1},
        {4, "selectlevel/levelNumberBG.png", true, -1},
        {6, "selectlevel/levelNumberBG.png", false, 2},
        {10, "selectlevel/levelNumberBG.png", true, -1},
        {12, "selectlevel/fileLevelButton.png", false, 1},
        {36, "selectlevel/levelNumberBG.png", true, -1},
        {37, "selectlevel/levelNumberBG.png", true, -1},
        {45, "selectlevel/levelNumberBG.png", true, -1},
    };
    for (const auto& cell : cells) {
        SCOPED_TRACE("level " + std::to_string(cell.level));
        kite::MenuItemImage* button = buttonOf(layer, cell.level);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(shows(button, cell.image));
        // Tags and number labels restart at 1 on each page; worked, level 12 has tag (12 - 1) % 9
        // + 1 = 3.
        EXPECT_EQ(button->getTag(), (cell.level - 1) % 9 + 1);
        // Buttons are scaled to 90% of the width over a 640-point design: 0.9 on a 640-wide
        // screen, 1.08 on a 768-wide one.
        EXPECT_FLOAT_EQ(button->getScale(), w() * 0.9f / 640);
        const auto locks = nodesAt(layer, buttonAt(cell.level), "selectlevel/suo.png");
        EXPECT_EQ(locks.size(), cell.locked ? 1u : 0u);
        kite::LabelAtlas* number = numberOf(layer, cell.level);
        if (cell.locked) {
            EXPECT_EQ(number, nullptr);
        } else {
            ASSERT_NE(number, nullptr);
            EXPECT_EQ(number->getString(), std::to_string((cell.level - 1) % 9 + 1));
        }
        for (int i = 0; i < 3; ++i) {
            const bool lit = i < cell.lit;
            const auto stars =
                nodesAt(layer, starAt(cell.level, i),
                        lit ? "selectlevel/starLight.png" : "selectlevel/starNoLight.png");
            ASSERT_EQ(stars.size(), 1u) << "star " << i;
            EXPECT_EQ(stars[0]->isVisible(), cell.lit > 0) << "star " << i;
        }
    }
}

// Each page has its background and circleBG1.png at its centre, gameBG1.jpg on pages 0 and 1 and
// gameBG3.jpg after them. Title micheng<n>.png appears at 0.82 h on page n - 1 only, so page 4 has
// none. Each horizontal pair of buttons has a hengtiao2.png between them. Three shutiao2.png nodes
// stand where a row turns, on the right between rows 0 and 1 and on the left between rows 1 and 2.
TEST_P(GridTest, EveryPageHasItsBackgroundBoardConnectorsAndTitleButTheLast) {
    if (!kite_test::OwnProcess::onScreen(GetParam())) {
        return;
    }
    SelectLevel* layer = open();
    ASSERT_NE(layer, nullptr);
    for (int page = 0; page < 5; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const float x = w() * page;
        const char* background = page < 2 ? "selectlevel/gameBG1.jpg" : "selectlevel/gameBG3.jpg";
        EXPECT_EQ(nodesAt(layer, Vec2(x + w() / 2, h() / 2), background).size(), 1u);
        EXPECT_EQ(nodesAt(layer, Vec2(x + w() / 2, h() / 2), "selectlevel/circleBG1.png").size(),
                  1u);
        for (int title = 1; title <= 4; ++title) {
            const std::string file = "selectlevel/micheng" + std::to_string(title) + ".png";
            EXPECT_EQ(nodesAt(layer, Vec2(x + w() / 2, 0.82f * h()), file).size(),
                      title == page + 1 ? 1u : 0u)
                << file;
        }
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 2; ++col) {
                const Vec2 at(x + 0.375f * w() + 0.25f * w() * col,
                              0.64f * h() - 0.128f * h() * row);
                EXPECT_EQ(nodesAt(layer, at, "selectlevel/hengtiao2.png").size(), 1u);
            }
        }
        EXPECT_EQ(
            nodesAt(layer, Vec2(x + 0.75f * w(), 0.576f * h()), "selectlevel/shutiao2.png").size(),
            3u);
        EXPECT_EQ(
            nodesAt(layer, Vec2(x + 0.25f * w(), 0.446f * h()), "selectlevel/shutiao2.png").size(),
            3u);
    }
}

// Levels 1..9 open page 0, 10..18 page 1 and so on; 46 and above stay on page 4, and 0, negatives
// and INT32_MIN open page 0. create() is used without running the layer, so only the pager's
// starting offset is read.
TEST_P(GridTest, OpensOnThePageThatHoldsTheLevelLastChosen) {
    if (!kite_test::OwnProcess::onScreen(GetParam())) {
        return;
    }
    const struct {
        int comeInLevel, page;
    } cases[] = {{0, 0},  {1, 0},  {8, 0},  {9, 0},  {10, 1}, {18, 1}, {19, 2},       {27, 2},
                 {28, 3}, {36, 3}, {37, 4}, {45, 4}, {46, 4}, {-7, 0}, {INT32_MIN, 0}};
    for (const auto& c : cases) {
        kite::UserDefault::getInstance()->setIntegerForKey("comeInLevel", c.comeInLevel);
        SelectLevel* layer = SelectLevel::create();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(pager(layer)->getContentOffset(), pageOffset(c.page))
            << "comeInLevel " << c.comeInLevel;
    }
}

// The colour a picture shows around one of its texels: the mean of the 3 x 3 texels there,
// which must all be opaque and alike for the point to tell pictures apart.
Pixel pictureColour(const std::string& file, int tx, int ty) {
    kite::Image image;
    EXPECT_TRUE(image.initWithImageFile(kite::FileUtils::getInstance()->fullPathForFilename(file)));
    // The channel count comes from the data length: 3 for RGB, 4 for RGBA. A texel with no alpha
    // counts as opaque.
    const int channels =
        static_cast<int>(image.getDataLen() / (image.getWidth() * image.getHeight()));
    int sum[4] = {};
    int low[3] = {255, 255, 255};
    int high[3] = {};
    for (int y = ty - 1; y <= ty + 1; ++y) {
        for (int x = tx - 1; x <= tx + 1; ++x) {
            // Texels are stored row by row from the top; the 3 x 3 window must lie inside the
            // image.
            const unsigned char* texel = image.getData() + (y * image.getWidth() + x) * channels;
            for (int c = 0; c < 3; ++c) {
                sum[c] += texel[c];
                low[c] = std::min<int>(low[c], texel[c]);
                high[c] = std::max<int>(high[c], texel[c]);
            }
            sum[3] += channels == 4 ? texel[3] : 255;
        }
    }
    for (int c = 0; c < 3; ++c) {
        // A spread above 24 in any channel means the spot is too uneven to tell pictures apart.
        EXPECT_LE(high[c] - low[c], 24) << file << " is not even around " << tx << "," << ty;
    }
    EXPECT_EQ(sum[3], 255 * 9) << file << " is not opaque around " << tx << "," << ty;
    return Pixel{uint8_t(sum[0] / 9), uint8_t(sum[1] / 9), uint8_t(sum[2] / 9), 255};
}

// A picture drawn centred at `centre` with `scale`, looked at on the screen point `at`.
struct Probe {
    std::string file;
    Vec2 centre;
    float scale;
    Vec2 at;
};

// A zero size when the sprite cannot be made; expectPictures asserts a positive width before using
// it.
kite::Size pictureSize(const std::string& file) {
    kite::Sprite* sprite = kite::Sprite::create(file);
    return sprite ? sprite->getContentSize() : kite::Size();
}

class GridPixelsTest : public GridTest {
protected:
    void expectPictures(const std::vector<Probe>& probes) {
        for (const Probe& probe : probes) {
            const kite::Size size = pictureSize(probe.file);
            ASSERT_GT(size.width, 0) << probe.file;
            const int x = int(std::lround(probe.at.x));
            const int y = int(std::lround(probe.at.y));
            // The pixel's centre (x + 0.5) is measured from the picture's centre, divided by the
            // scale and offset by half the size. y is flipped because texel rows count down and
            // screen points count up. Worked: a 100x100 picture centred at (200, 300) with scale
            // 2, seen at pixel (219, 279), gives tx = int(50 + 19.5 / 2) = 59 and ty = int(50 -
            // (279.5 - 300) / 2) = 60.
            const int tx = int(size.width / 2 + (x + 0.5f - probe.centre.x) / probe.scale);
            const int ty = int(size.height / 2 - (y + 0.5f - probe.centre.y) / probe.scale);
            const Pixel expected = pictureColour(probe.file, tx, ty);
            const Pixel drawn = drawnPixel(x, y);
            // The same 24 per channel allowed for the picture's own evenness.
            EXPECT_NEAR(drawn.r, expected.r, 24) << probe.file << " at " << x << "," << y;
            EXPECT_NEAR(drawn.g, expected.g, 24) << probe.file << " at " << x << "," << y;
            EXPECT_NEAR(drawn.b, expected.b, 24) << probe.file << " at " << x << "," << y;
        }
    }
    // The picture drawn centred at `centre` with `scale`, looked at where its point (fx, fy),
    // in fractions of its size from the top left, lands.
    static Probe inPicture(const std::string& file, Vec2 centre, float scale, float fx, float fy) {
        const kite::Size size = pictureSize(file);
        // The reverse of the texel mapping: fraction 0.5 is the centre, and fy grows downward, so
        // it is subtracted. Worked: fx 0.79 lies 0.29 of the scaled width right of the centre.
        const Vec2 at =
            centre + Vec2((fx - 0.5f) * size.width * scale, (0.5f - fy) * size.height * scale);
        return {file, centre, scale, at};
    }
    // A page's cell drawn on the screen: the page's buttons stand at their first-page places.
    Vec2 onScreen(int level) const { return buttonAt(level) - Vec2(w() * pageOf(level), 0); }
    Probe background(const std::string& file, Vec2 at) const {
        // Scaled to fill the width, scale = visible width / picture width, and centred on the
        // screen.
        return {file, Vec2(w() / 2, h() / 2), w() / pictureSize(file).width, at};
    }
};

TEST_P(GridPixelsTest, FirstPageDrawsEachPictureWhereItBelongs) {
    if (!kite_test::OwnProcess::onScreen(GetParam())) {
        return;
    }
    playSomeLevels();
    ASSERT_NE(open(), nullptr);
    screenshot("grid-page1");
    // The layout is drawn for a 640-point width, and s scales it to the visible width.
    const float s = w() / 640;
    expectPictures({
        inPicture("selectlevel/fileLevelButton.png", onScreen(1), 0.9f * s, 0.79f, 0.45f),
        inPicture("selectlevel/levelNumberBG.png", onScreen(2), 0.9f * s, 0.79f, 0.45f),
        inPicture("selectlevel/weiJiesuo.png", onScreen(3), 0.9f * s, 0.79f, 0.45f),
        inPicture("selectlevel/suo.png", onScreen(4), 1, 0.3f, 0.7f),
        inPicture("selectlevel/suo.png", onScreen(9), 1, 0.3f, 0.7f),
        inPicture("selectlevel/starLight.png", starAt(2, 2), s, 0.53f, 0.58f),
        // Beside the board, above the bottom row.
        background("selectlevel/gameBG1.jpg", Vec2(0.08f * w(), 0.2f * h())),
    });
}

TEST_P(GridPixelsTest, LastPageDrawsLocksOnItsBackgroundWithoutATitle) {
    if (!kite_test::OwnProcess::onScreen(GetParam())) {
        return;
    }
    // 'comeInLevel' 40 opens page 4, which holds levels 37..45.
    kite::UserDefault::getInstance()->setIntegerForKey("comeInLevel", 40);
    ASSERT_NE(open(), nullptr);
    screenshot("grid-page5");
    // The second background probe falls where other pages draw their title, so seeing the
    // background there shows this page has none.
    expectPictures({
        inPicture("selectlevel/suo.png", onScreen(37), 1, 0.3f, 0.7f),
        inPicture("selectlevel/suo.png", onScreen(45), 1, 0.3f, 0.7f),
        background("selectlevel/gameBG3.jpg", Vec2(0.08f * w(), 0.2f * h())),
        background("selectlevel/gameBG3.jpg", Vec2(0.5f * w(), 0.82f * h())),
    });
}

// Each suite runs once per screen name, and the name becomes the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Screens, GridTest, testing::Values("phone", "tablet"),
                         [](const auto& test) { return std::string(test.param); });
INSTANTIATE_TEST_SUITE_P(Screens, GridPixelsTest, testing::Values("phone", "tablet"),
                         [](const auto& test) { return std::string(test.param); });

}  // namespace
}  // namespace kite_test
