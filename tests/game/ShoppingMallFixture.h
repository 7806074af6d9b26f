#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/GLShellView.h"
#include "kite/math/Mat4.h"
#include "kite/math/Rect.h"
#include "kite/math/Size.h"
#include "kite/math/Vec2.h"
#include "tests/game/SqliteFile.h"
#include "tests/support/GLTestSurface.h"
#include "tests/support/HostAppFixture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchFolder.h"

namespace kite {
class EventListenerCustom;
class Layer;
class Node;
}  // namespace kite

namespace kite_test {

// Where a picture file is drawn: its centre, its scale and the part of the file shown (in the
// file's pixels, top row 0; empty for the whole file).
struct Placement {
    kite::Vec2 centre;
    float scaleX = 1;
    float scaleY = 1;
    kite::Rect source;
};

// The headless game on the phone or the tablet, with fresh saved progress in a scratch
// documents folder: the shop and the overlays that lead to it. Frames can be grabbed whole
// and compared with the game's own picture files.
class ShoppingMallFixture : public HostAppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The visible size: the surface in pixels.
    kite::Size screen() const;
    // Began and ended at (x, y) in GL points on this screen.
    void tapAt(float x, float y);
    void touchAt(host::TouchPhase phase, float x, float y);

    // The saved progress as SQLite itself reads and writes it.
    SqliteFile& database() { return *_database; }
    std::string prop(const std::string& column);
    void setProps(int fileProp, int helpProp, int circleProp);

    // Draws one frame and keeps all its pixels (and, when KITE_SCREENSHOTS is set, writes the
    // frame as the screen's picture under the name).
    void grabFrame(const std::string& screenshotName = "");
    Pixel grabbed(int x, int y) const;
    // The share of the grabbed pixels inside the placed picture that show the file's pixels
    // where these are opaque; fails the test when too few of them can be compared.
    double shownShare(const std::string& file, const Placement& placement) const;

    // A plain layer of one colour over the whole screen, which counts the touches it gets.
    kite::Layer* addTouchCounter(kite::Node* parent, int* began);

private:
    ScratchFolder _scratch;
    ScopedEnv _documents{"KITE_DOCUMENTS", _scratch.at("documents").c_str()};
    std::unique_ptr<SqliteFile> _database;
    // Where a point of the plane z = 0 lands in the grabbed frame.
    kite::Vec2 toWindow(const kite::Vec2& point) const;

    kite::EventListenerCustom* _grabber = nullptr;
    std::string _screenshotPath;
    bool _grabNext = false;
    int _grabbedWidth = 0;
    std::vector<unsigned char> _pixels;
    kite::Mat4 _projection;
};

// The same on each screen, phone and tablet. The host reads the screen once a process, so a
// case begins with OwnProcess::onScreen, which runs it in a process of its own on another
// screen than this process's.
class ShoppingMallScreenFixture : public ShoppingMallFixture,
                                  public ::testing::WithParamInterface<const char*> {};

}  // namespace kite_test
