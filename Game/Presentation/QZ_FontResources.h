#pragma once

// The per-language font holder: a prefab per language carries one, and the
// text manager takes the font, material and texture of the selected one.

#include "ScriptAPI/MonoBehaviour.h"

namespace OrvexEngine
{
class Font;
class Material;
class Texture;
} // namespace OrvexEngine

class QZ_FontResources : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_FontResources, OrvexEngine::MonoBehaviour)
public:
    ScriptRuntime::Ref<OrvexEngine::Font> NormalFont;
    ScriptRuntime::Ref<OrvexEngine::Material> NormalMaterial;
    ScriptRuntime::Ref<OrvexEngine::Texture> NormalTexture;
    ~QZ_FontResources() override;
};
