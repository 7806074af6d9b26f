#pragma once

#include <unordered_map>

namespace kite {

class GLProgram;
class GLProgramState;

// One shared program state per program, created on first request and kept (retained)
// until the cache is destroyed.
class GLProgramStateCache {
public:
    static GLProgramStateCache* getInstance();
    static void destroyInstance();

    GLProgramState* getGLProgramState(GLProgram* program);

private:
    GLProgramStateCache() = default;
    ~GLProgramStateCache();

    std::unordered_map<GLProgram*, GLProgramState*> _states;
};

}  // namespace kite
