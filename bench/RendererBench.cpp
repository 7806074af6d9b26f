// One frame of 10,000 8x8 textured quads sharing one texture on a small surface: the
// engine's renderer (one quad command a quad, as sprites issue them) against SDL2's own
// renderer, batching on, drawing the same quads through its GL ES 2 backend on the same
// driver, both filtering linearly. Each frame ends with glFinish on both sides, so the
// figures include the driver's work.
//
// Run it twice: as it is (Mesa rasterises on the CPU) and with GALLIUM_NOOP=1, under which
// the driver accepts every call and draws nothing, so the figure is the CPU cost of the
// drawing code and of the GL calls it makes:
//     build/release/bench/RendererBench
//     GALLIUM_NOOP=1 build/release/bench/RendererBench
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/DrawingBaseline.h"
#include "host/GLSurface.h"
#include "kite/base/Configuration.h"
#include "kite/base/Director.h"
#include "kite/renderer/GLProgram.h"
#include "kite/renderer/GLProgramCache.h"
#include "kite/renderer/GLProgramState.h"
#include "kite/renderer/GLProgramStateCache.h"
#include "kite/renderer/QuadCommand.h"
#include "kite/renderer/Renderer.h"

namespace {

constexpr int kQuads = 10000;
constexpr int kQuadSize = 8;
constexpr int kSurfaceSize = 256;

// The quads' places: rows across the surface, wrapping over it again and again.
int quadX(int i) {
    return (i * kQuadSize) % (kSurfaceSize - kQuadSize);
}
int quadY(int i) {
    return ((i * kQuadSize) / (kSurfaceSize - kQuadSize) * 3) % (kSurfaceSize - kQuadSize);
}

void BM_EngineQuads(benchmark::State& state) {
    auto surface = host::GLSurface::create("bench", kSurfaceSize, kSurfaceSize, {});
    if (!surface || !surface->makeCurrent()) {
        state.SkipWithError("no GL ES surface");
        return;
    }
    glViewport(0, 0, kSurfaceSize, kSurfaceSize);
    kite::Configuration::getInstance()->gatherGPUInfo();
    kite::Mat4 projection;
    kite::Mat4::createOrthographicOffCenter(0, kSurfaceSize, 0, kSurfaceSize, -1024, 1024,
                                            &projection);
    kite::Director::getInstance()->loadMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION,
                                              projection);
    auto renderer = std::make_unique<kite::Renderer>();
    renderer->initGLView();

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const std::vector<unsigned char> pixels = kite_bench::benchTexels(kQuadSize);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kQuadSize, kQuadSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    kite::GLProgramState* programState = kite::GLProgramState::getOrCreateWithGLProgramName(
        kite::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);

    // Each quad in its own space, placed by its command's model-view, as a sprite's is.
    kite::V3F_C4B_T2F_Quad quad;
    const float s = kQuadSize;
    quad.bl = {{0, 0, 0}, kite::Color4B::WHITE, {0, 1}};
    quad.br = {{s, 0, 0}, kite::Color4B::WHITE, {1, 1}};
    quad.tl = {{0, s, 0}, kite::Color4B::WHITE, {0, 0}};
    quad.tr = {{s, s, 0}, kite::Color4B::WHITE, {1, 0}};
    std::vector<kite::V3F_C4B_T2F_Quad> quads(kQuads, quad);
    std::vector<kite::Mat4> transforms(kQuads);
    for (int i = 0; i < kQuads; ++i) {
        kite::Mat4::createTranslation(float(quadX(i)), float(quadY(i)), 0, &transforms[i]);
    }
    std::vector<kite::QuadCommand> commands(kQuads);

    for (auto _ : state) {
        renderer->clear();
        for (int i = 0; i < kQuads; ++i) {
            commands[i].init(0, texture, programState, kite::BlendFunc::ALPHA_NON_PREMULTIPLIED,
                             &quads[i], 1, transforms[i], 0);
            renderer->addCommand(&commands[i]);
        }
        renderer->render();
        glFinish();
    }
    kite_bench::countPerFrame(state, kQuads, "per_quad");
    state.counters["draw_calls"] =
        static_cast<double>(renderer->getDrawnBatches()) / static_cast<double>(state.iterations());

    renderer.reset();
    glDeleteTextures(1, &texture);
    kite::GLProgramStateCache::destroyInstance();
    kite::GLProgramCache::destroyInstance();
    kite::Configuration::destroyInstance();
}

void BM_SDLRendererQuads(benchmark::State& state) {
    kite_bench::SDLTextureRenderer sdl(kSurfaceSize, kQuadSize);
    if (sdl.error()) {
        state.SkipWithError(sdl.error());
        return;
    }
    std::vector<SDL_FRect> rects(kQuads);
    for (int i = 0; i < kQuads; ++i) {
        rects[i] = {float(quadX(i)), float(quadY(i)), kQuadSize, kQuadSize};
    }
    for (auto _ : state) {
        sdl.drawFrame(rects);
    }
    kite_bench::countPerFrame(state, kQuads, "per_quad");
}

// Wall-clock time: the driver rasterises on threads of its own.
BENCHMARK(BM_EngineQuads)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SDLRendererQuads)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return kite_bench::runWithRatio(argc, argv, "BM_EngineQuads", "BM_SDLRendererQuads");
}
