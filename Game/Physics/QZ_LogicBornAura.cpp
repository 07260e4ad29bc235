/*
 * Fades the glow's colour toward a target and paints it on the aura's renderers. SetColor only
 * chooses the target; UpdateLogic moves the current colour toward it and repaints on a change,
 * while ForceToTargetColor jumps there at once. The burning colour goes to a separate material
 * property and leaves that movement alone. Initialize must come before Pause and Unpause, which
 * use the sprite it finds.
 */
#include "Game/Physics/QZ_LogicBornAura.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using ScriptRuntime::Ref;

QZ_LogicBornAura::~QZ_LogicBornAura() = default;

void QZ_LogicBornAura::ScriptConstructor()
{
    changeColorSpeed = 1.0f;
}

void QZ_LogicBornAura::Initialize()
{
    sprite = GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
    QZ_Logic::Initialize();
}

void QZ_LogicBornAura::Pause()
{
    sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicBornAura::Unpause()
{
    sprite->Unpause();
    QZ_Logic::Unpause();
}

void QZ_LogicBornAura::UpdateLogic()
{
    QZ_Logic::UpdateLogic();
    // At speed 1 a frame of 0.02 s gives a step of 0.02, so a channel going from 0 to 0.5 needs
    // about 25 frames.
    const float step = changeColorSpeed * OrvexEngine::Time::get_deltaTime();
    const Color before = currentColor;
    currentColor = Color(
        MoveTowardsTarget(currentColor.r, targetColor.r, step), MoveTowardsTarget(currentColor.g, targetColor.g, step),
        MoveTowardsTarget(currentColor.b, targetColor.b, step), MoveTowardsTarget(currentColor.a, targetColor.a, step));
    // Once all four channels rest, the materials are no longer touched.
    if (currentColor.r != before.r || currentColor.g != before.g || currentColor.b != before.b ||
        currentColor.a != before.a)
        SetAuraColor(currentColor);
}

void QZ_LogicBornAura::SetRendererColors(const char* property, Color color)
{
    const Ref<ScriptRuntime::String> name = Game::Text(property);
    auto paint = [&](const Ref<OrvexEngine::Renderer>& renderer)
    {
        if (renderer)
            renderer->get_materials()[0]->SetColor(name, color);
    };
    paint(GetComponent<OrvexEngine::Renderer>());
    Ref<OrvexEngine::Transform> transform = get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); i++)
        paint(transform->GetChild(i)->GetComponent<OrvexEngine::Renderer>());
}

void QZ_LogicBornAura::SetAuraColor(Color color)
{
    // Paints without storing the colour in currentColor, so GetAuraColor does not report it and
    // the next fading step paints over it.
    SetRendererColors(GameTexts::kColorProperty, color);
}

void QZ_LogicBornAura::SetAuraBurningColor(Color color)
{
    SetRendererColors(GameTexts::kBurningColorProperty, color);
}

void QZ_LogicBornAura::ForceToTargetColor()
{
    // currentColor must follow too, or the next update would resume the fade from the old colour.
    currentColor = targetColor;
    SetAuraColor(currentColor);
}

void QZ_LogicBornAura::SetColor(TerrainColor color)
{
    targetColor = gameWorldManager->GetBornAuraColor(color);
}

ORVEX_SCRIPT_CLASS(QZ_LogicBornAura, GameRegistration::kModule, "", "QZ_LogicBornAura")
{
    using namespace GameRegistration;
    using T = QZ_LogicBornAura;
    c.Constructor(&T::ScriptConstructor);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("changeColorSpeed", &T::changeColorSpeed, kLevelData);
    c.Field("auraDisplacement", &T::auraDisplacement, kLevelData);
    c.Field("currentColor", &T::currentColor, kRuntime);
    c.Field("targetColor", &T::targetColor, kRuntime);
    c.Method<&T::SetAuraColor>("SetAuraColor");
    c.Method<&T::GetAuraColor>("GetAuraColor");
    c.Method<&T::SetAuraBurningColor>("SetAuraBurningColor");
    c.Method<&T::ForceToTargetColor>("ForceToTargetColor");
    c.Method<&T::SetColor>("SetColor");
}
