// Reads arbitrary bytes as a serialized AnimationClip, then uses what was
// read the way the engine does: its range, its muscle clip, a write. A clip
// the reader refuses is empty; anything read or written outside its arrays,
// any crash or sanitizer report is a finding. With ORVEX_FUZZ_SEED_DIR set,
// start-up writes seed clips (plain, compressed, with a full muscle clip).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
// Drops each message and leaves the strings and numbers passed by reference unchanged.
void QuietLog(const std::string&, std::string&, std::string&, int, std::string&, int&, unsigned, int) {}
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

AnimationClip* NewClip()
{
    return static_cast<AnimationClip*>(
        Object::CreateObjectOfClass(ClassID(AnimationClip), 0, kMemBaseObject, kCreateObjectDefault));
}

// PrepareForDestroy needs a live object, so it comes before the deletion. The pointer is dead
// afterwards.
void Destroy(AnimationClip* clip)
{
    clip->PrepareForDestroy();
    DeleteObjectNow(clip);
}

// Serializes with the same function the fuzz target uses to write, so a seed has the form the
// target reads. A file that can't be opened is skipped without a report.
void WriteSeed(const std::string& folder, const char* name, AnimationClip& clip)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(clip, bytes);
    FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
    if (f == nullptr)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// One clip is changed between the writes, so the later seeds also carry the curves and the event
// of the plain one.
void WriteSeeds(const std::string& folder)
{
    AnimationClip* clip = NewClip();
    clip->SetName("seed");
    ClipQuaternionCurve rotation;
    rotation.path = "a/b";
    // Gives keys at times 0, 0.5 and 1 with y at 0, 0.1 and 0.2. As w stays 1, the last two
    // rotations aren't of unit length.
    for (int k = 0; k < 3; ++k)
        rotation.curve.GetKeysForEdit().push_back(KeyframeTpl<Quaternionf>(
            0.5f * float(k), Quaternionf(0, 0.1f * float(k), 0, 1), Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)));
    clip->GetRotationCurves().push_back(rotation);
    FloatCurve value;
    value.attribute = "m_Enabled";
    value.curve.GetKeysForEdit().push_back(Keyframe(0, 1));
    clip->GetFloatCurves().push_back(value);
    AnimationEvent event;
    event.functionName = "Hit";
    clip->GetEvents().push_back(event);
    WriteSeed(folder, "plain.clip", *clip);
    clip->SetCompressed(true);
    WriteSeed(folder, "compressed.clip", *clip);
    // Undone so that the muscle seed differs from the plain one by its animation type and muscle
    // clip, not by compression too.
    clip->SetCompressed(false);
    clip->SetAnimationType(AnimationClip::kGeneric);
    clip->SetMuscleClipSize(4096);
    // -1 names no curve, so this entry is valid whatever number of curves the clip has.
    clip->GetOrCreateMuscleClip()->m_IndexArray[0] = -1;
    WriteSeed(folder, "muscle.clip", *clip);
    Destroy(clip);
}
} // namespace

// Runs once, before the first input. Thread and memory set-up come first because the later steps
// allocate, and classes are registered before they are initialized. Seeds come last, since
// creating and writing a clip needs all of it.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RecordMainThreadID();
    ThreadInitializeMemory();
    SetPreLogHook(QuietLog);
    SetConsoleHook(QuietConsole);
    CreatePersistentManager();
    RegisterNativeClasses();
    RegisterAnimationClassCallbacks();
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    Object::CallInitializeClass();
    BuildClassMessageTables();
    if (const char* folder = std::getenv("ORVEX_FUZZ_SEED_DIR"))
        WriteSeeds(folder);
    return 0;
}

// Each input gets a new clip that is destroyed at the end, so one input's clip can't affect the
// next. The read's outcome isn't tested here: a refused clip goes through the same calls.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    AnimationClip* clip = NewClip();
    ReadObjectFromVector(*clip, bytes);
    clip->AwakeAfterLoad(kDidLoadFromDisk);
    clip->GetRange();
    clip->CheckConsistency();
    std::vector<uint8_t> again;
    // Writing walks the arrays the read has filled, so a count that disagrees with its data can
    // show up here. The bytes themselves are dropped.
    WriteObjectToVector(*clip, again);
    Destroy(clip);
    return 0;
}
