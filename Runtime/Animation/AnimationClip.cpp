/*
 * Loads, saves and empties an animation asset and tells its players when it changes. Writing,
 * reference remapping and type description share the Transfer template, while reading goes through
 * ReadClip, where a checking reader keeps the first failure and a damaged stream ends in
 * ClearContents. Controllers hear of a change through the user list, legacy states through one
 * process-wide callback; AwakeAfterLoad and the destructor trigger both. The muscle clip lives in
 * memory of the clip's blob allocator, so pointer, size and allocator are reset together. GetRange
 * keeps its result until AwakeAfterLoad or ClearContents marks it as unknown.
 */
#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/Internal/AnimationConstants.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Serialize/FieldNameConversion.h"

IMPLEMENT_ABSTRACT_CLASS(Motion)
IMPLEMENT_OBJECT_SERIALIZE(Motion)
IMPLEMENT_CLASS(AnimationClip)

namespace
{
// Shared by all clips; null means nobody listens, so both call sites test it first.
AnimationClipChangedCallback gClipChangedCallback = nullptr;
using AnimationInternal::kInfinity;
} // namespace

// ---------------------------------------------------------------------------
// Motion

Motion::Motion(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_Users(this)
{
}

Motion::~Motion()
{
    // Runs after the destructor of AnimationClip, which still needs these links for its last
    // message.
    m_Users.Clear();
}

void Motion::AddUser(UserList& controllerLinks)
{
    controllerLinks.AddUserList(m_Users);
}

void Motion::SendMessageToUsers(const EngineMessage& message)
{
    MessageArgument none;
    m_Users.SendMessage(message, none);
}

// ---------------------------------------------------------------------------
// Legacy state list

void AnimationClipStateList::Node::Unlink()
{
    // A node outside any list has null links, so unlinking twice, or destroying a node that was
    // never added, does nothing.
    if (m_Next == nullptr)
        return;
    m_Prev->m_Next = m_Next;
    m_Next->m_Prev = m_Prev;
    // Null links are what IsLinked and the test above read as "in no list".
    m_Prev = m_Next = nullptr;
}

AnimationClipStateList::AnimationClipStateList()
{
    // The head is a sentinel that points at itself when the list is empty, so PushBack and Unlink
    // need no special case for the first or last node.
    m_Head.m_Prev = m_Head.m_Next = &m_Head;
}

void AnimationClipStateList::PushBack(Node& node)
{
    // Without this, the old neighbours would keep pointing at a node that has moved elsewhere.
    // Pushing a node already in this list moves it to the end.
    node.Unlink();
    // The old tail is read from the head before the head is changed. With A in the list, pushing B
    // gives B.prev = A, B.next = head, A.next = B and head.prev = B.
    node.m_Prev = m_Head.m_Prev;
    node.m_Next = &m_Head;
    m_Head.m_Prev->m_Next = &node;
    m_Head.m_Prev = &node;
}

void AnimationClipStateList::Clear()
{
    // Each Unlink brings the following node to the front, so the loop ends at the sentinel. The
    // nodes belong to the states and are only detached, not deleted.
    while (!IsEmpty())
        m_Head.m_Next->Unlink();
}

int AnimationClipStateList::GetSize() const
{
    int count = 0;
    for (const Node* node = m_Head.m_Next; node != &m_Head; node = node->m_Next)
        ++count;
    return count;
}

// ---------------------------------------------------------------------------
// The clip

AnimationClip::AnimationClip(MemLabelId label, ObjectCreationMode mode)
    : Motion(label, mode)
{
}

AnimationClip::~AnimationClip()
{
    // The states are still linked here, so the listener can walk the list and let each one drop
    // the clip.
    if (gClipChangedCallback != nullptr)
        gClipChangedCallback(nullptr, m_LegacyStates);
    // States may outlive the clip; a node left linked would point into the destroyed list head.
    m_LegacyStates.Clear();
    DropMuscleClip();
    m_ClipBindingConstant.genericBindings.clear();
    m_ClipBindingConstant.pptrCurveMapping.clear();
    // Sent once the contents are gone: a user that asks for the muscle clip during this message
    // gets null. The user list belongs to the base class and is still alive.
    SendMessageToUsers(kOnDidModifyMotion);
}

void AnimationClip::InitializeClass()
{
    RegisterFieldNameConversion("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterFieldNameConversion("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

void AnimationClip::SetAnimationClipChangedCallback(AnimationClipChangedCallback callback)
{
    gClipChangedCallback = callback;
}

void AnimationClip::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    SendMessageToUsers(kOnDidModifyMotion);
    // The inverted pair means "not computed", and the next GetRange walks the curves again. It is
    // set before the callback, so a legacy state that asks for the range there gets a fresh one.
    m_CachedRange = std::make_pair(kInfinity, -kInfinity);
    if (gClipChangedCallback != nullptr)
        gClipChangedCallback(this, m_LegacyStates);
}

void AnimationClip::DropMuscleClip()
{
    // The constant was placed in the allocator's memory, so it is not deleted on its own; the
    // pointer is cleared before that memory is reset.
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_BlobAllocator.Reset();
}

void AnimationClip::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_AnimationType == kLegacy || m_AnimationType == kGeneric || m_AnimationType == kHumanoid)
        return;
    // A type such as 0 or 7 gives no hint how to play the compiled data, so it goes together with
    // its bindings. Keyframed curves and events stay.
    DropMuscleClip();
    m_ClipBindingConstant.genericBindings.clear();
    m_ClipBindingConstant.pptrCurveMapping.clear();
    m_AnimationType = kLegacy;
}

kinetra::ClipMuscleConstant* AnimationClip::GetMuscleClip() const
{
    // Reading and writing create a default constant even for a clip whose size is 0; the size test
    // keeps it from being taken for real data.
    return m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
}

kinetra::ClipMuscleConstant* AnimationClip::GetOrCreateMuscleClip()
{
    if (m_MuscleClip != nullptr)
        return m_MuscleClip;
    // The reservation uses the current m_MuscleClipSize, so the size must be set before the first
    // call.
    m_BlobAllocator.Reserve(m_MuscleClipSize);
    void* memory = m_BlobAllocator.Allocate(sizeof(kinetra::ClipMuscleConstant), 16);
    // If the allocation fails the pointer stays null, and the callers fall back to a temporary
    // constant.
    if (memory != nullptr)
        m_MuscleClip = ::new (memory) kinetra::ClipMuscleConstant();
    return m_MuscleClip;
}

// Walks all curves and events once, then answers from the cache; edits made through the curve
// getters go unnoticed until AwakeAfterLoad. An object-reference curve with keys at 0 and 2 and a
// sample rate of 60 gives (0, 2.0167).
std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange != std::make_pair(kInfinity, -kInfinity))
        return m_CachedRange;
    // Starting inverted lets the first range widened in set both ends.
    float start = kInfinity;
    float stop = -kInfinity;
    auto widen = [&](std::pair<float, float> range)
    {
        start = std::min(start, range.first);
        stop = std::max(stop, range.second);
    };
    for (const ClipQuaternionCurve& curve : m_RotationCurves)
        widen(curve.curve.GetRange());
    for (const Vector3Curve& curve : m_PositionCurves)
        widen(curve.curve.GetRange());
    for (const Vector3Curve& curve : m_ScaleCurves)
        widen(curve.curve.GetRange());
    for (const FloatCurve& curve : m_FloatCurves)
        widen(curve.curve.GetRange());
    // The last key of an object-reference curve lasts one frame.
    for (const PPtrCurve& curve : m_PPtrCurves)
        if (!curve.curve.empty())
            widen(std::make_pair(curve.curve.front().time, curve.curve.back().time + 1.0f / m_SampleRate));
    // Events are kept in ascending time, so the first and last are enough.
    if (!m_Events.empty())
        widen(std::make_pair(m_Events.front().time, m_Events.back().time));
    // Nothing widened the range. Caching (0, 1) instead of the inverted pair also spares later
    // calls the walk.
    if (start == kInfinity && stop == -kInfinity)
    {
        start = 0.0f;
        stop = 1.0f;
    }
    m_CachedRange = std::make_pair(start, stop);
    return m_CachedRange;
}

void AnimationClip::CompressRotationCurves(std::vector<CompressedAnimationCurve>& out) const
{
    out.clear();
    // Entry i of the output belongs to rotation curve i.
    out.resize(m_RotationCurves.size());
    bool warned = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const AnimationCurveQuaternion& curve = m_RotationCurves[i].curve;
        // Only the first key is tested, the earliest when keys ascend, and one message is logged
        // per call. A time of -0.000001 passes as rounding noise, while -0.5 warns; the curve is
        // compressed either way.
        if (!warned && curve.GetKeyCount() > 0 && curve.GetKey(0).time < -0.00001f)
        {
            warned = true;
            LogMessage(FormatString("Animation Clip %s contains negative time keys. This may cause your animation to "
                                    "look wrong, as negative time keys are not supported in compressed animation "
                                    "clips!",
                                    GetName()),
                       0, "", __LINE__, kLog, GetInstanceID());
        }
        CompressRotationCurve(out[i], m_RotationCurves[i]);
    }
}

bool AnimationClip::DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& in)
{
    m_RotationCurves.clear();
    m_RotationCurves.shrink_to_fit();
    m_RotationCurves.resize(in.size());
    // Stops at the first damaged curve and leaves those after it at their defaults, so the caller
    // must reject the whole list, as ReadClip does through Fail.
    for (size_t i = 0; i < in.size(); ++i)
        if (!DecompressRotationCurve(in[i], m_RotationCurves[i]))
            return false;
    return true;
}

// Scalars such as the sample rate and the animation type keep the values they had.
void AnimationClip::ClearContents()
{
    auto empty = [](auto& list)
    {
        list.clear();
        list.shrink_to_fit();
    };
    empty(m_RotationCurves);
    empty(m_PositionCurves);
    empty(m_ScaleCurves);
    empty(m_FloatCurves);
    empty(m_PPtrCurves);
    empty(m_Events);
    empty(m_ClipBindingConstant.genericBindings);
    empty(m_ClipBindingConstant.pptrCurveMapping);
    DropMuscleClip();
    m_CachedRange = std::make_pair(kInfinity, -kInfinity);
}

// ---------------------------------------------------------------------------
// The four transfer passes

void AnimationClip::TransferWrite(StreamedBinaryWrite& writer)
{
    // Not a pure read of the clip: the pass creates the muscle clip constant when it is missing.
    Transfer(writer);
}

void AnimationClip::TransferReferences(ReferenceRemapper& visitor)
{
    Transfer(visitor);
}

void AnimationClip::TransferTypeTree(TypeTreeBuilder& builder)
{
    builder.BeginField("Base", Object::ClassIDToString(GetClassID()).c_str(), this, 0);
    builder.SetVersion(4);
    Transfer(builder);
    builder.EndField();
}

void AnimationClip::TransferRead(StreamedBinaryRead& reader)
{
    // ReadClip repeats the field order of Transfer by hand, so a field added to one must be added
    // to the other at the same place.
    ReadClip(reader);
}

namespace
{
// The checked read of a clip: the first problem found names its field, and
// marks the cursor damaged so nothing after it is trusted.
class ClipStreamReader
{
public:
    explicit ClipStreamReader(StreamedBinaryRead& reader)
        : m_Reader(reader)
    {
    }

    bool IsDamaged() const { return m_Reader.GetCursor().IsOutOfBounds(); }
    const std::string& GetFailure() const { return m_Failure; }
    void Fail(const std::string& text)
    {
        // Later failures usually follow from the first, so its text is kept.
        if (m_Failure.empty())
            m_Failure = text;
        m_Reader.GetCursor().MarkDamaged();
    }

    // The next count, when that many elements of at least minBytes each fit
    // in what is left; 0 (the stream marked damaged) otherwise.
    uint32_t ReadCount(uint64_t minBytes, const std::string& field)
    {
        int32_t count = 0;
        m_Reader.GetCursor().Read(&count, 4);
        // A count cut off by the end of the data sets no failure text; ReadClip then reports its
        // general reason.
        if (IsDamaged())
            return 0;
        const uint64_t left = m_Reader.GetCursor().GetBytesLeft();
        if (count < 0)
        {
            Fail(FormatString("%s has a negative count (%d)", field.c_str(), count));
            return 0;
        }
        // Dividing the bytes left avoids a product that could overflow, and the max avoids
        // dividing by zero. With 100 bytes left and 16 per element, 100 / 16 = 6, so a count of 6
        // passes and 7 is refused.
        if (uint64_t(count) > left / std::max<uint64_t>(minBytes, 1))
        {
            Fail(FormatString("%s holds %d elements of at least %llu bytes, more than the %llu bytes left",
                              field.c_str(), count, (unsigned long long)minBytes, (unsigned long long)left));
            return 0;
        }
        return uint32_t(count);
    }

    template <class T>
    void ReadScalar(T& value)
    {
        m_Reader.TransferBasicData(value);
    }
    void ReadString(std::string& text) { m_Reader.TransferString(text); }

    // A list sized to exactly its stored count, its elements read in place.
    template <class List, class ReadElement>
    void ReadList(List& list, uint64_t minElementBytes, const std::string& field, ReadElement readElement)
    {
        const uint32_t count = ReadCount(minElementBytes, field);
        // A list that already has the right size keeps its old elements, so readElement must
        // overwrite every field, including those not stored in the stream.
        if (count != list.size())
        {
            list.resize(count);
            list.shrink_to_fit();
        }
        // Ends at the first damage; the rest of the list is left unread for ReadClip to discard.
        for (uint32_t i = 0; i < count && !IsDamaged(); ++i)
            readElement(list[i], field + "[" + std::to_string(i) + "]");
    }

    // Keys copied as one block: their memory layout is the stream's.
    template <class T>
    void ReadCurve(AnimationCurveTpl<T>& curve, const std::string& field)
    {
        typedef typename AnimationCurveTpl<T>::KeyframeType Key;
        auto& keys = curve.GetKeysForEdit();
        const uint32_t count = ReadCount(sizeof(Key), field + ".m_Curve");
        keys.resize(count);
        keys.shrink_to_fit();
        if (count > 0)
            m_Reader.ReadDirect(keys.data(), size_t(count) * sizeof(Key));
        // Both values are stored even for a curve without keys, so they are read whatever the
        // count.
        int32_t pre = 0;
        int32_t post = 0;
        ReadScalar(pre);
        ReadScalar(post);
        curve.SetPreInfinity(pre);
        curve.SetPostInfinity(post);
    }

    template <class T>
    void ReadPPtr(PPtr<T>& reference)
    {
        m_Reader.TransferPPtr(reference);
    }

    template <class T>
    void ReadStructure(T& value)
    {
        SerializeTraits<T>::Transfer(value, m_Reader);
    }

    StreamedBinaryRead& GetReader() { return m_Reader; }

private:
    StreamedBinaryRead& m_Reader;
    std::string m_Failure;
};

// Stream bytes of the smallest element of each list.
constexpr uint64_t kMinCurveOfKeys = 16;     // key count, pre- and post-infinity, path length
// These are lower bounds, reached with no keys and empty strings: 16 + 4 + 4 + 8 = 32. A bound
// above the true minimum would make ReadCount refuse good clips.
constexpr uint64_t kMinFloatCurve = 32;      // + attribute length, class id, script
constexpr uint64_t kMinPPtrCurve = 24;       // key count, two lengths, class id, script
constexpr uint64_t kMinCompressedCurve = 52; // path length, three packed vectors, two ints
// A time of 4 bytes and a reference of 8.
constexpr uint64_t kPPtrKeyBytes = 12;
constexpr uint64_t kObjectReferenceBytes = 8;

void ReadCurveOfKeys(ClipStreamReader& in, ClipQuaternionCurve& curve, const std::string& field)
{
    in.ReadCurve(curve.curve, field);
    in.ReadString(curve.path);
    // The hash is not in the stream, and a reused element could still carry the one of its former
    // path; 0 has it computed again.
    curve.hash = 0;
}

void ReadCurveOfKeys(ClipStreamReader& in, Vector3Curve& curve, const std::string& field)
{
    in.ReadCurve(curve.curve, field);
    in.ReadString(curve.path);
    curve.hash = 0;
}
} // namespace

void AnimationClip::ReadClip(StreamedBinaryRead& reader)
{
    // Fetched before the user data is swapped for the blob context below. The cast requires
    // callers to set either a report or null.
    AnimationClipReadReport* report = static_cast<AnimationClipReadReport*>(reader.GetUserData());
    Super::Transfer(reader);
    ClipStreamReader in(reader);
    in.ReadScalar(m_AnimationType);
    in.ReadScalar(m_Compressed);
    in.ReadScalar(m_UseHighQualityCurve);
    // Matches the Align after the same flags in Transfer; without it the following fields could be
    // read from the wrong offset.
    reader.Align();

    // Both rotation lists are read; the one the compression flag sets aside is dropped.
    QuaternionCurves setAside(kMemAnimation);
    auto readRotation = [&](ClipQuaternionCurve& curve, const std::string& field)
    { ReadCurveOfKeys(in, curve, field); };
    in.ReadList(m_Compressed ? setAside : m_RotationCurves, kMinCurveOfKeys, "m_RotationCurves", readRotation);
    std::vector<CompressedAnimationCurve> packed;
    // Read even for an uncompressed clip, since the cursor has to pass it to reach the position
    // curves.
    in.ReadList(packed, kMinCompressedCurve, "m_CompressedRotationCurves",
                [&](CompressedAnimationCurve& curve, const std::string&) { in.ReadStructure(curve); });
    // The damage test comes before the unpacking, so a partly read list is not decompressed.
    if (m_Compressed && !in.IsDamaged() && !DecompressRotationCurves(packed))
        in.Fail("a packed rotation curve of m_CompressedRotationCurves is inconsistent");

    auto readVector = [&](Vector3Curve& curve, const std::string& field) { ReadCurveOfKeys(in, curve, field); };
    in.ReadList(m_PositionCurves, kMinCurveOfKeys, "m_PositionCurves", readVector);
    in.ReadList(m_ScaleCurves, kMinCurveOfKeys, "m_ScaleCurves", readVector);
    in.ReadList(m_FloatCurves, kMinFloatCurve, "m_FloatCurves",
                [&](FloatCurve& curve, const std::string& field)
                {
                    in.ReadCurve(curve.curve, field);
                    in.ReadString(curve.attribute);
                    in.ReadString(curve.path);
                    in.ReadScalar(curve.classID);
                    in.ReadPPtr(curve.script);
                    curve.hash = 0;
                });
    in.ReadList(m_PPtrCurves, kMinPPtrCurve, "m_PPtrCurves",
                [&](PPtrCurve& curve, const std::string& field)
                {
                    // The nested key count gets the same check as the outer one, under a name such
                    // as "m_PPtrCurves[2].curve".
                    in.ReadList(curve.curve, kPPtrKeyBytes, field + ".curve",
                                [&](PPtrKeyframe& key, const std::string&)
                                {
                                    in.ReadScalar(key.time);
                                    in.ReadPPtr(key.value);
                                });
                    in.ReadString(curve.attribute);
                    in.ReadString(curve.path);
                    in.ReadScalar(curve.classID);
                    in.ReadPPtr(curve.script);
                });
    in.ReadScalar(m_SampleRate);
    in.ReadScalar(m_WrapMode);
    in.ReadStructure(m_Bounds);
    in.ReadScalar(m_MuscleClipSize);

    // The constant lands in one reserved block when the stored size covers it.
    // A blob never needs more memory than its records plus what is left of
    // the stream (arrays take as many bytes as they are stored in, and a few
    // of alignment each): a damaged size reserves no more than that.
    const uint64_t largestBlob = sizeof(kinetra::ClipMuscleConstant) + sizeof(kinetra::Clip) +
                                 sizeof(kinetra::ValueArrayConstant) + reader.GetCursor().GetBytesLeft() + 256;
    // The size is lowered only while the block is reserved and put back afterwards, so the clip
    // keeps the stored value. A stored 4,000,000,000 with 10,000 bytes left reserves the three
    // records plus 10,256 bytes.
    const uint32_t storedSize = m_MuscleClipSize;
    if (m_MuscleClipSize > largestBlob)
        m_MuscleClipSize = uint32_t(largestBlob);
    kinetra::BlobTransferContext blob;
    blob.allocator = &m_BlobAllocator;
    void* previous = reader.GetUserData();
    // The constant's transfer finds the allocator, and leaves its failure text, through the user
    // data; the former value returns before the remaining lists are read.
    reader.SetUserData(&blob);
    if (kinetra::ClipMuscleConstant* constant = GetOrCreateMuscleClip())
        reader.Transfer(*constant, "m_MuscleClip");
    else
    {
        // Without memory for the constant its bytes must still be consumed, or the bindings and
        // events would be read from the wrong place.
        kinetra::ClipMuscleConstant discarded;
        reader.Transfer(discarded, "m_MuscleClip");
    }
    reader.SetUserData(previous);
    m_MuscleClipSize = storedSize;
    std::string reason;
    // A failure noted during the transfer comes first; Validate runs only on a constant that was
    // read to its end.
    if (!blob.failure.empty())
        in.Fail("m_MuscleClip." + blob.failure);
    else if (!in.IsDamaged() && m_MuscleClip != nullptr && !m_MuscleClip->Validate(reason))
        in.Fail("m_MuscleClip: " + reason);

    // No early return is needed after damage: ReadCount then gives 0 and these lists come out
    // empty.
    in.ReadList(m_ClipBindingConstant.genericBindings, SerializeTraits<GenericBinding>::kMinStreamSize,
                "m_ClipBindingConstant.genericBindings",
                [&](GenericBinding& binding, const std::string&) { in.ReadStructure(binding); });
    in.ReadList(m_ClipBindingConstant.pptrCurveMapping, kObjectReferenceBytes, "m_ClipBindingConstant.pptrCurveMapping",
                [&](PPtr<Object>& reference, const std::string&) { in.ReadPPtr(reference); });
    in.ReadList(m_Events, AnimationEvent::kMinStreamSize, "m_Events",
                [&](AnimationEvent& event, const std::string&) { event.Transfer(reader); });

    if (in.IsDamaged())
    {
        // The text is empty when the cursor ran past the end without a call to Fail.
        const std::string why =
            in.GetFailure().empty() ? std::string("its data ends early or holds a damaged count") : in.GetFailure();
        ErrorStringObject(FormatString("The AnimationClip '%s' could not be read: %s.", GetName(), why.c_str()),
                          GetInstanceID());
        if (report != nullptr)
            report->failure = why;
        ClearContents();
    }
}

void RegisterAnimationClipClasses()
{
    // The test makes a repeated call do nothing.
    if (!ClassCallbacksRegistered(ClassID(AnimationClip)))
        RegisterClassCallbacks(ClassID(AnimationClip), &AnimationClip::RegisterClass, &AnimationClip::InitializeClass,
                               nullptr, nullptr);
}
