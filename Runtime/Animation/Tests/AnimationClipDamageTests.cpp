/*
 * Feeds damaged clip streams to the reader and checks that a bad one is refused with a named
 * reason and an emptied clip. The tests start from the bytes of a written clip, change them, and
 * read them into a new clip. PutInt and Insert work at fixed offsets that fit just a clip with a
 * one-letter name and empty lists, so a change of the stream layout means changing the constants
 * too. The last test needs no offsets: it damages a fuller clip at every byte.
 */
#include "Runtime/Animation/Tests/AnimationTestSupport.h"

#include <random>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"

using namespace AnimationTests;

namespace
{
// Stream offsets inside an empty clip named "c" (name 8 bytes, three header words, six empty lists).
constexpr size_t kEmptyClipMuscleStart = 8 + 8 + 24 + 4 + 4 + 24 + 4;
// Inside the muscle clip: the delta pose, five xforms, the average speed, the empty clip data, six floats.
constexpr size_t kIndexArrayCountOffset = 816 + 240 + 16 + 36 + 24;
// This is 1072 bytes into the muscle clip. The empty clip data starting here is 36 bytes long: 8
// streamed, 20 dense, 4 for the constants and 4 for the binding.
constexpr size_t kStreamedClipOffset = 816 + 240 + 16;

// Overwrites four bytes in the machine's own byte order. The offset need not be aligned, hence
// memcpy, but four bytes must exist there.
void PutInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    std::memcpy(&bytes[offset], &value, 4);
}

// Works on its own copy, so the caller's good bytes stay as they are. Counts in front of the
// inserted bytes aren't adjusted; callers patch those themselves.
std::vector<uint8_t> Insert(std::vector<uint8_t> bytes, size_t offset, const StreamBytes& inserted)
{
    bytes.insert(bytes.begin() + long(offset), inserted.Get().begin(), inserted.Get().end());
    return bytes;
}

// An allocator without a first block means that the memory of the muscle constant is gone too, not
// just the lists.
bool IsEmptied(AnimationClip& clip)
{
    return clip.GetRotationCurves().empty() && clip.GetPositionCurves().empty() && clip.GetFloatCurves().empty() &&
           clip.GetPPtrCurves().empty() && clip.GetEvents().empty() &&
           clip.GetBlobAllocator().GetFirstBlock() == nullptr && clip.GetBindingConstant().genericBindings.empty();
}

int SilentConsole(int, const char*, va_list)
{
    return 0;
}
} // namespace

class AnimationClipDamage : public AnimationTest
{
protected:
    // Writing makes the muscle clip that a new clip lacks, so even these bytes hold a whole muscle
    // layout to damage. The name must stay one letter long: its length, letter and padding are the
    // first 8 bytes of the offsets.
    std::vector<uint8_t> EmptyClipBytes()
    {
        std::vector<uint8_t> bytes;
        WriteObjectToVector(NewClip("c"), bytes);
        return bytes;
    }
};

TEST_F(AnimationClipDamage, DamagedCountsAndIndicesRefuseTheClipNamingTheField)
{
    const std::vector<uint8_t> good = EmptyClipBytes();
    const size_t muscle = kEmptyClipMuscleStart;
    auto with = [&](size_t offset, int32_t value)
    {
        std::vector<uint8_t> bytes = good;
        PutInt(bytes, offset, value);
        return bytes;
    };
    // Skips the array's count, so entry i lies at indexArray + 4 * i.
    const size_t indexArray = muscle + kIndexArrayCountOffset + 4;
    const size_t streamed = muscle + kStreamedClipOffset;
    // The streamed part of an empty clip is just a word count and a curve count, so the dense part
    // starts 8 bytes on.
    const size_t dense = streamed + 8;
    auto denseMismatch = [&]
    {
        std::vector<uint8_t> bytes = with(dense, 2); // 2 frames
        PutInt(bytes, dense + 4, 1);                 // of 1 curve
        PutInt(bytes, dense + 16, 1);                // but one sample
        return Insert(bytes, dense + 20, StreamBytes().Float(1));
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // The six list counts start at offset 16, in the order rotations, packed rotations, positions,
    // scales, floats, object curves. Floats come fifth, hence 8 + 8 + 4 * 4. In the position row
    // the third count becomes 1 and the curve goes in right behind it. A streamed frame is a time,
    // a key count and five words per key, so the 7 words of one row hold one frame with one key.
    const Case cases[] = {
        {"a float-curve count past the data", with(8 + 8 + 4 * 4, 0x10000000),
         "m_FloatCurves holds 268435456 elements"},
        {"a negative event count", with(good.size() - 4, -3), "m_Events has a negative count (-3)"},
        {"a position key count past the data",
         Insert(with(8 + 8 + 8, 1), 8 + 8 + 12, StreamBytes().Int(1 << 26).Int(2).Int(2).String("")),
         "m_PositionCurves[0].m_Curve holds 67108864 elements of at least 40 bytes"},
        {"an index past the clip's curves", with(indexArray + 3 * 4, 7),
         "m_IndexArray[3] is 7, outside the clip's 0 curves"},
        {"a negative index other than -1", with(indexArray, -2), "m_IndexArray[0] is -2"},
        {"dense samples that do not fill their frames", denseMismatch(),
         "the dense samples hold 1 values, not 2 frames of 1 curves"},
        {"a streamed key of a curve the clip lacks",
         Insert(with(streamed, 7), streamed + 4, StreamBytes().Float(0).UInt(1).UInt(5).Floats({0, 0, 0, 0})),
         "a streamed key at word 2 names curve 5 of 0"},
        {"a streamed frame whose keys run past its words",
         Insert(with(streamed, 2), streamed + 4, StreamBytes().Float(0).UInt(3)),
         "the streamed frame at word 0 holds 3 keys, more than the 0 words left"},
        {"a muscle array count past the data", with(muscle + kIndexArrayCountOffset + 4 + 134 * 4, 1 << 29),
         "m_ValueArrayDelta holds 536870912 elements"},
        {"a clip that ends early", std::vector<uint8_t>(good.begin(), good.end() - 6), "its data ends early"},
    };
    for (const Case& c : cases)
    {
        AnimationClip& clip = NewClip("damaged");
        // An old curve is left in the clip, so the check for emptiness also proves that a refusal
        // drops what was there before the read.
        FloatCurve leftOver;
        clip.GetFloatCurves().push_back(leftOver);
        PreLogCapture logs;
        EXPECT_FALSE(ReadObjectFromVector(clip, c.bytes)) << c.what;
        // The message names the clip c, not damaged, because the name has already been read from
        // the stream when the damage is met. Exactly one error may match.
        int named = 0;
        for (const CapturedLog& entry : logs.Entries())
            named += entry.message.rfind("The AnimationClip 'c' could not be read: ", 0) == 0 &&
                     entry.message.find(c.reason) != std::string::npos && entry.mode == unsigned(kError);
        EXPECT_EQ(named, 1) << c.what << ": the refusal must name the damage";
        EXPECT_TRUE(IsEmptied(clip)) << c.what << ": nothing of a refused clip is kept";
        EXPECT_EQ(clip.GetMuscleClip(), nullptr) << c.what;
    }
}

TEST_F(AnimationClipDamage, ADamagedBlobSizeReservesNoMoreThanTheBlobCanTake)
{
    std::vector<uint8_t> bytes = EmptyClipBytes();
    PutInt(bytes, kEmptyClipMuscleStart - 4, int32_t(0xFFFFFFF0u));
    AnimationClip& clip = NewClip();
    ASSERT_TRUE(ReadObjectFromVector(clip, bytes)) << "the stored size only serves the reservation";
    const kinetra::memory::ChainedAllocator::Block* block = clip.GetBlobAllocator().GetFirstBlock();
    ASSERT_NE(block, nullptr);
    // The bound follows the length of the stream, not the stored size of almost 4 GiB. The stored
    // number itself is kept, which is why writing gives the same bytes again.
    EXPECT_LT(block->capacity, sizeof(kinetra::ClipMuscleConstant) + bytes.size() + 1024);
    EXPECT_EQ(clip.GetMuscleClipSize(), 0xFFFFFFF0u);
    std::vector<uint8_t> again;
    WriteObjectToVector(clip, again);
    EXPECT_EQ(again, bytes);
}

TEST_F(AnimationClipDamage, StaticVectorsKeepAtMostTheirCapacityAndStayInStep)
{
    const std::vector<uint8_t> good = EmptyClipBytes();
    const size_t count = kEmptyClipMuscleStart + kIndexArrayCountOffset;
    // Ten constant curves, and ten stored entries naming them: entries 0 to 9
    // are read, the rest keep -1.
    const size_t constants = kEmptyClipMuscleStart + kStreamedClipOffset + 8 + 20;
    std::vector<uint8_t> ten = good;
    // Entries are checked against the number of curves in the clip, so ten constants are added
    // first to make the indices 0 to 9 valid.
    PutInt(ten, constants, 10);
    ten = Insert(ten, constants + 4, StreamBytes().Floats({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Ten inserted floats take 40 bytes and push the count of the index array back by as much.
    const size_t shifted = count + 40;
    PutInt(ten, shifted, 10);
    // Takes out the stored entries 10 to 133, 124 * 4 = 496 bytes, to match the count of 10.
    ten.erase(ten.begin() + long(shifted + 4 + 10 * 4), ten.begin() + long(shifted + 4 + 134 * 4));
    for (int i = 0; i < 10; ++i)
        PutInt(ten, shifted + 4 + size_t(i) * 4, 9 - i);
    AnimationClip& clip = NewClip();
    ASSERT_TRUE(ReadObjectFromVector(clip, ten));
    const kinetra::ClipMuscleConstant& read = *clip.GetOrCreateMuscleClip();
    for (int i = 0; i < kinetra::ClipMuscleConstant::kIndexArraySize; ++i)
        EXPECT_EQ(read.m_IndexArray[i], i < 10 ? 9 - i : -1) << i;
    EXPECT_EQ(clip.GetMuscleClip(), nullptr) << "with a stored size of 0 the clip counts as having no constant";

    // 140 stored entries: the first 134 are kept, six are skipped, what follows reads right.
    std::vector<uint8_t> more =
        Insert(good, count + 4 + 134 * 4, StreamBytes().Int(5).Int(5).Int(5).Int(5).Int(5).Int(5));
    PutInt(more, count, 140);
    AnimationClip& longer = NewClip();
    ASSERT_TRUE(ReadObjectFromVector(longer, more));
    kinetra::ClipMuscleConstant* kept = const_cast<kinetra::ClipMuscleConstant*>(longer.GetOrCreateMuscleClip());
    // The surplus entries hold 5, so one that slipped into the array would stand out against -1.
    for (int i = 0; i < kinetra::ClipMuscleConstant::kIndexArraySize; ++i)
        EXPECT_EQ(kept->m_IndexArray[i], -1) << i;
    EXPECT_TRUE(kept->m_KeepOriginalPositionY) << "the flags after the surplus were read in step";
}

// Every truncation, every byte damaged a few ways, and random multi-byte damage
// of a clip that uses every list and a full muscle clip: each read either
// succeeds or refuses the clip, and never reaches outside its data (the
// sanitizers watch); what a successful read kept writes again.
TEST_F(AnimationClipDamage, DamagedStreamsNeverReadOutsideTheirData)
{
    AnimationClip& source = NewClip("source");
    ClipQuaternionCurve rotation;
    rotation.path = "r";
    rotation.curve.GetKeysForEdit().push_back(
        KeyframeTpl<Quaternionf>(0, Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)));
    source.GetRotationCurves().push_back(std::move(rotation));
    Vector3Curve position;
    position.curve.GetKeysForEdit().push_back(KeyframeTpl<Vector3f>(1, Vector3f(1, 2, 3), Vector3f(), Vector3f()));
    source.GetPositionCurves().push_back(std::move(position));
    FloatCurve value;
    value.attribute = "x";
    value.curve.GetKeysForEdit().push_back(Keyframe(0, 1));
    source.GetFloatCurves().push_back(std::move(value));
    PPtrCurve sprite;
    sprite.curve.push_back(PPtrKeyframe{0, {}});
    source.GetPPtrCurves().push_back(std::move(sprite));
    AnimationEvent event;
    event.functionName = "f";
    source.GetEvents().push_back(event);
    source.GetBindingConstant().genericBindings.push_back(GenericBinding());
    // The call is what matters, since it makes the muscle clip; -1 is what a new index array holds
    // anyway.
    source.GetOrCreateMuscleClip()->m_IndexArray[0] = -1;
    std::vector<uint8_t> plain;
    WriteObjectToVector(source, plain);
    // The same clip is written again with its rotations packed, so the unpacking meets damage as
    // well.
    source.SetCompressed(true);
    std::vector<uint8_t> packed;
    WriteObjectToVector(source, packed);

    SetConsoleHook(&SilentConsole);
    // A fixed seed gives the same damage in each run, so a failure can be repeated.
    std::mt19937 random(20240601u);
    size_t refused = 0;
    size_t reads = 0;
    // One trial. The clip is written again even after a refusal, because a refused clip must still
    // be in a state that can be written.
    auto read = [&](const std::vector<uint8_t>& bytes)
    {
        AnimationClip& clip = NewClip();
        PreLogCapture logs;
        const bool ok = ReadObjectFromVector(clip, bytes);
        ++reads;
        if (!ok && CountLogs(logs, "could not be read") > 0)
        {
            ++refused;
            EXPECT_TRUE(IsEmptied(clip));
        }
        std::vector<uint8_t> again;
        WriteObjectToVector(clip, again);
        // The clip and its entry, the last one NewClip added, go at once so that thousands don't
        // pile up. The pop_back fits only while nothing else has been tracked since.
        DestroyObjectWithChecks(&clip);
        m_Objects.pop_back();
    };
    for (const std::vector<uint8_t>* original : {&plain, &packed})
    {
        for (size_t length = 0; length < original->size(); ++length)
            read(std::vector<uint8_t>(original->begin(), original->begin() + long(length)));
        // Flips all bits, then the top bit, then the lower seven, which can turn a count negative,
        // huge or slightly wrong.
        for (size_t at = 0; at < original->size(); ++at)
            for (uint8_t damage : {uint8_t(0xFF), uint8_t(0x80), uint8_t(0x7F)})
            {
                std::vector<uint8_t> bytes = *original;
                bytes[at] ^= damage;
                read(bytes);
            }
        for (int round = 0; round < 500; ++round)
        {
            std::vector<uint8_t> bytes = *original;
            // One to eight hits. Two may fall on the same byte, or write the value already there,
            // so a round need not change anything.
            const int hits = 1 + int(random() % 8);
            for (int h = 0; h < hits; ++h)
                bytes[random() % bytes.size()] = uint8_t(random());
            read(bytes);
        }
    }
    SetConsoleHook(nullptr);
    // A stream of n bytes gives n truncations, 3n flips and 500 random rounds, so a quarter of its
    // reads is n + 125. Refusing every truncation alone would not be enough to pass.
    EXPECT_GT(refused, reads / 4) << "most damage must be found";
}
