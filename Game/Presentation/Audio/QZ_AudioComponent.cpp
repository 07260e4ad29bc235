/*
 * Passes each playback call of a sound component on to the pooled handler it is linked to, and
 * registers the sound and marker classes with the script runtime. The link has two ends, mHandler
 * here and mAudioComponent in the handler, and BoundHandler accepts it just when both agree. The
 * forwarding methods ask again on each call and keep no result, so a link broken between two calls
 * takes effect at once. SetHandler has to come before any call that should be heard.
 */
#include "Game/Presentation/Audio/QZ_AudioComponent.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Presentation/Audio/QZ_AudioSourceHandler.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Renderer.h"

using ScriptRuntime::Ref;

QZ_AudioComponent::~QZ_AudioComponent() = default;

void QZ_AudioComponent::SetHandler(Ref<QZ_AudioSourceHandler> aHandler)
{
    // Sets this end of the link alone; calls go through once the handler's mAudioComponent names
    // this component as well.
    mHandler = aHandler;
}

Ref<QZ_AudioSourceHandler> QZ_AudioComponent::BoundHandler() const
{
    // The alive test must stay first, because the second test reads through the pointer.
    if (!Game::Alive(mHandler) || mHandler->mAudioComponent.Get() != this)
        return nullptr;
    return mHandler;
}

void QZ_AudioComponent::ReleaseHandler()
{
    // A handler that now serves another component fails BoundHandler, so its new sound is not
    // cleared from here.
    if (Ref<QZ_AudioSourceHandler> handler = BoundHandler())
        handler->ClearAudioComponent();
    mHandler = nullptr;
}

// Looser than BoundHandler: a live handler counts here even when it is bound to another component,
// so true does not promise that Play reaches it.
bool QZ_AudioComponent::HasHandler() const
{
    return Game::Alive(mHandler);
}

void QZ_AudioComponent::Play()
{
    if (Ref<QZ_AudioSourceHandler> handler = BoundHandler())
        handler->Play();
}

void QZ_AudioComponent::Pause()
{
    if (Ref<QZ_AudioSourceHandler> handler = BoundHandler())
        handler->Pause();
}

void QZ_AudioComponent::Stop()
{
    if (Ref<QZ_AudioSourceHandler> handler = BoundHandler())
        handler->Stop();
}

void QZ_AudioComponent::SetPosition(float aPosition)
{
    if (Ref<QZ_AudioSourceHandler> handler = BoundHandler())
        handler->SetPosition(aPosition);
}

float QZ_AudioComponent::GetVolume() const
{
    Ref<QZ_AudioSourceHandler> handler = BoundHandler();
    return handler ? handler->GetVolume() : 0.0f;
}

void QZ_AudioComponent::SetVolume(float aVolume)
{
    if (Ref<QZ_AudioSourceHandler> handler = BoundHandler())
        handler->SetVolume(aVolume);
}

bool QZ_AudioComponent::IsPlaying() const
{
    // The audio manager asks this of every effect each frame: the bound
    // handler is read in place, without a reference of its own.
    const QZ_AudioSourceHandler* handler = mHandler.Get();
    // The same condition as in BoundHandler, written out for the raw pointer; a change to one
    // belongs in the other too.
    if (!Game::Alive(handler) || handler->mAudioComponent.Get() != this)
        return false;
    return handler->IsPlaying();
}

void QZ_AudioComponent::AssignToGamePad()
{
    if (Ref<QZ_AudioSourceHandler> handler = BoundHandler())
        handler->AssignToGamePad();
}

void QZ_AudioComponent::UnassignFromGamePad()
{
    if (Ref<QZ_AudioSourceHandler> handler = BoundHandler())
        handler->UnassignFromGamePad();
}

void TocarShader::Update()
{
    Ref<OrvexEngine::Renderer> renderer =
        ScriptRuntime::As<OrvexEngine::Renderer>(Ref<ScriptRuntime::Object>(get_renderer()));
    // An object whose renderer is null, or fails the cast, logs nothing that frame.
    if (!renderer)
        return;
    const OrvexEngine::Color c =
        renderer->get_material()->GetColor(ScriptRuntime::String::FromUtf8(QZ_GraphicsComponent::kColorProperty));
    OrvexEngine::Debug::Log(ScriptRuntime::String::FromUtf8(std::string(kLogText) + "RGBA(" + std::to_string(c.r) +
                                                            ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
                                                            ", " + std::to_string(c.a) + ")"));
}

ORVEX_SCRIPT_CLASS(QZ_AudioComponent, GameRegistration::kModule, "", "QZ_AudioComponent")
{
    using namespace GameRegistration;
    using T = QZ_AudioComponent;
    // The three kLevelData fields describe the sound itself, while mHandler is marked kRuntime
    // because the link is made during play.
    c.Field("clipName", &T::clipName, kLevelData);
    c.Field("isLoop", &T::isLoop, kLevelData);
    c.Field("audioType", &T::audioType, kLevelData);
    c.Field("mHandler", &T::mHandler, kRuntime);
    c.Method<&T::SetHandler>("SetHandler");
    c.Method<&T::ReleaseHandler>("ReleaseHandler");
    c.Method<&T::HasHandler>("HasHandler");
    c.Method<&T::Play>("Play");
    c.Method<&T::Pause>("Pause");
    c.Method<&T::Stop>("Stop");
    c.Method<&T::SetPosition>("SetPosition");
    c.Method<&T::GetVolume>("GetVolume");
    c.Method<&T::SetVolume>("SetVolume");
    c.Method<&T::IsPlaying>("IsPlaying");
}

ORVEX_SCRIPT_CLASS(QZ_Song, GameRegistration::kModule, "", "QZ_Song") {}
ORVEX_SCRIPT_CLASS(QZ_Voice, GameRegistration::kModule, "", "QZ_Voice") {}
ORVEX_SCRIPT_CLASS(TocarShader, GameRegistration::kModule, "", "TocarShader")
{
    c.Method<&TocarShader::Start>("Start");
    c.Method<&TocarShader::Update>("Update");
}
