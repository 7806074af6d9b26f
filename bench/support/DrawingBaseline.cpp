#include "bench/support/DrawingBaseline.h"

#include <GLES2/gl2.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

namespace kite_bench {

std::vector<unsigned char> benchTexels(int side) {
    std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 255;
        pixels[i + 1] = static_cast<unsigned char>(i);
        pixels[i + 2] = 64;
        pixels[i + 3] = 200;
    }
    return pixels;
}

void countPerFrame(benchmark::State& state, int itemsPerFrame, const char* counterName) {
    state.SetItemsProcessed(state.iterations() * itemsPerFrame);
    state.counters[counterName] = benchmark::Counter(
        itemsPerFrame, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BouncingSprites::BouncingSprites(int count, float span, unsigned seed)
    : _span(span), _x(count), _y(count), _vx(count), _vy(count) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> place(0, span);
    std::uniform_real_distribution<float> speed(-2, 2);
    for (int i = 0; i < count; ++i) {
        _x[i] = place(generator);
        _y[i] = place(generator);
        _vx[i] = speed(generator);
        _vy[i] = speed(generator);
    }
}

void BouncingSprites::step() {
    for (size_t i = 0; i < _x.size(); ++i) {
        move(_x[i], _vx[i], _span);
        move(_y[i], _vy[i], _span);
    }
}

void BouncingSprites::move(float& position, float& velocity, float span) {
    position += velocity;
    if (position < 0) {
        position = -position;
        velocity = -velocity;
    } else if (position > span) {
        position = 2 * span - position;
        velocity = -velocity;
    }
}

SDLTextureRenderer::SDLTextureRenderer(int surfaceSize, int side) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    // Naming a driver turns SDL's batching off unless it is asked for as well.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        _error = "SDL video did not start";
        return;
    }
    _videoStarted = true;
    // The surface the engine's side draws into: 8 bits a colour channel with alpha, depth
    // and stencil (SDL's own defaults ask for less).
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    _window = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               surfaceSize, surfaceSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    _renderer = _window ? SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    if (!_renderer || SDL_GetRendererInfo(_renderer, &info) != 0 ||
        std::string(info.name) != "opengles2") {
        _error = "no SDL renderer over GL ES 2";
        return;
    }
    _texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                 side, side);
    const std::vector<unsigned char> pixels = benchTexels(side);
    SDL_UpdateTexture(_texture, nullptr, pixels.data(), side * 4);
    SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(_texture, SDL_ScaleModeLinear);
}

SDLTextureRenderer::~SDLTextureRenderer() {
    if (_texture) {
        SDL_DestroyTexture(_texture);
    }
    if (_renderer) {
        SDL_DestroyRenderer(_renderer);
    }
    if (_window) {
        SDL_DestroyWindow(_window);
    }
    if (_videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void SDLTextureRenderer::drawFrame(const std::vector<SDL_FRect>& rects) {
    SDL_RenderClear(_renderer);
    for (const SDL_FRect& rect : rects) {
        SDL_RenderCopyF(_renderer, _texture, nullptr, &rect);
    }
    SDL_RenderFlush(_renderer);
    glFinish();
}

namespace {

// Prints the runs as usual and keeps the time per frame of the one benchmark it runs: the
// median row when there are repetitions (the last aggregate row is the coefficient of
// variation, no time), else the single run.
class FrameTimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    _median = run.GetAdjustedRealTime();
                }
            } else {
                _single = run.GetAdjustedRealTime();
            }
        }
    }

    double frameTime() const { return _median > 0 ? _median : _single; }
    bool fromMedians() const { return _median > 0; }

private:
    double _median = 0;
    double _single = 0;
};

struct SideResult {
    double frameTime = 0;
    bool fromMedians = false;
};

bool selected(const std::string& name, const std::string& filter) {
    if (filter.empty() || filter == "." || filter == "all") {
        return true;
    }
    if (filter[0] == '-') {
        return !std::regex_search(name, std::regex(filter.substr(1)));
    }
    return std::regex_search(name, std::regex(filter));
}

// Runs one benchmark in a child process of its own and answers its time per frame (0 when
// it did not run or failed).
SideResult runInChild(const std::string& name) {
    int result[2];
    if (pipe(result) != 0) {
        std::perror("pipe");
        return {};
    }
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return {};
    }
    if (child == 0) {
        close(result[0]);
        FrameTimeReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter, "^" + name + "(/|$)");
        const SideResult side{reporter.frameTime(), reporter.fromMedians()};
        std::fflush(stdout);
        const bool written = write(result[1], &side, sizeof(side)) == sizeof(side);
        _exit(written ? 0 : 1);
    }
    close(result[1]);
    SideResult side;
    if (read(result[0], &side, sizeof(side)) != sizeof(side)) {
        side = {};
    }
    close(result[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return side;
}

}  // namespace

int runWithRatio(int argc, char** argv, const char* engineBenchmark, const char* sdlBenchmark) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    benchmark::Initialize(&argc, argv);
    // Each side runs in a fresh process: in one process, whichever side ran second was
    // measured in a process the first had changed (SDL's own code ran 45% slower after the
    // engine's run under GALLIUM_NOOP; rasterised, the first side ran slower), so the ratio
    // depended on the order.
    const std::string filter = benchmark::GetBenchmarkFilter();
    SideResult sdl;
    SideResult engine;
    if (selected(sdlBenchmark, filter)) {
        sdl = runInChild(sdlBenchmark);
    }
    if (selected(engineBenchmark, filter)) {
        engine = runInChild(engineBenchmark);
    }
    if (engine.frameTime > 0 && sdl.frameTime > 0) {
        std::printf("engine / SDL2 time per frame (%s, each in a process of its own): %.3f (%s)\n",
                    engine.fromMedians && sdl.fromMedians ? "medians" : "single runs",
                    engine.frameTime / sdl.frameTime,
                    std::getenv("GALLIUM_NOOP") ? "GALLIUM_NOOP" : "rasterised");
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace kite_bench
