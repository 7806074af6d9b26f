/*
 * Collects render commands into render queues during the visit and draws them at render time,
 * queue by queue and group by group. Quad and triangle commands are transformed into world space
 * on the CPU and appended to separate shared buffers, then drawn in runs of one material; mesh
 * commands batch among themselves by material ID. Custom, batch, primitive and group commands
 * first flush whatever is batched. A group command draws another queue in place, and a queue that
 * is being drawn cannot be entered again. clean resets every per-frame counter and list after each
 * render.
 */
#include "kite/renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kite/2d/Camera.h"
#include "kite/2d/Scene.h"
#include "kite/base/Director.h"
#include "kite/base/Log.h"
#include "kite/renderer/BatchCommand.h"
#include "kite/renderer/CustomCommand.h"
#include "kite/renderer/GLFunctions.h"
#include "kite/renderer/GLStateCache.h"
#include "kite/renderer/GroupCommand.h"
#include "kite/renderer/GroupCommandManager.h"
#include "kite/renderer/MaterialID.h"
#include "kite/renderer/MeshCommand.h"
#include "kite/renderer/Primitive.h"
#include "kite/renderer/PrimitiveCommand.h"
#include "kite/renderer/QuadCommand.h"
#include "kite/renderer/TrianglesCommand.h"
#include "kite/renderer/VertexFormat.h"

namespace kite {
namespace {

// Four vertices per quad, so a full quad batch fills the vertex buffer exactly.
constexpr ptrdiff_t kMaxQuads = Renderer::VBO_SIZE / 4;
// Reserved up front so that early frames append triangle records without reallocating.
constexpr size_t kReservedTrianglesCommands = 64;

// Writes the vertices with each position moved by the model-view matrix into world space,
// in one pass over the source: the destination may be a mapped GL buffer, written once.
// The matrix is read into locals and the pointers marked as not aliasing: otherwise every
// store into the destination forces the matrix entries to be loaded again.
#if defined(__SSE2__)
// Fast path: a vertex's 16 bytes of position and colour are one load; the position is moved
// by the matrix's columns with the sums in the scalar order (x, y, z, translation), so the
// result is the same to the bit; the colour is put back in the fourth lane and the vertex
// goes out in two stores.
void transformVertices(V3F_C4B_T2F* __restrict dst, const V3F_C4B_T2F* __restrict src,
                       ptrdiff_t count, const Mat4& modelView) {
    // The matrix is column-major in m: m[0..3] is the first column, so x times column0 plus y
    // times column1 and so on yields the moved position in lanes 0 to 2.
    const __m128 column0 = _mm_loadu_ps(modelView.m);
    const __m128 column1 = _mm_loadu_ps(modelView.m + 4);
    const __m128 column2 = _mm_loadu_ps(modelView.m + 8);
    const __m128 column3 = _mm_loadu_ps(modelView.m + 12);
    // _mm_set_epi32 lists lanes from high to low, so this mask keeps lanes 0 to 2 (the position),
    // and colorLane keeps lane 3, where the four colour bytes sit.
    const __m128 positionLanes = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 colorLane = _mm_castsi128_ps(_mm_set_epi32(-1, 0, 0, 0));
    for (ptrdiff_t i = 0; i < count; ++i) {
        // Lane 3 holds the colour's bits, not a float; they are only moved, never computed with.
        const __m128 head = _mm_loadu_ps(reinterpret_cast<const float*>(src + i));
        const __m128 x = _mm_shuffle_ps(head, head, _MM_SHUFFLE(0, 0, 0, 0));
        const __m128 y = _mm_shuffle_ps(head, head, _MM_SHUFFLE(1, 1, 1, 1));
        const __m128 z = _mm_shuffle_ps(head, head, _MM_SHUFFLE(2, 2, 2, 2));
        __m128 moved = _mm_add_ps(_mm_mul_ps(column0, x), _mm_mul_ps(column1, y));
        // Lane 3 of moved holds the fourth-row terms, which are masked off below.
        moved = _mm_add_ps(_mm_add_ps(moved, _mm_mul_ps(column2, z)), column3);
        const __m128 vertexHead =
            _mm_or_ps(_mm_and_ps(moved, positionLanes), _mm_and_ps(head, colorLane));
        _mm_storeu_ps(reinterpret_cast<float*>(dst + i), vertexHead);
        // The 8 bytes of texture coordinates are copied unchanged with one 64-bit load and store.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&dst[i].texCoords),
                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&src[i].texCoords)));
    }
}
#else
void transformVertices(V3F_C4B_T2F* __restrict dst, const V3F_C4B_T2F* __restrict src,
                       ptrdiff_t count, const Mat4& modelView) {
    const float* m = modelView.m;
    // The matrix's fourth row is not read, because w is neither computed nor stored.
    const float m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6];
    const float m8 = m[8], m9 = m[9], m10 = m[10], m12 = m[12], m13 = m[13], m14 = m[14];
    for (ptrdiff_t i = 0; i < count; ++i) {
        const Vec3 p = src[i].position;
        dst[i].position.x = m0 * p.x + m4 * p.y + m8 * p.z + m12;
        dst[i].position.y = m1 * p.x + m5 * p.y + m9 * p.z + m13;
        dst[i].position.z = m2 * p.x + m6 * p.y + m10 * p.z + m14;
        dst[i].color = src[i].color;
        dst[i].texCoords = src[i].texCoords;
    }
}
#endif

}  // namespace

// The default queue exists from construction, sits on the group stack and is marked not visited,
// so addCommand works before any pushGroup.
Renderer::Renderer() : _groupCommandManager(new GroupCommandManager(this)) {
    _commandGroupStack.push(DEFAULT_RENDER_QUEUE);
    _renderGroups.emplace_back();
    _visitingQueues.push_back(false);
    _batchedCommands.reserve(kReservedTrianglesCommands);
}

Renderer::~Renderer() {
    _renderGroups.clear();
    _groupCommandManager->release();
    // Buffers and vertex arrays exist only after initGLView, so without it no GL object is
    // deleted.
    if (!_glViewAssigned) {
        return;
    }
    gl.deleteBuffers(2, _buffersVBO);
    gl.deleteBuffers(2, _quadbuffersVBO);
    if (_useVAO) {
        gl.deleteVertexArraysOES(1, &_buffersVAO);
        gl.deleteVertexArraysOES(1, &_quadVAO);
        GL::bindVAO(0);
    }
}

// Must run once with a GL context before render draws anything; until then, render only clears the
// queues.
void Renderer::initGLView() {
    // Quad i uses vertices 4i to 4i+3 as the triangles (0,1,2) and (3,2,1); for example, quad 1
    // gets the indices 4,5,6,7,6,5.
    for (int i = 0; i < kMaxQuads; ++i) {
        GLushort* index = _quadIndices + i * 6;
        // The cast wraps once i * 4 passes 65535, so VBO_SIZE must stay within the 16-bit index
        // range.
        const GLushort first = static_cast<GLushort>(i * 4);
        index[0] = first;
        index[1] = first + 1;
        index[2] = first + 2;
        index[3] = first + 3;
        index[4] = first + 2;
        index[5] = first + 1;
    }
    gl.loadExtensions();
    // Decided once; every later upload, unbind and the destructor branch on it.
    _useVAO = GL::vertexArrayObjectsUsable();
    setupBuffer();
    _glViewAssigned = true;
}

void Renderer::setupBuffer() {
    if (_useVAO) {
        setupVBOAndVAO();
    } else {
        setupVBO();
    }
}

void Renderer::setupVBOAndVAO() {
    // Both sets, the triangle buffers and the quad buffers, get the same layout: a vertex array
    // that records its vertex buffer, the three attribute pointers and its index buffer.
    struct Buffers {
        GLuint* vao;
        GLuint* vbo;
        const void* vertices;
        const void* indices;
    } const sets[] = {
        {&_buffersVAO, _buffersVBO, _verts, _indices},
        {&_quadVAO, _quadbuffersVBO, _quadVerts, _quadIndices},
    };
    for (const Buffers& set : sets) {
        gl.genVertexArraysOES(1, set.vao);
        GL::bindVAO(*set.vao);
        gl.genBuffers(2, set.vbo);
        gl.bindBuffer(GL_ARRAY_BUFFER, set.vbo[0]);
        // Allocated at full size so that a later mapped upload of any batch up to VBO_SIZE
        // vertices fits.
        gl.bufferData(GL_ARRAY_BUFFER, sizeof(V3F_C4B_T2F) * VBO_SIZE, set.vertices,
                      GL_DYNAMIC_DRAW);
        // The vertex array records these; the state cache's mask is for the default array.
        gl.enableVertexAttribArray(0);
        gl.enableVertexAttribArray(1);
        gl.enableVertexAttribArray(2);
        setV3F_C4B_T2FPointers();
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, set.vbo[1]);
        // The quad indices do not change after this; the triangle index buffer is refilled for
        // each batch in drawBatchedTriangles.
        gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(GLushort) * INDEX_VBO_SIZE, set.indices,
                      GL_STATIC_DRAW);
    }
    // The array is unbound first so that unbinding the element buffer below does not clear the
    // index binding the array recorded.
    GL::bindVAO(0);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
}

void Renderer::setupVBO() {
    // Without vertex arrays, the buffers are bound and their attribute pointers set again at each
    // upload.
    gl.genBuffers(2, _buffersVBO);
    gl.genBuffers(2, _quadbuffersVBO);
    mapBuffers();
}

void Renderer::mapBuffers() {
    GL::bindVAO(0);
    // Allocates all four buffers at full size from the CPU arrays; only the quad index buffer
    // keeps these contents, while the others are replaced at each batch.
    gl.bindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    gl.bufferData(GL_ARRAY_BUFFER, sizeof(V3F_C4B_T2F) * VBO_SIZE, _verts, GL_DYNAMIC_DRAW);
    gl.bindBuffer(GL_ARRAY_BUFFER, _quadbuffersVBO[0]);
    gl.bufferData(GL_ARRAY_BUFFER, sizeof(V3F_C4B_T2F) * VBO_SIZE, _quadVerts, GL_DYNAMIC_DRAW);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(GLushort) * INDEX_VBO_SIZE, _indices,
                  GL_STATIC_DRAW);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadbuffersVBO[1]);
    gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(GLushort) * INDEX_VBO_SIZE, _quadIndices,
                  GL_STATIC_DRAW);
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Renderer::addCommand(RenderCommand* command) {
    // Goes to the queue on top of the group stack, which is the default queue unless pushGroup
    // chose another.
    addCommand(command, _commandGroupStack.top());
}

void Renderer::addCommand(RenderCommand* command, int renderQueue) {
    // A null command or an unknown queue is logged and dropped instead of indexing past the
    // vector.
    if (!command || renderQueue < 0 || renderQueue >= static_cast<int>(_renderGroups.size())) {
        log("Renderer: refused a command for render queue %d of %d", renderQueue,
            static_cast<int>(_renderGroups.size()));
        return;
    }
    _renderGroups[renderQueue].push_back(command);
}

void Renderer::pushGroup(int renderQueueID) {
    if (renderQueueID < 0 || renderQueueID >= static_cast<int>(_renderGroups.size())) {
        log("Renderer: no render queue %d to push", renderQueueID);
        return;
    }
    _commandGroupStack.push(renderQueueID);
}

void Renderer::popGroup() {
    // The default queue at the bottom is never popped, so top() always names a queue.
    if (_commandGroupStack.size() > 1) {
        _commandGroupStack.pop();
    }
}

int Renderer::createRenderQueue() {
    _renderGroups.emplace_back();
    // The new queue gets a not-visited flag at the same index; its ID is its index, one past the
    // last.
    _visitingQueues.push_back(false);
    return static_cast<int>(_renderGroups.size()) - 1;
}

void Renderer::render() {
    _isRendering = true;
    // Without a GL view nothing is drawn, but clean still runs, so commands do not pile up across
    // frames.
    if (_glViewAssigned) {
        for (RenderQueue& queue : _renderGroups) {
            // Every queue is sorted, not only the default one, because the other queues are drawn
            // from group commands during the default queue's walk.
            queue.sort();
        }
        visitRenderQueue(DEFAULT_RENDER_QUEUE);
    }
    clean();
    _isRendering = false;
}

void Renderer::clean() {
    // Makes checkVisibility rebuild its cached camera and window size on its next call.
    _visibility.valid = false;
    for (RenderQueue& queue : _renderGroups) {
        queue.clear();
    }
    _batchedCommands.clear();
    _batchQuadCommands.clear();
    _filledVertex = 0;
    _filledIndex = 0;
    _numberQuads = 0;
    // Material 0 never counts as applied for a batching material, so the next frame's first run
    // applies its own.
    _lastMaterialID = 0;
    _lastBatchedMeshCommand = nullptr;
}

void Renderer::clear() {
    // Depth writes must be on for the depth clear to take effect; afterwards they are left off,
    // whatever they were before.
    gl.depthMask(GL_TRUE);
    gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.depthMask(GL_FALSE);
}

void Renderer::setDepthTest(bool enable) {
    if (enable) {
        // Tests with LEQUAL against a cleared depth of 1, so something drawn later at an equal
        // depth still passes.
        gl.clearDepthf(1.0f);
        gl.enable(GL_DEPTH_TEST);
        gl.depthFunc(GL_LEQUAL);
    } else {
        gl.disable(GL_DEPTH_TEST);
    }
    // Remembered so that each 2D group can set the depth test and depth writes again through
    // setDepthStateFor2D.
    _isDepthTestFor2D = enable;
}

void Renderer::setDepthStateFor2D() {
    if (_isDepthTestFor2D) {
        gl.enable(GL_DEPTH_TEST);
        gl.depthMask(GL_TRUE);
    } else {
        gl.disable(GL_DEPTH_TEST);
        gl.depthMask(GL_FALSE);
    }
}

void Renderer::visitRenderQueue(int queueIndex) {
    // Marked while it is drawn, so a group command that names this queue, directly or through
    // another queue, is refused instead of recursing.
    _visitingQueues[queueIndex] = true;
    _renderGroups[queueIndex].saveRenderState();
    const auto nonEmpty = [&](RenderQueue::QUEUE_GROUP group) {
        return _renderGroups[queueIndex].getSubQueueSize(group) > 0;
    };
    if (nonEmpty(RenderQueue::GLOBALZ_NEG)) {
        setDepthStateFor2D();
        processGroup(queueIndex, RenderQueue::GLOBALZ_NEG);
    }
    if (nonEmpty(RenderQueue::OPAQUE_3D)) {
        // Opaque meshes test and write depth; the transparent ones after them test against it
        // without writing, so they do not hide one another.
        gl.depthMask(GL_TRUE);
        gl.enable(GL_DEPTH_TEST);
        processGroup(queueIndex, RenderQueue::OPAQUE_3D);
    }
    if (nonEmpty(RenderQueue::TRANSPARENT_3D)) {
        gl.enable(GL_DEPTH_TEST);
        gl.depthMask(GL_FALSE);
        processGroup(queueIndex, RenderQueue::TRANSPARENT_3D);
    }
    if (nonEmpty(RenderQueue::GLOBALZ_ZERO)) {
        setDepthStateFor2D();
        processGroup(queueIndex, RenderQueue::GLOBALZ_ZERO);
    }
    // The positive group keeps the depth state that the groups before it left.
    if (nonEmpty(RenderQueue::GLOBALZ_POS)) {
        processGroup(queueIndex, RenderQueue::GLOBALZ_POS);
    }
    // Restores the cull, depth test and depth write state saved on entry; blend and texture state
    // are not restored.
    _renderGroups[queueIndex].restoreRenderState();
    _visitingQueues[queueIndex] = false;
}

void Renderer::processGroup(int queueIndex, RenderQueue::QUEUE_GROUP group) {
    // By index: a custom command may add to the queues while they are walked.
    for (size_t i = 0; i < _renderGroups[queueIndex].getSubQueueSize(group); ++i) {
        prefetchCommands(_renderGroups[queueIndex].getSubQueue(group), i);
        // The vector is fetched again on each pass because a push may have reallocated it.
        processRenderCommand(_renderGroups[queueIndex].getSubQueue(group)[i]);
    }
    // Draws whatever is still batched, so the next group's depth state does not apply to it.
    flush();
}

void Renderer::prefetchCommands(const std::vector<RenderCommand*>& commands, size_t index) {
    // Fast path: the commands live inside their nodes, all over the heap, and were last
    // touched during the visit, so each costs cache misses here. Asking for a command's
    // lines a few places ahead, and for its quads (read from the command, by then arrived)
    // half as far ahead, overlaps those misses.
    constexpr size_t kCommandDistance = 16;
    constexpr size_t kQuadDistance = 8;
    // The checks keep the lookahead inside the vector; the last 16 and the last 8 commands get no
    // prefetch of their own.
    if (index + kCommandDistance < commands.size()) {
        const char* command = reinterpret_cast<const char*>(commands[index + kCommandDistance]);
        // Three 64-byte lines cover the first 192 bytes of the command.
        __builtin_prefetch(command);
        __builtin_prefetch(command + 64);
        __builtin_prefetch(command + 128);
    }
    if (index + kQuadDistance < commands.size()) {
        const RenderCommand* command = commands[index + kQuadDistance];
        if (command->getType() == RenderCommand::Type::QUAD_COMMAND) {
            const char* quads =
                reinterpret_cast<const char*>(static_cast<const QuadCommand*>(command)->getQuads());
            // A quad is 96 bytes, on two or three lines.
            __builtin_prefetch(quads);
            __builtin_prefetch(quads + 64);
            // The quad's last byte, so that a quad straddling three lines has all three requested.
            __builtin_prefetch(quads + sizeof(V3F_C4B_T2F_Quad) - 1);
        }
    }
}

void Renderer::processRenderCommand(RenderCommand* command) {
    switch (command->getType()) {
        case RenderCommand::Type::QUAD_COMMAND:
            processQuadCommand(static_cast<const QuadCommand*>(command));
            break;
        case RenderCommand::Type::TRIANGLES_COMMAND:
            processTrianglesCommand(static_cast<const TrianglesCommand*>(command));
            break;
        // Custom, batch, primitive and group commands issue their own GL calls, so what is batched
        // is drawn first to keep the drawing order.
        case RenderCommand::Type::CUSTOM_COMMAND:
            flush();
            static_cast<CustomCommand*>(command)->execute();
            break;
        case RenderCommand::Type::BATCH_COMMAND:
            flush();
            static_cast<const BatchCommand*>(command)->execute();
            break;
        case RenderCommand::Type::MESH_COMMAND:
            processMeshCommand(static_cast<MeshCommand*>(command));
            break;
        case RenderCommand::Type::PRIMITIVE_COMMAND:
            flush();
            processPrimitiveCommand(static_cast<const PrimitiveCommand*>(command));
            break;
        case RenderCommand::Type::GROUP_COMMAND:
            flush();
            processGroupCommand(static_cast<GroupCommand*>(command)->getRenderQueueID());
            break;
        // Unknown types are ignored without a log.
        default:
            break;
    }
}

void Renderer::processPrimitiveCommand(const PrimitiveCommand* command) {
    command->execute();
    // Counted only when there is a primitive, matching execute, which draws nothing without one.
    if (command->getPrimitive()) {
        ++_drawnBatches;
        _drawnVertices += command->getPrimitive()->getCount();
    }
}

void Renderer::processMeshCommand(MeshCommand* command) {
    // Only the 2D batches are drawn; an open mesh batch stays open so that the next mesh of the
    // same material can join it.
    flush2D();
    if (!command->getGLProgramState() || command->getVertexBuffer() == 0 ||
        command->getIndexBuffer() == 0) {
        log("Renderer: skipped a mesh command without a program state or buffers");
        return;
    }
    // Skipping batching closes the open mesh batch and draws this mesh with its full setup.
    if (command->isSkipBatching()) {
        endMeshBatch();
        command->execute();
    } else if (_lastBatchedMeshCommand &&
               _lastBatchedMeshCommand->getMaterialID() == command->getMaterialID()) {
        command->batchDraw();
    } else {
        endMeshBatch();
        command->preBatchDraw();
        command->batchDraw();
        _lastBatchedMeshCommand = command;
    }
    // The stats count one batch per mesh, even inside a shared material batch, and count indices
    // as vertices.
    ++_drawnBatches;
    _drawnVertices += command->getIndexCount();
}

void Renderer::endMeshBatch() {
    if (_lastBatchedMeshCommand) {
        _lastBatchedMeshCommand->postBatchDraw();
        _lastBatchedMeshCommand = nullptr;
    }
}

void Renderer::processGroupCommand(int queueIndex) {
    // An unknown queue, or one already being drawn further up the stack, which would recurse
    // without end.
    if (queueIndex < 0 || queueIndex >= static_cast<int>(_renderGroups.size()) ||
        _visitingQueues[queueIndex]) {
        log("Renderer: a group command names render queue %d, which cannot be drawn there",
            queueIndex);
        return;
    }
    visitRenderQueue(queueIndex);
}

void Renderer::processQuadCommand(const QuadCommand* command) {
    // Quads use their own buffer set, so starting quads closes the mesh batch and draws the
    // pending triangles.
    endMeshBatch();
    if (_filledIndex > 0) {
        drawBatchedTriangles();
        // Makes the first quad run apply its material again, even one equal to the last triangle
        // run's.
        _lastMaterialID = 0;
    }
    const ptrdiff_t total = command->getQuads() ? command->getQuadCount() : 0;
    if (total <= 0) {
        return;
    }
    // A full batch is drawn without forgetting the material: when the next batch starts with
    // the same one, it need not be applied again.
    if (command->isSkipBatching() || _numberQuads + total > kMaxQuads) {
        drawBatchedQuads();
    }
    // A command larger than the buffer goes in buffer-sized parts.
    ptrdiff_t first = 0;
    while (first < total) {
        if (_numberQuads == kMaxQuads) {
            drawBatchedQuads();
        }
        // Fills only the free room; a command of two and a half buffers goes in as full, full,
        // half, with a draw whenever the buffer is full.
        const ptrdiff_t count = std::min(total - first, kMaxQuads - _numberQuads);
        // Six indices per quad, all read from the fixed quad index buffer.
        addQuadBatch(command, count * 6);
        fillQuads(command, first, count);
        first += count;
    }
    // A command that skips batching is drawn at once and alone, so no later command shares its
    // draw.
    if (command->isSkipBatching()) {
        drawBatchedQuads();
    }
}

void Renderer::processTrianglesCommand(const TrianglesCommand* command) {
    endMeshBatch();
    if (_numberQuads > 0) {
        drawBatchedQuads();
        // As for quads: the first triangle run applies its material again.
        _lastMaterialID = 0;
    }
    const TrianglesCommand::Triangles& triangles = command->getTriangles();
    if (!triangles.verts || !triangles.indices || triangles.vertCount <= 0 ||
        triangles.indexCount <= 0) {
        return;
    }
    // 16-bit indices reach no further than the buffer's vertices.
    const ptrdiff_t vertCount = std::min<ptrdiff_t>(triangles.vertCount, VBO_SIZE);
    for (ptrdiff_t i = 0; i < triangles.indexCount; ++i) {
        // Every index is checked before anything is written, so a refused command leaves the batch
        // untouched; the check uses the clamped count, so a command with more than VBO_SIZE
        // vertices is refused if it uses any vertex past that.
        if (triangles.indices[i] >= vertCount) {
            log("Renderer: skipped a triangles command whose index %d is past its %d vertices",
                static_cast<int>(triangles.indices[i]), static_cast<int>(vertCount));
            return;
        }
    }
    if (command->isSkipBatching() || _filledVertex + vertCount > VBO_SIZE ||
        _filledIndex + triangles.indexCount > INDEX_VBO_SIZE) {
        drawBatchedTriangles();
    }
    // More indices than the buffer holds go in parts of whole triangles, each part with
    // all the vertices.
    constexpr ptrdiff_t kMaxPart = INDEX_VBO_SIZE - INDEX_VBO_SIZE % 3;
    ptrdiff_t first = 0;
    while (first < triangles.indexCount) {
        const ptrdiff_t count = std::min(triangles.indexCount - first, kMaxPart);
        // Each part repeats all the vertices, so a buffer that cannot take both the vertices and
        // the part is drawn first.
        if (_filledVertex + vertCount > VBO_SIZE || _filledIndex + count > INDEX_VBO_SIZE) {
            drawBatchedTriangles();
        }
        // One record per part, so that each part's indices are drawn under the command's material.
        _batchedCommands.push_back({command, count});
        fillVerticesAndIndices(command, vertCount, first, count);
        first += count;
    }
    if (command->isSkipBatching()) {
        drawBatchedTriangles();
    }
}

void Renderer::addQuadBatch(const QuadCommand* command, ptrdiff_t indexCount) {
    // Neighbours of one batching material are drawn in one run whatever their records say,
    // so one record holds them all and the list stays as short as the runs.
    const uint32_t id = command->getMaterialID();
    // A command that never batches always gets its own record, so drawMaterialRuns applies its own
    // program state.
    if (id != MATERIAL_ID_DO_NOT_BATCH && !_batchQuadCommands.empty() &&
        _batchQuadCommands.back().command->getMaterialID() == id) {
        _batchQuadCommands.back().indexCount += indexCount;
        return;
    }
    _batchQuadCommands.push_back({command, indexCount});
}

void Renderer::fillQuads(const QuadCommand* command, ptrdiff_t firstQuad, ptrdiff_t quadCount) {
    // The first quad of a batch maps the quad buffer, which stays mapped until drawBatchedQuads.
    if (_numberQuads == 0) {
        beginQuadUpload();
    }
    // Without vertex arrays, or when mapping failed, the CPU array is used and finishQuadUpload
    // uploads from it.
    V3F_C4B_T2F* target = _mappedQuadVerts ? _mappedQuadVerts : _quadVerts;
    const auto* source = reinterpret_cast<const V3F_C4B_T2F*>(command->getQuads() + firstQuad);
    // Quad q starts at vertex 4q, the offset the fixed indices expect.
    transformVertices(target + _numberQuads * 4, source, quadCount * 4, command->getModelView());
    _numberQuads += static_cast<int>(quadCount);
}

void Renderer::beginQuadUpload() {
    if (!_useVAO) {
        return;
    }
    // Fast path: the quads are transformed straight into the mapped buffer as they arrive,
    // instead of into the CPU array and then copied. The GL calls are the same and in the
    // same order as a copy at draw time, since nothing else calls GL until the batch is
    // drawn.
    GL::bindVAO(_quadVAO);
    gl.bindBuffer(GL_ARRAY_BUFFER, _quadbuffersVBO[0]);
    _mappedQuadVerts =
        static_cast<V3F_C4B_T2F*>(gl.mapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES));
}

void Renderer::finishQuadUpload(size_t bytes) {
    if (!_useVAO) {
        // Without vertex arrays, uploadVertices sends the CPU array with bufferData and sets the
        // attribute pointers.
        uploadVertices(_quadVAO, _quadbuffersVBO[0], _quadVerts, bytes);
        return;
    }
    if (_mappedQuadVerts) {
        // Unmapped while the quad array and buffer are still bound from beginQuadUpload.
        gl.unmapBufferOES(GL_ARRAY_BUFFER);
        _mappedQuadVerts = nullptr;
    } else {
        logUnmappedUpload(bytes);
        gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), _quadVerts, GL_DYNAMIC_DRAW);
    }
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
}

void Renderer::fillVerticesAndIndices(const TrianglesCommand* command, ptrdiff_t vertCount,
                                      ptrdiff_t firstIndex, ptrdiff_t indexCount) {
    const TrianglesCommand::Triangles& triangles = command->getTriangles();
    transformVertices(_verts + _filledVertex, triangles.verts, vertCount, command->getModelView());
    // Moves each index past the vertices already batched: with 100 vertices filled, index 3
    // becomes 103. The 16-bit cast holds because the filled vertices plus this command's stay
    // within VBO_SIZE.
    const GLushort offset = static_cast<GLushort>(_filledVertex);
    for (ptrdiff_t i = 0; i < indexCount; ++i) {
        _indices[_filledIndex + i] =
            static_cast<GLushort>(triangles.indices[firstIndex + i] + offset);
    }
    _filledVertex += static_cast<int>(vertCount);
    _filledIndex += static_cast<int>(indexCount);
}

void Renderer::uploadVertices(GLuint vao, GLuint vbo, const void* data, size_t bytes) {
    if (_useVAO) {
        // The vertex array is bound first, so the draw that follows uses its attribute pointers
        // and index binding.
        GL::bindVAO(vao);
        gl.bindBuffer(GL_ARRAY_BUFFER, vbo);
        // The buffer is mapped as it is, not orphaned first: on Mesa, orphaning allocates new
        // storage at every flush, which costs far more than the driver's wait for a buffer
        // still being drawn from.
        void* mapped = gl.mapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
        if (mapped) {
            std::memcpy(mapped, data, bytes);
            gl.unmapBufferOES(GL_ARRAY_BUFFER);
        } else {
            // When mapping fails, bufferData replaces the storage with just the batch's bytes.
            logUnmappedUpload(bytes);
            gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
        }
        gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    } else {
        // Without vertex arrays, bufferData reallocates to exactly the batch's size, and the
        // attribute pointers are set against this buffer each time.
        gl.bindBuffer(GL_ARRAY_BUFFER, vbo);
        gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        setV3F_C4B_T2FPointers();
    }
}

void Renderer::logUnmappedUpload(size_t bytes) {
    log("Renderer: the vertex buffer could not be mapped; uploading %zu bytes instead", bytes);
}

void Renderer::drawElements(ptrdiff_t startIndex, ptrdiff_t indexCount) {
    // The offset is in bytes into the bound element buffer: start index 60 reads from byte 120.
    gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT,
                    reinterpret_cast<GLvoid*>(startIndex * sizeof(GLushort)));
    ++_drawnBatches;
    _drawnVertices += indexCount;
}

void Renderer::unbindBuffers() {
    if (_useVAO) {
        // With vertex arrays, unbinding the array also takes its element buffer binding out of the
        // current state.
        GL::bindVAO(0);
    } else {
        gl.bindBuffer(GL_ARRAY_BUFFER, 0);
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

template <typename Command>
void Renderer::drawMaterialRuns(const std::vector<Batch<Command>>& batches) {
    // Take records A(6), A(12), B(6) with A batching: A's material is applied once and 18 indices
    // are drawn from 0, then B is applied and 6 indices are drawn from 18.
    ptrdiff_t start = 0;
    ptrdiff_t pending = 0;
    for (const Batch<Command>& batch : batches) {
        const uint32_t id = batch.command->getMaterialID();
        // A command that never batches has its material applied even when its ID equals the last
        // one.
        if (id != _lastMaterialID || id == MATERIAL_ID_DO_NOT_BATCH) {
            if (pending > 0) {
                drawElements(start, pending);
                start += pending;
                pending = 0;
            }
            batch.command->useMaterial();
            _lastMaterialID = id;
        }
        pending += batch.indexCount;
    }
    if (pending > 0) {
        drawElements(start, pending);
    }
}

void Renderer::drawBatchedQuads() {
    if (_numberQuads <= 0 || _batchQuadCommands.empty()) {
        return;
    }
    // Ends the upload first, because a buffer must not be drawn from while it is mapped.
    finishQuadUpload(sizeof(V3F_C4B_T2F) * 4 * static_cast<size_t>(_numberQuads));
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadbuffersVBO[1]);

    drawMaterialRuns(_batchQuadCommands);
    unbindBuffers();
    // _lastMaterialID is kept, so a following batch of the same material skips applying it again.
    _batchQuadCommands.clear();
    _numberQuads = 0;
}

void Renderer::drawBatchedTriangles() {
    if (_filledVertex <= 0 || _filledIndex <= 0 || _batchedCommands.empty()) {
        return;
    }
    uploadVertices(_buffersVAO, _buffersVBO[0], _verts,
                   sizeof(V3F_C4B_T2F) * static_cast<size_t>(_filledVertex));
    // Only the filled indices are uploaded, which reallocates the triangle index buffer to the
    // batch's size each time.
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(GLushort) * static_cast<size_t>(_filledIndex),
                  _indices, GL_STATIC_DRAW);

    drawMaterialRuns(_batchedCommands);
    unbindBuffers();
    _batchedCommands.clear();
    _filledVertex = 0;
    _filledIndex = 0;
}

void Renderer::flush() {
    // Draws both 2D batches and closes the mesh batch; used where a command draws on its own and
    // at the end of each group.
    flush2D();
    endMeshBatch();
}

void Renderer::flush2D() {
    if (_numberQuads > 0) {
        drawBatchedQuads();
        _lastMaterialID = 0;
    }
    if (_filledIndex > 0) {
        drawBatchedTriangles();
        _lastMaterialID = 0;
    }
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size) {
    const Camera* camera = Camera::getVisitingCamera();
    // The window size and culling choice are cached per camera and rebuilt when another camera is
    // visited or after clean.
    if (!_visibility.valid || _visibility.camera != camera) {
        updateVisibility(camera);
    }
    if (!_visibility.culls) {
        return true;
    }
    const float halfWidth = _visibility.halfWidth;
    const float halfHeight = _visibility.halfHeight;
    const float hx = size.width / 2;
    const float hy = size.height / 2;

    const float* m = transform.m;
    // The box's centre relative to the window's centre: the transformed local centre (hx, hy)
    // minus half the window.
    const float cx = hx * m[0] + hy * m[4] + m[12] - halfWidth;
    const float cy = hx * m[1] + hy * m[5] + m[13] - halfHeight;
    // Half-extents of the transformed box, taken as the larger projection of its two diagonals,
    // which covers rotation and scale in x and y.
    const float wx = std::max(std::fabs(hx * m[0] + hy * m[4]), std::fabs(hx * m[0] - hy * m[4]));
    const float wy = std::max(std::fabs(hx * m[1] + hy * m[5]), std::fabs(hx * m[1] - hy * m[5]));
    // A window 960 wide (halfWidth 480) and a node 100 wide, unrotated, at x 1000: cx = 50 + 1000
    // - 480 = 570 and wx = 50, and 520 < 480 is false, so the node is culled. A box exactly
    // touching the edge is culled too.
    return std::fabs(cx) - wx < halfWidth && std::fabs(cy) - wy < halfHeight;
}

void Renderer::updateVisibility(const Camera* camera) {
    Director* director = Director::getInstance();
    const Scene* scene = director->getRunningScene();
    const Size& window = director->getWinSize();
    _visibility.valid = true;
    _visibility.camera = camera;
    // Culls only under the running scene's default camera, or when no scene runs; any other camera
    // sees everything.
    _visibility.culls = !scene || scene->getDefaultCamera() == camera;
    _visibility.halfWidth = window.width / 2;
    _visibility.halfHeight = window.height / 2;
}

}  // namespace kite
