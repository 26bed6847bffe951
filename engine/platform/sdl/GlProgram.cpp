/*
 * Compiles two shaders, links them into a program and turns a failure into a GlError with the
 * driver's log. Build replaces the held program only after a successful link, so a failed rebuild
 * leaves the earlier one in use.
 */
#include "engine/platform/sdl/GlProgram.h"

#include <vector>

namespace {

GLuint Compile(GLenum type, const char* source)
{
    GLuint shader = gl.CreateShader(type);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed character, so an absent log reads as an empty string.
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        gl.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        gl.DeleteShader(shader);
        throw GlError(std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data());
    }
    return shader;
}

} // namespace

GlProgram::~GlProgram()
{
    if (_id && gl.DeleteProgram)
        gl.DeleteProgram(_id);
}

void GlProgram::Build(const char* vertexSource, const char* fragmentSource,
                      std::initializer_list<std::pair<GLuint, const char*>> attributes)
{
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // No program owns the vertex shader yet, so it is deleted here before the error travels
        // on.
        gl.DeleteShader(vs);
        throw;
    }
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    // Locations bound by name take effect at the link, so they must be set before it.
    for (auto& [location, name] : attributes)
        gl.BindAttribLocation(program, location, name);
    gl.LinkProgram(program);
    // GL keeps attached shaders alive until the program goes, so they can be released now.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        gl.GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        gl.DeleteProgram(program);
        throw GlError(std::string("program link: ") + log.data());
    }
    // Uniform locations fetched from the old program must be looked up again.
    if (_id)
        gl.DeleteProgram(_id);
    _id = program;
}
