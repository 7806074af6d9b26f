#pragma once

#include <cstdint>
#include <string>

#include "extensions/ScrollViewDelegate.h"
#include "kite/2d/Action.h"
#include "kite/2d/ActionTweenDelegate.h"
#include "kite/2d/Layer.h"
#include "kite/base/Vector.h"
#include "kite/renderer/CustomCommand.h"

namespace kite {
namespace extension {

// A layer that shows a window of a larger container node and clips drawing to it with the
// scissor test. One finger drags the container, with resistance beyond its edges, and lets
// it glide and slow down after release; it then springs back into bounds. Two fingers pinch
// the container's scale between the minimum and maximum zoom.
class ScrollView : public Layer, public ActionTweenDelegate {
public:
    enum class Direction : int32_t {
        HORIZONTAL = 0,
        VERTICAL = 1,
        BOTH = 2,
    };

    // Null when init fails. With no container the view makes a plain layer for one.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    // A 200 x 200 view.
    static ScrollView* create();

    ~ScrollView() override;

    bool init() override;
    bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    // On: a listener that claims touches in the view rectangle without swallowing them, so
    // the content's own listeners still see them. Off: also forgets the touches in progress.
    void setTouchEnabled(bool enabled) override;

    // Replaces every child of the view. Null is ignored.
    void setContainer(Node* container);
    Node* getContainer() const { return _container; }
    // The visible window, in points; also the view's own content size.
    void setViewSize(const Size& viewSize);
    const Size& getViewSize() const { return _viewSize; }
    // Both act on the container; the bounce limits follow the new size.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const override;

    // The container's position, not clamped to the bounds. Animated: moves there in 0.15 s.
    void setContentOffset(const Vec2& offset, bool animated = false);
    // Moves the container there in `duration` seconds, after stopping a move still running.
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    Vec2 getContentOffset() const;
    // The offset that shows the far edges of the container; the near edges show at (0, 0).
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return Vec2::ZERO; }

    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    // Not owned.
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }
    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }

    // The container's scale, kept between the minimum and maximum zoom about the pinch
    // centre (or the view's middle), which stays where it is on the screen.
    void setZoomScale(float scale);
    float getZoomScale() const;
    // The zoom scale; the key is not used.
    void updateTweenAction(float value, const std::string& key) override;

    // The view's window in world points.
    Rect getViewRect() const;
    // False when any ancestor of the view is hidden; the view's own visibility does not count.
    bool hasVisibleParents() const;

    // Nodes other than the container go into the container, so they scroll with it.
    using Layer::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;

    // Visits the children in the order they stand, between the commands that open and close
    // the clipping.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    // Forgets the touches in progress: their ends may never come.
    void onExit() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    ScrollView() = default;

private:
    void updateInset();
    void forgetTouches();
    void drag(Touch* touch);
    float resistDrag(Vec2& move) const;
    float pointsToInches(float distance) const;
    void pinch();
    void relocateContainer(bool animated);
    Vec2 withinContainerOffsets(const Vec2& offset) const;
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(Node* node);
    void stopAnimatedScroll();
    void onBeforeDraw();
    void onAfterDraw();

    ScrollViewDelegate* _delegate = nullptr;
    Direction _direction = Direction::BOTH;
    bool _dragging = false;
    // The container, held through the view's children.
    Node* _container = nullptr;
    bool _touchMoved = false;
    Vec2 _maxInset;
    Vec2 _minInset;
    // The container may be dragged and set beyond its limits, and springs back.
    bool _bounceable = true;
    // Only what falls inside the view rectangle is drawn.
    bool _clippingToBounds = true;
    // The last drag step: the glide's speed per frame.
    Vec2 _scrollDistance;
    Vec2 _touchPoint;
    // The finger distance when a pinch began; 0 when not pinching.
    float _touchLength = 0;
    // Retained: a touch whose end never comes must not dangle here.
    Vector<Touch*> _touches;
    Size _viewSize;
    float _minScale = 1;
    float _maxScale = 1;
    Rect _parentScissorRect;
    bool _scissorRestored = false;
    // The move that setContentOffsetInDuration runs; retained while it may still run.
    RefPtr<Action> _animatedScroll;
    CustomCommand _beforeDrawCommand;
    CustomCommand _afterDrawCommand;
};

}  // namespace extension
}  // namespace kite
