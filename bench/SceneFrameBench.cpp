// One frame of 10,000 moving 8x8 sprites sharing one texture: the engine's whole frame
// (the director's main loop: the scheduler moving every sprite, the scene's visit of its node
// tree, the renderer's batching and drawing) against SDL2's renderer, batching on, moving and
// drawing the same rectangles through its GL ES 2 backend on the same driver. Both move the
// same bouncing float positions (kite_bench::BouncingSprites, one seed) and filter linearly.
// Each frame ends with glFinish on both sides, so the figures include the driver's work.
//
// Run it twice: as it is (Mesa rasterises on the CPU) and with GALLIUM_NOOP=1, under which
// the driver accepts every call and draws nothing, so the figure is the CPU cost of our code
// and of the GL calls it makes:
//     build/release/bench/SceneFrameBench
//     GALLIUM_NOOP=1 build/release/bench/SceneFrameBench
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/DrawingBaseline.h"
#include "host/GLSurface.h"
#include "kite/2d/Scene.h"
#include "kite/2d/Sprite.h"
#include "kite/base/AutoreleasePool.h"
#include "kite/base/Director.h"
#include "kite/base/PoolManager.h"
#include "kite/base/Scheduler.h"
#include "kite/platform/GLView.h"
#include "kite/platform/Image.h"
#include "kite/renderer/TextureCache.h"

namespace {

constexpr int kSprites = 10000;
constexpr int kSpriteSize = 8;
constexpr int kSurfaceSize = 256;
constexpr float kSpan = kSurfaceSize - kSpriteSize;

// A view with the surface's size that draws into the current context.
class SurfaceView : public kite::GLView {
public:
    explicit SurfaceView(float size) { setFrameSize(size, size); }
    void end() override { release(); }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

void BM_EngineFrame(benchmark::State& state) {
    auto surface = host::GLSurface::create("bench", kSurfaceSize, kSurfaceSize, {});
    if (!surface || !surface->makeCurrent()) {
        state.SkipWithError("no GL ES surface");
        return;
    }
    kite::Director* director = kite::Director::getInstance();
    auto* view = new SurfaceView(kSurfaceSize);
    director->setOpenGLView(view);
    view->release();

    const std::vector<unsigned char> pixels = kite_bench::benchTexels(kSpriteSize);
    auto* image = new kite::Image();
    image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), kSpriteSize,
                           kSpriteSize, 8, false);
    kite::Texture2D* texture = director->getTextureCache()->addImage(image, "bench");
    image->release();

    kite::Scene* scene = kite::Scene::create();
    std::vector<kite::Sprite*> sprites;
    sprites.reserve(kSprites);
    for (int i = 0; i < kSprites; ++i) {
        kite::Sprite* sprite = kite::Sprite::createWithTexture(texture);
        sprite->setAnchorPoint(kite::Vec2::ZERO);
        scene->addChild(sprite);
        sprites.push_back(sprite);
    }
    kite_bench::BouncingSprites moving(kSprites, kSpan);
    director->getScheduler()->schedulePerFrame(
        [&sprites, &moving](float) {
            moving.step();
            for (int i = 0; i < kSprites; ++i) {
                sprites[i]->setPosition(moving.x(i), moving.y(i));
            }
        },
        &sprites, 0, false);
    director->runWithScene(scene);
    director->mainLoop();

    for (auto _ : state) {
        director->mainLoop();
        glFinish();
    }
    kite_bench::countPerFrame(state, kSprites, "per_sprite");

    director->end();
    director->mainLoop();
    kite::PoolManager::destroyInstance();
}

void BM_SDLRendererFrame(benchmark::State& state) {
    kite_bench::SDLTextureRenderer sdl(kSurfaceSize, kSpriteSize);
    if (sdl.error()) {
        state.SkipWithError(sdl.error());
        return;
    }
    std::vector<SDL_FRect> rects(kSprites, SDL_FRect{0, 0, kSpriteSize, kSpriteSize});
    kite_bench::BouncingSprites moving(kSprites, kSpan);
    for (auto _ : state) {
        moving.step();
        for (int i = 0; i < kSprites; ++i) {
            rects[i].x = moving.x(i);
            rects[i].y = moving.y(i);
        }
        sdl.drawFrame(rects);
    }
    kite_bench::countPerFrame(state, kSprites, "per_sprite");
}

// Wall-clock time: the driver rasterises on threads of its own.
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SDLRendererFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return kite_bench::runWithRatio(argc, argv, "BM_EngineFrame", "BM_SDLRendererFrame");
}
