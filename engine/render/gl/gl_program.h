#pragma once
// A linked GLSL program built from one source that holds both stages: the vertex stage is
// compiled with VERTEX defined, the fragment stage with FRAGMENT, each after the dialect's
// version line. Uniform locations are looked up by name once and kept.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl/gl_api.h"

namespace engine
{
class GlProgram
{
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; false (with the compiler's log) on failure. `defines`: lines put after
    /// the version line ("#define LIT\n"), for the variants of one source.
    bool Build(GlDialect dialect, std::string_view label, std::string_view source, std::string_view defines = {});
    void Release();
    GLuint Id() const { return id_; }
    bool Valid() const { return id_ != 0; }
    /// Location of a uniform, -1 when the program has none of that name.
    GLint Uniform(const char* name) const;

    // Set a uniform of the program in use by name (a string literal); no-ops for names it lacks.
    void SetInt(const char* name, int v) const;
    void SetFloat(const char* name, float v) const;
    void SetVec2(const char* name, const Vector2& v) const;
    void SetVec3(const char* name, const Vector3& v) const;
    void SetVec4(const char* name, const Vector4& v) const;
    void SetColor(const char* name, const Color& c) const;
    void SetMatrix(const char* name, const Matrix4& m) const;

private:
    struct Slot
    {
        const char* name; ///< string literal: compared by address first
        GLint location;
    };
    GLuint id_ = 0;
    std::string label_;
    mutable std::vector<Slot> slots_;
};
} // namespace engine
