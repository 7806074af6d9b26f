#pragma once

#include <string>
#include <unordered_map>

#include "kite/base/Ref.h"

namespace kite {

class GLProgram;

// The built-in shader programs by key, all compiled and linked when the cache is first
// asked for; that needs a current GL context, which must outlive the cache.
class GLProgramCache : public Ref {
public:
    static GLProgramCache* getInstance();
    static void destroyInstance();

    // The program of that key, or null.
    GLProgram* getGLProgram(const std::string& key) const;

    void loadDefaultGLPrograms();
    // Builds the built-in program of that number (0 to 26) into `program`; an unknown
    // number does nothing.
    void loadDefaultGLProgram(GLProgram* program, int number);

    // The preprocessor lines that size the lit programs' light arrays.
    std::string getShaderMacrosForLight() const;

private:
    GLProgramCache();
    ~GLProgramCache() override;

    std::unordered_map<std::string, GLProgram*> _programs;
};

}  // namespace kite
