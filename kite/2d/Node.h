#pragma once

#include "kite/base/Ref.h"
#include "kite/base/RefPtr.h"
#include "kite/base/Scheduler.h"
#include "kite/base/Vector.h"
#include "kite/math/AffineTransform.h"
#include "kite/math/Color.h"
#include "kite/math/Mat4.h"
#include "kite/math/Quaternion.h"
#include "kite/math/Rect.h"
#include "kite/math/Size.h"
#include "kite/math/Vec2.h"
#include "kite/math/Vec3.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kite {

class Action;
class ActionManager;
class Component;
class ComponentContainer;
class Director;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class Renderer;
class Scene;
class Touch;

// The base of the scene graph. A node owns its children (retained) and knows
// its parent (not retained); siblings are drawn by local z order, then by order
// of arrival. Actions and scheduled callbacks go through the director's action
// manager and scheduler, and stay paused while the node is not running (between
// onEnter and onExit).
//
// Transforms: the node-to-parent matrix is built from position, anchor,
// rotation, scale, skew and an additional matrix, and cached behind dirty
// flags. A visit combines it with the parent's model-view matrix only when a
// transform above or at the node changed.
class Node : public Ref {
public:
    // Bits of the flags word a visit passes down the tree.
    static constexpr uint32_t FLAGS_TRANSFORM_DIRTY = 1 << 0;
    static constexpr uint32_t FLAGS_CONTENT_SIZE_DIRTY = 1 << 1;
    static constexpr uint32_t FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY;

    // Stamps the order of arrival of every added or reordered child; starts at 1.
    static int s_globalOrderOfArrival;

    static Node* create();

    ~Node() override;
    virtual std::string getDescription() const;

    // --- Order ---
    // Also re-sorts this node among its siblings and marks its listeners for
    // re-sorting.
    virtual void setLocalZOrder(int localZOrder);
    virtual void setZOrder(int localZOrder);
    // Stores the value only.
    virtual void _setLocalZOrder(int localZOrder);
    virtual int getLocalZOrder() const;
    virtual int getZOrder() const;
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const;

    // --- Scale ---
    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const;
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const;
    virtual void setScaleZ(float scaleZ);
    virtual float getScaleZ() const;
    virtual void setScale(float scale);
    // The X scale.
    virtual float getScale() const;
    virtual void setScale(float scaleX, float scaleY);

    // --- Position ---
    virtual void setPosition(const Vec2& position);
    // Places the node at this fraction of its parent's content size, from the
    // next visit on.
    virtual void setNormalizedPosition(const Vec2& position);
    virtual const Vec2& getPosition() const;
    virtual const Vec2& getNormalizedPosition() const;
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const;
    virtual void setPositionY(float y);
    virtual float getPositionY() const;
    virtual void setPosition3D(const Vec3& position);
    virtual Vec3 getPosition3D() const;
    virtual void setPositionZ(float positionZ);
    virtual void setVertexZ(float vertexZ);
    virtual float getPositionZ() const;
    virtual float getVertexZ() const;

    // --- Skew, anchor, size, visibility ---
    virtual void setSkewX(float skewX);
    virtual float getSkewX() const;
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const;
    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const;
    virtual const Vec2& getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const;
    virtual void setVisible(bool visible);
    virtual bool isVisible() const;

    // --- Rotation (degrees; positive turns clockwise) ---
    virtual void setRotation(float rotation);
    virtual float getRotation() const;
    virtual void setRotation3D(const Vec3& rotation);
    virtual Vec3 getRotation3D() const;
    virtual void setRotationQuat(const Quaternion& quat);
    virtual Quaternion getRotationQuat() const;
    // Turns only the node's X axis (skew X) or only its Y axis (skew Y) about Z.
    virtual void setRotationSkewX(float rotationX);
    virtual void setRotationX(float rotationX);
    virtual float getRotationSkewX() const;
    virtual float getRotationX() const;
    virtual void setRotationSkewY(float rotationY);
    virtual void setRotationY(float rotationY);
    virtual float getRotationSkewY() const;
    virtual float getRotationY() const;
    // When set, the position places the node's origin rather than its anchor.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const;

    // --- Children ---
    // Every form ends in the name form (or the tag form), so subclasses
    // overriding them see every add. Adding a null node, a node that has a
    // parent, the node itself or one of its ancestors is refused with a log line.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // The first child in the current order with that tag or name; null when none.
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    // Calls the callback, until it answers true, for each node the path reaches.
    // Each path component is a regular expression matched against a whole name;
    // "//" in front searches every descendant, and "/.." at the end asks for one
    // more level of any name in front.
    virtual void enumerateChildren(const std::string& name,
                                   const std::function<bool(Node*)>& callback) const;
    virtual Vector<Node*>& getChildren();
    virtual const Vector<Node*>& getChildren() const;
    virtual ssize_t getChildrenCount() const;
    virtual void setParent(Node* parent);
    virtual Node* getParent();
    virtual const Node* getParent() const;
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    // Nothing when the node is not a child.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Gives the child a new z order and a new order of arrival; nothing for a
    // node that is not a child.
    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts the children by z order and arrival when an add or a reorder asked
    // for it.
    virtual void sortAllChildren();

    // --- Identity and user data ---
    virtual int getTag() const;
    virtual void setTag(int tag);
    virtual const std::string& getName() const;
    virtual void setName(const std::string& name);
    virtual void* getUserData();
    virtual const void* getUserData() const;
    // Not owned.
    virtual void setUserData(void* userData);
    virtual Ref* getUserObject();
    virtual const Ref* getUserObject() const;
    // Retained.
    virtual void setUserObject(Ref* userObject);

    // --- Shader program ---
    // The state a drawing node draws with; retained.
    virtual void setGLProgramState(GLProgramState* glProgramState);
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    // Takes the shared state of the program, unless the current state uses it. A
    // null program is refused with a log line.
    virtual void setGLProgram(GLProgram* glProgram);
    GLProgram* getGLProgram() const;

    // --- Lifecycle ---
    virtual bool isRunning() const;
    // Enters the children first, then resumes this node's actions, timers and
    // listeners.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    // Pauses this node, then exits the children.
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Drops the actions and scheduled callbacks of this node and of its whole
    // subtree.
    virtual void cleanup();

    // --- Drawing and visiting ---
    // A plain node draws nothing; drawing subclasses read the model-view matrix
    // given here.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    // Children with z below 0 first, then this node, then the others; an
    // invisible node hides its subtree. The director's model-view stack holds the
    // node's model-view matrix meanwhile.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    // With the director's renderer, the top of its model-view stack and a dirty
    // transform.
    void visit();
    // With the director's renderer, the node's model-view matrix and a dirty
    // transform.
    void draw();
    // The scene at the root of the node's parent chain; null for a node without a
    // parent (a scene included) or under a root that is no scene.
    virtual Scene* getScene() const;
    // (0, 0, width, height) through the node-to-parent transform.
    virtual Rect getBoundingBox() const;
    virtual Rect boundingBox() const;

    // --- Event dispatcher, actions, scheduling ---
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const;
    virtual void setActionManager(ActionManager* actionManager);
    virtual ActionManager* getActionManager();
    virtual const ActionManager* getActionManager() const;
    // Null, with a log line, is ignored.
    virtual Action* runAction(Action* action);
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler();
    virtual const Scheduler* getScheduler() const;
    // Resumes (or pauses) the node's timers, update, actions and event listeners.
    virtual void resume();
    virtual void pause();
    // Called every frame after scheduleUpdate; a plain node steps its components.
    virtual void update(float delta);

    // Calls update(dt) every frame, at priority 0.
    void scheduleUpdate();
    void unscheduleUpdate();
    // The selector is called with the seconds since it last fired: every frame,
    // every `interval` seconds, or once after `delay` seconds.
    void schedule(ScheduleSelector selector);
    void schedule(ScheduleSelector selector, float interval);
    void scheduleOnce(ScheduleSelector selector, float delay);
    void unschedule(ScheduleSelector selector);

    // --- Transforms ---
    // A plain node passes it on to its children.
    virtual void updateTransform();
    virtual const Mat4& getNodeToParentTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    // Replaces the computed matrix until the next change of a transform property.
    virtual void setNodeToParentTransform(const Mat4& transform);
    virtual const Mat4& nodeToParentTransform() const;
    virtual const Mat4& getParentToNodeTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    virtual const Mat4& parentToNodeTransform() const;
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual Mat4 nodeToWorldTransform() const;
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    virtual Mat4 worldToNodeTransform() const;

    // Applied after the node's own transform; null stops using it.
    void setAdditionalTransform(const Mat4* additionalTransform);
    // parentTransform × node-to-parent.
    Mat4 transform(const Mat4& parentTransform) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // --- Components ---
    // False when a component of that name is already there.
    virtual bool addComponent(Component* component);
    virtual bool removeComponent(const std::string& name);
    virtual bool removeComponent(Component* component);
    virtual void removeAllComponents();

    // --- Colour and opacity ---
    virtual uint8_t getOpacity() const;
    virtual uint8_t getDisplayedOpacity() const;
    virtual void setOpacity(uint8_t opacity);
    // displayed = real × parentOpacity / 255, truncated, pushed on to the
    // children when this node cascades opacity.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);
    virtual const Color3B& getColor() const;
    virtual const Color3B& getDisplayedColor() const;
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);
    virtual void setOpacityModifyRGB(bool value);
    virtual bool isOpacityModifyRGB() const;
    // Which cameras draw the node; with applyChildren the whole subtree takes the
    // mask.
    virtual void setCameraMask(unsigned short mask, bool applyChildren = true);
    unsigned short getCameraMask() const { return _cameraMask; }

    virtual bool init();

protected:
    Node();

    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    // Drawing subclasses refresh their vertex colours here.
    virtual void updateColor();
    // The displayed colour with the displayed opacity as alpha; for premultiplied pictures the
    // colour is scaled by the opacity, truncated in float.
    Color4B displayedVertexColor(bool opacityModifiesRGB) const;

    // Folds the parent's flags into this node's and recomputes the model-view
    // matrix when a transform above or at the node changed; a node the visiting
    // camera does not see answers the parent's flags.
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags,
                                bool seenByCamera);
    bool isSeenByVisitingCamera() const;

    // The fields a frame reads for every node come first. Bytes 28-71 (after Ref's 28) hold
    // all that a still node's visit reads, two cache lines at most at the heap's 16-byte
    // alignment; then what a moved node's matrix starts from, the model-view matrix, the rest
    // of what the node-to-parent matrix is built from and the matrix itself. Identity,
    // lifecycle and colour follow, and the cold block holds what a frame never reads.
    bool _visible = true;
    bool _transformUpdated = true;
    bool _contentSizeDirty = true;
    bool _usingNormalizedPosition = false;
    bool _reorderChildDirty = false;
    unsigned short _cameraMask = 1;
    int _localZOrder = 0;
    Director* _director;
    Vector<Node*> _children;

    Node* _parent = nullptr;
    RefPtr<GLProgramState> _glProgramState;
    float _globalZOrder = 0;
    Vec2 _position;
    float _positionZ = 0;
    mutable bool _transformDirty = true;
    mutable bool _inverseDirty = true;
    bool _normalizedPositionDirty = false;
    bool _ignoreAnchorPointForPosition = false;
    bool _useAdditionalTransform = false;
    Vec2 _anchorPointInPoints;
    float _scaleX = 1;
    float _scaleY = 1;

    Mat4 _modelViewTransform;

    float _scaleZ = 1;
    float _skewX = 0;
    float _skewY = 0;
    float _rotationZ_X = 0;
    float _rotationZ_Y = 0;
    Quaternion _rotationQuat;
    mutable Mat4 _transform;

    float _rotationX = 0;
    float _rotationY = 0;
    Vec2 _normalizedPosition;
    Vec2 _anchorPoint;
    Size _contentSize;

    int _tag;
    int _orderOfArrival = 0;

    RefPtr<Scheduler> _scheduler;
    RefPtr<ActionManager> _actionManager;
    RefPtr<EventDispatcher> _eventDispatcher;

    bool _running = false;
    bool _isTransitionFinished = false;

    uint8_t _displayedOpacity = 255;
    uint8_t _realOpacity = 255;
    Color3B _displayedColor;
    Color3B _realColor;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;

private:
    // What few nodes use and no frame reads (name, user data, components, the inverse and
    // additional matrices), made on first use so that a sprite's hot fields follow the
    // node's closely.
    struct Cold;
    Cold& cold() const;
    const std::string& storedName() const;
    size_t storedNameHash() const;

    mutable std::unique_ptr<Cold> _cold;

    friend bool nodeComparisonLess(Node* n1, Node* n2);

    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name,
                        bool setTag);
    bool canAdopt(const Node* child) const;
    void detachChild(Node* child, bool doCleanup);
    void updateOrderOfArrival();
    void markTransformDirty();
    void prefetchChild(ssize_t index) const;
    void applyNormalizedPosition(uint32_t parentFlags);
    void updateModelViewTransform(const Mat4& parentTransform);
    // The node-to-parent matrix of a node turned about Z alone, without skew or additional
    // matrix; and of any node.
    void build2DTransform(const Vec2& translation, const Vec2& anchorPoint) const;
    void buildTransform(const Vec2& translation, const Vec2& anchorPoint,
                        bool needsSkewMatrix) const;
    void updateRotationQuat();
    void updateRotation3D();
    bool doEnumerate(std::string name, const std::function<bool(Node*)>& callback) const;
    bool doEnumerateRecursive(const Node* node, const std::string& name,
                              const std::function<bool(Node*)>& callback) const;
};

// Sibling order: local z order, then order of arrival.
bool nodeComparisonLess(Node* n1, Node* n2);

}  // namespace kite
