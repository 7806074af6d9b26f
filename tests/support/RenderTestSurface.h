#pragma once

#include <GLES2/gl2.h>

#include <vector>

#include "tests/support/GLTestSurface.h"

namespace kite_test {

// A GL test surface set up as the engine sets up its own: the GPU facts gathered and the
// extension functions looked up. Tear-down resets the engine (resetEngine) while the context
// still exists; whatever else holds GL objects must be freed before it. Shader caching is off,
// so that every run compiles the programs afresh.
class RenderTestSurface : public GLTestSurface {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the engine behave as on a driver without vertex-array objects or buffer
    // mapping: the plain buffer path. Call before anything creates GL objects.
    static void forcePlainBufferPath();

    // A texture of width x height texels, the rows bottom first, with nearest filtering and
    // clamped edges, made with raw GL and left bound to unit 0.
    static GLuint makeTexture(int width, int height, const std::vector<Pixel>& texels);
    static GLuint makeSolidTexture(Pixel colour) { return makeTexture(1, 1, {colour}); }

    // Clears the surface to the colour.
    static void clearTo(Pixel colour);

    // Draws the texture over a width x height viewport, one texel a pixel, without blending,
    // and reads the pixels back in the texture's own row order (first row first).
    std::vector<Pixel> drawTexture(GLuint texture, int width, int height);

private:
    GLuint _textureProgram = 0;
};

}  // namespace kite_test
