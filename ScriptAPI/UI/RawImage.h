#pragma once

// Any texture on a canvas as one quad, showing the part selected by a UV
// rectangle (render textures, downloaded pictures, video frames).

#include "ScriptAPI/UI/MaskableGraphic.h"

namespace OrvexEngine
{
namespace UI
{
class RawImage : public MaskableGraphic
{
    ORVEX_SCRIPT_OBJECT(RawImage, MaskableGraphic)
public:
    void ScriptConstructor();

    Ref<Texture> get_texture() const { return m_Texture; }
    void set_texture(Ref<Texture> value);
    Rect get_uvRect() const { return m_UVRect; }
    void set_uvRect(Rect value);
    Ref<Texture> get_mainTexture() override;
    void SetNativeSize() override;
    void OnFillVBO(Ref<VertexList> vbo) override;

    Ref<Texture> m_Texture;
    Rect m_UVRect{0.0f, 0.0f, 1.0f, 1.0f};
};
} // namespace UI
} // namespace OrvexEngine
