#pragma once

// Put on a creature or the player: writes the current sprite animation's
// name and frame count into a floating text beside it and logs the
// animation and its frame every frame.

#include "ScriptAPI/MonoBehaviour.h"

namespace OrvexEngine
{
class Font;
class Material;
class Renderer;
class TextMesh;
} // namespace OrvexEngine
class QZ_GraphicsSprite;
class QZ_PhysicsCharacter;

class QZ_AnimationAndStateDebugger : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_AnimationAndStateDebugger, OrvexEngine::MonoBehaviour)
public:
    // Frames at the start in which nothing is shown.
    static constexpr int32_t kQuietFrames = 200;
    // Its label's character size, before the label's own 0.7 scale.
    static constexpr float kCharacterSize = 10.0f;

    ScriptRuntime::Ref<OrvexEngine::Font> myFont;             // level data
    ScriptRuntime::Ref<OrvexEngine::Material> myFontMaterial; // level data
    ScriptRuntime::Ref<OrvexEngine::GameObject> myTextObject; // kept for the content
    ScriptRuntime::Ref<OrvexEngine::TextMesh> textMeshComponent;
    ScriptRuntime::Ref<OrvexEngine::Renderer> meshRendererComponent;
    ScriptRuntime::Ref<QZ_PhysicsCharacter> phys;
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;

    ~QZ_AnimationAndStateDebugger() override;
    // The engine's start message: nobody else initialises an aid put on by hand.
    void Start();
    void Initialize();
    void Update();
};
