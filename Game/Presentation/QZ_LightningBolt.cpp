/*
 * Runs a repeating cycle: a bolt appears, fades together with its flash, and a countdown leads to
 * the next one. ActivateLightning starts a bolt, and UpdateState does the fading and the waiting,
 * with disapearing and disapeared telling which phase is on. The fade is kept in the alpha of
 * proofColor and flashColor and copied to the materials, never read back, so its timing holds even
 * without a renderer. Initialize has to run first, as it takes the colours and the camera.
 */
#include "Game/Presentation/QZ_LightningBolt.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Presentation/SceneryTexts.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using ScriptRuntime::Ref;

namespace LightningBoltCpp
{
Ref<OrvexEngine::Renderer> RendererOf(const Ref<OrvexEngine::GameObject>& go)
{
    return Game::Alive(go) ? go->GetComponent<OrvexEngine::Renderer>() : nullptr;
}

// Gives a fully transparent black when there is no renderer or material; ActivateLightning sets
// the alpha to 1 anyway, so the fade still takes its normal time.
Color InstanceColor(const Ref<OrvexEngine::Renderer>& renderer)
{
    if (!renderer)
        return Color(0.0f, 0.0f, 0.0f, 0.0f);
    Ref<OrvexEngine::Material> m = renderer->get_material();
    return m ? m->GetColor(Game::Text(GameTexts::kColorProperty)) : Color(0.0f, 0.0f, 0.0f, 0.0f);
}

// Writes to the shared material, so other renderers that use the same material change with it.
void SetSharedColor(const Ref<OrvexEngine::Renderer>& renderer, Color color)
{
    if (!renderer)
        return;
    if (Ref<OrvexEngine::Material> m = renderer->get_sharedMaterial())
        m->SetColor(Game::Text(GameTexts::kColorProperty), color);
}
} // namespace LightningBoltCpp
using namespace LightningBoltCpp;

QZ_LightningBolt::~QZ_LightningBolt() = default;

void QZ_LightningBolt::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    timeBetweenRays = 10.0f;
    // Holds the time left until the next bolt and counts down; Initialize loads it with the full
    // interval.
    timeBetweenRaysTot = 0.0f;
    disapearing = false;
    disapeared = true;
    rayZ = 7.0f;
    flashZ = -8.0f;
    // The countdown waits until Reset or Enable sets this.
    isActive = false;
}

void QZ_LightningBolt::Initialize()
{
    QZ_Logic::Initialize();
    // Both colours must be read before ActivateLightning, which overwrites their alpha and writes
    // the bolt's colour back. The camera must be found before it too, because the bolt is placed
    // around it.
    proofColor = InstanceColor(RendererOf(get_gameObject()));
    flashColor = InstanceColor(RendererOf(flash));
    timeBetweenRaysTot = timeBetweenRays;
    gameCamera = Game::FindObject<QZ_CameraControl>();
    ActivateLightning();
}

void QZ_LightningBolt::ShowRenderers(bool shown)
{
    for (const Ref<OrvexEngine::Renderer>& r : {RendererOf(get_gameObject()), RendererOf(flash)})
        if (r)
            r->set_enabled(shown);
}

void QZ_LightningBolt::WriteColors()
{
    SetSharedColor(RendererOf(get_gameObject()), proofColor);
    SetSharedColor(RendererOf(flash), flashColor);
}

void QZ_LightningBolt::ActivateLightning()
{
    // Without a camera the bolt is placed around the world origin.
    const OrvexEngine::Vector3 c =
        Game::Alive(gameCamera) ? gameCamera->get_transform()->get_position() : OrvexEngine::Vector3(0, 0, 0);
    const int32_t i = OrvexEngine::Random::Range(-240, 240);
    const int32_t j = OrvexEngine::Random::Range(-10, 10);
    // The offsets are whole units, wide to the sides and small in height. With the camera at
    // (1000, 50), i = -200 and j = 5 put the bolt at (800, 55), at depth rayZ.
    get_transform()->set_position(OrvexEngine::Vector3(c.x + float(i), c.y + float(j), rayZ));
    disapeared = false;
    disapearing = true;
    proofColor.a = 1.0f;
    flashColor.a = 1.0f;
    // The flash's colour is written by the next update.
    SetSharedColor(RendererOf(get_gameObject()), proofColor);
    if (Game::Alive(flash))
        flash->get_transform()->set_position(OrvexEngine::Vector3(c.x, c.y, flashZ));
    if (Game::Alive(gameWorldManager))
        gameWorldManager->PlayFx(Game::Text(SceneryTexts::kLightningBoltSound), get_gameObject(), true);
    ShowRenderers(true);
}

QZ_Logic::LogicState QZ_LightningBolt::UpdateState()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    if (disapearing)
    {
        // The bolt loses 0.5 alpha per second: it passes 0.9 after about 0.2 s and is gone after 2
        // s. The flash loses 1 per second from that first mark, so it is out at about 1.2 s,
        // before the bolt.
        proofColor.a -= 0.5f * dt;
        // The flash waits until the bolt has begun to fade.
        if (proofColor.a < 0.9f)
        {
            flashColor.a -= dt;
            WriteColors();
            ShowRenderers(true);
        }
        if (proofColor.a <= 0.0f)
        {
            disapearing = false;
            disapeared = true;
            ShowRenderers(false);
            // Returning here leaves the countdown to the next update, so this frame's time is not
            // taken off the wait.
            return currentState;
        }
    }
    // isActive holds back only the countdown; a bolt already fading finishes after Disable.
    if (disapeared && isActive)
    {
        timeBetweenRaysTot -= dt;
        if (timeBetweenRaysTot < 0.0f)
        {
            // The wait starts when a fade ends, so with the default 10 s bolts come about 12 s
            // apart.
            timeBetweenRaysTot = timeBetweenRays;
            ActivateLightning();
        }
    }
    return currentState;
}

void QZ_LightningBolt::Reset()
{
    ShowRenderers(false);
    if (Game::Alive(gameWorldManager))
    {
        const Ref<ScriptRuntime::String> loop = Game::Text(SceneryTexts::kLightningLoopSound);
        // Stopped before it is started, so a repeated Reset begins the loop anew.
        gameWorldManager->StopFx(loop, get_gameObject(), false);
        gameWorldManager->PlayFx(loop, get_gameObject(), true, true);
    }
    isActive = true;
    QZ_Logic::Reset();
}

void QZ_LightningBolt::Unpause()
{
    if (Game::Alive(gameWorldManager))
    {
        const Ref<ScriptRuntime::String> loop = Game::Text(SceneryTexts::kLightningLoopSound);
        // Starts the loop only when it isn't playing, so an unpause does not restart a running
        // one.
        if (!gameWorldManager->IsFxPlaying(loop, get_gameObject()))
            gameWorldManager->PlayFx(loop, get_gameObject(), true, true);
    }
    QZ_Logic::Unpause();
}

void QZ_LightningBolt::Enable()
{
    // The countdown goes on from where it stood, since Disable leaves timeBetweenRaysTot alone.
    isActive = true;
}

void QZ_LightningBolt::Disable()
{
    // A repeated Disable ends here and doesn't stop the sound again.
    if (!isActive)
        return;
    if (Game::Alive(gameWorldManager))
        gameWorldManager->StopFx(Game::Text(SceneryTexts::kLightningLoopSound), get_gameObject(), true);
    isActive = false;
}

ORVEX_SCRIPT_CLASS(QZ_LightningBolt, GameRegistration::kModule, "", "QZ_LightningBolt")
{
    using namespace GameRegistration;
    using L = QZ_LightningBolt;
    c.Constructor(&L::ScriptConstructor);
    c.Field("timeBetweenRays", &L::timeBetweenRays, kLevelData);
    c.Field("timeBetweenRaysTot", &L::timeBetweenRaysTot, kRuntime);
    c.Field("disapearing", &L::disapearing, kRuntime);
    c.Field("disapeared", &L::disapeared, kRuntime);
    c.Field("proofColor", &L::proofColor, kRuntime);
    c.Field("flashColor", &L::flashColor, kRuntime);
    c.Field("flash", &L::flash, kLevelData);
    c.Field("gameCamera", &L::gameCamera, kRuntime);
    c.Field("rayZ", &L::rayZ, kLevelData);
    c.Field("flashZ", &L::flashZ, kLevelData);
    c.Field("isActive", &L::isActive, kRuntime);
    c.Method<&L::ActivateLightning>("ActivateLightning");
    c.Method<&L::Enable>("Enable");
    c.Method<&L::Disable>("Disable");
}
