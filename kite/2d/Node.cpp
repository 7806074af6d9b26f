/*
 * Implements a scene-graph node: it holds its own layout (position, scale, rotation, skew, anchor,
 * content size), a list of children ordered by local Z and arrival stamp, and links to the
 * scheduler, action manager and event dispatcher it registers with. Setters only record changes in
 * dirty flags. visit walks the tree, sorts children lazily, rebuilds a node's model-view matrix
 * only when it or an ancestor changed, and draws negative-Z children before the node and the rest
 * after it. onEnter, onExit and cleanup pass down through retained snapshots of the children, so
 * callbacks may change the tree while they run. Rarely set data lives in a block made on first
 * use, and colour and opacity can cascade multiplicatively to children.
 */
#include "kite/2d/Node.h"

#include "kite/2d/ActionManager.h"
#include "kite/2d/Camera.h"
#include "kite/2d/Component.h"
#include "kite/2d/ComponentContainer.h"
#include "kite/2d/Scene.h"
#include "kite/base/Create.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/Log.h"
#include "kite/base/Touch.h"
#include "kite/math/MathBase.h"
#include "kite/renderer/GLProgramState.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <regex>
#include <vector>

namespace kite {
namespace {

// FNV-1a; only a quick check before the names are compared.
size_t hashOfName(const std::string& name) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // On a 32-bit size_t the cast keeps only the low half of the 64-bit hash; that is enough for a
    // filter, since a hash match is followed by a full string comparison.
    return static_cast<size_t>(hash);
}

// The children as they are when a walk starts, each retained until the walk
// ends, so that callbacks may add, remove or free children meanwhile.
class ChildrenSnapshot {
public:
    // The pointers are copied into separate storage before being retained, so later changes to the
    // Vector do not disturb the walk.
    explicit ChildrenSnapshot(const Vector<Node*>& children)
        : _nodes(children.begin(), children.end()) {
        for (Node* node : _nodes) {
            node->retain();
        }
    }
    ~ChildrenSnapshot() {
        for (Node* node : _nodes) {
            node->release();
        }
    }
    // Copying is deleted because a copy's destructor would release every node a second time.
    ChildrenSnapshot(const ChildrenSnapshot&) = delete;
    ChildrenSnapshot& operator=(const ChildrenSnapshot&) = delete;

    std::vector<Node*>::const_iterator begin() const { return _nodes.begin(); }
    std::vector<Node*>::const_iterator end() const { return _nodes.end(); }

private:
    std::vector<Node*> _nodes;
};

// A node-to-parent matrix of the 2D form: X and Y axes in the plane, Z only scaled, and
// the bottom row (0, 0, 0, 1).
bool isPlanar(const float* m) {
    // Indices are column*4 + row: 2, 3, 6 and 7 are the Z and W rows of the X and Y columns, 8, 9
    // and 11 the other entries of the Z column, and 15 the W of the translation column.
    return m[2] == 0 && m[3] == 0 && m[6] == 0 && m[7] == 0 && m[8] == 0 && m[9] == 0 &&
           m[11] == 0 && m[15] == 1;
}

// parent x local. Fast path: with a planar local matrix, half of the 64 products are
// products with 0 and 1 and are left out; the sums keep the general product's order, so the
// result is the same up to the sign of a zero.
void multiplyByNodeToParent(const Mat4& parent, const Mat4& local, Mat4* dst) {
    const float* l = local.m;
    if (!isPlanar(l)) {
        Mat4::multiply(parent, local, dst);
        return;
    }
    const float* p = parent.m;
    // The product is built in a local array and copied at the end, so dst may be the same matrix
    // as parent or local without its inputs being overwritten midway.
    float product[16];
    for (int row = 0; row < 4; ++row) {
        // Entry (row r, column c) of the result is the sum over k of p[k*4 + r] * l[c*4 + k];
        // terms whose l entry is known to be 0 are dropped, and l[15] = 1 leaves the last
        // translation term as plain p[12 + r].
        product[row] = p[row] * l[0] + p[4 + row] * l[1];
        product[4 + row] = p[row] * l[4] + p[4 + row] * l[5];
        product[8 + row] = p[8 + row] * l[10];
        product[12 + row] = p[row] * l[12] + p[4 + row] * l[13] + p[8 + row] * l[14] + p[12 + row];
    }
    std::memcpy(dst->m, product, sizeof(product));
}

// How many siblings ahead a visit asks for the lines of the next nodes.
constexpr ssize_t kPrefetchDistance = 4;

uint8_t scaledByte(uint8_t value, uint8_t factor) {
    // Scales value by factor/255 and truncates: 200 with factor 128 gives 200 * 128 / 255 =
    // 100.39, so 100; a factor of 255 returns value unchanged and a factor of 0 gives 0.
    return static_cast<uint8_t>(value * factor / 255.0);
}

}  // namespace

// Stamps start at 1, and each updateOrderOfArrival takes the current value and advances it, so a
// larger stamp marks a later add or reorder.
int Node::s_globalOrderOfArrival = 1;

bool nodeComparisonLess(Node* n1, Node* n2) {
    // Orders by local Z, then by arrival stamp: two children at Z 0 stamped 7 and 9 keep the one
    // stamped 7 first, so among equal Z the earlier added or reordered child comes first.
    return n1->getLocalZOrder() < n2->getLocalZOrder() ||
           (n1->getLocalZOrder() == n2->getLocalZOrder() &&
            n1->_orderOfArrival < n2->_orderOfArrival);
}

Node* Node::create() {
    return createWith(new (std::nothrow) Node(), &Node::init);
}

// Fields a node may leave at their defaults; cold() makes the block on first need, and a null
// _cold stands for an empty name, hash 0, no user data or object, no components and no additional
// matrix.
struct Node::Cold {
    std::string name;
    size_t hashOfName = 0;
    void* userData = nullptr;
    RefPtr<Ref> userObject;
    std::unique_ptr<ComponentContainer> components;
    // Cache for getParentToNodeTransform, valid while _inverseDirty is false.
    Mat4 inverse;
    // Read by buildTransform only while _useAdditionalTransform is set; setAdditionalTransform
    // creates the block before it sets that flag.
    Mat4 additionalTransform;
};

Node::Node()
    : _director(Director::getInstance()),
      _tag(-1),
      _scheduler(_director->getScheduler()),
      _actionManager(_director->getActionManager()),
      _eventDispatcher(_director->getEventDispatcher()),
      _displayedColor(Color3B::WHITE),
      _realColor(Color3B::WHITE) {}

// The references go in this order, not the members' reverse order.
Node::~Node() {
    if (_cold) {
        _cold->userObject.reset();
    }
    // Children may outlive this node; clearing their parent link keeps them from reaching it
    // through _parent afterwards.
    for (Node* child : _children) {
        child->_parent = nullptr;
    }
    _glProgramState.reset();
    // Components are removed through the container before the container itself is freed.
    removeAllComponents();
    if (_cold) {
        _cold->components.reset();
    }

    // Actions and timers are removed while the manager and scheduler links are still set, since
    // reset() clears them.
    _actionManager->removeAllActionsFromTarget(this);
    _scheduler->unscheduleAllForTarget(this);
    _actionManager.reset();
    _scheduler.reset();

    // This node's listeners are taken off before the dispatcher link is dropped.
    _eventDispatcher->removeEventListenersForTarget(this);
    _eventDispatcher.reset();
}

bool Node::init() {
    return true;
}

std::string Node::getDescription() const {
    char text[48];
    // The prefix takes 14 characters and an int at most 11, so the 48-byte buffer holds any tag.
    std::snprintf(text, sizeof(text), "<Node | Tag = %d", _tag);
    return text;
}

void Node::markTransformDirty() {
    // _transformDirty makes getNodeToParentTransform rebuild the matrix, _inverseDirty makes
    // getParentToNodeTransform invert it again, and _transformUpdated is turned by the next visit
    // into FLAGS_TRANSFORM_DIRTY for this node and its children.
    _transformDirty = true;
    _inverseDirty = true;
    _transformUpdated = true;
}

void Node::updateOrderOfArrival() {
    _orderOfArrival = s_globalOrderOfArrival;
    // The counter wraps like the 32-bit stamp it is.
    s_globalOrderOfArrival = static_cast<int>(static_cast<uint32_t>(s_globalOrderOfArrival) + 1u);
}

// --- Order -------------------------------------------------------------------------------

void Node::setLocalZOrder(int localZOrder) {
    // An equal value returns early, so the parent is not marked for re-sorting and the arrival
    // stamp is kept.
    if (_localZOrder == localZOrder) {
        return;
    }
    _setLocalZOrder(localZOrder);
    if (_parent) {
        // reorderChild re-stamps this node, so after the parent's next sort it comes after the
        // siblings that share the new Z.
        _parent->reorderChild(this, localZOrder);
    }
    _eventDispatcher->setDirtyForNode(this);
}

void Node::setZOrder(int localZOrder) {
    setLocalZOrder(localZOrder);
}

void Node::_setLocalZOrder(int localZOrder) {
    _localZOrder = localZOrder;
}

int Node::getLocalZOrder() const {
    return _localZOrder;
}

int Node::getZOrder() const {
    return getLocalZOrder();
}

void Node::setGlobalZOrder(float globalZOrder) {
    if (_globalZOrder == globalZOrder) {
        return;
    }
    _globalZOrder = globalZOrder;
    _eventDispatcher->setDirtyForNode(this);
}

float Node::getGlobalZOrder() const {
    return _globalZOrder;
}

// --- Scale -------------------------------------------------------------------------------

void Node::setScaleX(float scaleX) {
    if (_scaleX == scaleX) {
        return;
    }
    _scaleX = scaleX;
    markTransformDirty();
}

float Node::getScaleX() const {
    return _scaleX;
}

void Node::setScaleY(float scaleY) {
    if (_scaleY == scaleY) {
        return;
    }
    _scaleY = scaleY;
    markTransformDirty();
}

float Node::getScaleY() const {
    return _scaleY;
}

void Node::setScaleZ(float scaleZ) {
    if (_scaleZ == scaleZ) {
        return;
    }
    _scaleZ = scaleZ;
    markTransformDirty();
}

float Node::getScaleZ() const {
    return _scaleZ;
}

void Node::setScale(float scale) {
    if (_scaleX == scale && _scaleY == scale && _scaleZ == scale) {
        return;
    }
    _scaleX = _scaleY = _scaleZ = scale;
    markTransformDirty();
}

float Node::getScale() const {
    // Only _scaleX is read, so this matches what setScale(float) stored but not distinct X and Y
    // scales.
    return _scaleX;
}

void Node::setScale(float scaleX, float scaleY) {
    if (_scaleX == scaleX && _scaleY == scaleY) {
        return;
    }
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

// --- Position ----------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    setPosition(position.x, position.y);
}

void Node::setNormalizedPosition(const Vec2& position) {
    // The position is not computed here: the flags make the next visit's applyNormalizedPosition
    // multiply it by the parent's content size.
    if (position.equals(_normalizedPosition)) {
        return;
    }
    _normalizedPosition = position;
    _usingNormalizedPosition = true;
    _normalizedPositionDirty = true;
    markTransformDirty();
}

const Vec2& Node::getPosition() const {
    return _position;
}

const Vec2& Node::getNormalizedPosition() const {
    return _normalizedPosition;
}

void Node::setPosition(float x, float y) {
    if (_position.x == x && _position.y == y) {
        return;
    }
    _position.x = x;
    _position.y = y;
    markTransformDirty();
    // A plain position ends the use of the normalized one, so a later resize of the parent no
    // longer moves this node.
    _usingNormalizedPosition = false;
}

void Node::getPosition(float* x, float* y) const {
    *x = _position.x;
    *y = _position.y;
}

void Node::setPositionX(float x) {
    setPosition(x, _position.y);
}

float Node::getPositionX() const {
    return _position.x;
}

void Node::setPositionY(float y) {
    setPosition(_position.x, y);
}

float Node::getPositionY() const {
    return _position.y;
}

void Node::setPosition3D(const Vec3& position) {
    // Z is set first; each part returns early on its own if it is unchanged.
    setPositionZ(position.z);
    setPosition(position.x, position.y);
}

Vec3 Node::getPosition3D() const {
    return Vec3(_position.x, _position.y, _positionZ);
}

void Node::setPositionZ(float positionZ) {
    if (_positionZ == positionZ) {
        return;
    }
    _positionZ = positionZ;
    markTransformDirty();
}

void Node::setVertexZ(float vertexZ) {
    setPositionZ(vertexZ);
}

float Node::getPositionZ() const {
    return _positionZ;
}

float Node::getVertexZ() const {
    return getPositionZ();
}

// --- Skew, anchor, size, visibility ------------------------------------------------------

void Node::setSkewX(float skewX) {
    if (_skewX == skewX) {
        return;
    }
    _skewX = skewX;
    markTransformDirty();
}

float Node::getSkewX() const {
    return _skewX;
}

void Node::setSkewY(float skewY) {
    if (_skewY == skewY) {
        return;
    }
    _skewY = skewY;
    markTransformDirty();
}

float Node::getSkewY() const {
    return _skewY;
}

void Node::setAnchorPoint(const Vec2& anchorPoint) {
    if (anchorPoint.equals(_anchorPoint)) {
        return;
    }
    _anchorPoint = anchorPoint;
    // Example: content 100 x 50 with anchor (0.5, 0.5) gives (50, 25) in points.
    _anchorPointInPoints =
        Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
}

const Vec2& Node::getAnchorPoint() const {
    return _anchorPoint;
}

const Vec2& Node::getAnchorPointInPoints() const {
    return _anchorPointInPoints;
}

void Node::setContentSize(const Size& contentSize) {
    if (contentSize.equals(_contentSize)) {
        return;
    }
    _contentSize = contentSize;
    // The anchor is kept as a fraction, so its value in points follows the new size.
    _anchorPointInPoints =
        Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    // _contentSizeDirty becomes FLAGS_CONTENT_SIZE_DIRTY in the next visit, which makes children
    // using normalized positions recompute them.
    _contentSizeDirty = true;
    markTransformDirty();
}

const Size& Node::getContentSize() const {
    return _contentSize;
}

void Node::setVisible(bool visible) {
    if (_visible == visible) {
        return;
    }
    _visible = visible;
    // A hidden node's visit returns before processParentFlags, so it misses the dirty flags passed
    // down meanwhile; marking on show makes its next visit rebuild the model-view matrix. Hiding
    // needs no mark.
    if (_visible) {
        markTransformDirty();
    }
}

bool Node::isVisible() const {
    return _visible;
}

// --- Rotation ----------------------------------------------------------------------------

void Node::setRotation(float rotation) {
    if (_rotationZ_X == rotation) {
        return;
    }
    // Setting both Z parts equal makes a plain rotation, which updateRotationQuat folds into the
    // quaternion.
    _rotationZ_X = _rotationZ_Y = rotation;
    markTransformDirty();
    updateRotationQuat();
}

float Node::getRotation() const {
    return _rotationZ_X;
}

void Node::setRotation3D(const Vec3& rotation) {
    if (_rotationX == rotation.x && _rotationY == rotation.y && _rotationZ_X == rotation.z) {
        return;
    }
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    _rotationZ_X = _rotationZ_Y = rotation.z;
    markTransformDirty();
    updateRotationQuat();
}

Vec3 Node::getRotation3D() const {
    return Vec3(_rotationX, _rotationY, _rotationZ_X);
}

void Node::setRotationQuat(const Quaternion& quat) {
    _rotationQuat = quat;
    // The Euler angles are derived back from the quaternion, which sets both Z parts equal, so any
    // separate rotation skew is lost.
    updateRotation3D();
    markTransformDirty();
}

Quaternion Node::getRotationQuat() const {
    return _rotationQuat;
}

void Node::setRotationSkewX(float rotationX) {
    if (_rotationZ_X == rotationX) {
        return;
    }
    // Changing one Z part alone makes the parts unequal; the quaternion then carries no Z, and
    // buildTransform applies the two parts to the axes.
    _rotationZ_X = rotationX;
    markTransformDirty();
    updateRotationQuat();
}

void Node::setRotationX(float rotationX) {
    setRotationSkewX(rotationX);
}

float Node::getRotationSkewX() const {
    return _rotationZ_X;
}

float Node::getRotationX() const {
    return getRotationSkewX();
}

void Node::setRotationSkewY(float rotationY) {
    if (_rotationZ_Y == rotationY) {
        return;
    }
    _rotationZ_Y = rotationY;
    markTransformDirty();
    updateRotationQuat();
}

void Node::setRotationY(float rotationY) {
    setRotationSkewY(rotationY);
}

float Node::getRotationSkewY() const {
    return _rotationZ_Y;
}

float Node::getRotationY() const {
    return getRotationSkewY();
}

// The quaternion carries Z only for a plain rotation; unequal Z parts are
// applied to the axes separately when the matrix is built.
void Node::updateRotationQuat() {
    // Angles are stored in degrees; each is turned into radians and halved for the half-angle
    // products.
    const float halfRadX = kDegreesToRadians * _rotationX / 2.0f;
    const float halfRadY = kDegreesToRadians * _rotationY / 2.0f;
    // Z is negated, as buildTransform negates the separate Z parts too; 90 degrees gives halfRadZ
    // = -pi/4 and, with X and Y zero, the quaternion (0, 0, -0.7071, 0.7071).
    const float halfRadZ =
        _rotationZ_X == _rotationZ_Y ? -kDegreesToRadians * _rotationZ_X / 2.0f : 0.0f;
    const float coshalfRadX = std::cos(halfRadX), sinhalfRadX = std::sin(halfRadX);
    const float coshalfRadY = std::cos(halfRadY), sinhalfRadY = std::sin(halfRadY);
    const float coshalfRadZ = std::cos(halfRadZ), sinhalfRadZ = std::sin(halfRadZ);
    _rotationQuat.x =
        sinhalfRadX * coshalfRadY * coshalfRadZ - coshalfRadX * sinhalfRadY * sinhalfRadZ;
    _rotationQuat.y =
        coshalfRadX * sinhalfRadY * coshalfRadZ + sinhalfRadX * coshalfRadY * sinhalfRadZ;
    _rotationQuat.z =
        coshalfRadX * coshalfRadY * sinhalfRadZ - sinhalfRadX * sinhalfRadY * coshalfRadZ;
    _rotationQuat.w =
        coshalfRadX * coshalfRadY * coshalfRadZ + sinhalfRadX * sinhalfRadY * sinhalfRadZ;
}

void Node::updateRotation3D() {
    const Vec3 angles = _rotationQuat.toRotation3D();
    _rotationX = angles.x;
    _rotationY = angles.y;
    _rotationZ_X = _rotationZ_Y = angles.z;
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (_ignoreAnchorPointForPosition == ignore) {
        return;
    }
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

bool Node::isIgnoreAnchorPointForPosition() const {
    return _ignoreAnchorPointForPosition;
}

// --- Children ----------------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (!child) {
        log("Node: cannot add a null child");
        return;
    }
    // The null check comes first because the name is read from the child; the child keeps its own
    // Z and name.
    addChild(child, child->_localZOrder, child->storedName());
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("Node: cannot add a null child");
        return;
    }
    addChild(child, localZOrder, child->storedName());
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // With setTag true only the tag is written; the child's name stays as it was.
    addChildHelper(child, localZOrder, tag, std::string(), true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    // The -1 is not used: with setTag false only the name is written, and the child's tag stays as
    // it was.
    addChildHelper(child, localZOrder, -1, name, false);
}

bool Node::canAdopt(const Node* child) const {
    if (!child) {
        log("Node: cannot add a null child");
        return false;
    }
    // A node has one parent at a time; adding it elsewhere needs removeFromParent first.
    if (child->_parent) {
        log("Node: cannot add a child that already has a parent");
        return false;
    }
    // Walks from this node up to the root; meeting child on the way means it is this node or an
    // ancestor, and adopting it would make a cycle. Example: with A holding B, B->addChild(A)
    // finds A as B's parent and refuses.
    for (const Node* node = this; node; node = node->_parent) {
        if (node == child) {
            log("Node: cannot add a node to itself or to one of its descendants");
            return false;
        }
    }
    return true;
}

void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name,
                          bool setTag) {
    if (!canAdopt(child)) {
        return;
    }
    if (_children.empty()) {
        // The first add reserves room for four children, so the next few adds do not grow the
        // storage.
        _children.reserve(4);
    }
    // _transformUpdated passes FLAGS_TRANSFORM_DIRTY down in the next visit; _reorderChildDirty
    // makes that visit sort the children first.
    _transformUpdated = true;
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->_localZOrder = localZOrder;
    if (setTag) {
        child->setTag(tag);
    } else {
        child->setName(name);
    }
    // setParent marks the child's transform dirty, as its parent matrix changes.
    child->setParent(this);
    // A fresh stamp puts the child after existing siblings of equal Z.
    child->updateOrderOfArrival();

    // A child added to a running node enters at once, and also finishes its transition if this
    // node already has.
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) {
            child->onEnterTransitionDidFinish();
        }
    }
    // Recomputing this node's cascade reaches every child, the new one included, through
    // updateDisplayedColor and updateDisplayedOpacity.
    if (_cascadeColorEnabled) {
        updateCascadeColor();
    }
    if (_cascadeOpacityEnabled) {
        updateCascadeOpacity();
    }
}

Node* Node::getChildByTag(int tag) const {
    // Returns the first match in the current order of _children, which is the sorted order only
    // once sortAllChildren has run since the last change.
    for (Node* child : _children) {
        if (child->_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    // Every child added without a name stores "", and none of them is meant by
    // this.
    if (name.empty()) {
        return nullptr;
    }
    // The hash is computed once, and each child's stored hash lets most mismatches skip the string
    // comparison.
    const size_t hash = hashOfName(name);
    for (Node* child : _children) {
        if (child->storedNameHash() == hash && child->storedName() == name) {
            return child;
        }
    }
    return nullptr;
}

void Node::enumerateChildren(const std::string& name,
                             const std::function<bool(Node*)>& callback) const {
    // Two markers are parsed: a leading "//" searches the whole subtree, and a trailing "/.."
    // prefixes the pattern with "[[:alnum:]]+/". Example: "//enemy" gives the pattern "enemy",
    // matched at every depth; "a/b/.." gives "[[:alnum:]]+/a/b", matched from the direct children
    // down.
    const ssize_t length = static_cast<ssize_t>(name.length());
    ssize_t start = 0;
    ssize_t patternLength = length;
    bool searchRecursively = false;
    bool oneLevelUp = false;
    // Names of one or two characters are taken as plain patterns.
    if (length > 2) {
        if (name[0] == '/' && name[1] == '/') {
            searchRecursively = true;
            start = 2;
            patternLength -= 2;
        }
        if (length > 3 && name.compare(length - 3, 3, "/..") == 0) {
            oneLevelUp = true;
            patternLength -= 3;
        }
    }
    // In "//.." the two cuts overlap.
    std::string pattern = name.substr(start, std::max<ssize_t>(patternLength, 0));
    if (oneLevelUp) {
        pattern.insert(0, "[[:alnum:]]+/");
    }

    if (searchRecursively) {
        // The recursive walk starts at this node, so its direct children are matched first.
        doEnumerateRecursive(this, pattern, callback);
    } else {
        doEnumerate(pattern, callback);
    }
}

bool Node::doEnumerateRecursive(const Node* node, const std::string& name,
                                const std::function<bool(Node*)>& callback) const {
    // The pattern is matched among node's children; true means the callback asked to stop, and
    // that result is passed up through every level.
    if (node->doEnumerate(name, callback)) {
        return true;
    }
    // The snapshot keeps the children alive while callbacks deeper down may remove them.
    ChildrenSnapshot children(node->getChildren());
    for (Node* child : children) {
        if (doEnumerateRecursive(child, name, callback)) {
            return true;
        }
    }
    return false;
}

bool Node::doEnumerate(std::string name, const std::function<bool(Node*)>& callback) const {
    // Splits off the first path component: "a/b/c" gives component "a" and leaves "b/c" to be
    // matched among the children of each match.
    const size_t slash = name.find('/');
    std::string component = name;
    const bool hasRemainder = slash != std::string::npos;
    if (hasRemainder) {
        component = name.substr(0, slash);
        name.erase(0, slash + 1);
    }

    // The regex is compiled once per call, that is once for each node whose children are tested.
    std::regex expression;
    try {
        // A pattern the library rejects is logged and counts as no match, so a recursive walk goes
        // on with other nodes.
        expression.assign(component, std::regex::ECMAScript);
    } catch (const std::regex_error&) {
        log("Node: \"%s\" is not a valid name pattern", component.c_str());
        return false;
    }

    ChildrenSnapshot children(getChildren());
    for (Node* child : children) {
        // regex_match needs the whole name to match: "en" does not match "enemy", "en.*" does.
        // Children without a name are tested as "".
        if (!std::regex_match(child->storedName(), expression)) {
            continue;
        }
        if (hasRemainder) {
            if (child->doEnumerate(name, callback)) {
                return true;
            }
        } else if (callback(child)) {
            return true;
        }
    }
    return false;
}

Vector<Node*>& Node::getChildren() {
    return _children;
}

const Vector<Node*>& Node::getChildren() const {
    return _children;
}

ssize_t Node::getChildrenCount() const {
    return _children.size();
}

void Node::setParent(Node* parent) {
    _parent = parent;
    markTransformDirty();
}

Node* Node::getParent() {
    return _parent;
}

const Node* Node::getParent() const {
    return _parent;
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) {
        _parent->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    // The parent check also refuses a child of another node, so one node cannot detach another's
    // child.
    if (_children.empty() || !child || child->_parent != this) {
        return;
    }
    detachChild(child, cleanup);
}

// Exit, cleanup, unparent, erase. The exit callbacks may have detached the
// child already.
void Node::detachChild(Node* child, bool doCleanup) {
    // Keeps the child alive while the callbacks run and until after it is erased, whatever
    // references they drop.
    child->retain();
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) {
        child->cleanup();
    }
    // Only a child still attached here is unparented and erased.
    if (child->_parent == this) {
        child->setParent(nullptr);
        _children.eraseObject(child);
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    {
        // The snapshot lets exit and cleanup callbacks remove or add children without invalidating
        // the loop.
        ChildrenSnapshot children(_children);
        for (Node* child : children) {
            // A child that an earlier callback already detached is skipped.
            if (child->_parent != this) {
                continue;
            }
            if (_running) {
                child->onExitTransitionDidStart();
                child->onExit();
            }
            if (cleanup) {
                child->cleanup();
            }
            // Only the parent link is cut here; erasing waits until the walk ends.
            child->setParent(nullptr);
        }
    }
    // Children that callbacks added meanwhile stay; the detached ones go.
    const bool allDetached = std::none_of(_children.begin(), _children.end(),
                                          [this](Node* child) { return child->_parent == this; });
    if (allDetached) {
        _children.clear();
        return;
    }
    // Walks backwards so an erase does not shift the indices still to be visited. Example: with
    // detached children at 0 and 2 of 3, index 2 goes first, then 0.
    for (ssize_t i = _children.size() - 1; i >= 0; --i) {
        if (_children.at(i)->_parent != this) {
            _children.erase(i);
        }
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) {
        return;
    }
    // The new Z takes effect in the order at the next sortAllChildren, which visit calls.
    _reorderChildDirty = true;
    child->updateOrderOfArrival();
    child->_setLocalZOrder(localZOrder);
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) {
        return;
    }
    // std::sort is not stable; the arrival stamp is the tie-break that fixes one order among equal
    // Z.
    std::sort(_children.begin(), _children.end(), nodeComparisonLess);
    _reorderChildDirty = false;
}

// --- Identity and user data --------------------------------------------------------------

int Node::getTag() const {
    return _tag;
}

void Node::setTag(int tag) {
    _tag = tag;
}

const std::string& Node::getName() const {
    return storedName();
}

// Every child added without a name is given "": no block is made for that, and the hash it
// would store is never compared, since no lookup matches "".
void Node::setName(const std::string& name) {
    if (!_cold && name.empty()) {
        return;
    }
    Cold& block = cold();
    block.name = name;
    // The hash is stored next to the name so getChildByName can compare it first.
    block.hashOfName = hashOfName(name);
}

void* Node::getUserData() {
    return _cold ? _cold->userData : nullptr;
}

const void* Node::getUserData() const {
    return _cold ? _cold->userData : nullptr;
}

void Node::setUserData(void* userData) {
    // A null value on a node without a block is already what the getters return, so no block is
    // made.
    if (_cold || userData) {
        cold().userData = userData;
    }
}

Ref* Node::getUserObject() {
    return _cold ? _cold->userObject.get() : nullptr;
}

const Ref* Node::getUserObject() const {
    return _cold ? _cold->userObject.get() : nullptr;
}

void Node::setUserObject(Ref* userObject) {
    // As with user data, a null object leaves a node without a block as it is.
    if (_cold || userObject) {
        cold().userObject.reset(userObject);
    }
}

Node::Cold& Node::cold() const {
    if (!_cold) {
        // Assigning _cold from a const method lets const callers such as getParentToNodeTransform
        // create the block.
        _cold = std::make_unique<Cold>();
    }
    return *_cold;
}

const std::string& Node::storedName() const {
    // A static empty string gives a stable reference for nodes without a block.
    static const std::string kNoName;
    return _cold ? _cold->name : kNoName;
}

size_t Node::storedNameHash() const {
    return _cold ? _cold->hashOfName : 0;
}

// --- Lifecycle ---------------------------------------------------------------------------

bool Node::isRunning() const {
    return _running;
}

void Node::onEnter() {
    // Children enter before this node resumes and is marked running.
    _isTransitionFinished = false;
    {
        ChildrenSnapshot children(_children);
        for (Node* child : children) {
            // A child that an earlier callback removed from this node is skipped.
            if (child->_parent == this) {
                child->onEnter();
            }
        }
    }
    // resume releases the timers, actions and listeners that onExit paused or that were added
    // paused while the node was not running.
    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish() {
    _isTransitionFinished = true;
    ChildrenSnapshot children(_children);
    for (Node* child : children) {
        if (child->_parent == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart() {
    ChildrenSnapshot children(_children);
    for (Node* child : children) {
        if (child->_parent == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit() {
    // This node pauses and stops running before its children exit, the reverse of onEnter.
    pause();
    _running = false;
    ChildrenSnapshot children(_children);
    for (Node* child : children) {
        if (child->_parent == this) {
            child->onExit();
        }
    }
}

void Node::cleanup() {
    // Actions and timers are removed; listeners are left with the dispatcher.
    _actionManager->removeAllActionsFromTarget(this);
    _scheduler->unscheduleAllForTarget(this);
    ChildrenSnapshot children(_children);
    for (Node* child : children) {
        if (child->_parent == this) {
            child->cleanup();
        }
    }
}

// --- Drawing and visiting ----------------------------------------------------------------

void Node::draw(Renderer*, const Mat4&, uint32_t) {}

void Node::setGLProgramState(GLProgramState* glProgramState) {
    _glProgramState.reset(glProgramState);
}

void Node::setGLProgram(GLProgram* glProgram) {
    // A null program is refused and the current state is kept.
    if (!glProgram) {
        log("Node: refused a null GL program");
        return;
    }
    // Setting the program already in use keeps the existing state object.
    if (_glProgramState && _glProgramState->getGLProgram() == glProgram) {
        return;
    }
    setGLProgramState(GLProgramState::getOrCreateWithGLProgram(glProgram));
}

GLProgram* Node::getGLProgram() const {
    return _glProgramState ? _glProgramState->getGLProgram() : nullptr;
}

Scene* Node::getScene() const {
    // The walk starts at the parent, so a node without one, a Scene included, gets nullptr.
    if (!_parent) {
        return nullptr;
    }
    const Node* root = _parent;
    while (root->_parent) {
        root = root->_parent;
    }
    // The root must itself be a Scene; otherwise the cast gives nullptr.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

bool Node::isSeenByVisitingCamera() const {
    const Camera* camera = Camera::getVisitingCamera();
    // With no camera visiting, every node counts as seen; otherwise the camera's flag bits must
    // meet the mask: mask 0x1 with flag 0x2 is not seen, mask 0x3 with flag 0x2 is.
    return !camera || (camera->getCameraFlag() & _cameraMask);
}

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags,
                                  bool seenByCamera) {
    // Normalized positions are applied before the camera test, so a node no camera sees still
    // follows its parent's size.
    if (_usingNormalizedPosition) {
        applyNormalizedPosition(parentFlags);
    }

    // A node the visiting camera does not see keeps its matrix and flags.
    if (!seenByCamera) {
        return parentFlags;
    }

    uint32_t flags = parentFlags;
    // The node's own changes join the parent's flags, and the result is what its children get.
    flags |= _transformUpdated ? FLAGS_TRANSFORM_DIRTY : 0;
    flags |= _contentSizeDirty ? FLAGS_CONTENT_SIZE_DIRTY : 0;
    // The model-view matrix is rebuilt when this node or any ancestor changed; otherwise the one
    // from an earlier visit is reused.
    if (flags & FLAGS_DIRTY_MASK) {
        updateModelViewTransform(parentTransform);
    }
    // Written only when set: a still node's line then stays clean and is never written back.
    if (_transformUpdated || _contentSizeDirty) {
        _transformUpdated = false;
        _contentSizeDirty = false;
    }
    return flags;
}

// These two are kept out of processParentFlags: a still node in absolute position needs
// neither, and without them it is small enough to be inlined into the visit.
void Node::applyNormalizedPosition(uint32_t parentFlags) {
    // Example: normalized (0.5, 0.25) in a parent of 200 x 100 gives position (100, 25). A node
    // without a parent keeps its position.
    if (_parent && ((parentFlags & FLAGS_CONTENT_SIZE_DIRTY) || _normalizedPositionDirty)) {
        const Size& parentSize = _parent->getContentSize();
        _position.x = _normalizedPosition.x * parentSize.width;
        _position.y = _normalizedPosition.y * parentSize.height;
        markTransformDirty();
        _normalizedPositionDirty = false;
    }
}

void Node::updateModelViewTransform(const Mat4& parentTransform) {
    // The local matrix is rebuilt first only if dirty, then placed under the parent's model-view
    // matrix.
    multiplyByNodeToParent(parentTransform, getNodeToParentTransform(), &_modelViewTransform);
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // An invisible node returns before the push, so push and pop stay paired; its whole subtree is
    // skipped.
    if (!_visible) {
        return;
    }
    // Children still test their own masks.
    const bool seenByCamera = isSeenByVisitingCamera();
    const uint32_t flags = processParentFlags(parentTransform, parentFlags, seenByCamera);
    // The matrix is pushed for the duration of this subtree and popped at the end; children
    // receive it as their parent matrix.
    _director->pushModelViewReference(_modelViewTransform);

    if (_children.empty()) {
        if (seenByCamera) {
            draw(renderer, _modelViewTransform, flags);
        }
    } else {
        // Sorting puts children with negative Z first, which the split below relies on.
        sortAllChildren();
        // The first kPrefetchDistance children are requested up front; each step then asks for the
        // child that many places ahead.
        for (ssize_t ahead = 0; ahead < kPrefetchDistance; ++ahead) {
            prefetchChild(ahead);
        }
        ssize_t i = 0;
        for (; i < _children.size(); ++i) {
            Node* child = _children.at(i);
            // Children with Z below 0 are visited before this node draws, the rest after. Example:
            // Z -2, -1, 0, 3 gives two visits, the draw, then two visits.
            if (child->getLocalZOrder() >= 0) {
                break;
            }
            prefetchChild(i + kPrefetchDistance);
            child->visit(renderer, _modelViewTransform, flags);
        }
        if (seenByCamera) {
            draw(renderer, _modelViewTransform, flags);
        }
        for (; i < _children.size(); ++i) {
            prefetchChild(i + kPrefetchDistance);
            _children.at(i)->visit(renderer, _modelViewTransform, flags);
        }
    }
    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Node::prefetchChild(ssize_t index) const {
    // Fast path: a visit is bound by the latency of each node's first cache lines, as a tree
    // rarely fits the cache. Asking for the lines of the siblings a few places ahead while
    // this one is visited overlaps those misses. Two lines hold what a still node's visit
    // reads wherever the node starts; asking for more than that slowed still trees down.
    if (index < _children.size()) {
        const char* next = reinterpret_cast<const char*>(_children.at(index));
        __builtin_prefetch(next);
        __builtin_prefetch(next + 64);
    }
}

void Node::visit() {
    // A copy: the visit's push may move the stack's storage.
    const Mat4 parentTransform = _director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // FLAGS_TRANSFORM_DIRTY makes every node this walk reaches and the camera sees rebuild its
    // model-view matrix.
    visit(_director->getRenderer(), parentTransform, FLAGS_TRANSFORM_DIRTY);
}

void Node::draw() {
    // Draws with the model-view matrix from the last visit; it is not recomputed here.
    draw(_director->getRenderer(), _modelViewTransform, FLAGS_TRANSFORM_DIRTY);
}

Rect Node::getBoundingBox() const {
    const Rect rect(0, 0, _contentSize.width, _contentSize.height);
    // The content rectangle from (0, 0) to the content size is mapped into the parent's space.
    return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

Rect Node::boundingBox() const {
    return getBoundingBox();
}

// --- Event dispatcher, actions, scheduling -----------------------------------------------

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == _eventDispatcher) {
        return;
    }
    // A null dispatcher is refused and the current one stays.
    if (!dispatcher) {
        log("Node: cannot run without an event dispatcher");
        return;
    }
    // Listeners are removed from the old dispatcher, not moved to the new one.
    _eventDispatcher->removeEventListenersForTarget(this);
    _eventDispatcher.reset(dispatcher);
}

EventDispatcher* Node::getEventDispatcher() const {
    return _eventDispatcher;
}

void Node::setActionManager(ActionManager* actionManager) {
    if (actionManager == _actionManager) {
        return;
    }
    if (!actionManager) {
        log("Node: cannot run without an action manager");
        return;
    }
    // Actions on the old manager are removed, not carried over to the new one.
    _actionManager->removeAllActionsFromTarget(this);
    _actionManager.reset(actionManager);
}

ActionManager* Node::getActionManager() {
    return _actionManager;
}

const ActionManager* Node::getActionManager() const {
    return _actionManager;
}

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node: cannot run a null action");
        return nullptr;
    }
    // On a node that is not running the action is added paused; onEnter's resume starts it.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == _scheduler) {
        return;
    }
    if (!scheduler) {
        log("Node: cannot run without a scheduler");
        return;
    }
    // Timers on the old scheduler are removed, not carried over to the new one.
    _scheduler->unscheduleAllForTarget(this);
    _scheduler.reset(scheduler);
}

Scheduler* Node::getScheduler() {
    return _scheduler;
}

const Scheduler* Node::getScheduler() const {
    return _scheduler;
}

void Node::resume() {
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::pause() {
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::update(float delta) {
    // Components are visited only if a container exists and holds some; a node without a block has
    // nothing to read.
    if (_cold && _cold->components && !_cold->components->isEmpty()) {
        _cold->components->visit(delta);
    }
}

void Node::scheduleUpdate() {
    // Priority 0, and paused while the node is not running, until onEnter resumes it.
    _scheduler->scheduleUpdate(this, 0, !_running);
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
}

void Node::schedule(ScheduleSelector selector) {
    schedule(selector, 0.0f);
}

void Node::schedule(ScheduleSelector selector, float interval) {
    // Repeats until unscheduled with no delay, and is added paused while the node is not running.
    _scheduler->schedule(selector, this, interval, Scheduler::REPEAT_FOREVER, 0.0f, !_running);
}

void Node::scheduleOnce(ScheduleSelector selector, float delay) {
    // A repeat count of 0 with the given delay, added paused while the node is not running.
    _scheduler->schedule(selector, this, 0.0f, 0, delay, !_running);
}

void Node::unschedule(ScheduleSelector selector) {
    if (!selector) {
        return;
    }
    _scheduler->unschedule(selector, this);
}

// --- Transforms --------------------------------------------------------------------------

void Node::updateTransform() {
    // Passes the call down to every child; this node has nothing of its own to update here.
    for (Node* child : _children) {
        child->updateTransform();
    }
}

const Mat4& Node::getNodeToParentTransform() const {
    // The cached matrix is returned until a setter calls markTransformDirty.
    if (!_transformDirty) {
        return _transform;
    }

    // The translation makes the anchor land on the position. Example: content 100 x 50, anchor
    // (0.5, 0.5), scale 2, no rotation or skew, position (10, 20): anchor in points (50, 25),
    // scaled (100, 50); x = 10 - 100 + 100 = 10, the later anchor step gives m[12] = 10 - 100 =
    // -90 and m[13] = 20 - 50 = -30, so point (50, 25) maps to (2*50 - 90, 2*25 - 30) = (10, 20).
    float x = _position.x;
    float y = _position.y;
    // The unscaled anchor offset is added to the position, which at scale 1 puts the node's origin
    // on the position.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    const bool needsSkewMatrix = _skewX != 0 || _skewY != 0;
    const Vec2 anchorPoint(_anchorPointInPoints.x * _scaleX, _anchorPointInPoints.y * _scaleY);
    // Without skew the scaled anchor subtracted here is added back in translation, so the two
    // cancel; with skew translation keeps the extra anchor offset, which buildTransform takes back
    // after the skew matrix.
    if (!needsSkewMatrix && !(_anchorPointInPoints == Vec2::ZERO)) {
        x -= anchorPoint.x;
        y -= anchorPoint.y;
    }
    const Vec2 translation(x + anchorPoint.x, y + anchorPoint.y);

    // Fast path: a turn about Z alone, with no skew and no additional matrix, is the 2D case
    // of nearly every node. The products below are those of the general path with its
    // multiplications by 0 and 1 left out, so the matrix is the same.
    const bool turnsAboutZOnly =
        _rotationQuat.x == 0 && _rotationQuat.y == 0 && _rotationZ_X == _rotationZ_Y;
    if (turnsAboutZOnly && !needsSkewMatrix && !_useAdditionalTransform) {
        build2DTransform(translation, anchorPoint);
    } else {
        buildTransform(translation, anchorPoint, needsSkewMatrix);
    }
    _transformDirty = false;
    return _transform;
}

void Node::build2DTransform(const Vec2& translation, const Vec2& anchorPoint) const {
    // For a quaternion (0, 0, z, w) of angle t, 1 - 2z^2 is cos t and 2wz is sin t. Example: 90
    // degrees gives (0, 0, -0.7071, 0.7071), so cosine 0 and sine -1: m[0] = 0, m[1] = -scaleX,
    // m[4] = scaleY, m[5] = 0.
    const float z2 = _rotationQuat.z + _rotationQuat.z;
    const float cosine = 1.0f - _rotationQuat.z * z2;
    const float sine = _rotationQuat.w * z2;
    float* m = _transform.m;
    // The translation column takes the rotation before the scales, as the general path's
    // post-multiplied anchor translation does.
    m[12] = cosine * -anchorPoint.x + -sine * -anchorPoint.y + translation.x;
    m[13] = sine * -anchorPoint.x + cosine * -anchorPoint.y + translation.y;
    m[14] = _positionZ;
    m[15] = 1;
    m[0] = cosine * _scaleX;
    m[1] = sine * _scaleX;
    m[4] = -sine * _scaleY;
    m[5] = cosine * _scaleY;
    m[10] = _scaleZ;
    // Every entry is written, so no value from an earlier build survives.
    m[2] = m[3] = m[6] = m[7] = m[8] = m[9] = m[11] = 0;
}

void Node::buildTransform(const Vec2& translation, const Vec2& anchorPoint,
                          bool needsSkewMatrix) const {
    Mat4 translationMatrix;
    Mat4::createTranslation(translation.x, translation.y, _positionZ, &translationMatrix);
    // The quaternion's rotation is written straight into _transform, replacing its old contents.
    Mat4::createRotation(_rotationQuat, &_transform);

    float* m = _transform.m;
    // With unequal Z parts the quaternion lacks Z, so the X and Y rows of the first three columns
    // are turned here: the X axis (1, 0) becomes (cosY, sinY) and the Y axis (0, 1) becomes
    // (-sinX, cosX), each axis turned by its own angle.
    if (_rotationZ_X != _rotationZ_Y) {
        const float radiansX = -kDegreesToRadians * _rotationZ_X;
        const float radiansY = -kDegreesToRadians * _rotationZ_Y;
        const float cosX = std::cos(radiansX), sinX = std::sin(radiansX);
        const float cosY = std::cos(radiansY), sinY = std::sin(radiansY);
        for (int column = 0; column < 3; ++column) {
            const float u = m[column * 4];
            const float v = m[column * 4 + 1];
            m[column * 4] = cosY * u - sinX * v;
            m[column * 4 + 1] = sinY * u + cosX * v;
        }
    }

    // Translation times rotation; translate then post-multiplies the negated scaled anchor, so
    // that offset is rotated but not scaled again.
    Mat4::multiply(translationMatrix, _transform, &_transform);
    _transform.translate(-anchorPoint.x, -anchorPoint.y, 0);

    const float scales[3] = {_scaleX, _scaleY, _scaleZ};
    for (int column = 0; column < 3; ++column) {
        // Scaling columns 0 to 2 multiplies by a diagonal scale on the right and leaves the
        // translation column as it is; scales of 1 are skipped.
        if (scales[column] != 1.0f) {
            m[column * 4] *= scales[column];
            m[column * 4 + 1] *= scales[column];
            m[column * 4 + 2] *= scales[column];
        }
    }

    if (needsSkewMatrix) {
        // Laid out by columns: x' = x + tan(skewX) * y and y' = tan(skewY) * x + y. Example: skewX
        // 45 with skewY 0 moves (0, 10) to (10, 10).
        const float skew[16] = {1,
                                std::tan(kDegreesToRadians * _skewY),
                                0,
                                0,
                                std::tan(kDegreesToRadians * _skewX),
                                1,
                                0,
                                0,
                                0,
                                0,
                                1,
                                0,
                                0,
                                0,
                                0,
                                1};
        _transform.multiply(Mat4(skew));
        // After the skew, the unscaled anchor passed through the matrix's X and Y columns is taken
        // off the translation.
        if (!(_anchorPointInPoints == Vec2::ZERO)) {
            m[12] -= m[0] * _anchorPointInPoints.x + m[4] * _anchorPointInPoints.y;
            m[13] -= m[1] * _anchorPointInPoints.x + m[5] * _anchorPointInPoints.y;
        }
    }

    if (_useAdditionalTransform) {
        // The additional matrix is applied last, on the node side of everything above.
        _transform.multiply(_cold->additionalTransform);
    }
}

AffineTransform Node::getNodeToParentAffineTransform() const {
    AffineTransform ret;
    GLToCGAffine(getNodeToParentTransform().m, &ret);
    return ret;
}

void Node::setNodeToParentTransform(const Mat4& transform) {
    // The given matrix stays until a setter marks the transform dirty, which rebuilds it from the
    // properties and discards this one.
    _transform = transform;
    _transformDirty = false;
    _transformUpdated = true;
    _inverseDirty = true;
}

const Mat4& Node::nodeToParentTransform() const {
    return getNodeToParentTransform();
}

const Mat4& Node::getParentToNodeTransform() const {
    Cold& block = cold();
    // The inverse is computed lazily and kept in the cold block, which this call creates if
    // needed.
    if (_inverseDirty) {
        block.inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return block.inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const {
    AffineTransform ret;
    GLToCGAffine(getParentToNodeTransform().m, &ret);
    return ret;
}

const Mat4& Node::parentToNodeTransform() const {
    return getParentToNodeTransform();
}

Mat4 Node::getNodeToWorldTransform() const {
    Mat4 t = getNodeToParentTransform();
    // Each ancestor's local matrix is multiplied on the left, giving root x ... x parent x this;
    // model-view matrices from a visit are not used, so this works outside a visit too.
    for (const Node* p = getParent(); p; p = p->getParent()) {
        Mat4::multiply(p->getNodeToParentTransform(), t, &t);
    }
    return t;
}

AffineTransform Node::getNodeToWorldAffineTransform() const {
    AffineTransform t = getNodeToParentAffineTransform();
    for (const Node* p = getParent(); p; p = p->getParent()) {
        // The same walk in affine form, each ancestor's matrix concatenated onto the product so
        // far.
        t = AffineTransformConcat(t, p->getNodeToParentAffineTransform());
    }
    return t;
}

Mat4 Node::nodeToWorldTransform() const {
    return getNodeToWorldTransform();
}

Mat4 Node::getWorldToNodeTransform() const {
    // The full product is built and inverted on each call; nothing here is cached.
    return getNodeToWorldTransform().getInversed();
}

AffineTransform Node::getWorldToNodeAffineTransform() const {
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

Mat4 Node::worldToNodeTransform() const {
    return getWorldToNodeTransform();
}

void Node::setAdditionalTransform(const Mat4* additionalTransform) {
    // A null pointer turns the extra matrix off but leaves the stored one in the block.
    if (additionalTransform) {
        cold().additionalTransform = *additionalTransform;
        _useAdditionalTransform = true;
    } else {
        _useAdditionalTransform = false;
    }
    markTransformDirty();
}

Mat4 Node::transform(const Mat4& parentTransform) const {
    Mat4 ret;
    Mat4::multiply(parentTransform, getNodeToParentTransform(), &ret);
    return ret;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    Vec3 ret;
    // W = 1 so the translation part applies; the Z of the result is dropped.
    getWorldToNodeTransform().transformVector(worldPoint.x, worldPoint.y, 0, 1, &ret);
    return Vec2(ret.x, ret.y);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    Vec3 ret;
    getNodeToWorldTransform().transformVector(nodePoint.x, nodePoint.y, 0, 1, &ret);
    return Vec2(ret.x, ret.y);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

// --- Components --------------------------------------------------------------------------

bool Node::addComponent(Component* component) {
    Cold& block = cold();
    if (!block.components) {
        // The container is made on the first add, with this node passed to it.
        block.components = std::make_unique<ComponentContainer>(this);
    }
    return block.components->add(component);
}

bool Node::removeComponent(const std::string& name) {
    // With no block or no container there is nothing to remove, and false is returned.
    return _cold && _cold->components && _cold->components->remove(name);
}

bool Node::removeComponent(Component* component) {
    return _cold && _cold->components && _cold->components->remove(component);
}

void Node::removeAllComponents() {
    if (_cold && _cold->components) {
        _cold->components->removeAll();
    }
}

// --- Colour and opacity ------------------------------------------------------------------

uint8_t Node::getOpacity() const {
    return _realOpacity;
}

uint8_t Node::getDisplayedOpacity() const {
    return _displayedOpacity;
}

void Node::setOpacity(uint8_t opacity) {
    // Both values take the new opacity, then the cascade recomputes the displayed one from the
    // parent.
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // This node's own opacity is scaled by the parent's displayed one, so the factors multiply
    // down the tree: 200 under a displayed 128 shows as 100.
    _displayedOpacity = scaledByte(_realOpacity, parentOpacity);
    updateColor();
    // Children get the result only while this node cascades.
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children) {
            child->updateDisplayedOpacity(_displayedOpacity);
        }
    }
}

bool Node::isCascadeOpacityEnabled() const {
    return _cascadeOpacityEnabled;
}

void Node::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) {
    if (_cascadeOpacityEnabled == cascadeOpacityEnabled) {
        return;
    }
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
    if (cascadeOpacityEnabled) {
        updateCascadeOpacity();
    } else {
        disableCascadeOpacity();
    }
}

void Node::updateCascadeOpacity() {
    uint8_t parentOpacity = 255;
    // A parent that does not cascade contributes 255, which leaves the value as it is.
    if (_parent && _parent->isCascadeOpacityEnabled()) {
        parentOpacity = _parent->getDisplayedOpacity();
    }
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity() {
    // This node shows its own opacity and each child is recomputed against 255, dropping this
    // node's share from them.
    _displayedOpacity = _realOpacity;
    for (Node* child : _children) {
        child->updateDisplayedOpacity(255);
    }
}

const Color3B& Node::getColor() const {
    return _realColor;
}

const Color3B& Node::getDisplayedColor() const {
    return _displayedColor;
}

void Node::setColor(const Color3B& color) {
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor.r = scaledByte(_realColor.r, parentColor.r);
    _displayedColor.g = scaledByte(_realColor.g, parentColor.g);
    _displayedColor.b = scaledByte(_realColor.b, parentColor.b);
    updateColor();
    if (_cascadeColorEnabled) {
        for (Node* child : _children) {
            child->updateDisplayedColor(_displayedColor);
        }
    }
}

bool Node::isCascadeColorEnabled() const {
    return _cascadeColorEnabled;
}

void Node::setCascadeColorEnabled(bool cascadeColorEnabled) {
    if (_cascadeColorEnabled == cascadeColorEnabled) {
        return;
    }
    _cascadeColorEnabled = cascadeColorEnabled;
    if (cascadeColorEnabled) {
        updateCascadeColor();
    } else {
        disableCascadeColor();
    }
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) {
        parentColor = _parent->getDisplayedColor();
    }
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor() {
    // Children are recomputed against white; this node's own displayed colour is not changed here.
    for (Node* child : _children) {
        child->updateDisplayedColor(Color3B::WHITE);
    }
}

void Node::setOpacityModifyRGB(bool) {}

bool Node::isOpacityModifyRGB() const {
    return false;
}

Color4B Node::displayedVertexColor(bool opacityModifiesRGB) const {
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (opacityModifiesRGB) {
        // With opacityModifiesRGB the channels are premultiplied and truncated: red 200 at opacity
        // 128 gives 200 * 128 / 255 = 100.39, so 100.
        const float opacity = _displayedOpacity / 255.0f;
        color.r = static_cast<uint8_t>(color.r * opacity);
        color.g = static_cast<uint8_t>(color.g * opacity);
        color.b = static_cast<uint8_t>(color.b * opacity);
    }
    return color;
}

// Called by updateDisplayedColor and updateDisplayedOpacity; it does nothing at this level.
void Node::updateColor() {}

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
    // With applyChildren the same mask is set through the whole subtree.
    _cameraMask = mask;
    if (applyChildren) {
        for (Node* child : _children) {
            child->setCameraMask(mask, applyChildren);
        }
    }
}

}  // namespace kite
