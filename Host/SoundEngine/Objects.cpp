// Sounds, channel groups, DSP units and reverb zones: each call under its
// system's lock.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Host/SoundEngine/Internal/SystemImpl.h"

namespace SoundEngine
{
namespace ObjectsCpp
{
// Runs f on an object once its system's mutex is held and the chosen registry contains the
// pointer. If the registry lacks it, f never runs and the caller gets kErrInvalidHandle; otherwise
// the caller gets whatever f returns. T is deduced from both the object and the registry function,
// so pairing a SoundImpl pointer with Groups does not compile.
template <class T, class F>
Result WithObject(T* object, const std::set<T*>& (*registry)(System::Impl&), F f)
{
    // The mutex belongs to the system and not to the object, so f may delete the object while the
    // lock is held and the unlock on return still has a valid mutex.
    System::Impl& impl = *object->system;
    // The mutex is recursive, so a thread that already holds it can enter another of these methods
    // without blocking itself.
    std::lock_guard<std::recursive_mutex> lock(impl.mutex);
    // The lookup compares pointer values under the lock, so no other thread using this mutex can
    // unregister the object between the check and the call to f.
    if (registry(impl).count(object) == 0)
        return kErrInvalidHandle;
    // The lock is held until f has finished. After a Release lambda the reference given to f is
    // dead, so nothing may use the object past this point.
    return f(impl, *object);
}

// Registry selector for WithObject, like the three functions after it. It returns a reference, so
// the lookup works on the live set and copies nothing.
const std::set<SoundImpl*>& Sounds(System::Impl& impl)
{
    return impl.sounds;
}
const std::set<GroupImpl*>& Groups(System::Impl& impl)
{
    return impl.groups;
}
const std::set<DSPImpl*>& DSPs(System::Impl& impl)
{
    return impl.dsps;
}
const std::set<ReverbImpl*>& Reverbs(System::Impl& impl)
{
    return impl.reverbs;
}

// Walks from group up through the parent links and reports whether candidate is met. The walk
// starts at group itself, so a group counts as its own ancestor; AddGroup relies on that to refuse
// adding a group to itself.
bool IsAncestor(const GroupImpl* candidate, const GroupImpl* group)
{
    // Ends at a group without a parent. This needs the links to be free of cycles, which AddGroup
    // keeps true by calling this check before it links anything.
    for (const GroupImpl* g = group; g != nullptr; g = g->parent)
        if (g == candidate)
            return true;
    return false;
}

// Breaks both sides of the link between a DSP and its group: the entry in the group's chain and
// the DSP's back pointer. The two must change together, or the chain and the pointer would
// disagree. The DSP itself stays alive and registered.
void DetachDSPFromGroup(DSPImpl& dsp)
{
    // A DSP in no group is a normal case, so callers need not test for it first.
    if (dsp.group == nullptr)
        return;
    auto& chain = dsp.group->dsps;
    // std::remove only shifts the kept entries forward, and erase then cuts off the tail. The
    // remaining DSPs keep their order.
    chain.erase(std::remove(chain.begin(), chain.end(), &dsp), chain.end());
    dsp.group = nullptr;
}
} // namespace ObjectsCpp

// Sound

Result Sound::Release()
{
    // The public Sound pointer is taken to be the base of a SoundImpl. The other methods make the
    // same kind of downcast to their own Impl type.
    SoundImpl* self = static_cast<SoundImpl*>(this);
    return ObjectsCpp::WithObject(self, ObjectsCpp::Sounds,
                                  [](System::Impl& impl, SoundImpl& sound)
                                  {
                                      // Voices that still play this sound are freed before the
                                      // delete, since their sound pointer would otherwise dangle.
                                      // Slots with id 0 are skipped.
                                      for (Voice& voice : impl.voices)
                                          if (voice.id != 0 && voice.sound == &sound)
                                              impl.FreeVoice(voice);
                                      // Unregistered before the delete, so the set never holds a
                                      // pointer to a destroyed sound.
                                      impl.sounds.erase(&sound);
                                      delete &sound;
                                      return kOK;
                                  });
}

// Both outputs are optional: a null pointer skips that value. Those asked for are read under one
// lock, so they belong together.
Result Sound::GetDefaults(float* frequency, int* priority)
{
    return ObjectsCpp::WithObject(static_cast<SoundImpl*>(this), ObjectsCpp::Sounds,
                                  [&](System::Impl&, SoundImpl& sound)
                                  {
                                      if (frequency != nullptr)
                                          *frequency = sound.frequency;
                                      if (priority != nullptr)
                                          *priority = sound.priority;
                                      return kOK;
                                  });
}

// Any of the four outputs may be null, and passing null for all of them still returns kOK for a
// registered sound.
Result Sound::GetFormat(int* type, int* format, int* channels, int* bits)
{
    return ObjectsCpp::WithObject(static_cast<SoundImpl*>(this), ObjectsCpp::Sounds,
                                  [&](System::Impl&, SoundImpl& sound)
                                  {
                                      if (type != nullptr)
                                          *type = sound.type;
                                      if (format != nullptr)
                                          *format = sound.format;
                                      if (channels != nullptr)
                                          *channels = sound.channels;
                                      if (bits != nullptr)
                                          *bits = sound.bits;
                                      return kOK;
                                  });
}

Result Sound::GetMode(uint32_t* mode)
{
    // Checked before the lock is taken, so a null output gives kErrInvalidParam without the handle
    // being looked at. The other getters with a required output follow the same order.
    if (mode == nullptr)
        return kErrInvalidParam;
    return ObjectsCpp::WithObject(static_cast<SoundImpl*>(this), ObjectsCpp::Sounds,
                                  [&](System::Impl&, SoundImpl& sound)
                                  {
                                      *mode = sound.mode;
                                      return kOK;
                                  });
}

// Merges the request into the stored mode instead of replacing it. Bits outside the two handled
// pairs are ignored without an error, and a pair that the request does not mention keeps its
// current setting.
Result Sound::SetMode(uint32_t mode)
{
    return ObjectsCpp::WithObject(static_cast<SoundImpl*>(this), ObjectsCpp::Sounds,
                                  [&](System::Impl&, SoundImpl& sound)
                                  {
                                      // Only the loop and 2D/3D choices change after creation.
                                      uint32_t kept = sound.mode;
                                      // Both bits of the pair are cleared before the requested one
                                      // is set, so the old choice cannot linger beside the new
                                      // one. A looping 3D sound given kModeNoLoop loses kModeLoop,
                                      // gains kModeNoLoop and stays 3D.
                                      if ((mode & (kModeLoop | kModeNoLoop)) != 0)
                                          kept = (kept & ~uint32_t(kModeLoop | kModeNoLoop)) |
                                                 (mode & (kModeLoop | kModeNoLoop));
                                      // Same clear-then-set step for the 2D/3D pair, applied on
                                      // top of the loop result, so one call can change both.
                                      if ((mode & (kMode2D | kMode3D)) != 0)
                                          kept = (kept & ~uint32_t(kMode2D | kMode3D)) | (mode & (kMode2D | kMode3D));
                                      sound.mode = kept;
                                      return kOK;
                                  });
}

// Converts the stored frame count to the requested unit. With 88200 frames at 44100 Hz, two
// channels and 16 bits, the result is 88200 samples, 2000 milliseconds or 352800 bytes.
Result Sound::GetLength(unsigned* length, int unit)
{
    if (length == nullptr)
        return kErrInvalidParam;
    return ObjectsCpp::WithObject(
        static_cast<SoundImpl*>(this), ObjectsCpp::Sounds,
        [&](System::Impl&, SoundImpl& sound)
        {
            // An unknown length is reported as 0xFFFFFFFF before the unit is looked at, so the
            // marker comes back for every unit value. For known lengths, sample and byte counts
            // too large for 32 bits are capped at that same number. In the byte case, std::max
            // counts a sample of fewer than 8 bits as one byte. An unsupported unit leaves the
            // output untouched.
            if (sound.lengthFrames == kUnknownLength)
                *length = 0xFFFFFFFFu;
            else if (unit == kUnitSamples)
                *length = unsigned(std::min<uint64_t>(sound.lengthFrames, 0xFFFFFFFFu));
            else if (unit == kUnitMilliseconds)
                *length = unsigned(double(sound.lengthFrames) * 1000.0 / sound.frequency);
            else if (unit == kUnitSampleBytes)
                *length = unsigned(
                    std::min<uint64_t>(sound.lengthFrames * sound.channels * std::max(1, sound.bits / 8), 0xFFFFFFFFu));
            else
                return kErrInvalidParam;
            return kOK;
        });
}

Result Sound::SetUserData(void* userData)
{
    return ObjectsCpp::WithObject(static_cast<SoundImpl*>(this), ObjectsCpp::Sounds,
                                  [&](System::Impl&, SoundImpl& sound)
                                  {
                                      // Only the pointer is stored; what it points to is not read
                                      // here, and null is accepted as a way to clear it.
                                      sound.userData = userData;
                                      return kOK;
                                  });
}

Result Sound::GetUserData(void** userData)
{
    if (userData == nullptr)
        return kErrInvalidParam;
    return ObjectsCpp::WithObject(static_cast<SoundImpl*>(this), ObjectsCpp::Sounds,
                                  [&](System::Impl&, SoundImpl& sound)
                                  {
                                      *userData = sound.userData;
                                      return kOK;
                                  });
}

// Channel group

Result ChannelGroup::Release()
{
    return ObjectsCpp::WithObject(static_cast<GroupImpl*>(this), ObjectsCpp::Groups,
                                  [](System::Impl& impl, GroupImpl& group)
                                  {
                                      // The master group cannot be released through this call; it
                                      // is refused before anything has changed.
                                      if (&group == impl.master)
                                          return kErrInvalidParam;
                                      // Detaching comes first because it needs the group alive.
                                      // Only then is the group dropped from the registry and
                                      // deleted.
                                      impl.DetachGroup(group);
                                      impl.groups.erase(&group);
                                      delete &group;
                                      return kOK;
                                  });
}

// Moves child under this group. A child that already has a parent is taken from it first, so a
// group is listed under one parent at a time.
Result ChannelGroup::AddGroup(ChannelGroup* child)
{
    return ObjectsCpp::WithObject(
        static_cast<GroupImpl*>(this), ObjectsCpp::Groups,
        [&](System::Impl& impl, GroupImpl& group)
        {
            GroupImpl* c = static_cast<GroupImpl*>(child);
            // The order of the tests matters: null and unregistered pointers are rejected before
            // IsAncestor and the code below use the child. The ancestor test prevents cycles. If A
            // holds B and B holds C, adding A to C walks C, B, A, finds A and is refused. The
            // master group cannot become a child.
            if (c == nullptr || impl.groups.count(c) == 0 || c == impl.master || ObjectsCpp::IsAncestor(c, &group))
                return kErrInvalidParam;
            if (c->parent != nullptr)
            {
                // Adding a child to the parent it already has also passes through here, so it ends
                // up once in the list, at the end.
                auto& siblings = c->parent->children;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), c), siblings.end());
            }
            c->parent = &group;
            group.children.push_back(c);
            return kOK;
        });
}

Result ChannelGroup::SetVolume(float volume)
{
    // NaN and infinities are refused before the stored volume is touched.
    if (!std::isfinite(volume))
        return kErrInvalidFloat;
    return ObjectsCpp::WithObject(static_cast<GroupImpl*>(this), ObjectsCpp::Groups,
                                  [&](System::Impl&, GroupImpl& group)
                                  {
                                      // Negative values become 0, and there is no upper limit:
                                      // -0.5 is stored as 0 and 2.0 stays 2.0.
                                      group.volume = std::max(0.0f, volume);
                                      return kOK;
                                  });
}

Result ChannelGroup::GetVolume(float* volume)
{
    if (volume == nullptr)
        return kErrInvalidParam;
    return ObjectsCpp::WithObject(static_cast<GroupImpl*>(this), ObjectsCpp::Groups,
                                  [&](System::Impl&, GroupImpl& group)
                                  {
                                      *volume = group.volume;
                                      return kOK;
                                  });
}

Result ChannelGroup::SetMute(bool mute)
{
    return ObjectsCpp::WithObject(static_cast<GroupImpl*>(this), ObjectsCpp::Groups,
                                  [&](System::Impl&, GroupImpl& group)
                                  {
                                      // Mute is a flag of its own and leaves the volume alone, so
                                      // GetVolume still returns the set value while the group is
                                      // muted.
                                      group.mute = mute;
                                      return kOK;
                                  });
}

// Appends a DSP to the end of this group's chain, taking it out of any group it was in.
Result ChannelGroup::AddDSP(DSP* dsp)
{
    return ObjectsCpp::WithObject(static_cast<GroupImpl*>(this), ObjectsCpp::Groups,
                                  [&](System::Impl& impl, GroupImpl& group)
                                  {
                                      DSPImpl* d = static_cast<DSPImpl*>(dsp);
                                      // Null and unregistered pointers are ruled out before
                                      // d->voice is read. A DSP with a nonzero voice is refused,
                                      // so it cannot be tied to a voice and gain a group here at
                                      // the same time.
                                      if (d == nullptr || impl.dsps.count(d) == 0 || d->voice != 0)
                                          return kErrInvalidParam;
                                      // Detaching first keeps a DSP in at most one chain, and once
                                      // in it. Adding it again to the same group therefore moves
                                      // it to the end.
                                      ObjectsCpp::DetachDSPFromGroup(*d);
                                      d->group = &group;
                                      group.dsps.push_back(d);
                                      return kOK;
                                  });
}

// Reports the counter held by this group itself; the counts of child groups are not added in.
Result ChannelGroup::GetNumChannels(int* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    return ObjectsCpp::WithObject(static_cast<GroupImpl*>(this), ObjectsCpp::Groups,
                                  [&](System::Impl&, GroupImpl& group)
                                  {
                                      *count = group.voiceCount;
                                      return kOK;
                                  });
}

Result ChannelGroup::GetName(char* name, int length)
{
    // A length of at least 1 is needed for the terminator, and it also keeps the size_t
    // subtraction below from wrapping around.
    if (name == nullptr || length <= 0)
        return kErrInvalidParam;
    return ObjectsCpp::WithObject(static_cast<GroupImpl*>(this), ObjectsCpp::Groups,
                                  [&](System::Impl&, GroupImpl& group)
                                  {
                                      // strncpy writes no terminator when the name fills the
                                      // space, so the last byte is set by hand. With length 4, the
                                      // name "music" comes back as "mus"; with length 1 the result
                                      // is an empty string. Truncation is not reported as an
                                      // error.
                                      std::strncpy(name, group.name.c_str(), size_t(length) - 1);
                                      name[length - 1] = '\0';
                                      return kOK;
                                  });
}

// DSP

Result DSP::Release()
{
    return ObjectsCpp::WithObject(static_cast<DSPImpl*>(this), ObjectsCpp::DSPs,
                                  [](System::Impl& impl, DSPImpl& dsp)
                                  {
                                      // The system does the teardown, so dsp must not be used
                                      // after this call.
                                      impl.DestroyDSP(&dsp);
                                      return kOK;
                                  });
}

// Takes the DSP out of its group but keeps it registered, so it can be passed to AddDSP again. A
// DSP without a group is left as it is and the call still returns kOK.
Result DSP::Remove()
{
    return ObjectsCpp::WithObject(static_cast<DSPImpl*>(this), ObjectsCpp::DSPs,
                                  [](System::Impl&, DSPImpl& dsp)
                                  {
                                      ObjectsCpp::DetachDSPFromGroup(dsp);
                                      return kOK;
                                  });
}

Result DSP::SetBypass(bool bypass)
{
    return ObjectsCpp::WithObject(static_cast<DSPImpl*>(this), ObjectsCpp::DSPs,
                                  [&](System::Impl&, DSPImpl& dsp)
                                  {
                                      // Bypass and active are separate flags: setting one does not
                                      // change the other, and the DSP keeps its place in the
                                      // chain.
                                      dsp.bypass = bypass;
                                      return kOK;
                                  });
}

Result DSP::GetBypass(bool* bypass)
{
    if (bypass == nullptr)
        return kErrInvalidParam;
    return ObjectsCpp::WithObject(static_cast<DSPImpl*>(this), ObjectsCpp::DSPs,
                                  [&](System::Impl&, DSPImpl& dsp)
                                  {
                                      *bypass = dsp.bypass;
                                      return kOK;
                                  });
}

Result DSP::SetActive(bool active)
{
    return ObjectsCpp::WithObject(static_cast<DSPImpl*>(this), ObjectsCpp::DSPs,
                                  [&](System::Impl&, DSPImpl& dsp)
                                  {
                                      dsp.active = active;
                                      return kOK;
                                  });
}

Result DSP::GetActive(bool* active)
{
    if (active == nullptr)
        return kErrInvalidParam;
    return ObjectsCpp::WithObject(static_cast<DSPImpl*>(this), ObjectsCpp::DSPs,
                                  [&](System::Impl&, DSPImpl& dsp)
                                  {
                                      *active = dsp.active;
                                      return kOK;
                                  });
}

// Forwards to the effect object, which holds the parameter values; no copy is kept in the DSP
// here.
Result DSP::SetParameter(int index, float value)
{
    return ObjectsCpp::WithObject(static_cast<DSPImpl*>(this), ObjectsCpp::DSPs,
                                  [&](System::Impl&, DSPImpl& dsp)
                                  {
                                      // The effect is tested first because ParameterCount is
                                      // called through it. Valid indexes run from 0 to the count
                                      // minus 1, so with 3 parameters index 2 is accepted and
                                      // index 3 is refused.
                                      if (!dsp.effect || index < 0 || index >= dsp.effect->ParameterCount())
                                          return kErrInvalidParam;
                                      dsp.effect->SetParameter(index, value);
                                      return kOK;
                                  });
}

Result DSP::GetParameter(int index, float* value)
{
    if (value == nullptr)
        return kErrInvalidParam;
    return ObjectsCpp::WithObject(static_cast<DSPImpl*>(this), ObjectsCpp::DSPs,
                                  [&](System::Impl&, DSPImpl& dsp)
                                  {
                                      // Same bounds as SetParameter; on failure the output is left
                                      // unwritten.
                                      if (!dsp.effect || index < 0 || index >= dsp.effect->ParameterCount())
                                          return kErrInvalidParam;
                                      *value = dsp.effect->GetParameter(index);
                                      return kOK;
                                  });
}

// A DSP without an effect reports 0 parameters and kOK. That agrees with SetParameter and
// GetParameter, which refuse every index for such a DSP.
Result DSP::GetNumParameters(int* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    return ObjectsCpp::WithObject(static_cast<DSPImpl*>(this), ObjectsCpp::DSPs,
                                  [&](System::Impl&, DSPImpl& dsp)
                                  {
                                      *count = dsp.effect ? dsp.effect->ParameterCount() : 0;
                                      return kOK;
                                  });
}

Result DSP::GetType(int* type)
{
    if (type == nullptr)
        return kErrInvalidParam;
    return ObjectsCpp::WithObject(static_cast<DSPImpl*>(this), ObjectsCpp::DSPs,
                                  [&](System::Impl&, DSPImpl& dsp)
                                  {
                                      *type = dsp.type;
                                      return kOK;
                                  });
}

Result DSP::SetUserData(void* userData)
{
    return ObjectsCpp::WithObject(static_cast<DSPImpl*>(this), ObjectsCpp::DSPs,
                                  [&](System::Impl&, DSPImpl& dsp)
                                  {
                                      dsp.userData = userData;
                                      return kOK;
                                  });
}

Result DSP::GetUserData(void** userData)
{
    if (userData == nullptr)
        return kErrInvalidParam;
    return ObjectsCpp::WithObject(static_cast<DSPImpl*>(this), ObjectsCpp::DSPs,
                                  [&](System::Impl&, DSPImpl& dsp)
                                  {
                                      *userData = dsp.userData;
                                      return kOK;
                                  });
}

// Reverb zone

Result Reverb3D::Release()
{
    return ObjectsCpp::WithObject(static_cast<ReverbImpl*>(this), ObjectsCpp::Reverbs,
                                  [](System::Impl& impl, ReverbImpl& zone)
                                  {
                                      // The system may be pointing at this zone, so that pointer
                                      // is cleared before the delete to keep it from dangling. No
                                      // other zone is chosen in its place here.
                                      if (impl.reverbZone == &zone)
                                          impl.reverbZone = nullptr;
                                      impl.reverbs.erase(&zone);
                                      delete &zone;
                                      return kOK;
                                  });
}

Result Reverb3D::Set3DAttributes(const Vector* position, float minDistance, float maxDistance)
{
    // Both distances are checked before anything is stored, so a bad value leaves the zone as it
    // was.
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance))
        return kErrInvalidFloat;
    return ObjectsCpp::WithObject(static_cast<ReverbImpl*>(this), ObjectsCpp::Reverbs,
                                  [&](System::Impl&, ReverbImpl& zone)
                                  {
                                      // A null position means keep the current one, which lets a
                                      // caller change only the distances.
                                      if (position != nullptr)
                                          zone.position = *position;
                                      // The minimum must be settled first, because the maximum is
                                      // then raised to at least that value. This keeps 0 <=
                                      // minDistance <= maxDistance: inputs 10 and 5 are stored as
                                      // 10 and 10, and -3 and -1 as 0 and 0.
                                      zone.minDistance = std::max(0.0f, minDistance);
                                      zone.maxDistance = std::max(zone.minDistance, maxDistance);
                                      return kOK;
                                  });
}

Result Reverb3D::SetProperties(const ReverbProperties* properties)
{
    if (properties == nullptr)
        return kErrInvalidParam;
    return ObjectsCpp::WithObject(static_cast<ReverbImpl*>(this), ObjectsCpp::Reverbs,
                                  [&](System::Impl&, ReverbImpl& zone)
                                  {
                                      // The whole structure is replaced at once, so a caller who
                                      // wants to change one field should start from the result of
                                      // GetProperties.
                                      zone.properties = *properties;
                                      return kOK;
                                  });
}

Result Reverb3D::GetProperties(ReverbProperties* properties)
{
    if (properties == nullptr)
        return kErrInvalidParam;
    return ObjectsCpp::WithObject(static_cast<ReverbImpl*>(this), ObjectsCpp::Reverbs,
                                  [&](System::Impl&, ReverbImpl& zone)
                                  {
                                      *properties = zone.properties;
                                      return kOK;
                                  });
}

Result Reverb3D::SetActive(bool active)
{
    return ObjectsCpp::WithObject(static_cast<ReverbImpl*>(this), ObjectsCpp::Reverbs,
                                  [&](System::Impl&, ReverbImpl& zone)
                                  {
                                      // Only the flag changes; the zone stays registered and keeps
                                      // its position, distances and properties.
                                      zone.active = active;
                                      return kOK;
                                  });
}

Result Reverb3D::GetActive(bool* active)
{
    if (active == nullptr)
        return kErrInvalidParam;
    return ObjectsCpp::WithObject(static_cast<ReverbImpl*>(this), ObjectsCpp::Reverbs,
                                  [&](System::Impl&, ReverbImpl& zone)
                                  {
                                      *active = zone.active;
                                      return kOK;
                                  });
}
} // namespace SoundEngine
