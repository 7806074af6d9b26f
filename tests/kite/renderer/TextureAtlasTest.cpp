/*
 * Tests the quad atlas on a live render surface. The fixture gives each case a one-texel white
 * texture and an uninitialised atlas, which the case initialises with a capacity before use. The
 * first two cases check only bookkeeping: how inserts, removals, updates and resizes move and
 * count quads, and which out-of-range calls are refused with a log line. The parametrised cases
 * run once on the vertex-array path and once with the plain-buffer path forced. They draw through
 * the sprite program, read pixels back, and count GL calls to check that unchanged quads are not
 * uploaded again.
 */
#include "kite/renderer/TextureAtlas.h"

#include <gtest/gtest.h>

#include <vector>

#include "kite/base/Director.h"
#include "kite/platform/Image.h"
#include "kite/renderer/GLProgram.h"
#include "kite/renderer/GLProgramCache.h"
#include "kite/renderer/GLStateCache.h"
#include "kite/renderer/Renderer.h"
#include "kite/renderer/Texture2D.h"
#include "tests/kite/renderer/RendererTestSupport.h"
#include "tests/support/GLCallCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderTestSurface.h"

using kite::Color4B;
using kite::TextureAtlas;
using kite::V3F_C4B_T2F_Quad;
using kite_test::Pixel;

namespace {

using kite_test::kBlack;

// A square quad of the colour.
V3F_C4B_T2F_Quad makeQuad(float x, float y, float size, Color4B colour) {
    return kite_test::makeQuad(x, y, size, size, colour);
}

class TextureAtlasTest : public kite_test::RenderTestSurface {
protected:
    void SetUp() override {
        // The surface is set up before the texture and atlas are made, and torn down only after
        // both are released, so their GL objects are made and freed while its context exists.
        RenderTestSurface::SetUp();
        texture = solidTexture({255, 255, 255, 255});
        atlas = new TextureAtlas();
    }

    void TearDown() override {
        atlas->release();
        texture->release();
        RenderTestSurface::TearDown();
    }

    static kite::Texture2D* solidTexture(Pixel texel) {
        auto* image = new kite::Image();
        // The four bytes from texel.r onward become one 1 by 1 texel of 8 bits a channel, so Pixel
        // must hold r, g, b, a in that order with nothing between them.
        image->initWithRawData(&texel.r, 4, 1, 1, 8, false);
        auto* made = new kite::Texture2D();
        EXPECT_TRUE(made->initWithImage(image, kite::Texture2D::PixelFormat::RGBA8888));
        // The image is needed only for the upload; the returned texture carries one reference,
        // which the caller releases.
        image->release();
        return made;
    }

    // Draws as a batch command does: the sprite program with the surface's projection, no
    // blending, then the atlas.
    void draw(ssize_t count = -1, ssize_t start = 0) {
        kite::Mat4 projection;
        // Maps surface pixels one to one onto clip space, so quad coordinates are pixel
        // coordinates: a quad at (4, 4) of size 8 covers x and y from 4 to 12, and readPixel(8, 8)
        // falls inside it.
        kite::Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1024, 1024, &projection);
        kite::Director::getInstance()->loadMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION,
                                                  projection);
        kite::GLProgram* program = kite::GLProgramCache::getInstance()->getGLProgram(
            kite::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        program->use();
        // An identity model-view leaves vertex positions for the projection alone.
        program->setUniformsForBuiltins(kite::Mat4::IDENTITY);
        // Source replaces destination, so a read pixel equals the shaded quad colour exactly, with
        // no mixing with the clear colour.
        kite::GL::blendFunc(GL_ONE, GL_ZERO);
        clearTo(kBlack);
        // A negative count, the default, draws every quad; otherwise `count` quads are drawn from
        // index `start`.
        if (count < 0) {
            atlas->drawQuads();
        } else {
            atlas->drawNumberOfQuads(count, start);
        }
    }

    kite::Texture2D* texture = nullptr;
    TextureAtlas* atlas = nullptr;
};

bool sameQuad(const V3F_C4B_T2F_Quad& a, const V3F_C4B_T2F_Quad& b) {
    // Byte for byte, so two quads match only when every position, colour and texture coordinate is
    // identical.
    return memcmp(&a, &b, sizeof(a)) == 0;
}

TEST_F(TextureAtlasTest, InsertRemoveUpdateAndResizeKeepTheQuadsInOrder) {
    ASSERT_TRUE(atlas->initWithTexture(texture, 4));
    const V3F_C4B_T2F_Quad first = makeQuad(1, 1, 1, Color4B(1, 2, 3, 4));
    const V3F_C4B_T2F_Quad second = makeQuad(2, 2, 2, Color4B(5, 6, 7, 8));
    // Each insert at 0 pushes the earlier quads back: after both calls the order is [second,
    // first], and removing index 0 leaves [first].
    atlas->insertQuad(&first, 0);
    atlas->insertQuad(&second, 0);
    ASSERT_EQ(atlas->getTotalQuads(), 2);
    EXPECT_TRUE(sameQuad(atlas->getQuads()[0], second));
    atlas->removeQuadAtIndex(0);
    ASSERT_EQ(atlas->getTotalQuads(), 1);
    EXPECT_TRUE(sameQuad(atlas->getQuads()[0], first));

    // The total is 1 here; updating index 3 is expected to raise it to 4, one past the index
    // written.
    atlas->updateQuad(&second, 3);
    EXPECT_EQ(atlas->getTotalQuads(), 4);
    EXPECT_TRUE(sameQuad(atlas->getQuads()[3], second));
    EXPECT_EQ(atlas->getDescription(), "<TextureAtlas | totalQuads = 4>");

    // Shrinking below the total cuts the total to the new capacity. Growing to 6 keeps quad 0 and
    // leaves new slots such as 5 zeroed.
    ASSERT_TRUE(atlas->resizeCapacity(2));
    EXPECT_EQ(atlas->getCapacity(), 2);
    EXPECT_EQ(atlas->getTotalQuads(), 2);
    ASSERT_TRUE(atlas->resizeCapacity(6));
    EXPECT_TRUE(sameQuad(atlas->getQuads()[0], first));
    EXPECT_TRUE(sameQuad(atlas->getQuads()[5], V3F_C4B_T2F_Quad{}));
    // From a total of 2, adding 3 gives 5, which still fits the capacity of 6.
    atlas->increaseTotalQuadsWith(3);
    EXPECT_EQ(atlas->getTotalQuads(), 5);
}

TEST_F(TextureAtlasTest, IndicesOutsideTheAtlasAreRefusedWithALogLine) {
    ASSERT_TRUE(atlas->initWithTexture(texture, 2));
    const V3F_C4B_T2F_Quad quad = makeQuad(1, 1, 1, Color4B::WHITE);
    kite_test::LogCapture log;
    // With capacity 2, index 2 is one past the last slot and -1 is below the first; both are
    // refused.
    atlas->updateQuad(&quad, 2);
    atlas->updateQuad(&quad, -1);
    atlas->insertQuad(&quad, 1);  // past the end of an empty atlas
    atlas->removeQuadAtIndex(0);
    // Adding 3 to an empty atlas of capacity 2 would overflow it, so the total stays 0.
    atlas->increaseTotalQuadsWith(3);
    EXPECT_EQ(atlas->getTotalQuads(), 0);
    atlas->insertQuad(&quad, 0);
    atlas->insertQuad(&quad, 0);
    // The first two inserts fill capacity 2; this third one is refused and logged as "insertQuad
    // at 0 refused".
    atlas->insertQuad(&quad, 0);  // full
    EXPECT_EQ(atlas->getTotalQuads(), 2);
    EXPECT_TRUE(log.contains("updateQuad at 2 refused"));
    EXPECT_TRUE(log.contains("insertQuad at 0 refused"));
    EXPECT_TRUE(log.contains("removeQuadAtIndex 0 refused"));

    auto* tooLarge = new TextureAtlas();
    EXPECT_FALSE(tooLarge->initWithTexture(texture, TextureAtlas::MAX_CAPACITY + 1));
    EXPECT_TRUE(log.contains("capacity"));
    tooLarge->release();
    // A refused resize leaves the capacity of 2 from the init.
    EXPECT_FALSE(atlas->resizeCapacity(TextureAtlas::MAX_CAPACITY + 1));
    EXPECT_EQ(atlas->getCapacity(), 2);
}

// Both drawing paths: vertex-array objects with mapped buffers, and plain buffers.
class TextureAtlasDrawTest : public TextureAtlasTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (!GetParam()) {
            forcePlainBufferPath();
        }
        TextureAtlasTest::SetUp();
    }
};

TEST_P(TextureAtlasDrawTest, DrawsItsQuadsAndUploadsThemAgainOnlyAfterAChange) {
    ASSERT_EQ(kite::GL::vertexArrayObjectsUsable(), GetParam());
    ASSERT_TRUE(atlas->initWithTexture(texture, 3));
    const V3F_C4B_T2F_Quad red = makeQuad(4, 4, 8, Color4B(255, 0, 0, 255));
    const V3F_C4B_T2F_Quad green = makeQuad(20, 4, 8, Color4B(0, 255, 0, 255));
    atlas->updateQuad(&red, 0);
    atlas->updateQuad(&green, 1);
    kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
    // Clears the counters so the checks below count only the next draw.
    renderer->clearDrawStats();

    draw();
    EXPECT_EQ(readPixel(8, 8), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(24, 8), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(readPixel(40, 8), kBlack);
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    // Two quads drawn as indexed triangles count 6 vertices each: 2 × 6 = 12, in a single batch.
    EXPECT_EQ(renderer->getDrawnVertices(), 12);
    {
        // Counts GL calls only while in scope. With no quad changed since the last draw, the test
        // expects no upload of any kind and exactly one draw call.
        kite_test::GLCallCounter calls;
        draw();
        EXPECT_EQ(calls.count("glBufferSubData") + calls.count("glBufferData") +
                      calls.count("glMapBufferOES"),
                  0)
            << "unchanged quads are not uploaded again";
        EXPECT_EQ(calls.count("glDrawElements"), 1);
    }
    renderer->clearDrawStats();

    const V3F_C4B_T2F_Quad moved = makeQuad(36, 4, 8, Color4B(0, 0, 255, 255));
    atlas->updateQuad(&moved, 1);
    // Draws 1 quad starting at index 1, so only the moved quad (x from 36 to 44) appears: one
    // batch of 6 vertices.
    draw(1, 1);
    EXPECT_EQ(readPixel(8, 8), kBlack) << "only the second quad is drawn";
    EXPECT_EQ(readPixel(24, 8), kBlack);
    EXPECT_EQ(readPixel(40, 8), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    EXPECT_EQ(renderer->getDrawnVertices(), 6);
    {
        kite_test::GLCallCounter calls;
        // Writing a quad, even with unchanged contents, is expected to cause exactly one upload on
        // the next draw: a buffer map on the vertex-array path, a sub-data call on the plain one.
        atlas->updateQuad(&moved, 1);
        draw(1, 1);
        EXPECT_EQ(calls.count(GetParam() ? "glMapBufferOES" : "glBufferSubData"), 1);
    }

    // Changes made through getQuads reach the screen as well.
    atlas->getQuads()[0] = makeQuad(4, 40, 8, Color4B(255, 255, 255, 255));
    // Quad 0 now spans y from 40 to 48, so (8, 44) is white and its old place at (8, 8) is black.
    draw();
    EXPECT_EQ(readPixel(8, 44), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(readPixel(8, 8), kBlack);
}

TEST_P(TextureAtlasDrawTest, QuadsAreTintedByTheAtlasTexture) {
    kite::Texture2D* yellow = solidTexture({255, 255, 0, 255});
    ASSERT_TRUE(atlas->initWithTexture(yellow, 1));
    // From here on the yellow texture is kept alive only by whatever reference the atlas holds.
    yellow->release();
    const V3F_C4B_T2F_Quad magenta = makeQuad(4, 4, 8, Color4B(255, 0, 255, 255));
    atlas->updateQuad(&magenta, 0);
    draw();
    // The vertex colour is multiplied by the texel: magenta (255, 0, 255) times yellow (255, 255,
    // 0) gives (255, 0, 0).
    EXPECT_EQ(readPixel(8, 8), (Pixel{255, 0, 0, 255}));
    ASSERT_TRUE(atlas->resizeCapacity(4));
    draw();
    EXPECT_EQ(readPixel(8, 8), (Pixel{255, 0, 0, 255})) << "resizing keeps what was drawn";
}

// Runs each draw case with true (vertex arrays) and false (plain buffers), naming the instances by
// path.
INSTANTIATE_TEST_SUITE_P(Paths, TextureAtlasDrawTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& test) {
                             return test.param ? "VertexArrays" : "PlainBuffers";
                         });

}  // namespace
