/*
 * Answers extension queries from one process-wide copy of the GL extension string; the flag, not
 * the text, says whether that copy is filled.
 */
#include "Runtime/GfxDevice/GLES/GLESExtensions.h"

#include "Runtime/GfxDevice/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <string>

namespace
{
bool gHaveExtensions = false;
std::string gExtensions;
} // namespace

bool IsGLExtensionSupported(const char* name)
{
    if (!gHaveExtensions)
    {
        const GLFunctions* gl = GetActiveGLFunctions();
        const GLubyte* text = gl != nullptr ? gl->glGetString(GL_EXTENSIONS) : nullptr;
        if (text == nullptr)
            return false;
        // Copied, since the text belongs to GL and the cache has to outlive this call.
        gExtensions = reinterpret_cast<const char*>(text);
        gHaveExtensions = true;
    }
    return FindExtensionInList(gExtensions.c_str(), name);
}

void ResetGLExtensionCache()
{
    gHaveExtensions = false;
    gExtensions.clear();
}
