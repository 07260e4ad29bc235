/*
 * Passes one textured GUI rectangle from script to the engine's DrawGUITexture.
 * Graphics::DrawTexture sends the address of the argument block through an internal-call slot, and
 * Graphics_DrawTexture unwraps the texture and material and converts the rectangles and colour to
 * engine types.
 */
#include "ScriptAPI/Graphics.h"

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/GUI/DrawGUITexture.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::InternalDrawTextureArguments, "OrvexEngine.dll", "OrvexEngine",
                   "InternalDrawTextureArguments")
{
    using OrvexEngine::InternalDrawTextureArguments;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Field("screenRect", &InternalDrawTextureArguments::screenRect);
    c.Field("texture", &InternalDrawTextureArguments::texture);
    c.Field("sourceRect", &InternalDrawTextureArguments::sourceRect);
    c.Field("leftBorder", &InternalDrawTextureArguments::leftBorder);
    c.Field("rightBorder", &InternalDrawTextureArguments::rightBorder);
    c.Field("topBorder", &InternalDrawTextureArguments::topBorder);
    c.Field("bottomBorder", &InternalDrawTextureArguments::bottomBorder);
    c.Field("color", &InternalDrawTextureArguments::color);
    c.Field("mat", &InternalDrawTextureArguments::mat);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Graphics, "OrvexEngine.dll", "OrvexEngine", "Graphics")
{
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&OrvexEngine::Graphics::DrawTexture>("DrawTexture");
}

namespace OrvexEngine
{
namespace
{
void Graphics_DrawTexture(const InternalDrawTextureArguments* arguments)
{
    // These references point into the caller's block, so it has to stay alive until the call
    // returns.
    const Rect& s = arguments->screenRect;
    const Rect& u = arguments->sourceRect;
    const Color32& c = arguments->color;
    // Both from their wrappers as they are: a missing texture is the drawing
    // routine's to report.
    auto* texture = static_cast<::Texture*>(GetNativeObjectOfClass(arguments->texture.Get(), ClassID(Texture)));
    // The material pointer is not tested here either; a null one goes on to DrawGUITexture as it
    // is.
    auto* material = static_cast<Orvex::Material*>(GetNativeObjectOfClass(arguments->mat.Get(), ClassID(Material)));
    // Both rectangles go over as minimum corner and size, not as two corners. The borders follow
    // in the order left, right, top, bottom, and the colour is rebuilt channel by channel because
    // Color32 and ColorRGBA32 are separate types.
    DrawGUITexture(Rectf(s.m_XMin, s.m_YMin, s.m_Width, s.m_Height), texture,
                   Rectf(u.m_XMin, u.m_YMin, u.m_Width, u.m_Height), arguments->leftBorder, arguments->rightBorder,
                   arguments->topBorder, arguments->bottomBorder, ColorRGBA32(c.r, c.g, c.b, c.a), material);
}

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Graphics::DrawTexture", Graphics_DrawTexture);
// The & in the signature stands for the pointer that Graphics_DrawTexture takes, so the block is
// not copied for the call.
InternalCallSlot<decltype(&Graphics_DrawTexture)> gDrawTexture(
    "OrvexEngine.Graphics::DrawTexture(OrvexEngine.InternalDrawTextureArguments&)");
} // namespace

void Graphics::DrawTexture(InternalDrawTextureArguments& arguments)
{
    gDrawTexture.Get()(&arguments);
}
} // namespace OrvexEngine
