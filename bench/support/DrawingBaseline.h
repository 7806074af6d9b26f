#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

// What the drawing benchmarks share: the texture they draw, the sprites' movement, SDL2's
// own renderer as the baseline, and a run that ends with the engine's time per frame as a
// share of SDL's.
namespace kite_bench {

// side x side RGBA texels, partly transparent so that blending does work.
std::vector<unsigned char> benchTexels(int side);

// Reports items per second and the time of one item under counterName.
void countPerFrame(benchmark::State& state, int itemsPerFrame, const char* counterName);

// The workload of a typical sprite benchmark: float positions inside [0, span] on both
// axes, each moving by a velocity of up to 2 px a frame per axis and bouncing off the
// edges. Both sides of a comparison build it from the same seed, so they draw the same
// frames.
class BouncingSprites {
public:
    BouncingSprites(int count, float span, unsigned seed = 1);

    void step();

    int count() const { return static_cast<int>(_x.size()); }
    float x(int i) const { return _x[i]; }
    float y(int i) const { return _y[i]; }

private:
    static void move(float& position, float& velocity, float span);

    float _span;
    std::vector<float> _x, _y, _vx, _vy;
};

// SDL2's renderer over its GL ES 2 backend with its batching on, in a hidden window of
// surfaceSize square, drawing one side x side texture with alpha blending and linear
// filtering (the engine's default for textures).
class SDLTextureRenderer {
public:
    SDLTextureRenderer(int surfaceSize, int side);
    ~SDLTextureRenderer();
    SDLTextureRenderer(const SDLTextureRenderer&) = delete;
    SDLTextureRenderer& operator=(const SDLTextureRenderer&) = delete;

    // Why the renderer cannot run, or null when it can.
    const char* error() const { return _error; }

    // Clears, copies the texture into every rectangle, flushes and waits for the driver
    // (glFinish, as the engine's side ends its frames).
    void drawFrame(const std::vector<SDL_FRect>& rects);

private:
    const char* _error = nullptr;
    bool _videoStarted = false;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
};

// Runs the two benchmarks on an offscreen surface with shader caching off, each in a child
// process of its own, then prints the time per frame of engineBenchmark as a share of
// sdlBenchmark's, from the medians when the runs have repetitions, and in which mode the
// driver ran (GALLIUM_NOOP or rasterised).
int runWithRatio(int argc, char** argv, const char* engineBenchmark, const char* sdlBenchmark);

}  // namespace kite_bench
