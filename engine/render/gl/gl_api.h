#pragma once
// The OpenGL ES 3.0 entry points the backend uses. The same calls serve a desktop OpenGL 3.3
// core context (the fallback where ES is missing); only the shading-language header differs.
#include <GLES3/gl3.h>

namespace engine
{
enum class GlDialect
{
    Es3,   ///< OpenGL ES 3.x: "#version 300 es"
    Core33 ///< desktop OpenGL 3.3 core: "#version 330 core"
};

/// Logs any pending GL errors with the place they were seen; true when there were none.
bool CheckGlErrors(const char* where);
} // namespace engine
