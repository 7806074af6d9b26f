#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace kite {

// Every GL ES 2.0 function the engine calls, as (member, GL name). Listed once so that the
// table, its defaults and any wrapper over it (tests count calls through one) stay in step.
#define KITE_GL_CORE_FUNCTIONS(X)                           \
    X(activeTexture, glActiveTexture)                       \
    X(attachShader, glAttachShader)                         \
    X(bindAttribLocation, glBindAttribLocation)             \
    X(bindBuffer, glBindBuffer)                             \
    X(bindTexture, glBindTexture)                           \
    X(blendFunc, glBlendFunc)                               \
    X(bufferData, glBufferData)                             \
    X(bufferSubData, glBufferSubData)                       \
    X(clear, glClear)                                       \
    X(clearColor, glClearColor)                             \
    X(clearDepthf, glClearDepthf)                           \
    X(compileShader, glCompileShader)                       \
    X(compressedTexImage2D, glCompressedTexImage2D)         \
    X(createProgram, glCreateProgram)                       \
    X(createShader, glCreateShader)                         \
    X(cullFace, glCullFace)                                 \
    X(deleteBuffers, glDeleteBuffers)                       \
    X(deleteProgram, glDeleteProgram)                       \
    X(deleteShader, glDeleteShader)                         \
    X(deleteTextures, glDeleteTextures)                     \
    X(depthFunc, glDepthFunc)                               \
    X(depthMask, glDepthMask)                               \
    X(disable, glDisable)                                   \
    X(disableVertexAttribArray, glDisableVertexAttribArray) \
    X(drawArrays, glDrawArrays)                             \
    X(drawElements, glDrawElements)                         \
    X(enable, glEnable)                                     \
    X(enableVertexAttribArray, glEnableVertexAttribArray)   \
    X(genBuffers, glGenBuffers)                             \
    X(generateMipmap, glGenerateMipmap)                     \
    X(genTextures, glGenTextures)                           \
    X(getActiveAttrib, glGetActiveAttrib)                   \
    X(getActiveUniform, glGetActiveUniform)                 \
    X(getAttribLocation, glGetAttribLocation)               \
    X(getBooleanv, glGetBooleanv)                           \
    X(getError, glGetError)                                 \
    X(getFloatv, glGetFloatv)                               \
    X(getIntegerv, glGetIntegerv)                           \
    X(getProgramInfoLog, glGetProgramInfoLog)               \
    X(getProgramiv, glGetProgramiv)                         \
    X(getShaderInfoLog, glGetShaderInfoLog)                 \
    X(getShaderiv, glGetShaderiv)                           \
    X(getString, glGetString)                               \
    X(getUniformLocation, glGetUniformLocation)             \
    X(isEnabled, glIsEnabled)                               \
    X(linkProgram, glLinkProgram)                           \
    X(pixelStorei, glPixelStorei)                           \
    X(scissor, glScissor)                                   \
    X(shaderSource, glShaderSource)                         \
    X(texImage2D, glTexImage2D)                             \
    X(texParameteri, glTexParameteri)                       \
    X(texSubImage2D, glTexSubImage2D)                       \
    X(uniform1f, glUniform1f)                               \
    X(uniform1fv, glUniform1fv)                             \
    X(uniform1i, glUniform1i)                               \
    X(uniform2f, glUniform2f)                               \
    X(uniform2fv, glUniform2fv)                             \
    X(uniform3f, glUniform3f)                               \
    X(uniform3fv, glUniform3fv)                             \
    X(uniform4f, glUniform4f)                               \
    X(uniform4fv, glUniform4fv)                             \
    X(uniformMatrix3fv, glUniformMatrix3fv)                 \
    X(uniformMatrix4fv, glUniformMatrix4fv)                 \
    X(useProgram, glUseProgram)                             \
    X(vertexAttribPointer, glVertexAttribPointer)           \
    X(viewport, glViewport)

// The extension functions that the GLES library does not export: looked up at run time,
// null while not looked up or where the driver lacks them. (member, GL name, pointer type)
#define KITE_GL_EXTENSION_FUNCTIONS(X)                                                \
    X(genVertexArraysOES, glGenVertexArraysOES, PFNGLGENVERTEXARRAYSOESPROC)          \
    X(bindVertexArrayOES, glBindVertexArrayOES, PFNGLBINDVERTEXARRAYOESPROC)          \
    X(deleteVertexArraysOES, glDeleteVertexArraysOES, PFNGLDELETEVERTEXARRAYSOESPROC) \
    X(mapBufferOES, glMapBufferOES, PFNGLMAPBUFFEROESPROC)                            \
    X(unmapBufferOES, glUnmapBufferOES, PFNGLUNMAPBUFFEROESPROC)

// The table of GL entry points. The engine calls GL only through `gl`, so that a test can
// replace an entry with a wrapper (to count or fail calls) and put the table back after.
struct GLFunctions {
#define KITE_GL_MEMBER(member, name) decltype(&::name) member = &::name;
    KITE_GL_CORE_FUNCTIONS(KITE_GL_MEMBER)
#undef KITE_GL_MEMBER
#define KITE_GL_MEMBER(member, name, type) type member = nullptr;
    KITE_GL_EXTENSION_FUNCTIONS(KITE_GL_MEMBER)
#undef KITE_GL_MEMBER

    // Whether loadExtensions has run; it looks up the entry points only once.
    bool extensionsLoaded = false;

    // Looks up the extension functions through the host layer; needs a current context.
    // Later calls do nothing, so entries a test has cleared stay cleared.
    void loadExtensions();
    // True when every vertex-array-object and buffer-mapping function resolved.
    bool hasVertexArrayObjects() const;
};

extern GLFunctions gl;

}  // namespace kite
