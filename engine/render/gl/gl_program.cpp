/*
 * Builds GLSL programs from a single source text and sets their uniforms. Build() puts a generated
 * header before the source, compiles it once per stage, links the two and keeps the program only
 * if every step succeeded. The setters then resolve names through Uniform(), which remembers each
 * answer until Release() empties the list. They write to whichever program is in use, so the
 * caller must bind this one first.
 */
#include "engine/render/gl/gl_program.h"

#include <cstring>

#include "engine/core/log.h"

namespace engine
{
namespace
{
std::string Header(GlDialect dialect, const char* stage, std::string_view defines)
{
    // GLSL wants the version directive ahead of everything else, so the shader source must not
    // carry its own.
    std::string h = dialect == GlDialect::Es3 ? "#version 300 es\n" : "#version 330 core\n";
    h += "#define ";
    h += stage;
    h += "\nprecision highp float;\nprecision highp int;\n";
    // ES gives sampler2DShadow no default precision, and a shader using one without it would not
    // compile.
    if (dialect == GlDialect::Es3) h += "precision highp sampler2D;\nprecision highp sampler2DShadow;\n";
    h += defines;
    return h;
}

GLuint Compile(GLenum type, const std::string& header, std::string_view body, std::string_view label)
{
    const GLuint s = glCreateShader(type);
    const char* parts[2] = {header.c_str(), body.data()};
    // Explicit lengths are passed because a string_view need not end in a null character.
    const GLint lengths[2] = {static_cast<GLint>(header.size()), static_cast<GLint>(body.size())};
    glShaderSource(s, 2, parts, lengths);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        Log::Errorf("[Render] shader '{}' ({} stage) does not compile: {}", label,
                    type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

GlProgram::~GlProgram() { Release(); }

void GlProgram::Release()
{
    if (id_) glDeleteProgram(id_);
    id_ = 0;
    slots_.clear();
}

bool GlProgram::Build(GlDialect dialect, std::string_view label, std::string_view source, std::string_view defines)
{
    // Releasing first means a failed build leaves the program invalid rather than still holding
    // the old one.
    Release();
    label_ = label;
    const GLuint vs = Compile(GL_VERTEX_SHADER, Header(dialect, "VERTEX", defines), source, label);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, Header(dialect, "FRAGMENT", defines), source, label);
    // Both stages are compiled before this test, so one attempt logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        Log::Errorf("[Render] shader '{}' does not link: {}", label, log);
        glDeleteProgram(p);
        return false;
    }
    id_ = p;
    return true;
}

GLint GlProgram::Uniform(const char* name) const
{
    for (const Slot& s : slots_)
        if (s.name == name || std::strcmp(s.name, name) == 0) return s.location;
    const GLint loc = id_ ? glGetUniformLocation(id_, name) : -1;
    // A miss is stored too, so an absent uniform costs one GL query. Only the pointer is kept, so
    // the name must outlive the slot.
    slots_.push_back({name, loc});
    return loc;
}
} // namespace engine

namespace engine
{
void GlProgram::SetInt(const char* name, int v) const
{
    if (const GLint loc = Uniform(name); loc >= 0) glUniform1i(loc, v);
}

void GlProgram::SetFloat(const char* name, float v) const
{
    if (const GLint loc = Uniform(name); loc >= 0) glUniform1f(loc, v);
}

void GlProgram::SetVec2(const char* name, const Vector2& v) const
{
    if (const GLint loc = Uniform(name); loc >= 0) glUniform2f(loc, v.x, v.y);
}

void GlProgram::SetVec3(const char* name, const Vector3& v) const
{
    if (const GLint loc = Uniform(name); loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}

void GlProgram::SetVec4(const char* name, const Vector4& v) const
{
    if (const GLint loc = Uniform(name); loc >= 0) glUniform4f(loc, v.x, v.y, v.z, v.w);
}

void GlProgram::SetColor(const char* name, const Color& c) const
{
    if (const GLint loc = Uniform(name); loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
}

void GlProgram::SetMatrix(const char* name, const Matrix4& m) const
{
    // GL_FALSE passes the 16 floats as they lie in memory, which GL reads column by column.
    if (const GLint loc = Uniform(name); loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]);
}
} // namespace engine
