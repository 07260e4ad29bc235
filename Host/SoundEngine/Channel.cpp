/*
 * Carries out calls made on a channel handle by finding the voice the handle names and reading or
 * writing that voice's fields. Each method goes through one helper, which takes the system's
 * mutex, resolves the id and runs a small lambda on the voice, so a dead handle gives
 * kErrInvalidHandle and changes no voice. Most argument checks come before the lock, while those
 * that need the voice or the system's tables run inside the lambda. Setters store targets and
 * settings on the voice, and apart from stopping, seeking and changing group they do no further
 * work. A channel holds no playback state of its own here, just the system and id it passes on.
 */
#include <algorithm>
#include <cmath>

#include "Host/SoundEngine/Internal/SystemImpl.h"

namespace SoundEngine
{
namespace ChannelCpp
{
// Runs f on the voice behind the handle, under the system's lock.
template <class F>
Result WithVoice(System* system, uint32_t id, F f)
{
    // The null test has to come before the lock, because the mutex is a member of the Impl.
    System::Impl* impl = ImplOf(system);
    if (impl == nullptr)
        return kErrInvalidHandle;
    // The lock spans both Resolve and f, so another thread that takes the same mutex cannot free
    // the voice between the lookup and its use. The mutex is recursive, so a thread that already
    // holds it can call a channel method without blocking on itself.
    std::lock_guard<std::recursive_mutex> lock(impl->mutex);
    Voice* voice = impl->Resolve(id);
    if (voice == nullptr)
        return kErrInvalidHandle;
    // The references are good only while f runs under the lock, so a lambda must not keep them.
    // Whatever f returns goes to the caller unchanged.
    return f(*impl, *voice);
}

bool Finite(float value)
{
    // False for NaN and for both infinities. Setters ask this before they clamp, since std::clamp
    // hands a NaN straight through and it would then sit in the voice.
    return std::isfinite(value);
}

bool FiniteVector(const Vector* v)
{
    // A null vector passes, because Set3DAttributes takes null as "leave this one alone". A method
    // that needs the vector must test for null itself.
    return v == nullptr || (Finite(v->x) && Finite(v->y) && Finite(v->z));
}

// Frames per second of the voice's own data (its sound's, or the mixer's for a unit).
double DataRate(const System::Impl& impl, const Voice& voice)
{
    // This is the sound's stored rate, not voice.frequency, so changing the playback frequency
    // does not alter the conversion between milliseconds and frames. For a sound of 44100 Hz, 1000
    // ms is 44100 frames even when SetFrequency was given 22050.
    return voice.sound != nullptr ? double(voice.sound->frequency) : double(impl.sampleRate);
}
} // namespace ChannelCpp

Result Channel::Stop()
{
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [](System::Impl& impl, Voice& voice)
                                 {
                                     // The voice is handed over here, so this has to stay the last
                                     // use of it in the lambda.
                                     impl.FreeVoice(voice);
                                     return kOK;
                                 });
}

Result Channel::SetPaused(bool paused)
{
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     // Only the flag changes. The position, the decoder window and
                                     // the start clock keep their values, so they still stand when
                                     // the pause is lifted.
                                     voice.paused = paused;
                                     return kOK;
                                 });
}

Result Channel::GetPaused(bool* paused)
{
    // The pointer is tested ahead of the handle, so a null pointer gives kErrInvalidParam even on
    // a dead handle. When the handle is dead, the caller's variable is left as it was.
    if (paused == nullptr)
        return kErrInvalidParam;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     *paused = voice.paused;
                                     return kOK;
                                 });
}

Result Channel::IsPlaying(bool* playing)
{
    if (playing == nullptr)
        return kErrInvalidParam;
    *playing = false;
    // The answer is simply whether the handle still resolves. A paused voice therefore counts as
    // playing, and a dead handle gives kErrInvalidHandle with false already stored.
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice&)
                                 {
                                     *playing = true;
                                     return kOK;
                                 });
}

Result Channel::SetVolume(float volume)
{
    if (!ChannelCpp::Finite(volume))
        return kErrInvalidFloat;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     // Negative volumes become silence, but there is no upper
                                     // limit: -0.5 is stored as 0 and 2.0 stays 2.0.
                                     voice.volume = std::max(0.0f, volume);
                                     return kOK;
                                 });
}

Result Channel::GetVolume(float* volume)
{
    if (volume == nullptr)
        return kErrInvalidParam;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     *volume = voice.volume;
                                     return kOK;
                                 });
}

Result Channel::SetFrequency(float frequency)
{
    if (!ChannelCpp::Finite(frequency))
        return kErrInvalidFloat;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     // Stored without a range check, so zero and negative rates
                                     // are kept as given and GetFrequency returns them unchanged.
                                     voice.frequency = frequency;
                                     return kOK;
                                 });
}

Result Channel::GetFrequency(float* frequency)
{
    if (frequency == nullptr)
        return kErrInvalidParam;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     *frequency = voice.frequency;
                                     return kOK;
                                 });
}

Result Channel::SetPan(float pan)
{
    if (!ChannelCpp::Finite(pan))
        return kErrInvalidFloat;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     // Values beyond either end stick to it, so -1.5 is stored as
                                     // -1 and GetPan-like readers of the field can rely on the
                                     // range -1 to 1.
                                     voice.pan = std::clamp(pan, -1.0f, 1.0f);
                                     return kOK;
                                 });
}

Result Channel::SetMute(bool mute)
{
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     voice.mute = mute;
                                     return kOK;
                                 });
}

Result Channel::SetPriority(int priority)
{
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     // Both ends are allowed. A request for 300 is stored as 256,
                                     // and GetPriority then reports 256 rather than the number
                                     // asked for.
                                     voice.priority = std::clamp(priority, 0, 256);
                                     return kOK;
                                 });
}

Result Channel::GetPriority(int* priority)
{
    if (priority == nullptr)
        return kErrInvalidParam;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     *priority = voice.priority;
                                     return kOK;
                                 });
}

Result Channel::SetMode(uint32_t mode)
{
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     // The loop flag wins when both loop bits are given, and with
                                     // neither bit the present setting stays. A call that passes
                                     // only kMode3D therefore does not disturb looping.
                                     if ((mode & kModeLoop) != 0)
                                         voice.loop = true;
                                     else if ((mode & kModeNoLoop) != 0)
                                         voice.loop = false;
                                     // The same scheme applies to the second pair, with 3D winning
                                     // over 2D. Bits outside these two pairs are ignored.
                                     if ((mode & kMode3D) != 0)
                                         voice.is3D = true;
                                     else if ((mode & kMode2D) != 0)
                                         voice.is3D = false;
                                     return kOK;
                                 });
}

Result Channel::GetMode(uint32_t* mode)
{
    if (mode == nullptr)
        return kErrInvalidParam;
    // The mask is rebuilt from the voice's flags rather than kept as it was set, so it reports one
    // loop flag and one dimension flag. It can also carry kModeRolloffByCallback, which SetMode
    // does not change.
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     *mode = (voice.loop ? kModeLoop : kModeNoLoop) | (voice.is3D ? kMode3D : kMode2D) |
                                             (voice.rolloffByCallback ? kModeRolloffByCallback : 0u);
                                     return kOK;
                                 });
}

Result Channel::SetPosition(unsigned position, int unit)
{
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl& impl, Voice& voice)
                                 {
                                     // The target is held in frames of the voice's own data. At
                                     // 44100 Hz, 500 ms becomes 22050, and 1 ms becomes 44.1,
                                     // which floor cuts to 44. The whole number keeps
                                     // voice.position equal to the integer frame given to the
                                     // decoder.
                                     double frame;
                                     if (unit == kUnitSamples)
                                         frame = position;
                                     else if (unit == kUnitMilliseconds)
                                         frame =
                                             std::floor(double(position) * ChannelCpp::DataRate(impl, voice) / 1000.0);
                                     else
                                         return kErrInvalidParam;
                                     // A voice fed by a unit has no data to seek in, so the call
                                     // succeeds without moving anything. The test sits after the
                                     // unit check, so a bad unit is still refused for such a
                                     // voice.
                                     if (voice.dsp != nullptr)
                                         return kOK;
                                     if (voice.decoder != nullptr)
                                     {
                                         // The seek comes before any field is changed. If it
                                         // fails, the window and the position still describe the
                                         // place where the voice was.
                                         Result result = voice.decoder->Seek(uint64_t(frame));
                                         if (result != kOK)
                                             return result;
                                         // The decoded window is made empty at the new frame.
                                         // Without this, frames decoded for the old place would be
                                         // taken as data for the new one.
                                         voice.windowStart = uint64_t(frame);
                                         voice.windowFrames = 0;
                                         // An end reached earlier says nothing about the new
                                         // place, so a voice moved back from its end must be
                                         // allowed to decode again.
                                         voice.decoderEnded = false;
                                     }
                                     voice.position = frame;
                                     return kOK;
                                 });
}

Result Channel::GetPosition(unsigned* position, int unit)
{
    if (position == nullptr)
        return kErrInvalidParam;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl& impl, Voice& voice)
                                 {
                                     // The position is a double and is held at zero or above
                                     // before the casts, because converting a negative double to
                                     // unsigned is undefined in C++.
                                     const double frame = std::max(0.0, voice.position);
                                     // Both units drop the fraction. A seek to 1 ms at 44100 Hz
                                     // lands on frame 44, which is 0.998 ms, so reading it back in
                                     // milliseconds gives 0. Code that needs an exact round trip
                                     // should use samples.
                                     if (unit == kUnitSamples)
                                         *position = unsigned(frame);
                                     else if (unit == kUnitMilliseconds)
                                         *position = unsigned(frame * 1000.0 / ChannelCpp::DataRate(impl, voice));
                                     else
                                         return kErrInvalidParam;
                                     return kOK;
                                 });
}

Result Channel::SetDelay(int kind, unsigned high, unsigned low)
{
    // Only the start clock is supported, and another kind is refused before the handle is looked
    // at.
    if (kind != kDelayStartAtClock)
        return kErrInvalidParam;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     // The upper half is widened to 64 bits before the shift,
                                     // since shifting a 32-bit value by 32 is undefined. With high
                                     // 1 and low 5 the clock is 4294967301.
                                     voice.startClock = uint64_t(high) << 32 | low;
                                     return kOK;
                                 });
}

Result Channel::GetDelay(int kind, unsigned* high, unsigned* low)
{
    if (kind != kDelayStartAtClock)
        return kErrInvalidParam;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     // Either half may be skipped by passing null. A clock of
                                     // 4294967301 splits back into high 1 and low 5, matching what
                                     // SetDelay joined.
                                     if (high != nullptr)
                                         *high = unsigned(voice.startClock >> 32);
                                     if (low != nullptr)
                                         *low = unsigned(voice.startClock & 0xFFFFFFFFu);
                                     return kOK;
                                 });
}

Result Channel::SetChannelGroup(ChannelGroup* group)
{
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl& impl, Voice& voice)
                                 {
                                     // Null stands for the master group, so a voice is sent back
                                     // to the master rather than left without a group.
                                     GroupImpl* target =
                                         group != nullptr ? static_cast<GroupImpl*>(group) : impl.master;
                                     // The pointer is only looked up in the system's set and is
                                     // not read through, so a group this system does not list is
                                     // refused before AttachVoice sees it. The master has to be in
                                     // the set as well, or a null group would be refused.
                                     if (impl.groups.count(target) == 0)
                                         return kErrInvalidParam;
                                     impl.AttachVoice(voice, target);
                                     return kOK;
                                 });
}

Result Channel::GetChannelGroup(ChannelGroup** group)
{
    if (group == nullptr)
        return kErrInvalidParam;
    // The caller gets a plain pointer, and the lock ends with the call, so nothing here keeps the
    // group alive afterwards.
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     *group = voice.group;
                                     return kOK;
                                 });
}

Result Channel::GetCurrentSound(Sound** sound)
{
    if (sound == nullptr)
        return kErrInvalidParam;
    *sound = nullptr;
    // The result was cleared first, so a dead handle leaves null. A live voice without a sound
    // also gives null but returns kOK, so the two cases are told apart by the result and not by
    // the pointer.
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     *sound = voice.sound;
                                     return kOK;
                                 });
}

Result Channel::SetUserData(void* userData)
{
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     // Just the pointer is kept. It is not read through or freed
                                     // here, so what it points to stays the caller's to manage.
                                     voice.userData = userData;
                                     return kOK;
                                 });
}

Result Channel::GetUserData(void** userData)
{
    if (userData == nullptr)
        return kErrInvalidParam;
    *userData = nullptr;
    // The value was set to null beforehand, so a caller that ignores the error on a dead handle
    // does not read an uninitialised pointer.
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     *userData = voice.userData;
                                     return kOK;
                                 });
}

Result Channel::Set3DAttributes(const Vector* position, const Vector* velocity)
{
    // Both vectors are checked before either is stored, so a bad velocity cannot leave a
    // half-applied update with a new position.
    if (!ChannelCpp::FiniteVector(position) || !ChannelCpp::FiniteVector(velocity))
        return kErrInvalidFloat;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     // A null vector leaves the stored value alone, so position
                                     // and velocity can be updated separately.
                                     if (position != nullptr)
                                         voice.position3D = *position;
                                     if (velocity != nullptr)
                                         voice.velocity3D = *velocity;
                                     return kOK;
                                 });
}

Result Channel::Set3DMinMaxDistance(float minDistance, float maxDistance)
{
    // This has to come before the range test, because comparisons with NaN are false and a NaN
    // would slip past them.
    if (!ChannelCpp::Finite(minDistance) || !ChannelCpp::Finite(maxDistance))
        return kErrInvalidFloat;
    // Keeps 0 <= minDistance <= maxDistance. Equal distances are allowed, so 1 and 1 pass, while 5
    // and 2 are refused and the old pair stays.
    if (minDistance < 0.0f || maxDistance < minDistance)
        return kErrInvalidParam;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     voice.minDistance = minDistance;
                                     voice.maxDistance = maxDistance;
                                     return kOK;
                                 });
}

Result Channel::Get3DMinMaxDistance(float* minDistance, float* maxDistance)
{
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     // Each pointer is optional. With both null the call still
                                     // tells whether the handle is live.
                                     if (minDistance != nullptr)
                                         *minDistance = voice.minDistance;
                                     if (maxDistance != nullptr)
                                         *maxDistance = voice.maxDistance;
                                     return kOK;
                                 });
}

Result Channel::Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    if (!ChannelCpp::Finite(insideAngle) || !ChannelCpp::Finite(outsideAngle) || !ChannelCpp::Finite(outsideVolume))
        return kErrInvalidFloat;
    // Keeps 0 <= insideAngle <= outsideAngle <= 360. Angles out of order are refused, so 90 inside
    // with 45 outside changes nothing, whereas the volume below is clamped and not refused.
    if (insideAngle < 0.0f || outsideAngle < insideAngle || outsideAngle > 360.0f)
        return kErrInvalidParam;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     voice.coneInside = insideAngle;
                                     voice.coneOutside = outsideAngle;
                                     // A volume of 1.5 is stored as 1, so the cone can lower the
                                     // level outside it but not raise it.
                                     voice.coneOutsideVolume = std::clamp(outsideVolume, 0.0f, 1.0f);
                                     return kOK;
                                 });
}

Result Channel::Set3DConeOrientation(const Vector* orientation)
{
    // Null must be caught here, since FiniteVector accepts it and the lambda reads through the
    // pointer.
    if (orientation == nullptr)
        return kErrInvalidParam;
    if (!ChannelCpp::FiniteVector(orientation))
        return kErrInvalidFloat;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     // The vector is stored as given, without being scaled to unit
                                     // length.
                                     voice.coneOrientation = *orientation;
                                     return kOK;
                                 });
}

Result Channel::Set3DPanLevel(float level)
{
    if (!ChannelCpp::Finite(level))
        return kErrInvalidFloat;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     // Held to 0 to 1 without an error, so 1.2 is stored as 1.
                                     voice.panLevel = std::clamp(level, 0.0f, 1.0f);
                                     return kOK;
                                 });
}

Result Channel::Set3DSpread(float angle)
{
    if (!ChannelCpp::Finite(angle))
        return kErrInvalidFloat;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     // Out-of-range angles are pulled to the nearer end, unlike
                                     // the cone angles, which are refused: 400 is stored as 360.
                                     voice.spread = std::clamp(angle, 0.0f, 360.0f);
                                     return kOK;
                                 });
}

Result Channel::Set3DDopplerLevel(float level)
{
    if (!ChannelCpp::Finite(level))
        return kErrInvalidFloat;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     // Limited to 0 to 5, so a negative level becomes 0.
                                     voice.dopplerLevel = std::clamp(level, 0.0f, 5.0f);
                                     return kOK;
                                 });
}

Result Channel::SetReverbProperties(const ChannelReverbProperties* properties)
{
    if (properties == nullptr)
        return kErrInvalidParam;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     // The whole structure replaces the old one and its fields are
                                     // not checked. To change one field, read the structure with
                                     // GetReverbProperties, edit it and set it again.
                                     voice.reverb = *properties;
                                     return kOK;
                                 });
}

Result Channel::GetReverbProperties(ChannelReverbProperties* properties)
{
    if (properties == nullptr)
        return kErrInvalidParam;
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     *properties = voice.reverb;
                                     return kOK;
                                 });
}

Result Channel::Get3DState(float* gain, float* pan, float* doppler)
{
    // These three are separate from the volume and pan set by the caller, and no setter of this
    // class writes them directly. Reading them under one lock keeps them from being a mix of two
    // updates. Each pointer may be null.
    return ChannelCpp::WithVoice(m_System, m_ID,
                                 [&](System::Impl&, Voice& voice)
                                 {
                                     if (gain != nullptr)
                                         *gain = voice.gain3D;
                                     if (pan != nullptr)
                                         *pan = voice.pan3D;
                                     if (doppler != nullptr)
                                         *doppler = voice.doppler;
                                     return kOK;
                                 });
}
} // namespace SoundEngine
