#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "extensions/ScrollView.h"
#include "game/SelectLevel.h"
#include "host/GLShellView.h"
#include "kite/2d/MenuItem.h"
#include "kite/2d/MenuItemImage.h"
#include "kite/2d/Sprite.h"
#include "kite/math/Vec2.h"
#include "tests/support/HostAppFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchFolder.h"

namespace kite_test {

// The level selection scene in the headless application on the process's screen, over a fresh
// saved-progress database (the first-run rows) in a documents folder kept for the
// process, with "comeInLevel" 0. Input goes in as a touch-screen finger in GL points.
class SelectLevelFixture : public HostAppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the running scene with a new selection scene and answers its layer.
    SelectLevel* open();
    // The layer of the running scene, or null when that is not a selection scene.
    static SelectLevel* runningSelectLevel();

    static kite::extension::ScrollView* pager(SelectLevel* layer);
    static std::vector<kite::Node*> pageNodes(SelectLevel* layer);
    // The level buttons, each alone in its menu, in the order they were made.
    static std::vector<kite::MenuItemImage*> levelButtons(SelectLevel* layer);
    // The bottom menu's items: achievements, share, shop, left and right arrow, music.
    static kite::MenuItem* bottomItem(SelectLevel* layer, int index);
    // Whether the node draws the picture (through the director's texture cache).
    static bool shows(kite::Node* node, const std::string& file);

    // The view point that the director converts to the GL point.
    static kite::Vec2 toView(const kite::Vec2& gl);
    void finger(host::TouchPhase phase, float x, float y);
    void press(float x, float y);
    void pressNode(kite::Node* node);
    // A drag from (x0, y) to (x1, y) in one move, then the lift.
    void swipe(float x0, float y, float x1);
    void backKey();
    // Frames until a 0.3 s scroll has surely ended.
    void settle() { frames(30); }
    // When KITE_SCREENSHOTS names a folder, the next frame is written there under the name.
    void screenshot(const std::string& name);

    float w() const;
    float h() const;
    // The content offset of a pager resting on the page.
    kite::Vec2 pageOffset(int page) const { return kite::Vec2(-w() * page, 0); }

    static ScratchFolder& documents();

    ScopedEnv documentsEnv{"KITE_DOCUMENTS", documents().path().c_str()};
    // Made once the application runs: the director takes the log's forwarding at launch.
    std::optional<LogCapture> log;
};

}  // namespace kite_test
