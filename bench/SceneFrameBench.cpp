// One frame of 10,000 moving 8x8 sprites sharing one texture: the engine's whole frame
// (the director's main loop: the scheduler moving every sprite, the scene's visit of its node
// tree, the renderer's batching and drawing) against SDL2's renderer moving and drawing the
// same rectangles through its GL ES 2 backend on the same driver. Each frame ends with
// glFinish, so the figures include the driver's work.
//
// Run it twice: as it is (Mesa rasterises on the CPU) and with GALLIUM_NOOP=1, under which
// the driver accepts every call and draws nothing, so the figure is the CPU cost of our code
// and of the GL calls it makes:
//     build/release/bench/SceneFrameBench
//     GALLIUM_NOOP=1 build/release/bench/SceneFrameBench
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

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
constexpr int kSpan = kSurfaceSize - kSpriteSize;

// Where sprite i stands in frame f: rows across the surface, drifting one point a frame.
int spriteX(int i, int frame) {
    return (i * kSpriteSize + frame) % kSpan;
}
int spriteY(int i) {
    return ((i * kSpriteSize) / kSpan * 3) % kSpan;
}

std::vector<unsigned char> texels() {
    std::vector<unsigned char> pixels(kSpriteSize * kSpriteSize * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 255;
        pixels[i + 1] = static_cast<unsigned char>(i);
        pixels[i + 2] = 64;
        pixels[i + 3] = 200;
    }
    return pixels;
}

void perFrameCounters(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kSprites);
    state.counters["per_sprite"] = benchmark::Counter(
        kSprites, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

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

    const std::vector<unsigned char> pixels = texels();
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
    int frame = 0;
    director->getScheduler()->schedulePerFrame(
        [&sprites, &frame](float) {
            ++frame;
            for (int i = 0; i < kSprites; ++i) {
                sprites[i]->setPosition(float(spriteX(i, frame)), float(spriteY(i)));
            }
        },
        &sprites, 0, false);
    director->runWithScene(scene);
    director->mainLoop();

    for (auto _ : state) {
        director->mainLoop();
        glFinish();
    }
    perFrameCounters(state);

    director->end();
    director->mainLoop();
    kite::PoolManager::destroyInstance();
}

void BM_SDLRendererFrame(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window =
        SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kSurfaceSize,
                         kSurfaceSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 ||
        std::string(info.name) != "opengles2") {
        state.SkipWithError("no SDL renderer over GL ES 2");
    } else {
        SDL_Texture* texture = SDL_CreateTexture(
            renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSpriteSize, kSpriteSize);
        const std::vector<unsigned char> pixels = texels();
        SDL_UpdateTexture(texture, nullptr, pixels.data(), kSpriteSize * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        std::vector<SDL_Rect> rects(kSprites, SDL_Rect{0, 0, kSpriteSize, kSpriteSize});
        int frame = 0;
        for (auto _ : state) {
            ++frame;
            for (int i = 0; i < kSprites; ++i) {
                rects[i].x = spriteX(i, frame);
                rects[i].y = spriteY(i);
            }
            SDL_RenderClear(renderer);
            for (const SDL_Rect& rect : rects) {
                SDL_RenderCopy(renderer, texture, nullptr, &rect);
            }
            SDL_RenderFlush(renderer);
            glFinish();
        }
        perFrameCounters(state);
        SDL_DestroyTexture(texture);
    }
    if (renderer) {
        SDL_DestroyRenderer(renderer);
    }
    if (window) {
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Wall-clock time: the driver rasterises on threads of its own.
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SDLRendererFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Prints the runs as usual, then the engine's time per frame as a share of SDL's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred) {
                _frameTimes[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto engine = _frameTimes.find("BM_EngineFrame");
        const auto sdl = _frameTimes.find("BM_SDLRendererFrame");
        if (engine != _frameTimes.end() && sdl != _frameTimes.end() && sdl->second > 0) {
            std::printf("engine / SDL2 time per frame: %.3f (%s)\n", engine->second / sdl->second,
                        std::getenv("GALLIUM_NOOP") ? "GALLIUM_NOOP" : "rasterised");
        }
    }

private:
    std::map<std::string, double> _frameTimes;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
