#include "Game/Presentation/AnimatedUV.h"

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTexts.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;

AnimatedUV::~AnimatedUV() = default;

void AnimatedUV::ScriptConstructor()
{
    timeToReach = 5.0f;
    timeToFade = 5.0f;
    timeToReachTot = 5.0f;
    timeToFadeTot = 5.0f;
    alpha = 1.0f;
}

void AnimatedUV::Update()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    if (rotateZ)
        get_transform()->Rotate(OrvexEngine::Vector3(0.0f, 0.0f, speed * dt));
    Ref<OrvexEngine::Renderer> renderer = GetComponent<OrvexEngine::Renderer>();
    Ref<OrvexEngine::Material> material = renderer ? renderer->get_material() : nullptr;
    const Ref<ScriptRuntime::String> property = Game::Text(GameTexts::kColorProperty);
    auto applyAlpha = [&]
    {
        if (!material)
            return;
        OrvexEngine::Color c = material->GetColor(property);
        c.a = alpha;
        material->SetColor(property, c);
    };
    if (SETCOLOR)
    {
        SETCOLOR = false;
        if (material)
            material->SetColor(property, setColor);
    }
    if (GIVEALPHA)
    {
        if (timeToReach > 0.0f)
        {
            timeToReach -= dt;
            alpha = (timeToReachTot - timeToReach) / timeToReachTot;
            applyAlpha();
        }
        else
        {
            GIVEALPHA = false;
            timeToReach = timeToReachTot;
        }
    }
    if (ELIMINATEALPHA && timeToFade > 0.0f)
    {
        timeToFade -= dt;
        alpha = timeToFade / timeToFadeTot;
        applyAlpha();
    }
}

ORVEX_SCRIPT_CLASS(AnimatedUV, GameRegistration::kModule, "", "AnimatedUV")
{
    using namespace GameRegistration;
    using T = AnimatedUV;
    c.Constructor(&T::ScriptConstructor);
    c.Field("speed", &T::speed, kLevelData);
    c.Field("rotateZ", &T::rotateZ, kLevelData);
    c.Field("GIVEALPHA", &T::GIVEALPHA, kLevelData);
    c.Field("ELIMINATEALPHA", &T::ELIMINATEALPHA, kLevelData);
    c.Field("SETCOLOR", &T::SETCOLOR, kLevelData);
    c.Field("timeToReach", &T::timeToReach, kLevelData);
    c.Field("timeToFade", &T::timeToFade, kLevelData);
    c.Field("timeToReachTot", &T::timeToReachTot, kLevelData);
    c.Field("timeToFadeTot", &T::timeToFadeTot, kLevelData);
    c.Field("setColor", &T::setColor, kLevelData);
    c.Field("alpha", &T::alpha, kRuntime);
    c.Method<&T::Initialize>("Initialize");
    c.Method<&T::Update>("Update");
}
