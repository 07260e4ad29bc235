/*
 * Shows or hides a lightning object's renderer and starts or stops its sound along with it. The
 * isEnabled flag remembers the last switch, so the sound calls are made on a change of state only,
 * while the renderer is set on each call.
 */
#include "Game/Creatures/QZ_LightningBolt.h"

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/QZ_GameWorldManager.h"
#include "Game/Creatures/MechanismTexts.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Renderer.h"

using ScriptRuntime::Ref;

QZ_LightningBolt::~QZ_LightningBolt() = default;

void QZ_LightningBolt::SetRenderersEnabled(bool enabled)
{
    if (Ref<OrvexEngine::Renderer> r = GetComponent<OrvexEngine::Renderer>())
        r->set_enabled(enabled);
}

void QZ_LightningBolt::Enable()
{
    SetRenderersEnabled(true);
    // Calling Enable twice must not start the sound a second time, so the flag is tested before it
    // is raised below.
    if (!isEnabled)
        if (Ref<QZ_GameWorldManager> gwm = Game::FindObject<QZ_GameWorldManager>())
            gwm->PlayFx(Game::Text(MechanismTexts::kLightningSound), get_gameObject(), false, true);
    isEnabled = true;
}

void QZ_LightningBolt::Disable()
{
    SetRenderersEnabled(false);
    // The flag still holds the old value here; clearing it earlier would skip the stop.
    if (isEnabled)
        if (Ref<QZ_GameWorldManager> gwm = Game::FindObject<QZ_GameWorldManager>())
            gwm->StopFx(Game::Text(MechanismTexts::kLightningSound), get_gameObject(), true);
    isEnabled = false;
}

ORVEX_SCRIPT_CLASS(QZ_LightningBolt, GameRegistration::kModule, "", "QZ_LightningBolt")
{
    using namespace GameRegistration;
    using L = QZ_LightningBolt;
    c.Field("isEnabled", &L::isEnabled, kRuntime);
    c.Method<&L::Enable>("Enable");
    c.Method<&L::Disable>("Disable");
}
