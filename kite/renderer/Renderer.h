#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <stack>
#include <vector>

#include "kite/math/Color.h"
#include "kite/math/Mat4.h"
#include "kite/math/Size.h"
#include "kite/math/Vertex.h"
#include "kite/renderer/RenderQueue.h"

namespace kite {

class BatchCommand;
class Camera;
class GroupCommandManager;
class MeshCommand;
class PrimitiveCommand;
class QuadCommand;
class RenderCommand;
class TrianglesCommand;

// The queue every command goes to unless a group is pushed.
constexpr int32_t DEFAULT_RENDER_QUEUE = 0;

// Collects the render commands of a frame, then sorts them, batches consecutive quads and
// triangles of one material into shared vertex buffers (positions already transformed to
// world space) and issues the GL calls. Large: the CPU copies of the buffers live inside,
// so it belongs on the heap. Built before any GL context; initGLView makes the GL objects.
class Renderer {
public:
    // Vertices in each of the vertex buffers, and indices in each index buffer.
    static constexpr int VBO_SIZE = 65536;
    static constexpr int INDEX_VBO_SIZE = VBO_SIZE * 6 / 4;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Creates the vertex and index buffers (and vertex-array objects where the driver has
    // them). Needs the current GL context, which must outlive the renderer.
    void initGLView();

    // Queues the command in the queue on top of the group stack; the caller keeps it alive
    // until render has run.
    void addCommand(RenderCommand* command);
    // Queues the command in the given render queue.
    void addCommand(RenderCommand* command, int renderQueue);
    // Commands added from now on go to that queue, until popGroup.
    void pushGroup(int renderQueueID);
    void popGroup();
    // Adds an empty render queue and answers its index.
    int createRenderQueue();

    // Draws every queued command (nothing before initGLView), then forgets them all.
    void render();
    // Forgets every queued and batched command without drawing.
    void clean();
    // Clears the colour and depth buffers; depth writes are off afterwards.
    void clear();

    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    const Color4F& getClearColor() const { return _clearColor; }

    // Draw calls and indices drawn since the statistics were last cleared.
    ptrdiff_t getDrawnBatches() const { return _drawnBatches; }
    void addDrawnBatches(ptrdiff_t number) { _drawnBatches += number; }
    ptrdiff_t getDrawnVertices() const { return _drawnVertices; }
    void addDrawnVertices(ptrdiff_t number) { _drawnVertices += number; }
    void clearDrawStats() { _drawnBatches = _drawnVertices = 0; }

    // Whether a node of that content size, under that model-view transform, can reach the
    // window. Only the running scene's default camera culls: under any other, all is visible.
    bool checkVisibility(const Mat4& transform, const Size& size);

    // Depth testing for the 2D groups (global order not 0, or 2D at 0).
    void setDepthTest(bool enable);

    GroupCommandManager* getGroupCommandManager() const { return _groupCommandManager; }
    bool isRendering() const { return _isRendering; }
    // Whether vertex-array objects with mapped buffers are in use (decided by initGLView).
    bool usesVertexArrayObjects() const { return _useVAO; }

    // Draws what is batched: flush2D the quads and triangles, flush also ends a batch of
    // meshes.
    void flush();
    void flush2D();

private:
    // A command, or the part of one, that was copied into a buffer, and the indices it drew.
    template <typename Command>
    struct Batch {
        const Command* command;
        ptrdiff_t indexCount;
    };
    using QuadBatch = Batch<QuadCommand>;
    using TrianglesBatch = Batch<TrianglesCommand>;

    // Draws the batches in runs of one material: a run ends where the material changes or
    // never batches, and the next batch's material is applied before it.
    template <typename Command>
    void drawMaterialRuns(const std::vector<Batch<Command>>& batches);

    void setupBuffer();
    void setupVBOAndVAO();
    void setupVBO();
    void mapBuffers();

    void visitRenderQueue(int queueIndex);
    void processGroup(int queueIndex, RenderQueue::QUEUE_GROUP group);
    static void prefetchCommands(const std::vector<RenderCommand*>& commands, size_t index);
    void processRenderCommand(RenderCommand* command);
    void processQuadCommand(const QuadCommand* command);
    void processTrianglesCommand(const TrianglesCommand* command);
    void processPrimitiveCommand(const PrimitiveCommand* command);
    void processMeshCommand(MeshCommand* command);
    // Restores what the batched meshes changed; the next mesh starts a batch of its own.
    void endMeshBatch();
    void processGroupCommand(int queueIndex);
    void setDepthStateFor2D();

    // Records the command's part of the batch, joining the previous record of its material.
    void addQuadBatch(const QuadCommand* command, ptrdiff_t indexCount);
    void fillQuads(const QuadCommand* command, ptrdiff_t firstQuad, ptrdiff_t quadCount);
    // With vertex-array objects the quad buffer is mapped when a batch starts and unmapped
    // when it is drawn; the CPU array stands in when there are none or mapping fails.
    void beginQuadUpload();
    void finishQuadUpload(size_t bytes);
    static void logUnmappedUpload(size_t bytes);
    // What culling needs of the director, found once a pass rather than once a sprite.
    void updateVisibility(const Camera* camera);
    void fillVerticesAndIndices(const TrianglesCommand* command, ptrdiff_t vertCount,
                                ptrdiff_t firstIndex, ptrdiff_t indexCount);
    void uploadVertices(GLuint vao, GLuint vbo, const void* data, size_t bytes);
    void drawElements(ptrdiff_t startIndex, ptrdiff_t indexCount);
    void unbindBuffers();
    void drawBatchedQuads();
    void drawBatchedTriangles();

    Color4F _clearColor = Color4F::BLACK;
    std::stack<int32_t> _commandGroupStack;
    std::vector<RenderQueue> _renderGroups;
    // Queues being visited, to refuse a group command that would recurse into one.
    std::vector<bool> _visitingQueues;

    uint32_t _lastMaterialID = 0;
    MeshCommand* _lastBatchedMeshCommand = nullptr;
    std::vector<TrianglesBatch> _batchedCommands;
    std::vector<QuadBatch> _batchQuadCommands;

    V3F_C4B_T2F _verts[VBO_SIZE];
    GLushort _indices[INDEX_VBO_SIZE];
    GLuint _buffersVAO = 0;
    GLuint _buffersVBO[2] = {};
    int _filledVertex = 0;
    int _filledIndex = 0;

    V3F_C4B_T2F _quadVerts[VBO_SIZE];
    GLushort _quadIndices[INDEX_VBO_SIZE];
    GLuint _quadVAO = 0;
    GLuint _quadbuffersVBO[2] = {};
    int _numberQuads = 0;
    // The mapped quad buffer of the batch being filled; null when the CPU array is used.
    V3F_C4B_T2F* _mappedQuadVerts = nullptr;

    // The culling set-up, valid until the pass is rendered or another camera is visited.
    struct Visibility {
        bool valid = false;
        const Camera* camera = nullptr;
        bool culls = false;
        float halfWidth = 0;
        float halfHeight = 0;
    };
    Visibility _visibility;

    bool _glViewAssigned = false;
    bool _useVAO = false;
    ptrdiff_t _drawnBatches = 0;
    ptrdiff_t _drawnVertices = 0;
    bool _isRendering = false;
    bool _isDepthTestFor2D = false;
    GroupCommandManager* _groupCommandManager = nullptr;
};

}  // namespace kite
