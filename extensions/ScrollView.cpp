/*
 * Shows a scissor-clipped window onto a container node that one finger drags and two fingers zoom.
 * onTouchBegan records up to three touches. With one touch, onTouchMoved goes through drag and
 * resistDrag; with two, it goes through pinch and setZoomScale. Releasing a moved drag schedules
 * deaccelerateScrolling every frame; it keeps repeating the last drag step while that step
 * shrinks, then calls relocateContainer to spring back with an animated setContentOffset. Animated
 * moves run a MoveTo followed by a callback, and performedAnimatedScroll reports each frame to the
 * delegate meanwhile. visit wraps the children between two custom commands: the first sets the
 * scissor rectangle, intersected with any scissor already active, and the second restores it.
 */
#include "extensions/ScrollView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "kite/2d/ActionInstant.h"
#include "kite/2d/ActionInterval.h"
#include "kite/2d/ActionManager.h"
#include "kite/base/Create.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerTouchOneByOne.h"
#include "kite/base/Touch.h"
#include "kite/platform/Device.h"
#include "kite/platform/GLView.h"
#include "kite/renderer/GLFunctions.h"
#include "kite/renderer/Renderer.h"

namespace kite {
namespace extension {
namespace {

// Drag steps on an axis already out of bounds are scaled by this, so a 10-point finger move shifts
// the container 3.5 points.
constexpr float kBounceBackFactor = 0.35f;
// The distance in inches a finger must travel before a drag starts: at 160 DPI and a view scale of
// 1 that is 7 points.
constexpr float kMoveInch = 7.0f / 160.0f;
// Each glide frame multiplies the step by this: a 20-point step reaches 1 point or less after 59
// frames.
constexpr float kDecelerationFactor = 0.95f;
constexpr float kStopSpeed = 1.0f;
// The bounce margin as a share of the view size: 40 points for a 200-point-wide view.
constexpr float kInsetRatio = 0.2f;
constexpr float kAnimatedScrollDuration = 0.15f;
// A fourth touch is refused; pinch uses only the first two.
constexpr size_t kMostTouches = 3;

float distanceBetween(const Vec2& a, const Vec2& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

Vec2 midpoint(const Vec2& a, const Vec2& b) {
    return Vec2((a.x + b.x) / 2, (a.y + b.y) / 2);
}

bool outside(float value, float low, float high) {
    return value < low || value > high;
}

}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return createWith(new (std::nothrow) ScrollView(), &ScrollView::initWithViewSize, viewSize,
                      container);
}

ScrollView* ScrollView::create() {
    return createWith(new (std::nothrow) ScrollView(), &ScrollView::init);
}

ScrollView::~ScrollView() {
    // The move's last step calls back into this view.
    stopAnimatedScroll();
}

// The view is 200 by 200 points, and initWithViewSize makes a layer for the container.
bool ScrollView::init() {
    return initWithViewSize(Size(200, 200), nullptr);
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) {
        return false;
    }
    _container = container;
    if (!_container) {
        // Anchor zero with the anchor not ignored makes the container's position its lower-left
        // corner, which is what the offset arithmetic assumes.
        _container = Layer::create();
        _container->ignoreAnchorPointForPosition(false);
        _container->setAnchorPoint(Vec2::ZERO);
    }
    // Layer::create may fail and give null.
    if (!_container) {
        return false;
    }
    // The bounce limits the glide uses are set only by setContentSize, not here.
    setViewSize(viewSize);
    setTouchEnabled(true);
    _touches.reserve(kMostTouches);
    _delegate = nullptr;
    _bounceable = true;
    _clippingToBounds = true;
    _direction = Direction::BOTH;
    _container->setPosition(0, 0);
    _touchLength = 0;
    // The container goes to Layer::addChild because it equals _container.
    addChild(_container);
    // With both limits at 1, setZoomScale clamps every scale to 1.
    _minScale = _maxScale = 1;
    return true;
}

// --- Touch listening -----------------------------------------------------------------------

void ScrollView::setTouchEnabled(bool enabled) {
    // Removing the old listener first keeps repeated calls from registering more than one.
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener = nullptr;
    }
    _touchEnabled = enabled;
    if (enabled) {
        auto* listener = createOneByOneTouchListener();
        _touchListener = listener;
        _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    } else {
        forgetTouches();
    }
}

// Clears the drag state so the next onTouchBegan starts from one touch.
void ScrollView::forgetTouches() {
    _dragging = false;
    _touchMoved = false;
    _touches.clear();
}

void ScrollView::onExit() {
    Layer::onExit();
    forgetTouches();
}

// --- Container and sizes -------------------------------------------------------------------

void ScrollView::setContainer(Node* container) {
    if (!container) {
        return;
    }
    // A running move would keep carrying the old container.
    stopAnimatedScroll();
    // The node may be a child already, which the removal would free.
    RefPtr<Node> held(container);
    // Also frees nodes that went into the old container through addChild.
    removeAllChildrenWithCleanup(true);
    _container = container;
    _container->ignoreAnchorPointForPosition(false);
    _container->setAnchorPoint(Vec2::ZERO);
    addChild(_container);
    setViewSize(_viewSize);
}

void ScrollView::setViewSize(const Size& viewSize) {
    _viewSize = viewSize;
    Node::setContentSize(viewSize);
}

void ScrollView::setContentSize(const Size& size) {
    if (_container) {
        _container->setContentSize(size);
        // The insets depend on the container's size, so they follow every size change.
        updateInset();
    }
}

const Size& ScrollView::getContentSize() const {
    return _container ? _container->getContentSize() : _contentSize;
}

void ScrollView::updateInset() {
    if (!_container) {
        return;
    }
    // For a 200 by 100 view over 600 by 100 content at scale 1: the minimum offset is (-400, 0),
    // the maximum inset is (40, 20) and the minimum inset is (-440, -20).
    const Vec2 inset(_viewSize.width * kInsetRatio, _viewSize.height * kInsetRatio);
    _maxInset = inset;
    // The container's scale is read now; a later zoom leaves these limits as they are.
    _minInset = minContainerOffset() - inset;
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (child == _container) {
        Layer::addChild(child, localZOrder, tag);
    } else {
        _container->addChild(child, localZOrder, tag);
    }
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child == _container) {
        Layer::addChild(child, localZOrder, name);
    } else {
        _container->addChild(child, localZOrder, name);
    }
}

// --- Offset --------------------------------------------------------------------------------

Vec2 ScrollView::getContentOffset() const {
    return _container->getPosition();
}

Vec2 ScrollView::minContainerOffset() const {
    // A container of 600 points in a 200-point view gives -400, so offsets run from -400 to 0. A
    // container smaller than the view gives a positive value above the maximum of 0, and
    // withinContainerOffsets then yields that value: 100 for a 100-point container in a 200-point
    // view, which sits the container against the top or right edge.
    const Size& size = _container->getContentSize();
    return Vec2(_viewSize.width - size.width * _container->getScaleX(),
                _viewSize.height - size.height * _container->getScaleY());
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimatedScrollDuration);
        return;
    }
    // Bounceable views take any offset; the delegate hears of every call, even one that leaves the
    // position unchanged.
    _container->setPosition(_bounceable ? offset : withinContainerOffsets(offset));
    if (_delegate) {
        _delegate->scrollViewDidScroll(this);
    }
}

Vec2 ScrollView::withinContainerOffsets(const Vec2& offset) const {
    const Vec2 low = minContainerOffset();
    const Vec2 high = maxContainerOffset();
    return Vec2(std::max(low.x, std::min(high.x, offset.x)),
                std::max(low.y, std::min(high.y, offset.y)));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    // Moves add up: a move still running would carry the container past the new target.
    stopAnimatedScroll();
    // The callback clears _animatedScroll when the move ends; keeping the reference lets
    // stopAnimatedScroll remove the move earlier.
    _animatedScroll.reset(
        Sequence::create(MoveTo::create(duration, offset),
                         CallFuncN::create([this](Node* node) { stoppedAnimatedScroll(node); })));
    _container->runAction(_animatedScroll);
    // Reports every frame of the move to the delegate until the callback or stopAnimatedScroll
    // unschedules it.
    schedule(scheduleSelector(&ScrollView::performedAnimatedScroll));
}

void ScrollView::stopAnimatedScroll() {
    if (!_animatedScroll) {
        return;
    }
    // The action is taken off the manager before this reference to it is dropped.
    _actionManager->removeAction(_animatedScroll);
    _animatedScroll.reset();
    unschedule(scheduleSelector(&ScrollView::performedAnimatedScroll));
}

void ScrollView::performedAnimatedScroll(float) {
    // A new drag ends the per-frame reports.
    if (_dragging) {
        unschedule(scheduleSelector(&ScrollView::performedAnimatedScroll));
        return;
    }
    if (_delegate) {
        _delegate->scrollViewDidScroll(this);
    }
}

void ScrollView::stoppedAnimatedScroll(Node*) {
    // The action manager holds the move through its last step.
    _animatedScroll.reset();
    unschedule(scheduleSelector(&ScrollView::performedAnimatedScroll));
    if (_delegate) {
        _delegate->scrollViewDidScroll(this);
    }
}

void ScrollView::relocateContainer(bool animated) {
    const Vec2 old = _container->getPosition();
    const Vec2 low = minContainerOffset();
    const Vec2 high = maxContainerOffset();
    float x = old.x;
    float y = old.y;
    // Only axes the direction allows are clamped. For a horizontal view at (30, 0) with a minimum
    // of (-400, 0), x becomes 0 and the container moves to (0, 0).
    if (_direction != Direction::VERTICAL) {
        x = std::min(std::max(x, low.x), high.x);
    }
    if (_direction != Direction::HORIZONTAL) {
        y = std::max(std::min(y, high.y), low.y);
    }
    // A container already in bounds is not moved, so the delegate is not told.
    if (x != old.x || y != old.y) {
        setContentOffset(Vec2(x, y), animated);
    }
}

// One step a frame, whatever the frame's length.
void ScrollView::deaccelerateScrolling(float) {
    // A new drag takes over from the glide.
    if (_dragging) {
        unschedule(scheduleSelector(&ScrollView::deaccelerateScrolling));
        return;
    }
    _container->setPosition(_container->getPosition() + _scrollDistance);
    const Vec2 at = _container->getPosition();
    // The step shrinks after it is applied, so the first glide frame moves by the full last drag
    // step.
    _scrollDistance =
        Vec2(_scrollDistance.x * kDecelerationFactor, _scrollDistance.y * kDecelerationFactor);
    // Notifies the delegate, and clamps the position when the view is not bounceable.
    setContentOffset(at);
    const bool slow =
        std::fabs(_scrollDistance.x) <= kStopSpeed && std::fabs(_scrollDistance.y) <= kStopSpeed;
    // Bounceable views may glide up to the insets past the bounds before stopping. For a 200-point
    // view over 600 points of content, the glide stops at x ≥ 40 or x ≤ -440.
    const Vec2 high = _bounceable ? _maxInset : maxContainerOffset();
    const Vec2 low = _bounceable ? _minInset : minContainerOffset();
    const bool atLimit = at.x >= high.x || at.x <= low.x || at.y >= high.y || at.y <= low.y;
    if (slow || atLimit) {
        unschedule(scheduleSelector(&ScrollView::deaccelerateScrolling));
        // Springs back into bounds over 0.15 seconds.
        relocateContainer(true);
    }
}

// --- Zoom ----------------------------------------------------------------------------------

float ScrollView::getZoomScale() const {
    return _container->getScale();
}

void ScrollView::setZoomScale(float scale) {
    // An unchanged scale returns early and tells the delegate nothing.
    if (_container->getScale() == scale) {
        return;
    }
    // Without a pinch the centre is the view's middle; during a pinch it is the midpoint recorded
    // when the second finger came down.
    const Vec2 centre = _touchLength == 0
                            ? convertToWorldSpace(Vec2(_viewSize.width / 2, _viewSize.height / 2))
                            : _touchPoint;
    // The point under the centre is found before the scale changes and again after, and the
    // container is shifted by the difference. Example: container at the origin, scale from 1 to 2,
    // centre (100, 100): the point moves to (200, 200), so the container shifts by (-100, -100).
    const Vec2 inContainer = _container->convertToNodeSpace(centre);
    _container->setScale(std::max(_minScale, std::min(_maxScale, scale)));
    const Vec2 moved = _container->convertToWorldSpace(inContainer);
    if (_delegate) {
        _delegate->scrollViewDidZoom(this);
    }
    // Notifies the delegate of the scroll, after it has been told of the zoom.
    setContentOffset(_container->getPosition() + (centre - moved));
}

void ScrollView::updateTweenAction(float value, const std::string&) {
    setZoomScale(value);
}

// --- Geometry ------------------------------------------------------------------------------

Rect ScrollView::getViewRect() const {
    Vec2 origin = convertToWorldSpace(Vec2::ZERO);
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    // Ancestor scales are multiplied in, and rotation is not considered.
    for (const Node* p = _parent; p; p = p->getParent()) {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    // A negative scale flips the rectangle. With scale -1, width 200 and origin x 300, the origin
    // becomes 100 and the width 200.
    if (scaleX < 0) {
        origin.x += _viewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0) {
        origin.y += _viewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return Rect(origin.x, origin.y, _viewSize.width * scaleX, _viewSize.height * scaleY);
}

bool ScrollView::hasVisibleParents() const {
    for (const Node* p = _parent; p; p = p->getParent()) {
        if (!p->isVisible()) {
            return false;
        }
    }
    return true;
}

// --- Touches -------------------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!isVisible() || !hasVisibleParents()) {
        return false;
    }
    // Refuses a fourth touch, any touch outside the view rectangle, and any new finger once a drag
    // has moved.
    if (static_cast<size_t>(_touches.size()) >= kMostTouches || _touchMoved ||
        !getViewRect().containsPoint(touch->getLocation())) {
        return false;
    }
    // The same touch is not stored twice.
    if (!_touches.contains(touch)) {
        _touches.pushBack(touch);
    }
    if (_touches.size() == 1) {
        _touchPoint = convertToNodeSpace(touch->getLocation());
        _touchMoved = false;
        _dragging = true;
        _scrollDistance = Vec2::ZERO;
        _touchLength = 0;
    } else if (_touches.size() == 2) {
        const Vec2 first = _touches.at(0)->getLocation();
        const Vec2 second = _touches.at(1)->getLocation();
        _touchPoint = midpoint(convertToNodeSpace(first), convertToNodeSpace(second));
        _touchLength = distanceBetween(_container->convertToNodeSpace(first),
                                       _container->convertToNodeSpace(second));
        // Ends the drag, so a later move pinches instead and releasing does not start a glide.
        _dragging = false;
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!isVisible() || !_touches.contains(touch)) {
        return;
    }
    // After one of two fingers lifts, _dragging stays false, so the remaining finger neither drags
    // nor pinches.
    if (_touches.size() == 1 && _dragging) {
        drag(touch);
    } else if (_touches.size() == 2 && !_dragging) {
        pinch();
    }
}

void ScrollView::drag(Touch* touch) {
    const Vec2 newPoint = convertToNodeSpace(touch->getLocation());
    Vec2 move = newPoint - _touchPoint;
    const float distance = resistDrag(move);
    if (!_touchMoved) {
        // Below the threshold _touchPoint is not updated, so the distance builds up from where the
        // touch began. At 160 DPI, 5 points (0.031 inch) is ignored and 8 points (0.05 inch)
        // starts the drag.
        if (std::fabs(pointsToInches(distance)) < kMoveInch) {
            return;
        }
        // The step that passes the threshold only starts the drag.
        move = Vec2::ZERO;
    }
    _touchPoint = newPoint;
    _touchMoved = true;
    if (_direction == Direction::HORIZONTAL) {
        move.y = 0;
    } else if (_direction == Direction::VERTICAL) {
        move.x = 0;
    }
    // The last step becomes the glide speed used after release.
    _scrollDistance = move;
    setContentOffset(_container->getPosition() + move);
}

// Slows the move on each axis where the container is already beyond its bounds; answers the
// distance the finger went along the view's direction.
float ScrollView::resistDrag(Vec2& move) const {
    // The upper bound is 0, the maximum offset. With the container at x = 30, a move of 10 becomes
    // 3.5.
    const Vec2 low = minContainerOffset();
    const Vec2& at = _container->getPosition();
    const bool outsideX = outside(at.x, low.x, 0);
    const bool outsideY = outside(at.y, low.y, 0);
    // Measured before resistance is applied, so the start threshold uses the finger's own travel;
    // horizontal and vertical distances may be negative.
    float distance = 0;
    switch (_direction) {
        case Direction::HORIZONTAL:
            distance = move.x;
            break;
        case Direction::VERTICAL:
            distance = move.y;
            break;
        case Direction::BOTH:
            distance = std::hypot(move.x, move.y);
            break;
    }
    if (outsideX && _direction != Direction::VERTICAL) {
        move.x *= kBounceBackFactor;
    }
    if (outsideY && _direction != Direction::HORIZONTAL) {
        move.y *= kBounceBackFactor;
    }
    return distance;
}

float ScrollView::pointsToInches(float distance) const {
    const GLView* view = _director->getOpenGLView();
    // Without a GL view the scale is 1. Example: 7 points at a scale of 2 on a 320 DPI device is
    // 0.04375 inch, exactly the threshold.
    const float scale = view ? (view->getScaleX() + view->getScaleY()) / 2 : 1.0f;
    return distance * scale / static_cast<float>(Device::getDPI());
}

void ScrollView::pinch() {
    // Two fingers that began on one point give no ratio to zoom by.
    if (_touchLength == 0) {
        return;
    }
    const float length =
        distanceBetween(_container->convertToNodeSpace(_touches.at(0)->getLocation()),
                        _container->convertToNodeSpace(_touches.at(1)->getLocation()));
    // Fingers spreading to twice their container-space distance double the scale. On the next
    // move, the container-space distance is back to the first one, so the ratio is 1 and the scale
    // holds.
    setZoomScale(getZoomScale() * length / _touchLength);
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (!isVisible()) {
        return;
    }
    if (_touches.contains(touch)) {
        // Only a single finger that moved starts a glide; a tap or the end of a pinch does not.
        if (_touches.size() == 1 && _touchMoved) {
            schedule(scheduleSelector(&ScrollView::deaccelerateScrolling));
        }
        _touches.eraseObject(touch);
    }
    // The state resets only when the last finger leaves.
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    if (!isVisible()) {
        return;
    }
    // A cancelled touch is dropped without a glide.
    _touches.eraseObject(touch);
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

// --- Drawing -------------------------------------------------------------------------------

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible() || !isSeenByVisitingCamera()) {
        return;
    }
    // Updates _modelViewTransform, which the matrix stack and the children use below.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags, true);
    // Children that draw through the director's matrix stack see this view's transform until the
    // pop below.
    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    if (_clippingToBounds) {
        // The command is queued before the children's commands, so the scissor is set before they
        // draw.
        _beforeDrawCommand.init(_globalZOrder);
        _beforeDrawCommand.func = [this] { onBeforeDraw(); };
        renderer->addCommand(&_beforeDrawCommand);
    }

    // In the order they stand: the view never sorts its children.
    ssize_t i = 0;
    // The loop stops at the first child with a local Z of 0 or more, so the children's array order
    // alone decides what draws before and after the view itself.
    for (; i < _children.size() && _children.at(i)->getLocalZOrder() < 0; ++i) {
        _children.at(i)->visit(renderer, _modelViewTransform, flags);
    }
    draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) {
        _children.at(i)->visit(renderer, _modelViewTransform, flags);
    }

    if (_clippingToBounds) {
        // Queued after every child, so the scissor is restored once they have drawn.
        _afterDrawCommand.init(_globalZOrder);
        _afterDrawCommand.func = [this] { onAfterDraw(); };
        renderer->addCommand(&_afterDrawCommand);
    }
    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void ScrollView::onBeforeDraw() {
    // Cleared each frame so onAfterDraw knows whether to restore an outer scissor or disable the
    // test.
    _scissorRestored = false;
    GLView* view = _director->getOpenGLView();
    if (!view) {
        return;
    }
    const Rect frame = getViewRect();
    // With no outer scissor, the test is switched on here and onAfterDraw switches it off.
    if (!view->isScissorEnabled()) {
        gl.enable(GL_SCISSOR_TEST);
        view->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width,
                                 frame.size.height);
        return;
    }
    _scissorRestored = true;
    // Saved so onAfterDraw can put the outer scissor back.
    _parentScissorRect = view->getScissorRect();
    // Without an overlap the clip is empty: nothing outside both rectangles may show.
    const Rect& outer = _parentScissorRect;
    // A frame of (0, 0, 200, 200) inside an outer scissor of (100, 50, 300, 300) gives left 100,
    // bottom 50, right 200 and top 200, which is a scissor of (100, 50, 100, 150).
    const float left = std::max(frame.getMinX(), outer.getMinX());
    const float bottom = std::max(frame.getMinY(), outer.getMinY());
    const float right = std::min(frame.getMaxX(), outer.getMaxX());
    const float top = std::min(frame.getMaxY(), outer.getMaxY());
    view->setScissorInPoints(left, bottom, std::max(0.0f, right - left),
                             std::max(0.0f, top - bottom));
}

void ScrollView::onAfterDraw() {
    GLView* view = _director->getOpenGLView();
    if (!view) {
        return;
    }
    if (_scissorRestored) {
        const Rect& r = _parentScissorRect;
        view->setScissorInPoints(r.origin.x, r.origin.y, r.size.width, r.size.height);
    } else {
        // The test was enabled by onBeforeDraw, so it is turned off again.
        gl.disable(GL_SCISSOR_TEST);
    }
}

}  // namespace extension
}  // namespace kite
