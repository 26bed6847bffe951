#pragma once

#include "engine/platform/sdl/GlApi.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

// A GL program failed to compile or link; the message holds the driver's log.
class GlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A linked vertex + fragment program. Attribute locations are bound by name
// before linking so vertex layouts can be shared between programs.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Throws GlError with the compile or link log.
    void Build(const char* vertexSource, const char* fragmentSource,
               std::initializer_list<std::pair<GLuint, const char*>> attributes);
    void Use() const { gl.UseProgram(_id); }
    GLint Uniform(const char* name) const { return gl.GetUniformLocation(_id, name); }
    GLuint id() const { return _id; }

private:
    GLuint _id = 0;
};
