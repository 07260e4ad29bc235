/*
 * Makes a light flicker by moving the alpha of its material's colour a random step on each
 * UpdateState. Initialize reads the starting colour from the material, and later updates work on
 * that kept copy, proofColor.
 */
#include "Game/Presentation/QZ_Streetlight.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"

using ScriptRuntime::Ref;

namespace StreetlightCpp
{
Ref<OrvexEngine::Material> GlowMaterial(QZ_Streetlight& light)
{
    Ref<OrvexEngine::Renderer> r = light.GetComponent<OrvexEngine::Renderer>();
    return r ? r->get_material() : nullptr;
}
} // namespace StreetlightCpp

QZ_Streetlight::~QZ_Streetlight() = default;

void QZ_Streetlight::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    timeBetweenRays = 10.0f;
    changing = true;
}

void QZ_Streetlight::Initialize()
{
    // Without a renderer or material, proofColor keeps its earlier value and UpdateState skips the
    // write.
    if (Ref<OrvexEngine::Material> m = StreetlightCpp::GlowMaterial(*this))
        proofColor = m->GetColor(Game::Text(GameTexts::kColorProperty));
    QZ_Logic::Initialize();
}

void QZ_Streetlight::Reset()
{
    // The glow keeps its alpha.
    QZ_Logic::Reset();
}

QZ_Logic::LogicState QZ_Streetlight::UpdateState()
{
    if (!changing)
        return currentState;
    // Alpha walks by at most 0.2 and stays within 0.5 to 1: 0.95 + 0.1 becomes 1, and 0.55 - 0.2
    // becomes 0.5. The next step starts from the clamped value.
    float a = proofColor.a + OrvexEngine::Random::Range(-0.2f, 0.2f);
    if (a > 1.0f)
        a = 1.0f;
    if (a <= 0.5f)
        a = 0.5f;
    proofColor.a = a;
    if (Ref<OrvexEngine::Material> m = StreetlightCpp::GlowMaterial(*this))
        m->SetColor(Game::Text(GameTexts::kColorProperty), proofColor);
    return currentState;
}

ORVEX_SCRIPT_CLASS(QZ_Streetlight, GameRegistration::kModule, "", "QZ_Streetlight")
{
    using namespace GameRegistration;
    using S = QZ_Streetlight;
    c.Constructor(&S::ScriptConstructor);
    c.Field("timeBetweenRays", &S::timeBetweenRays, kLevelData);
    c.Field("changing", &S::changing, kLevelData);
    c.Field("proofColor", &S::proofColor, kRuntime);
}
