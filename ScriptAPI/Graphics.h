#pragma once

// OrvexEngine.Graphics: textures drawn straight into screen space, as the
// immediate GUI draws its pictures.

#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Texture.h"

namespace OrvexEngine
{
struct InternalDrawTextureArguments
{
    ORVEX_SCRIPT_VALUE(InternalDrawTextureArguments)
public:
    Rect screenRect;
    Ref<Texture> texture;
    Rect sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    Color32 color;
    // Null: the GUI texture material.
    Ref<Material> mat;
};

class Graphics final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Graphics, ScriptRuntime::Object)
public:
    // Into the current render target with the matrices set by the caller; a
    // null texture is reported and draws nothing.
    static void DrawTexture(InternalDrawTextureArguments& arguments);
};
} // namespace OrvexEngine
