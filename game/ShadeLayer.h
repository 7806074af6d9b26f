#pragma once

#include <string>

#include "kite/2d/Layer.h"
#include "kite/2d/Sprite.h"
#include "kite/base/Value.h"
#include "kite/base/Vector.h"

// The pieces the play-time overlays are built from: modal layers that dim the screen, claim
// every touch, and talk back to the scene below only through the database, user defaults and
// custom events.
namespace overlay {

// The visible area and the unit scale of the overlays' pictures (visible width / 640).
struct Screen {
    kite::Size size;
    kite::Vec2 origin;
    float scale = 1;

    static Screen current();
};

// A picture centred at the point; null, with a log line naming the file, when it cannot be
// loaded (nothing is added then).
kite::Sprite* addPicture(kite::Node* parent, const std::string& file, const kite::Vec2& at,
                         float scale, int z);
// A picture stretched over the whole visible area, below everything else (z 0).
void addDimming(kite::Node* parent, const std::string& file, const kite::Size& visible);
// Binds a swallowing one-by-one listener to the overlay's own touch handlers, so that the
// overlay claims every touch that its menu leaves.
void claimTouches(kite::Layer* overlay);
// Dispatches the named event through the node's dispatcher; the listeners have run when it
// returns, so the data need only live until then.
void post(kite::Node* node, const std::string& name, void* userData = nullptr);
// A database row's column read as an int; 0 when the row lacks it.
int intField(const kite::ValueMap& row, const std::string& column);
// A database row's column read as a boolean ("0" and "false" are false); false when absent.
bool boolField(const kite::ValueMap& row, const std::string& column);
constexpr const char* kPropQuery = "select * from Prop ";
// The query of one level's row in the User table.
std::string levelQuery(int level);

}  // namespace overlay

// The success overlay: the time the won level took, its stars, and the way on to the next
// level.
class ShadeLayer : public kite::Layer {
public:
    // One reference, neither initialised nor autoreleased: the creator calls init and adds it.
    static ShadeLayer* create();
    ~ShadeLayer() override;
    bool init() override;
    bool onTouchBegan(kite::Touch* touch, kite::Event* event) override;
    void onTouchMoved(kite::Touch* touch, kite::Event* event) override;
    void onTouchEnded(kite::Touch* touch, kite::Event* event) override;

    // Posts "succeefulUI" with the ring count the next level starts with, then removes the
    // overlay; the director stays paused for the play scene's reload to resume. After the
    // last level there is no next one: the director resumes and "backSelectLevel" is posted.
    void menuNextCallback(kite::Ref* sender);

private:
    ShadeLayer() = default;

    void addTime(int seconds);
    void addStars(int lit);

    kite::Size _visibleSize;
    kite::Vector<kite::Sprite*> _stars;
    int _level = 0;
};
