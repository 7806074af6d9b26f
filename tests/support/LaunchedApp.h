#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/GLShellView.h"
#include "kite/2d/MenuItem.h"
#include "kite/2d/Node.h"
#include "kite/2d/Scene.h"
#include "kite/base/Director.h"
#include "kite/math/Vec2.h"
#include "tests/support/AppStepping.h"

namespace kite_test {

// The process's application object launched as `main` launches it, through the platform
// delegate on the host in test mode, and driven like a player: frames stepped on the host
// clock (1/60 s each), a touch-screen finger at GL points, the back key. It reads the running
// scene's graph to find what is on the screen.
class LaunchedApp {
public:
    // Sets the host clock and launches; false when the delegate refuses.
    static bool launch();
    static void terminate();

    static host::GLShellView& shell();
    static void frames(int count);
    // Runs after every frame that frames() steps, until replaced (null: none).
    static void setFrameHook(std::function<void()> hook);
    // The finger at a GL point (bottom-left origin), handled at once.
    static void finger(host::TouchPhase phase, const kite::Vec2& at);
    static void tap(const kite::Vec2& at);
    // A tap on the middle of the node as drawn.
    static void press(const kite::Node* node);
    static void backKey();

    static kite::Director* director() { return kite::Director::getInstance(); }
    static kite::Size screen() { return director()->getVisibleSize(); }

    // The running scene's first child of the type, or null.
    template <class Layer>
    static Layer* runningLayer() {
        return runningLayerOf<Layer>();
    }
    // Frames, at most `limit`, until the running scene holds a layer of the type.
    template <class Layer>
    static Layer* waitFor(int limit) {
        for (int i = 0; i < limit && !runningLayer<Layer>(); ++i) {
            frames(1);
        }
        return runningLayer<Layer>();
    }

    // The enabled menu items of the running scene that are shown, in drawing order of their
    // menus.
    static std::vector<kite::MenuItem*> shownMenuItems();
    // The shown item whose normal image draws the picture, or null.
    static kite::MenuItem* shownItem(const std::string& picture);
    // Whether the node draws the picture (a sprite, or a menu item through its normal image).
    static bool draws(const kite::Node* node, const std::string& picture);
    // How many shown sprites of the running scene draw the picture over the GL point.
    static int shownAt(const kite::Vec2& at, const std::string& picture);
    // The node's bounding box in GL points.
    static kite::Rect worldBox(const kite::Node* node);

    // The process's resident and peak resident memory, in KiB.
    static long residentKiB();
    static long peakResidentKiB();
};

}  // namespace kite_test
