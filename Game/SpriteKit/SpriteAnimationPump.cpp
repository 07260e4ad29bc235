#include "Game/SpriteKit/SpriteAnimationPump.h"

#include <algorithm>

#include "Game/SpriteKit/SpriteBase.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;
using namespace SpriteKitRegistration;

ORVEX_SCRIPT_CLASS(SpriteAnimationPump, kModule, "", "SpriteAnimationPump")
{
    c.Method<&SpriteAnimationPump::OnEnable>("OnEnable");
    c.Method<&SpriteAnimationPump::OnDisable>("OnDisable");
    c.Method<&SpriteAnimationPump::LateUpdate>("LateUpdate");
}

SpriteAnimationPump* SpriteAnimationPump::s_Instance = nullptr;

namespace
{
// The enabled sprites. A sprite leaves in its OnDisable, OnDestroy or
// destructor, so no entry outlives its sprite. While a step walks the list,
// leaving only clears the entry (the walk compacts afterwards) and joining
// appends (stepped from the next frame on).
struct PumpSprites
{
    std::vector<SpriteBase*> sprites;
    bool walking = false;
    bool hasHoles = false;
};

PumpSprites& ThePumpSprites()
{
    static PumpSprites list;
    return list;
}
} // namespace

SpriteAnimationPump::~SpriteAnimationPump()
{
    if (s_Instance == this)
        s_Instance = nullptr;
}

void SpriteAnimationPump::OnEnable()
{
    if (s_Instance == nullptr)
        s_Instance = this;
}

void SpriteAnimationPump::OnDisable()
{
    if (s_Instance == this)
        s_Instance = nullptr;
}

void SpriteAnimationPump::LateUpdate()
{
    if (s_Instance == this)
        StepAll(OrvexEngine::Time::get_deltaTime());
}

SpriteAnimationPump& SpriteAnimationPump::Instance()
{
    if (s_Instance == nullptr)
    {
        Ref<OrvexEngine::GameObject> go =
            OrvexEngine::GameObject::New(ScriptRuntime::String::FromUtf8("SpriteAnimationPump"));
        OrvexEngine::Object::DontDestroyOnLoad(Ref<OrvexEngine::Object>(go));
        Ref<SpriteAnimationPump> pump = go->AddComponent<SpriteAnimationPump>();
        // OnEnable has run by now; a pump made while messages are held back takes over here.
        if (s_Instance == nullptr)
            s_Instance = pump.Get();
    }
    return *s_Instance;
}

void SpriteAnimationPump::StepAll(float dt)
{
    PumpSprites& list = ThePumpSprites();
    if (list.walking)
        return;
    list.walking = true;
    const size_t count = list.sprites.size();
    for (size_t i = 0; i < count; ++i)
    {
        SpriteBase* sprite = list.sprites[i];
        if (sprite == nullptr)
            continue;
        // Keeps the sprite while its step runs (a completion may destroy it).
        Ref<SpriteBase> hold(sprite);
        try
        {
            sprite->StepAnim(dt);
        }
        catch (const ScriptRuntime::ScriptException& e)
        {
            // One sprite's failure does not stop the others.
            OrvexEngine::Debug::LogException(e.GetException(), Ref<OrvexEngine::Object>(sprite));
        }
    }
    list.walking = false;
    if (list.hasHoles)
    {
        list.sprites.erase(std::remove(list.sprites.begin(), list.sprites.end(), nullptr), list.sprites.end());
        list.hasHoles = false;
    }
}

void SpriteAnimationPump::Add(SpriteBase* sprite)
{
    PumpSprites& list = ThePumpSprites();
    if (std::find(list.sprites.begin(), list.sprites.end(), sprite) == list.sprites.end())
        list.sprites.push_back(sprite);
    Instance();
}

void SpriteAnimationPump::Remove(SpriteBase* sprite)
{
    PumpSprites& list = ThePumpSprites();
    auto it = std::find(list.sprites.begin(), list.sprites.end(), sprite);
    if (it == list.sprites.end())
        return;
    if (list.walking)
    {
        *it = nullptr;
        list.hasHoles = true;
    }
    else
        list.sprites.erase(it);
}

size_t SpriteAnimationPump::GetSpriteCount()
{
    const std::vector<SpriteBase*>& sprites = ThePumpSprites().sprites;
    return size_t(std::count_if(sprites.begin(), sprites.end(), [](SpriteBase* s) { return s != nullptr; }));
}
