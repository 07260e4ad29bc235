/*
 * Connects the script classes for sound and cameras to the engine's native objects. A call on
 * AudioSource or WebCamTexture passes through an internal call slot to a free function, which
 * finds the native object behind the script object and forwards to it. The PCM callbacks work
 * without slots: AudioClip hands the call to a callback object, which runs its stored target.
 * Inside the OrvexEngine namespace a plain class name means the script class, and a leading ::
 * means the engine class of the same name.
 */
#include "ScriptAPI/Audio.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/VideoTexture.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace SR = ScriptRuntime;

// The slash marks a type nested in AudioClip, as Mono writes such names.
ORVEX_SCRIPT_CLASS(OrvexEngine::PCMReaderCallback, "OrvexEngine.dll", "OrvexEngine", "AudioClip/PCMReaderCallback")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Method<&OrvexEngine::PCMReaderCallback::Invoke>("Invoke");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::PCMSetPositionCallback, "OrvexEngine.dll", "OrvexEngine",
                   "AudioClip/PCMSetPositionCallback")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Method<&OrvexEngine::PCMSetPositionCallback::Invoke>("Invoke");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::AudioClip, "OrvexEngine.dll", "OrvexEngine", "AudioClip")
{
    using OrvexEngine::AudioClip;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Field("m_PCMReaderCallback", &AudioClip::m_PCMReaderCallback, SR::FieldAttr::Private);
    c.Field("m_PCMSetPositionCallback", &AudioClip::m_PCMSetPositionCallback, SR::FieldAttr::Private);
    // Private to scripts, but registered so that it can still be found by name; renaming the
    // string would break such a lookup.
    c.Method<&AudioClip::InvokePCMReaderCallback_Internal>("InvokePCMReaderCallback_Internal", SR::MethodAttr::Private);
    c.Method<&AudioClip::InvokePCMSetPositionCallback_Internal>("InvokePCMSetPositionCallback_Internal",
                                                                SR::MethodAttr::Private);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::AudioSource, "OrvexEngine.dll", "OrvexEngine", "AudioSource")
{
    using OrvexEngine::AudioSource;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&AudioSource::get_volume>("get_volume");
    c.Method<&AudioSource::set_volume>("set_volume");
    c.Method<&AudioSource::set_time>("set_time");
    c.Method<&AudioSource::get_clip>("get_clip");
    c.Method<&AudioSource::set_clip>("set_clip");
    // Play has two overloads, so the cast is needed to choose which member function is registered.
    // Both carry the same script name and differ by parameters.
    c.Method<static_cast<void (AudioSource::*)(uint64_t)>(&AudioSource::Play)>("Play");
    c.Method<static_cast<void (AudioSource::*)()>(&AudioSource::Play)>("Play");
    c.Method<&AudioSource::Stop>("Stop");
    c.Method<&AudioSource::Pause>("Pause");
    // Registered beside Pause as a separate private method that takes the source as an explicit
    // argument.
    c.Method<&AudioSource::INTERNAL_CALL_Pause>("INTERNAL_CALL_Pause", SR::MethodAttr::Private);
    c.Method<&AudioSource::get_isPlaying>("get_isPlaying");
    c.Method<&AudioSource::set_loop>("set_loop");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::WebCamDevice, "OrvexEngine.dll", "OrvexEngine", "WebCamDevice")
{
    using OrvexEngine::WebCamDevice;
    c.Field("m_Name", &WebCamDevice::m_Name, SR::FieldAttr::Private);
    c.Field("m_Flags", &WebCamDevice::m_Flags, SR::FieldAttr::Private);
    c.Method<&WebCamDevice::get_name>("get_name");
    c.Method<&WebCamDevice::get_isFrontFacing>("get_isFrontFacing");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::WebCamTexture, "OrvexEngine.dll", "OrvexEngine", "WebCamTexture")
{
    using OrvexEngine::WebCamTexture;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&WebCamTexture::Internal_CreateWebCamTexture>("Internal_CreateWebCamTexture", SR::MethodAttr::Private);
    c.Method<&WebCamTexture::get_devices>("get_devices");
    c.Method<&WebCamTexture::Play>("Play");
    c.Method<&WebCamTexture::Pause>("Pause");
    c.Method<&WebCamTexture::Stop>("Stop");
    c.Method<&WebCamTexture::get_isPlaying>("get_isPlaying");
    c.Method<&WebCamTexture::get_deviceName>("get_deviceName");
    c.Method<&WebCamTexture::set_deviceName>("set_deviceName");
}

namespace OrvexEngine
{
Ref<PCMReaderCallback> PCMReaderCallback::Create(Target target)
{
    Ref<PCMReaderCallback> callback = SR::New<PCMReaderCallback>();
    // The target is stored after the object is made, so a callback created without Create has none
    // and its Invoke does nothing.
    callback->m_Target = std::move(target);
    return callback;
}

void PCMReaderCallback::Invoke(SR::ArrayRef<float> data)
{
    // With no target set, the samples in data stay as the caller passed them.
    if (m_Target)
        m_Target(data);
}

Ref<PCMSetPositionCallback> PCMSetPositionCallback::Create(Target target)
{
    Ref<PCMSetPositionCallback> callback = SR::New<PCMSetPositionCallback>();
    callback->m_Target = std::move(target);
    return callback;
}

void PCMSetPositionCallback::Invoke(int32_t position)
{
    if (m_Target)
        m_Target(position);
}

void AudioClip::InvokePCMReaderCallback_Internal(SR::ArrayRef<float> data)
{
    // There are two levels that may be empty: the clip may have no callback object, and the object
    // may have no target. Both end quietly without an exception.
    if (m_PCMReaderCallback)
        m_PCMReaderCallback->Invoke(data);
}

void AudioClip::InvokePCMSetPositionCallback_Internal(int32_t position)
{
    if (m_PCMSetPositionCallback)
        m_PCMSetPositionCallback->Invoke(position);
}

namespace
{
::AudioSource& AudioSelf(const AudioSource* self)
{
    // The common entry of the AudioSource functions. The lookup raises instead of returning when
    // there is no native object of the class, so callers use the reference without a check. The
    // const_cast is there because getters pass a const object and the lookup takes a non-const
    // one.
    return *static_cast<::AudioSource*>(
        GetNativeObjectOfClassOrThrow(const_cast<AudioSource*>(self), ClassID(AudioSource)));
}

float AudioSource_get_volume(const AudioSource* self)
{
    return AudioSelf(self).GetVolume();
}
void AudioSource_set_volume(AudioSource* self, float volume)
{
    AudioSelf(self).SetVolume(volume);
}
void AudioSource_set_time(AudioSource* self, float seconds)
{
    AudioSelf(self).SetTime(seconds);
}
Ref<AudioClip> AudioSource_get_clip(const AudioSource* self)
{
    ::AudioClip* clip = AudioSelf(self).GetClip();
    // A source without a clip is a normal state and gives null, so no wrapper is requested for it.
    if (clip == nullptr)
        return nullptr;
    // The wrapper lookup returns a general object, which has to be narrowed to the script's
    // AudioClip type.
    return SR::As<AudioClip>(Ref<SR::Object>(GetOrCreateScriptingWrapper(clip)));
}
void AudioSource_set_clip(AudioSource* self, AudioClip* clip)
{
    ::AudioSource& source = AudioSelf(self);
    // Anything that is not a live clip counts as none.
    ::AudioClip* native =
        clip != nullptr ? dynamic_pptr_cast<::AudioClip>(ScriptingObjectGetNativeObject(clip)) : nullptr;
    // The source was looked up first, so a bad source raises before the clip is examined. A null
    // here leaves the source without a clip.
    source.SetClip(native);
}
void AudioSource_Play(AudioSource* self, uint64_t delay)
{
    ::AudioSource& source = AudioSelf(self);
    // The warning does not end the call: the delay is still honoured below. The instance ID ties
    // the message to this source.
    if (delay != 0)
        WarningStringObject(
            "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
            source.GetInstanceID());
    // The delay is divided by 44100 and negated, so a positive delay reaches StartPlayback as a
    // negative number: 22050 gives -0.5 and 88200 gives -2.0. The conversion to double comes
    // before the division, which keeps the fraction.
    source.StartPlayback(-(double(delay) / 44100.0));
}
void AudioSource_Stop(AudioSource* self)
{
    AudioSelf(self).StopPlayback();
}
void AudioSource_INTERNAL_CALL_Pause(AudioSource* self)
{
    AudioSelf(self).PausePlayback();
}
bool AudioSource_get_isPlaying(const AudioSource* self)
{
    return AudioSelf(self).IsPlaybackActive();
}
void AudioSource_set_loop(AudioSource* self, bool loop)
{
    AudioSelf(self).SetLoop(loop);
}

::WebCamTexture& CameraSelf(const WebCamTexture* self)
{
    // Does for cameras what AudioSelf does for sources. A texture has to have been through
    // Internal_CreateWebCamTexture before it passes this lookup.
    return *static_cast<::WebCamTexture*>(
        GetNativeObjectOfClassOrThrow(const_cast<WebCamTexture*>(self), ClassID(WebCamTexture)));
}

void WebCamTexture_Internal_CreateWebCamTexture(WebCamTexture* self, Ref<SR::String> device, int32_t requestedWidth,
                                                int32_t requestedHeight, int32_t maxFramerate)
{
    // Checked before the native texture is created, so that a null script object does not leave
    // one behind with no owner.
    ScriptingCheckNotNull(self);
    ::WebCamTexture* texture = static_cast<::WebCamTexture*>(
        ::Object::CreateObjectOfClass(ClassID(WebCamTexture), 0, kMemTexture, kCreateObjectDefault));
    // Reset comes before the setters so that it cannot undo the requested values.
    texture->Reset();
    // A null string is replaced by an empty one before it reaches the engine, so scripts may leave
    // the device out. The deviceName setter does the same.
    texture->SetDevice(device ? SR::ToUtf8(device) : std::string());
    texture->SetRequestedWidth(requestedWidth);
    texture->SetRequestedHeight(requestedHeight);
    // Scripts give the rate as a whole number, while the native setter is handed a float.
    texture->SetRequestedFPS(float(maxFramerate));
    // Ties the script object to the native texture; from here on CameraSelf can find it.
    CreateScriptingWrapperLocked(self, texture);
    // Comes last, so that the texture wakes with its device, size and rate set and its script
    // object attached.
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}
SR::ArrayRef<WebCamDevice> WebCamTexture_get_devices()
{
    // The list is held in a local, so the array size and the loop bound come from the same
    // snapshot even if a camera is plugged in meanwhile. Without cameras the result is an array of
    // length zero.
    const std::vector<WebCamDeviceEntry> cameras = GetWebCamDevices();
    SR::ArrayRef<WebCamDevice> devices = SR::ArrayRef<WebCamDevice>::New(cameras.size());
    for (size_t i = 0; i < cameras.size(); ++i)
    {
        devices[i].m_Name = SR::String::FromUtf8(cameras[i].name);
        // The flags field carries just this one fact here: 1 for a front-facing camera, 0
        // otherwise.
        devices[i].m_Flags = cameras[i].frontFacing ? 1 : 0;
    }
    return devices;
}
void WebCamTexture_Play(WebCamTexture* self)
{
    CameraSelf(self).Play();
}
void WebCamTexture_Pause(WebCamTexture* self)
{
    CameraSelf(self).Pause();
}
void WebCamTexture_Stop(WebCamTexture* self)
{
    CameraSelf(self).Stop();
}
bool WebCamTexture_get_isPlaying(const WebCamTexture* self)
{
    return CameraSelf(self).IsPlaying();
}
Ref<SR::String> WebCamTexture_get_deviceName(const WebCamTexture* self)
{
    return SR::String::FromUtf8(CameraSelf(self).GetDevice());
}
void WebCamTexture_set_deviceName(WebCamTexture* self, Ref<SR::String> name)
{
    CameraSelf(self).SetDevice(name ? SR::ToUtf8(name) : std::string());
}

// Builds both the script name and the C++ function name from one word: Play gives
// "OrvexEngine.WebCamTexture::Play" and WebCamTexture_Play. The free functions must therefore keep
// this naming pattern.
#define CAMERA_CALL(name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.WebCamTexture::" #name, WebCamTexture_##name)
CAMERA_CALL(Internal_CreateWebCamTexture);
CAMERA_CALL(get_devices);
CAMERA_CALL(Play);
CAMERA_CALL(Pause);
CAMERA_CALL(Stop);
CAMERA_CALL(get_isPlaying);
CAMERA_CALL(get_deviceName);
CAMERA_CALL(set_deviceName);
#undef CAMERA_CALL
// Declares the calling side. The function type is taken from the free function itself, so the two
// cannot drift apart, but the parameter list is plain text and has to be changed by hand along
// with it.
#define CAMERA_SLOT(slot, name, parameters)                                                                            \
    InternalCallSlot<decltype(&WebCamTexture_##name)> slot("OrvexEngine.WebCamTexture::" #name parameters)
// The texture appears in the list because the script method is static and takes it as an ordinary
// argument.
CAMERA_SLOT(gCameraCreate, Internal_CreateWebCamTexture,
            "(OrvexEngine.WebCamTexture,System.String,System.Int32,System.Int32,System.Int32)");
// The empty list looks like that of Play below, yet this call passes no object at all, while Play
// passes its texture as an unlisted first argument.
CAMERA_SLOT(gCameraDevices, get_devices, "()");
CAMERA_SLOT(gCameraPlay, Play, "()");
CAMERA_SLOT(gCameraPause, Pause, "()");
CAMERA_SLOT(gCameraStop, Stop, "()");
CAMERA_SLOT(gCameraIsPlaying, get_isPlaying, "()");
CAMERA_SLOT(gCameraGetDeviceName, get_deviceName, "()");
CAMERA_SLOT(gCameraSetDeviceName, set_deviceName, "(System.String)");
#undef CAMERA_SLOT

// Follows the pattern of CAMERA_CALL for AudioSource. A new call needs a line here, a slot below
// and a method that uses the slot.
#define AUDIO_CALL(name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.AudioSource::" #name, AudioSource_##name)
AUDIO_CALL(get_volume);
AUDIO_CALL(set_volume);
AUDIO_CALL(set_time);
AUDIO_CALL(get_clip);
AUDIO_CALL(set_clip);
AUDIO_CALL(Play);
AUDIO_CALL(Stop);
AUDIO_CALL(INTERNAL_CALL_Pause);
AUDIO_CALL(get_isPlaying);
AUDIO_CALL(set_loop);
#undef AUDIO_CALL

#define AUDIO_SLOT(slot, name, parameters)                                                                             \
    InternalCallSlot<decltype(&AudioSource_##name)> slot("OrvexEngine.AudioSource::" #name parameters)
AUDIO_SLOT(gGetVolume, get_volume, "()");
AUDIO_SLOT(gSetVolume, set_volume, "(System.Single)");
AUDIO_SLOT(gAudioSetTime, set_time, "(System.Single)");
AUDIO_SLOT(gGetClip, get_clip, "()");
AUDIO_SLOT(gSetClip, set_clip, "(OrvexEngine.AudioClip)");
// Only the form with a delay has a slot, so System.UInt64 is spelled out to match that overload.
AUDIO_SLOT(gAudioPlay, Play, "(System.UInt64)");
AUDIO_SLOT(gStop, Stop, "()");
// Lists the source for the same reason as gCameraCreate: it is an explicit argument of the script
// method.
AUDIO_SLOT(gPause, INTERNAL_CALL_Pause, "(OrvexEngine.AudioSource)");
AUDIO_SLOT(gAudioIsPlaying, get_isPlaying, "()");
AUDIO_SLOT(gSetLoop, set_loop, "(System.Boolean)");
#undef AUDIO_SLOT
} // namespace

float AudioSource::get_volume() const
{
    return gGetVolume.Get()(this);
}
void AudioSource::set_volume(float volume)
{
    gSetVolume.Get()(this, volume);
}
void AudioSource::set_time(float seconds)
{
    gAudioSetTime.Get()(this, seconds);
}
Ref<AudioClip> AudioSource::get_clip() const
{
    return gGetClip.Get()(this);
}
void AudioSource::set_clip(Ref<AudioClip> clip)
{
    // The free function takes a plain pointer, so a null clip passes through and clears the
    // source's clip.
    gSetClip.Get()(this, clip.Get());
}
void AudioSource::Play(uint64_t delay)
{
    gAudioPlay.Get()(this, delay);
}
void AudioSource::Stop()
{
    gStop.Get()(this);
}
void AudioSource::INTERNAL_CALL_Pause(Ref<AudioSource> self)
{
    // A null source is not caught here; it goes on to the lookup in AudioSelf.
    gPause.Get()(self.Get());
}
bool AudioSource::get_isPlaying() const
{
    return gAudioIsPlaying.Get()(this);
}
void AudioSource::set_loop(bool loop)
{
    gSetLoop.Get()(this, loop);
}

Ref<WebCamTexture> WebCamTexture::New(Ref<SR::String> deviceName, int32_t requestedWidth, int32_t requestedHeight,
                                      int32_t requestedFPS)
{
    // This makes the script object alone. The next call gives it its native texture, so the object
    // must not be used between the two steps.
    Ref<WebCamTexture> texture = SR::New<WebCamTexture>();
    Internal_CreateWebCamTexture(texture, std::move(deviceName), requestedWidth, requestedHeight, requestedFPS);
    return texture;
}
void WebCamTexture::Internal_CreateWebCamTexture(Ref<WebCamTexture> self, Ref<SR::String> device,
                                                 int32_t requestedWidth, int32_t requestedHeight, int32_t maxFramerate)
{
    gCameraCreate.Get()(self.Get(), std::move(device), requestedWidth, requestedHeight, maxFramerate);
}
SR::ArrayRef<WebCamDevice> WebCamTexture::get_devices()
{
    return gCameraDevices.Get()();
}
void WebCamTexture::Play()
{
    gCameraPlay.Get()(this);
}
void WebCamTexture::Pause()
{
    gCameraPause.Get()(this);
}
void WebCamTexture::Stop()
{
    gCameraStop.Get()(this);
}
bool WebCamTexture::get_isPlaying() const
{
    return gCameraIsPlaying.Get()(this);
}
Ref<SR::String> WebCamTexture::get_deviceName() const
{
    return gCameraGetDeviceName.Get()(this);
}
void WebCamTexture::set_deviceName(Ref<SR::String> name)
{
    gCameraSetDeviceName.Get()(this, std::move(name));
}
} // namespace OrvexEngine
