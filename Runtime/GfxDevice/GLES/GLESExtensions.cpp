#include "Runtime/GfxDevice/GLES/GLESExtensions.h"

#include "Runtime/GfxDevice/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <string>

namespace
{
bool s_HaveExtensions = false;
std::string s_Extensions;
} // namespace

bool IsGLExtensionSupported(const char* name)
{
    if (!s_HaveExtensions)
    {
        const GLFunctions* gl = GetActiveGLFunctions();
        const GLubyte* text = gl != nullptr ? gl->glGetString(GL_EXTENSIONS) : nullptr;
        if (text == nullptr)
            return false;
        s_Extensions = reinterpret_cast<const char*>(text);
        s_HaveExtensions = true;
    }
    return FindExtensionInList(s_Extensions.c_str(), name);
}

void ResetGLExtensionCache()
{
    s_HaveExtensions = false;
    s_Extensions.clear();
}
