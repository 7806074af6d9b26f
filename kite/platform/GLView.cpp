/*
 * Converts between screen pixels and design-resolution points and turns platform touches into
 * engine touch events. updateDesignResolutionSize derives two scale factors and a centred viewport
 * rectangle from the frame size, design size and policy, then hands the design size to the
 * Director. The viewport, scissor and touch conversions all read those values, which keep their
 * last computed state until it runs again. Touches live in one process-wide TouchTable: a begin
 * claims the lowest free slot, a move reuses it, and an end or cancel frees it and releases the
 * touch after the event has been dispatched.
 */
#include "kite/platform/GLView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/Touch.h"
#include "kite/renderer/GLFunctions.h"

namespace kite {

namespace {

// The active touches of every view. A slot's touch, its use bit and the identifier that maps
// to it always change together; a touch keeps its slot number as its identifier.
class TouchTable {
public:
    static TouchTable& shared() {
        // A function-local static, so every view shares one table, created on first use.
        static TouchTable table;
        return table;
    }

    // The slot of the platform's identifier, or -1.
    int slotOf(intptr_t id) const {
        auto it = _slotById.find(id);
        return it == _slotById.end() ? -1 : it->second;
    }

    // A new touch in the lowest free slot: its slot, or -1 when all are taken.
    int begin(intptr_t id) {
        int slot = lowestFreeSlot();
        if (slot < 0) {
            return -1;
        }
        // 1u << slot needs kMaxTouches to be at most 32 to fit the 32-bit mask.
        _usedBits |= 1u << slot;
        // The table keeps this touch until take hands it to the caller.
        _touches[slot] = new Touch();
        // Callers check slotOf first, so an identifier is never mapped twice.
        _slotById[id] = slot;
        return slot;
    }

    // No range check; slot must come from begin or slotOf.
    Touch* touchIn(int slot) const { return _touches[slot]; }

    // Empties the slot; the caller takes over the table's reference to its touch.
    Touch* take(intptr_t id, int slot) {
        Touch* touch = _touches[slot];
        _touches[slot] = nullptr;
        _usedBits &= ~(1u << slot);
        _slotById.erase(id);
        return touch;
    }

private:
    int lowestFreeSlot() const {
        for (int slot = 0; slot < GLView::kMaxTouches; ++slot) {
            if ((_usedBits & (1u << slot)) == 0) {
                return slot;
            }
        }
        return -1;
    }

    Touch* _touches[GLView::kMaxTouches] = {};
    uint32_t _usedBits = 0;
    std::map<intptr_t, int> _slotById;
};

}  // namespace

// Raw pixels to view coordinates: design points, origin at the top left.
void GLView::setTouchInfo(Touch* touch, int slot, float x, float y) const {
    // With viewport origin x 40 and scale 2, pixel x 240 becomes (240 - 40) / 2 = 100 points.
    touch->setTouchInfo(slot, (x - _viewPortRect.origin.x) / _scaleX,
                        (y - _viewPortRect.origin.y) / _scaleY);
}

GLContextAttrs GLView::_glContextAttrs = {5, 6, 5, 0, 16, 0};

GLView::~GLView() = default;

void GLView::pollInputEvents() {
    pollEvents();
}

const Size& GLView::getFrameSize() const {
    return _screenSize;
}

void GLView::setFrameSize(float width, float height) {
    // The scales and viewport stay as they were until updateDesignResolutionSize runs.
    _designResolutionSize = _screenSize = Size(width, height);
}

Size GLView::getVisibleSize() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        // Screen 1024x768 with design 480x320 gives scale max(2.13, 2.4) = 2.4, so only 426.7x320
        // points show, centred at origin (26.7, 0).
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    }
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) / 2,
                    (_designResolutionSize.height - _screenSize.height / _scaleY) / 2);
    }
    return Vec2::ZERO;
}

Rect GLView::getVisibleRect() const {
    Vec2 origin = getVisibleOrigin();
    Size size = getVisibleSize();
    return Rect(origin.x, origin.y, size.width, size.height);
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Zero is refused here to keep the scale divisions defined; negative sizes pass, but
    // updateDesignResolutionSize then returns early.
    if (width == 0.0f || height == 0.0f) {
        return;
    }
    _designResolutionSize.setSize(width, height);
    _resolutionPolicy = policy;
    updateDesignResolutionSize();
}

const Size& GLView::getDesignResolutionSize() const {
    return _designResolutionSize;
}

void GLView::updateDesignResolutionSize() {
    // Nothing changes until both sizes are positive, for example when a design size is set before
    // the frame size is known.
    if (!(_screenSize.width > 0 && _screenSize.height > 0 && _designResolutionSize.width > 0 &&
          _designResolutionSize.height > 0)) {
        return;
    }
    _scaleX = _screenSize.width / _designResolutionSize.width;
    _scaleY = _screenSize.height / _designResolutionSize.height;
    switch (_resolutionPolicy) {
        case ResolutionPolicy::NO_BORDER:
            _scaleX = _scaleY = std::max(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::SHOW_ALL:
            _scaleX = _scaleY = std::min(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            _scaleX = _scaleY;
            // The design width stretches to fill the screen: 1136x640 with design 480x320 gives
            // scale 2 and width ceil(568) = 568.
            _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            _scaleY = _scaleX;
            _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
            break;
        case ResolutionPolicy::EXACT_FIT:
        case ResolutionPolicy::UNKNOWN:
            break;
    }
    float viewPortW = _designResolutionSize.width * _scaleX;
    float viewPortH = _designResolutionSize.height * _scaleY;
    // The viewport is centred. For SHOW_ALL, 1024x768 with design 480x320 gives scale 2.13 and a
    // 1024x682.7 viewport at (0, 42.7). For NO_BORDER it is larger than the screen, with a
    // negative origin.
    _viewPortRect.setRect((_screenSize.width - viewPortW) / 2, (_screenSize.height - viewPortH) / 2,
                          viewPortW, viewPortH);
    Director* director = Director::getInstance();
    // The Director then works in the updated design size, redraws its stats labels and resets its
    // GL defaults.
    director->_winSizeInPoints = _designResolutionSize;
    director->_statsLabelsOutdated = true;
    director->setGLDefaultValues();
}

void GLView::setViewPortInPoints(float x, float y, float w, float h) {
    // Points to pixels, the inverse of setTouchInfo's mapping; the casts to GLint and GLsizei
    // truncate toward zero.
    gl.viewport(GLint(x * _scaleX + _viewPortRect.origin.x),
                GLint(y * _scaleY + _viewPortRect.origin.y), GLsizei(w * _scaleX),
                GLsizei(h * _scaleY));
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
    gl.scissor(GLint(x * _scaleX + _viewPortRect.origin.x),
               GLint(y * _scaleY + _viewPortRect.origin.y), GLsizei(w * _scaleX),
               GLsizei(h * _scaleY));
}

bool GLView::isScissorEnabled() {
    return gl.isEnabled(GL_SCISSOR_TEST) != GL_FALSE;
}

Rect GLView::getScissorRect() const {
    GLfloat box[4] = {};
    // GL reports the box in pixels, and it is converted back to points with the current scale.
    gl.getFloatv(GL_SCISSOR_BOX, box);
    return Rect((box[0] - _viewPortRect.origin.x) / _scaleX,
                (box[1] - _viewPortRect.origin.y) / _scaleY, box[2] / _scaleX, box[3] / _scaleY);
}

void GLView::setViewName(const std::string& viewName) {
    _viewName = viewName;
}

namespace {

// Sends the touches gathered for one phase; answers false when there were none to send.
bool dispatchTouches(EventTouch& event, EventTouch::EventCode code) {
    // Nothing is dispatched when every identifier was skipped.
    if (event.getTouches().empty()) {
        return false;
    }
    event.setEventCode(code);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    return true;
}

}  // namespace

void GLView::handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    TouchTable& table = TouchTable::shared();
    EventTouch event;
    for (int i = 0; i < num; ++i) {
        // An identifier already down is ignored, and when every slot is taken begin returns -1 and
        // the touch is dropped; later moves and ends for it then find no slot.
        if (table.slotOf(ids[i]) >= 0) {
            continue;
        }
        int slot = table.begin(ids[i]);
        if (slot < 0) {
            continue;
        }
        Touch* touch = table.touchIn(slot);
        setTouchInfo(touch, slot, xs[i], ys[i]);
        event.addTouch(touch);
    }
    dispatchTouches(event, EventTouch::EventCode::BEGAN);
}

void GLView::handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    TouchTable& table = TouchTable::shared();
    EventTouch event;
    for (int i = 0; i < num; ++i) {
        int slot = table.slotOf(ids[i]);
        if (slot < 0) {
            continue;
        }
        Touch* touch = table.touchIn(slot);
        setTouchInfo(touch, slot, xs[i], ys[i]);
        event.addTouch(touch);
    }
    dispatchTouches(event, EventTouch::EventCode::MOVED);
}

void GLView::handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouchesOfEndOrCancel(EventTouch::EventCode::ENDED, num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, const intptr_t ids[], const float xs[],
                                 const float ys[]) {
    handleTouchesOfEndOrCancel(EventTouch::EventCode::CANCELLED, num, ids, xs, ys);
}

void GLView::handleTouchesOfEndOrCancel(EventTouch::EventCode eventCode, int num,
                                        const intptr_t ids[], const float xs[], const float ys[]) {
    TouchTable& table = TouchTable::shared();
    EventTouch event;
    for (int i = 0; i < num; ++i) {
        int slot = table.slotOf(ids[i]);
        if (slot < 0) {
            continue;
        }
        // The slot is free before dispatch, so the identifier can begin again in a later call. The
        // touch stays alive because this function now holds the table's reference.
        Touch* touch = table.take(ids[i], slot);
        setTouchInfo(touch, slot, xs[i], ys[i]);
        event.addTouch(touch);
    }
    if (!dispatchTouches(event, eventCode)) {
        // Nothing was taken, so there is nothing to release.
        return;
    }
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // A listener that was paused or disabled at the end still lists the touch as claimed;
    // it must not outlive the touch, whose address a later touch may reuse.
    for (Touch* touch : event.getTouches()) {
        dispatcher->dropClaimedTouch(touch);
        // Drops the reference taken over from the table.
        touch->release();
    }
}

void GLView::setGLContextAttrs(const GLContextAttrs& glContextAttrs) {
    // Static, so the attributes are shared by every view.
    _glContextAttrs = glContextAttrs;
}

GLContextAttrs GLView::getGLContextAttrs() {
    return _glContextAttrs;
}

}  // namespace kite
