/*
 * Runs the game's frames and owns its per-frame services: a console, scheduler, action manager,
 * event dispatcher, texture cache and renderer, all created by init on the single shared instance.
 * Scene changes only set a pending scene, and the next drawScene switches to it after the
 * scheduler's update and before rendering. Each frame computes its delta time, updates, renders
 * the running scene and the optional statistics labels, then swaps the view's buffers. Projection
 * matrices follow the GL view's design size. Tear-down runs reset, which cleans the scenes and
 * purges the caches, before the view and the director itself are let go.
 */
#include "kite/base/Director.h"

#include <GLES2/gl2.h>

#include <new>
#include <string>
#include <utility>

#include "kite/2d/ActionManager.h"
#include "kite/2d/AnimationCache.h"
#include "kite/2d/DrawPrimitives.h"
#include "kite/2d/FontFNT.h"
#include "kite/2d/FontFreeType.h"
#include "kite/2d/LabelAtlas.h"
#include "kite/2d/Scene.h"
#include "kite/2d/SpriteFrameCache.h"
#include "kite/2d/TransitionScene.h"
#include "kite/base/AsyncTaskPool.h"
#include "kite/base/Configuration.h"
#include "kite/base/Console.h"
#include "kite/base/DisplayLinkDirector.h"
#include "kite/base/EventCustom.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/FpsImages.h"
#include "kite/base/Log.h"
#include "kite/base/Scheduler.h"
#include "kite/base/StringUtils.h"
#include "kite/base/UserDefault.h"
#include "kite/platform/FileUtils.h"
#include "kite/platform/GLView.h"
#include "kite/platform/Image.h"
#include "kite/renderer/GLProgramCache.h"
#include "kite/renderer/GLProgramStateCache.h"
#include "kite/renderer/GLStateCache.h"
#include "kite/renderer/Renderer.h"
#include "kite/renderer/Texture2D.h"
#include "kite/renderer/TextureCache.h"

namespace kite {
namespace {

// Set by getInstance and cleared by the destructor; forwardToConsole reads it for every log line.
Director* s_sharedDirector = nullptr;

// While paused, a frame comes every quarter second instead of at the configured rate.
constexpr double kPausedAnimationInterval = 1.0 / 4;
// Only a reserve for the stack; nothing here stops it from growing past this.
constexpr ssize_t kSceneStackCapacity = 15;
// zEye = window height / kZEyeDivisor; the border of the window lies just outside clip space.
constexpr float kZEyeDivisor = 1.1566f;

// The statistics labels: the glyph image's key, its cells from "." on, and the rows' spacing.
const char* const kStatsGlyphsKey = "/kt_fps_images";
constexpr int kStatsGlyphWidth = 12;
constexpr int kStatsGlyphHeight = 32;
constexpr char kStatsFirstGlyph = '.';
constexpr float kStatsLineSpacing = 22;

// A rebuilt label starts from the text its predecessor showed, so the numbers do not flash back to
// zeros.
std::string labelText(const LabelAtlas* label, const char* fallback) {
    return label ? label->getString() : fallback;
}

// Null when the glyph image does not decode.
Texture2D* loadStatsGlyphs(TextureCache* cache) {
    auto* image = new (std::nothrow) Image();
    if (!image) {
        return nullptr;
    }
    Texture2D* texture = nullptr;
    // The glyph image comes from bytes built into the program, not from a file.
    if (image->initWithImageData(kt_fps_images_png, kt_fps_images_len())) {
        texture = cache->addImage(image, kStatsGlyphsKey);
    }
    // The image's own reference goes whether or not the cache took a texture from it.
    image->release();
    return texture;
}

// Retained; null when it cannot be made.
LabelAtlas* makeStatsLabel(Texture2D* glyphs, const std::string& text, float scale) {
    LabelAtlas* label = LabelAtlas::create();
    if (!label) {
        return nullptr;
    }
    label->setIgnoreContentScaleFactor(true);
    if (!label->initWithString(text, glyphs, kStatsGlyphWidth, kStatsGlyphHeight,
                               kStatsFirstGlyph)) {
        return nullptr;
    }
    // The director's own reference, which releaseStatsLabels gives back.
    label->retain();
    label->setScale(scale);
    return label;
}

void placeStatsLabel(LabelAtlas* label, const Vec2& position) {
    if (label) {
        label->setPosition(position);
    }
}

// Hands every log line to the living director's console.
void forwardToConsole(const char* line) {
    // Both checks are needed: lines can be logged before a director exists, and the console may be
    // gone during tear-down.
    if (s_sharedDirector && s_sharedDirector->getConsole()) {
        s_sharedDirector->getConsole()->log(line);
    }
}

std::unique_ptr<EventCustom> makeDirectorEvent(const char* name, Director* director) {
    auto event = std::make_unique<EventCustom>(name);
    // Listeners of the four director events reach the director through the event's user data.
    event->setUserData(director);
    return event;
}

Director::Projection projectionFromWord(const std::string& word) {
    if (word == "2d") {
        return Director::Projection::_2D;
    }
    if (word == "custom") {
        return Director::Projection::CUSTOM;
    }
    // "3d", and any word the configuration should never hold.
    return Director::Projection::_3D;
}

}  // namespace

const char* Director::EVENT_PROJECTION_CHANGED = "director_projection_changed";
const char* Director::EVENT_AFTER_DRAW = "director_after_draw";
const char* Director::EVENT_AFTER_VISIT = "director_after_visit";
const char* Director::EVENT_AFTER_UPDATE = "director_after_update";

Director* Director::getInstance() {
    if (!s_sharedDirector) {
        // Created on first use; every later call answers the same object until the destructor
        // clears it.
        s_sharedDirector = new DisplayLinkDirector();
        s_sharedDirector->init();
    }
    return s_sharedDirector;
}

bool Director::init() {
    // Configuration is read first, so the interval and projection are known before any service
    // exists.
    setDefaultValues();
    _scenesStack.reserve(kSceneStackCapacity);
    host::Clock::now(_lastUpdate);
    _console = RefPtr<Console>::adopt(new Console());
    _scheduler = RefPtr<Scheduler>::adopt(new Scheduler());
    _actionManager = RefPtr<ActionManager>::adopt(new ActionManager());
    // The action manager advances once per scheduler update, at system priority.
    _scheduler->scheduleUpdate(_actionManager.get(), Scheduler::PRIORITY_SYSTEM, false);
    _eventDispatcher = RefPtr<EventDispatcher>::adopt(new EventDispatcher());
    _eventProjectionChanged = makeDirectorEvent(EVENT_PROJECTION_CHANGED, this);
    _eventAfterDraw = makeDirectorEvent(EVENT_AFTER_DRAW, this);
    _eventAfterVisit = makeDirectorEvent(EVENT_AFTER_VISIT, this);
    _eventAfterUpdate = makeDirectorEvent(EVENT_AFTER_UPDATE, this);
    _textureCache = RefPtr<TextureCache>::adopt(new TextureCache());
    resetMatrixStack();
    _renderer = std::make_unique<Renderer>();
    // Installed last, once the console it forwards to exists.
    detail::setLogForwarder(&forwardToConsole);
    return true;
}

void Director::setDefaultValues() {
    Configuration* conf = Configuration::getInstance();
    // With the default of 60 this gives 1/60, about 0.0167 seconds per frame.
    _animationInterval = 1.0 / conf->getValue("kite.fps", Value(60)).asDouble();
    _oldAnimationInterval = _animationInterval;
    _displayStats = conf->getValue("kite.display_fps", Value(false)).asBool();
    _projection = projectionFromWord(conf->getValue("kite.gl.projection", Value("3d")).asString());

    const std::string pixelFormat =
        conf->getValue("kite.texture.pixel_format_for_png", Value("rgba8888")).asString();
    // An unrecognised format word leaves the texture default as it was.
    if (pixelFormat == "rgba8888") {
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
    } else if (pixelFormat == "rgba4444") {
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    } else if (pixelFormat == "rgba5551") {
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGB5A1);
    }
    Image::setPVRImagesHavePremultipliedAlpha(
        conf->getValue("kite.texture.pvrv2_has_alpha_premultiplied", Value(false)).asBool());
}

Director::~Director() {
    // Unhooked first, so that log lines written during tear-down never reach a console being
    // destroyed.
    detail::setLogForwarder(nullptr);
    releaseStatsLabels();
    // In this order: the scene before the services its nodes hold.
    _runningScene.reset();
    _scheduler.reset();
    _actionManager.reset();
    _eventProjectionChanged.reset();
    _eventAfterDraw.reset();
    _eventAfterVisit.reset();
    _eventAfterUpdate.reset();
    _renderer.reset();
    _console.reset();
    _eventDispatcher.reset();
    // Clearing the pointer lets a later getInstance build a fresh director.
    Configuration::destroyInstance();
    s_sharedDirector = nullptr;
}

// --- The GL view --------------------------------------------------------------------------

void Director::setOpenGLView(GLView* openGLView) {
    if (!openGLView) {
        log("Director: refused a null GL view");
        return;
    }
    if (openGLView == _openGLView) {
        return;
    }
    // GPU information is gathered before the GL defaults and the renderer use the new view.
    Configuration::getInstance()->gatherGPUInfo();
    // The new view is retained before the old one is released; the same view was already turned
    // away above.
    openGLView->retain();
    if (_openGLView) {
        _openGLView->release();
    }
    _openGLView = openGLView;
    _winSizeInPoints = openGLView->getDesignResolutionSize();
    // The labels sit at the visible origin, which may differ with the new view, so showStats
    // rebuilds them.
    _statsLabelsOutdated = true;
    setGLDefaultValues();
    _renderer->initGLView();
    // Events flow only once a view is set.
    _eventDispatcher->setEnabled(true);
}

void Director::setGLDefaultValues() {
    // Blending for premultiplied alpha: the source comes in whole, the destination is weighted by
    // one minus the source alpha.
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _renderer->setDepthTest(false);
    setProjection(_projection);
}

// --- The scene stack ----------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director: refused to run a null scene");
        return;
    }
    if (!_scenesStack.empty()) {
        log("Director: refused to run a scene while another runs; use replaceScene");
        return;
    }
    // The scene is pending until the first drawScene switches to it.
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        log("Director: refused to push a null scene");
        return;
    }
    // A covered scene leaves without cleanup, so its actions and schedules still work when it
    // comes back.
    _sendCleanupToScene = false;
    _scenesStack.pushBack(scene);
    _nextScene = scene;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director: refused to replace the scene by a null scene");
        return;
    }
    if (_scenesStack.empty()) {
        runWithScene(scene);
        return;
    }
    if (scene == _nextScene) {
        return;
    }
    // A pending scene that never ran is left and cleaned. For example, with stack A,B and B
    // pending, replacing by C cleans B, pushes to A,B,C and erases index 1, leaving A,C.
    dropPendingScene();
    _sendCleanupToScene = true;
    // In before the old top goes out, so that a scene replacing itself survives.
    _scenesStack.pushBack(scene);
    // Erases the old top, which now sits just below the new scene.
    _scenesStack.erase(_scenesStack.size() - 2);
    _nextScene = scene;
}

// The pending scene leaves before the stack lets go of it.
void Director::dropPendingScene() {
    if (!_nextScene) {
        return;
    }
    if (_nextScene->isRunning()) {
        _nextScene->onExit();
    }
    _nextScene->cleanup();
    _nextScene = nullptr;
}

void Director::popScene() {
    if (_scenesStack.empty()) {
        return;
    }
    // The popped scene is about to leave the stack, so it must not stay pending.
    if (topScene() == _nextScene) {
        _nextScene = nullptr;
    }
    _scenesStack.erase(_scenesStack.size() - 1);
    if (_scenesStack.empty()) {
        // Popping the last scene ends the director.
        end();
        return;
    }
    // A popped scene never returns, so it is cleaned when it leaves.
    _sendCleanupToScene = true;
    _nextScene = topScene();
}

Scene* Director::topScene() const {
    // Expects a non-empty stack; both callers check this first.
    return _scenesStack.at(_scenesStack.size() - 1);
}

void Director::end() {
    // Only sets the flag; nothing is torn down here.
    _purgeDirectorInNextLoop = true;
}

void Director::pause() {
    if (_paused) {
        return;
    }
    // The running interval is saved so that resume can restore it.
    _oldAnimationInterval = _animationInterval;
    setAnimationInterval(kPausedAnimationInterval);
    _paused = true;
}

void Director::resume() {
    if (!_paused) {
        return;
    }
    setAnimationInterval(_oldAnimationInterval);
    _paused = false;
    // The time spent paused must not arrive as one large step; the next delta is forced to zero.
    _deltaTime = 0;
    _nextDeltaTimeZero = true;
}

namespace {

void leaveScene(Scene* scene, bool cleanup) {
    scene->onExitTransitionDidStart();
    scene->onExit();
    if (cleanup) {
        scene->cleanup();
    }
}

}  // namespace

// A transition exits the scene it carries out and enters its incoming scene itself; every
// other switch is done here. A transition left for another scene than its incoming one (a push
// or a replace while it runs) takes its incoming scene out with it.
void Director::setNextScene() {
    auto* runningTransition = dynamic_cast<TransitionScene*>(_runningScene.get());
    auto* nextTransition = dynamic_cast<TransitionScene*>(_nextScene);
    // For example, when A is replaced by a transition whose out scene is A, the transition exits A
    // itself, so A is not left here.
    const bool carriedOut = nextTransition && nextTransition->getOutScene() == _runningScene;
    if (_runningScene && !carriedOut) {
        leaveScene(_runningScene, _sendCleanupToScene);
        // This is the incoming scene of a transition that is being replaced before it finished.
        Scene* abandoned = runningTransition ? runningTransition->getInScene() : nullptr;
        if (abandoned && abandoned != _nextScene && abandoned->isRunning()) {
            leaveScene(abandoned, _sendCleanupToScene);
        }
    }
    _runningScene.reset(_nextScene);
    _nextScene = nullptr;
    // A scene that is already running, such as one a transition entered, is not entered twice.
    if (!_runningScene->isRunning()) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

void Director::setRunningScene(Scene* scene) {
    _runningScene.reset(scene);
}

// --- One frame ----------------------------------------------------------------------------

void Director::drawScene() {
    // The delta comes first: the scheduler and the statistics in this frame both use it.
    calculateDeltaTime();
    if (_openGLView) {
        _openGLView->pollEvents();
    }
    // While paused, nothing is updated but the frame is still rendered.
    if (!_paused) {
        _scheduler->update(_deltaTime);
        _eventDispatcher->dispatchEvent(_eventAfterUpdate.get());
    }
    _renderer->clear();
    // The switch comes after the update and before the render, so a scene set during the update is
    // drawn in the same frame.
    if (_nextScene) {
        setNextScene();
    }
    // The scene's transforms stay inside this push and are popped after the renderer has drawn.
    pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    if (_runningScene) {
        // The counts restart here, so the statistics cover only the running scene's draws.
        _renderer->clearDrawStats();
        _runningScene->render(_renderer.get());
        _eventDispatcher->dispatchEvent(_eventAfterVisit.get());
    }
    // The labels are queued before the renderer draws, so they appear in the same frame.
    if (_displayStats) {
        showStats();
    }
    _renderer->render();
    _eventDispatcher->dispatchEvent(_eventAfterDraw.get());
    popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    ++_totalFrames;
    if (_openGLView) {
        _openGLView->swapBuffers();
    }
    if (_displayStats) {
        // Measured after the swap: this is the frame's working time since calculateDeltaTime.
        calculateMPF();
    }
}

void Director::calculateDeltaTime() {
    host::TimeValue now;
    // When the clock fails, the delta is zero and _lastUpdate keeps its old value.
    if (!host::Clock::now(now)) {
        _deltaTime = 0;
        return;
    }
    if (_nextDeltaTimeZero) {
        _deltaTime = 0;
        _nextDeltaTimeZero = false;
    } else {
        // Whole fields first: an absolute time in a float would be off by minutes.
        const long long seconds = now.seconds - _lastUpdate.seconds;
        const long long microseconds = now.microseconds - _lastUpdate.microseconds;
        // For example, from 10 s 900000 µs to 11 s 16667 µs: 1 + (-883333 / 1000000) = 0.116667
        // seconds.
        _deltaTime = static_cast<float>(seconds) + static_cast<float>(microseconds) / 1000000.0f;
        // A clock that went backwards, or no time at all, gives a zero step instead of a negative
        // one.
        if (!(_deltaTime > 0)) {
            _deltaTime = 0;
        }
    }
    _lastUpdate = now;
}

// --- Statistics display -------------------------------------------------------------------

void Director::showStats() {
    if (_statsLabelsOutdated) {
        // The labels are built lazily on the first shown frame, and rebuilt after a view change.
        createStatsLabel();
        _statsLabelsOutdated = false;
    }
    _accumDt += _deltaTime;
    if (!_displayStats || !_fpsLabel || !_drawnBatchesLabel || !_drawnVerticesLabel) {
        return;
    }
    // A low-pass filter over the deltas. From 0.02 with a delta of 0.01667, it gives 0.001667 +
    // 0.018 = 0.019667, which is about 50.8 frames a second.
    _filteredDeltaTime = 0.1f * _deltaTime + 0.9f * _filteredDeltaTime;
    _frameRate = 1 / _filteredDeltaTime;
    // The frame-rate text changes at most about ten times a second, so it stays readable.
    if (_accumDt > 0.1f) {
        _fpsLabel->setString(StringUtils::format("%.1f / %.3f", _frameRate, _secondsPerFrame));
        _accumDt = 0;
    }
    // Counted since the running scene's render began.
    const auto batches = static_cast<unsigned long>(_renderer->getDrawnBatches());
    const auto vertices = static_cast<unsigned long>(_renderer->getDrawnVertices());
    // A label's string is set only when its count changed.
    if (batches != _shownBatches) {
        _drawnBatchesLabel->setString(StringUtils::format("GL calls:%6lu", batches));
        _shownBatches = batches;
    }
    if (vertices != _shownVertices) {
        _drawnVerticesLabel->setString(StringUtils::format("GL verts:%6lu", vertices));
        _shownVertices = vertices;
    }
    // The labels are drawn with the identity transform, in window coordinates, outside the scene's
    // transforms.
    _drawnVerticesLabel->visit(_renderer.get(), Mat4::IDENTITY, 0);
    _drawnBatchesLabel->visit(_renderer.get(), Mat4::IDENTITY, 0);
    _fpsLabel->visit(_renderer.get(), Mat4::IDENTITY, 0);
}

void Director::calculateMPF() {
    host::TimeValue now;
    if (!host::Clock::now(now)) {
        return;
    }
    const long long seconds = now.seconds - _lastUpdate.seconds;
    const long long microseconds = now.microseconds - _lastUpdate.microseconds;
    const float frameSeconds =
        static_cast<float>(seconds) + static_cast<float>(microseconds) / 1000000.0f;
    // The same 0.1/0.9 filter as the frame rate, kept in _filteredSecondsPerFrame for the next
    // frame.
    _secondsPerFrame = 0.1f * frameSeconds + 0.9f * _filteredSecondsPerFrame;
    _filteredSecondsPerFrame = _secondsPerFrame;
}

void Director::createStatsLabel() {
    const std::string fpsText = labelText(_fpsLabel, "00.0");
    const std::string batchesText = labelText(_drawnBatchesLabel, "000");
    const std::string verticesText = labelText(_drawnVerticesLabel, "00000");
    if (_fpsLabel || _drawnBatchesLabel || _drawnVerticesLabel) {
        releaseStatsLabels();
        // The glyph texture is dropped and the file cache emptied before rebuilding, so the glyphs
        // are decoded afresh.
        _textureCache->removeTextureForKey(kStatsGlyphsKey);
        FileUtils::getInstance()->purgeCachedEntries();
    }

    // The digits need little colour depth; the game's own textures keep the format it chose.
    const Texture2D::PixelFormat savedFormat = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    if (Texture2D* glyphs = loadStatsGlyphs(_textureCache)) {
        // This cancels the content scale factor: with a factor of 2 the labels are drawn at scale
        // 0.5.
        const float scale = 1 / _contentScaleFactor;
        _fpsLabel = makeStatsLabel(glyphs, fpsText, scale);
        _drawnBatchesLabel = makeStatsLabel(glyphs, batchesText, scale);
        _drawnVerticesLabel = makeStatsLabel(glyphs, verticesText, scale);
    }
    Texture2D::setDefaultAlphaPixelFormat(savedFormat);

    // Truncated to whole points: 22 / 2 gives 11, and 22 / 1.5 gives 14.67, which becomes 14.
    const auto spacing =
        static_cast<float>(static_cast<int>(kStatsLineSpacing / _contentScaleFactor));
    const Vec2 origin = getVisibleOrigin();
    placeStatsLabel(_fpsLabel, origin);
    placeStatsLabel(_drawnBatchesLabel, origin + Vec2(0, spacing));
    placeStatsLabel(_drawnVerticesLabel, origin + Vec2(0, 2 * spacing));
}

void Director::releaseStatsLabels() {
    for (LabelAtlas** label : {&_fpsLabel, &_drawnBatchesLabel, &_drawnVerticesLabel}) {
        // Each field is nulled before its release, so a second call finds nulls and does nothing.
        if (LabelAtlas* held = std::exchange(*label, nullptr)) {
            held->release();
        }
    }
}

// --- Matrix stacks ------------------------------------------------------------------------

void Director::refuseLastPop(MATRIX_STACK_TYPE type) {
    log("Director: refused to pop the last matrix of stack %d", static_cast<int>(type));
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type) {
    loadMatrix(type, Mat4::IDENTITY);
}

void Director::multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
    // Does nothing when matrixStack answers null for the type.
    if (MatrixStack* stack = matrixStack(type)) {
        stack->multiply(mat);
    }
}

const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const {
    switch (type) {
        case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
            return _projectionMatrixStack.top();
        case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
            return _textureMatrixStack.top();
        // Any other type value falls back to the model-view stack.
        default:
            return _modelViewMatrixStack.top();
    }
}

void Director::resetMatrixStack() {
    for (MatrixStack* stack :
         {&_modelViewMatrixStack, &_projectionMatrixStack, &_textureMatrixStack}) {
        stack->reset();
    }
}

// --- Projection and coordinates -----------------------------------------------------------

void Director::setProjection(Projection projection) {
    const float width = _winSizeInPoints.width;
    const float height = _winSizeInPoints.height;
    if (_openGLView) {
        // The viewport always covers the whole window in points, whatever the projection.
        _openGLView->setViewPortInPoints(0, 0, width, height);
    }
    switch (projection) {
        case Projection::_3D: {
            const float zEye = getZEye();
            Mat4 perspective;
            Mat4 eye;
            // A 60-degree field of view, with near plane 10 and far plane zEye + height/2. For a
            // height of 640, zEye is about 553.35 and the far plane about 873.35.
            Mat4::createPerspective(60, width / height, 10, zEye + height / 2, &perspective);
            // The eye is centred over the window and looks straight down at z = 0.
            Mat4::createLookAt(Vec3(width / 2, height / 2, zEye), Vec3(width / 2, height / 2, 0),
                               Vec3(0, 1, 0), &eye);
            loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
            multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, perspective);
            multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, eye);
            loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
            break;
        }
        case Projection::_2D: {
            Mat4 orthographic;
            // One unit per point, with depths from -1024 to 1024.
            Mat4::createOrthographicOffCenter(0, width, 0, height, -1024, 1024, &orthographic);
            loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
            multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, orthographic);
            loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
            break;
        }
        case Projection::CUSTOM:
            // The matrices are left untouched, so the game's own projection stays.
            break;
    }
    _projection = projection;
    // The projection is marked dirty and the event is sent whatever the projection, including
    // CUSTOM.
    GL::setProjectionMatrixDirty();
    _eventDispatcher->dispatchEvent(_eventProjectionChanged.get());
}

float Director::getZEye() const {
    // For a height of 640 this gives about 553.35.
    return _winSizeInPoints.height / kZEyeDivisor;
}

Vec2 Director::convertToGL(const Vec2& point) const {
    if (!_openGLView) {
        // Without a view, or with a zero design size, the point is returned unchanged.
        return point;
    }
    const Size& designSize = _openGLView->getDesignResolutionSize();
    if (designSize.width == 0 || designSize.height == 0) {
        return point;
    }
    Mat4 glToClip;
    Mat4::multiply(getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION),
                   getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), &glToClip);
    // The clip depth of the GL origin, so the point is unprojected onto the z = 0 plane.
    const float zClip = glToClip.m[14] / glToClip.m[15];
    // Screen to normalised coordinates, with y flipped. For a 480 by 320 design, the point (240,
    // 80) becomes (0, 0.5).
    Vec4 clip(2 * point.x / designSize.width - 1, 1 - 2 * point.y / designSize.height, zClip, 1);
    Vec4 glCoord;
    glToClip.getInversed().transformVector(clip, &glCoord);
    // The perspective divide undoes w from the inverse transform.
    return Vec2(glCoord.x / glCoord.w, glCoord.y / glCoord.w);
}

// --- Queries ------------------------------------------------------------------------------

Size Director::getWinSizeInPixels() const {
    // A 480 by 320 window at factor 2 gives 960 by 640 pixels.
    return Size(_winSizeInPoints.width * _contentScaleFactor,
                _winSizeInPoints.height * _contentScaleFactor);
}

Size Director::getVisibleSize() const {
    return _openGLView ? _openGLView->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const {
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

// --- Tear-down ----------------------------------------------------------------------------

void Director::reset() {
    // A covered scene left the screen without a cleanup: the actions it still has would keep
    // it, and the action manager that its nodes hold, alive.
    for (Scene* covered : _scenesStack) {
        if (covered != _runningScene) {
            covered->cleanup();
        }
    }
    if (_runningScene) {
        // onExit is called only on a scene that entered, but the scene is cleaned in either case.
        if (_runningScene->isRunning()) {
            _runningScene->onExit();
        }
        _runningScene->cleanup();
    }
    _runningScene.reset();
    _nextScene = nullptr;
    // Schedules and listeners go only after the scenes have been left and cleaned.
    _scheduler->unscheduleAll();
    _eventDispatcher->removeAllEventListeners();
    // Clearing the stack gives up its hold on every scene.
    _scenesStack.clear();
    stopAnimation();
    // The labels go before the caches and textures they draw from.
    releaseStatsLabels();
    FontFNT::purgeCachedData();
    FontFreeType::shutdownFreeType();
    DrawPrimitives::free();
    purgeCaches();
}

void Director::purgeCaches() {
    // The texture loader reads files through the file utilities: it must be gone, with the
    // requests it has not started, before they are.
    if (_textureCache) {
        _textureCache->stopLoader();
    }
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    GLProgramCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    FileUtils::destroyInstance();
    AsyncTaskPool::destroyInstance();
    UserDefault::destroyInstance();
    GL::invalidateStateCache();
    // Last of all, after the loader was stopped and the other caches were gone.
    destroyTextureCache();
}

void Director::destroyTextureCache() {
    if (_textureCache) {
        // Waits on the loader before the cache's reference is dropped.
        _textureCache->waitForQuit();
        _textureCache.reset();
    }
}

void Director::purgeDirector() {
    // Scenes, schedules and caches go first, while the view still exists.
    reset();
    // The view's end releases it: the director's reference goes with that one release.
    if (GLView* view = std::exchange(_openGLView, nullptr)) {
        view->end();
    }
    // Called last, since the director may be gone after its release.
    release();
}

}  // namespace kite
