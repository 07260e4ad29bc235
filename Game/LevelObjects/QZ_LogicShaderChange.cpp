/*
 * Animates the material of the object's own renderer in two ways. Each update fetches the
 * material, computes new values from the frame time or the game clock, and writes them to shader
 * properties whose ids are looked up once and then kept. One class scrolls the main texture; the
 * other swings a threshold band, pulses a colour and scrolls the lava and rock textures. Both
 * return the current state, so neither asks for a transition.
 */
#include "Game/LevelObjects/QZ_LogicShaderChange.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/LevelFlowTexts.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"

using OrvexEngine::Vector2;
using ScriptRuntime::Ref;

QZ_LogicShaderChangeDisplacement::~QZ_LogicShaderChangeDisplacement() = default;
QZ_LogicShaderChangeThreshold::~QZ_LogicShaderChangeThreshold() = default;

namespace
{
// One correction per frame: a step larger than 1 stays out of range until the next frame.
float ShaderChangeWrapOnce(float value)
{
    if (value < 0.0f)
        return value + 1.0f;
    if (value > 1.0f)
        return value - 1.0f;
    return value;
}

// The material of the owner's renderer, kept while it lives.
Ref<OrvexEngine::Material> ShaderChangeMaterial(const OrvexEngine::Component& owner,
                                                KeptFirstComponent<OrvexEngine::Renderer>& kept)
{
    // The result is used at once, so the object must carry a Renderer of its own.
    return kept
        .OfOwn(owner, [](const OrvexEngine::Component& self) { return self.GetComponent<OrvexEngine::Renderer>(); })
        ->get_material();
}
} // namespace

void QZ_LogicShaderChangeDisplacement::Reset()
{
    QZ_Logic::Reset();
    mCounter = Vector2(0.0f, 0.0f);
}

QZ_Logic::LogicState QZ_LogicShaderChangeDisplacement::UpdateState()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    // The signs differ, so positive factors move x down and y up. With a change of 0.03, x goes
    // from 0.01 to -0.02 and wraps to 0.98, while y goes from 0.99 to 1.02 and wraps to 0.02.
    mCounter.x = ShaderChangeWrapOnce(mCounter.x - dt * mMovementFactorX);
    mCounter.y = ShaderChangeWrapOnce(mCounter.y + dt * mMovementFactorY);
    Ref<OrvexEngine::Material> material = ShaderChangeMaterial(*this, m_Renderer);
    // -1 marks an id that has not been looked up yet.
    if (m_MainTextureId < 0)
        m_MainTextureId = OrvexEngine::Shader::PropertyToID(Game::Text(LevelFlowTexts::kMainTexture));
    material->SetTextureOffset(m_MainTextureId, mCounter);
    return currentState;
}

void QZ_LogicShaderChangeThreshold::Reset()
{
    // Only the scrolls restart here. The band and the colour are computed from Time::get_time, so
    // a reset does not rewind them.
    QZ_Logic::Reset();
    mOffsetLavaX = 0.0f;
    mOffsetRocasX = 0.0f;
}

QZ_Logic::LogicState QZ_LogicShaderChangeThreshold::UpdateState()
{
    const float t = OrvexEngine::Time::get_time();
    const float dt = OrvexEngine::Time::get_deltaTime();
    Ref<OrvexEngine::Material> material = ShaderChangeMaterial(*this, m_Renderer);
    const float s = std::sin(t * mVelocity);
    const float h = mThresholdDistance * 0.5f;
    // The upper edge, v + h, works out as s * distance + point, and the lower edge lies one
    // distance below it. With point 0.5 and distance 0.2 the band is 0.3..0.5 at s = 0, 0.5..0.7
    // at s = 1 and 0.1..0.3 at s = -1.
    const float v = s * mThresholdDistance + mThresholdPoint - h;
    if (!m_HasPropertyIds)
    {
        m_ThresholdLowId = OrvexEngine::Shader::PropertyToID(Game::Text(LevelFlowTexts::kThresholdLow));
        m_ThresholdHighId = OrvexEngine::Shader::PropertyToID(Game::Text(LevelFlowTexts::kThresholdHigh));
        m_ThresholdDistanceId = OrvexEngine::Shader::PropertyToID(Game::Text(LevelFlowTexts::kThresholdDistance));
        m_ColorId = OrvexEngine::Shader::PropertyToID(Game::Text(GameTexts::kColorProperty));
        m_LavaTextureId = OrvexEngine::Shader::PropertyToID(Game::Text(LevelFlowTexts::kLavaTexture));
        m_RockTextureId = OrvexEngine::Shader::PropertyToID(Game::Text(LevelFlowTexts::kRockTexture));
        m_RockDetailTextureId = OrvexEngine::Shader::PropertyToID(Game::Text(LevelFlowTexts::kRockDetailTexture));
        m_HasPropertyIds = true;
    }
    material->SetFloat(m_ThresholdLowId, v - h);
    material->SetFloat(m_ThresholdHighId, v + h);
    material->SetFloat(m_ThresholdDistanceId, mThresholdDistance);
    // k swings between 0 and 2 every pi seconds, so the colour runs from black to (0.4, 0.2, 0)
    // and back.
    const float k = std::sin(2.0f * t) + 1.0f;
    material->SetColor(m_ColorId, OrvexEngine::Color(0.2f * k, 0.1f * k, 0.0f, 0.0f));
    // A positive velocity lowers the offset, and a step below 0 re-enters at the top: 0.01 - 0.03
    // = -0.02 becomes 0.98.
    mOffsetLavaX -= dt * mVelocityLava;
    if (mOffsetLavaX < 0.0f)
        mOffsetLavaX += 1.0f;
    material->SetTextureOffset(m_LavaTextureId, Vector2(mOffsetLavaX, 0.0f));
    mOffsetRocasX -= dt * mVelocityRoca;
    if (mOffsetRocasX < 0.0f)
        mOffsetRocasX += 1.0f;
    // Rock and rock detail share one offset, which keeps the two layers aligned.
    material->SetTextureOffset(m_RockTextureId, Vector2(mOffsetRocasX, 0.0f));
    material->SetTextureOffset(m_RockDetailTextureId, Vector2(mOffsetRocasX, 0.0f));
    return currentState;
}

ORVEX_SCRIPT_CLASS(QZ_LogicShaderChangeDisplacement, GameRegistration::kModule, "", "QZ_LogicShaderChangeDisplacement")
{
    using namespace GameRegistration;
    using T = QZ_LogicShaderChangeDisplacement;
    c.Field("mCounter", &T::mCounter, kRuntime);
    c.Field("mMovementFactorX", &T::mMovementFactorX, kLevelData);
    c.Field("mMovementFactorY", &T::mMovementFactorY, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_LogicShaderChangeThreshold, GameRegistration::kModule, "", "QZ_LogicShaderChangeThreshold")
{
    using namespace GameRegistration;
    using T = QZ_LogicShaderChangeThreshold;
    c.Field("mThresholdPoint", &T::mThresholdPoint, kLevelData);
    c.Field("mThresholdDistance", &T::mThresholdDistance, kLevelData);
    c.Field("mVelocity", &T::mVelocity, kLevelData);
    c.Field("mVelocityLava", &T::mVelocityLava, kLevelData);
    c.Field("mOffsetLavaX", &T::mOffsetLavaX, kRuntime);
    c.Field("mVelocityRoca", &T::mVelocityRoca, kLevelData);
    c.Field("mOffsetRocasX", &T::mOffsetRocasX, kRuntime);
}
