/*
 * Keeps one GLProgramState per GLProgram address in a singleton created on first use. Each state
 * is created and initialised on its first request, and all of them are released when the singleton
 * is destroyed.
 */
#include "kite/renderer/GLProgramStateCache.h"

#include <new>

#include "kite/renderer/GLProgramState.h"

namespace kite {
namespace {

GLProgramStateCache* s_sharedStateCache = nullptr;

}  // namespace

GLProgramStateCache* GLProgramStateCache::getInstance() {
    if (!s_sharedStateCache) {
        // With nothrow, a failed allocation leaves the pointer null, so the next call tries again.
        s_sharedStateCache = new (std::nothrow) GLProgramStateCache();
    }
    return s_sharedStateCache;
}

void GLProgramStateCache::destroyInstance() {
    delete s_sharedStateCache;
    s_sharedStateCache = nullptr;
}

GLProgramStateCache::~GLProgramStateCache() {
    for (auto& entry : _states) {
        entry.second->release();
    }
}

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program) {
    auto it = _states.find(program);
    if (it != _states.end()) {
        return it->second;
    }
    // The reference from creation is the cache's own, given back by the destructor's release;
    // callers receive the state without owning it.
    auto* state = new GLProgramState();
    state->init(program);
    _states.emplace(program, state);
    return state;
}

}  // namespace kite
