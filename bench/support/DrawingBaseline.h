#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

// What the drawing benchmarks share: the texture they draw, SDL2's own renderer as the
// baseline, and a run that ends with the engine's time per frame as a share of SDL's.
namespace kite_bench {

// side x side RGBA texels, partly transparent so that blending does work.
std::vector<unsigned char> benchTexels(int side);

// Reports items per second and the time of one item under counterName.
void countPerFrame(benchmark::State& state, int itemsPerFrame, const char* counterName);

// SDL2's renderer over its GL ES 2 backend, in a hidden window of surfaceSize square,
// drawing one side x side texture with alpha blending.
class SDLTextureRenderer {
public:
    SDLTextureRenderer(int surfaceSize, int side);
    ~SDLTextureRenderer();
    SDLTextureRenderer(const SDLTextureRenderer&) = delete;
    SDLTextureRenderer& operator=(const SDLTextureRenderer&) = delete;

    // Why the renderer cannot run, or null when it can.
    const char* error() const { return _error; }

    // Clears, copies the texture into every rectangle, flushes and waits for the driver.
    void drawFrame(const std::vector<SDL_Rect>& rects);

private:
    const char* _error = nullptr;
    bool _videoStarted = false;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
};

// Runs the benchmarks on an offscreen surface with shader caching off, then prints the time
// per frame of engineBenchmark as a share of sdlBenchmark's.
int runWithRatio(int argc, char** argv, const char* engineBenchmark, const char* sdlBenchmark);

}  // namespace kite_bench
