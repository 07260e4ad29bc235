/*
 * Pins the serialized layout of a clip byte by byte and checks that reading gives back what was
 * written. Helpers come in pairs: one fills a clip through its accessors, the other builds the
 * expected stream by hand, as FillEveryList with EveryListBytes and FillMuscleClip with
 * FullClipData. A change in one needs the same change in its partner. The tests compare the two,
 * read the bytes into a second clip and often write that one again. Writing isn't free of side
 * effects, as it gives a clip the muscle clip it lacks. The type tree and the reference pass are
 * checked over the same fields.
 */
#include "Runtime/Animation/Tests/AnimationTestSupport.h"

#include <cmath>
#include <functional>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/TestSupport/TypeTreeMatcher.h"

using namespace AnimationTests;
using kinetra::ClipMuscleConstant;

namespace
{
// Twelve floats, 48 bytes: four zeros, the quaternion 0, 0, 0, 1 and four ones.
void IdentityXform(StreamBytes& b)
{
    b.Floats({0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1});
}

// An xform, a counted list of 20 floats and four single floats: 48 + 4 + 80 + 16 = 148 bytes.
void HandPoseBytes(StreamBytes& b)
{
    IdentityXform(b);
    b.Int(20);
    for (int i = 0; i < 20; ++i)
        b.Float(0);
    b.Floats({0, 0, 0, 0});
}

// The muscle clip of a clip that never had one, laid out field by field as
// the stream table gives it; the clip data holds what `clipData` appends.
StreamBytes MuscleClipBytes(const std::function<void(StreamBytes&)>& clipData, uint32_t deltas = 0)
{
    // In front of the clip data lie 1072 bytes: 816 of delta pose, 240 for five xforms, 16 for the
    // average speed. Behind it come 24 bytes of floats, 4 + 134 * 4 of index array, the deltas
    // with their count, and the flags. With EmptyClipData and no deltas that makes 1072 + 36 + 24
    // + 540 + 4 + 12 = 1688 bytes.
    StreamBytes b;
    IdentityXform(b); // m_DeltaPose.m_RootX
    b.Floats({0, 0, 0, 0, 0, 0, 0, 0});
    // Arrays of fixed length carry their count in the stream as well: 4 here, 52 and 134 further
    // down.
    b.Int(4);
    for (int goal = 0; goal < 4; ++goal)
    {
        IdentityXform(b);
        b.Floats({0, 0});
    }
    HandPoseBytes(b);
    HandPoseBytes(b);
    b.Int(52);
    for (int i = 0; i < 52; ++i)
        b.Float(0);
    for (int x = 0; x < 5; ++x)
        IdentityXform(b);
    b.Floats({0, 0, 0, 0}); // m_AverageSpeed
    clipData(b);
    b.Floats({0, 1, 0, 0, 0, 0}); // m_StartTime .. m_AverageAngularSpeed
    b.Int(134);
    // Entries of a new index array are -1, the one negative value that the reader accepts.
    for (int i = 0; i < 134; ++i)
        b.Int(-1);
    b.UInt(deltas);
    // Delta i is the pair i and i + 0.5, so two of them are 0, 0.5 and 1, 1.5, the values that
    // FillMuscleClip stores.
    for (uint32_t i = 0; i < deltas; ++i)
        b.Floats({float(i), float(i) + 0.5f});
    // Ten flags of one byte each, of which just the eighth starts as 1. Align then pads the ten
    // bytes to twelve.
    for (int flag = 0; flag < 10; ++flag)
        b.Byte(flag == 7 ? 1 : 0); // m_KeepOriginalPositionY
    return b.Align();
}

// The parts take 8, 20, 4 and 4 bytes. Their sum, 36, is the number added to kFixedStreamSize in
// the size checks below.
void EmptyClipData(StreamBytes& b)
{
    b.Int(0).UInt(0);                          // streamed: no words, no curves
    b.Int(0).UInt(0).Float(0).Float(0).Int(0); // dense
    b.Int(0);                                  // constant
    b.Int(0);                                  // binding: no values
}

// A clip with one of each kind of curve, a binding, a mapped object and an event.
void FillEveryList(AnimationClip& clip, int referenceID)
{
    // The values set here are repeated by hand in EveryListBytes. The scale list stays empty and
    // the position curve gets no keys, so the stream also shows how both kinds of emptiness are
    // written.
    ClipQuaternionCurve rotation;
    rotation.path = "a/b";
    rotation.curve.GetKeysForEdit().push_back(
        KeyframeTpl<Quaternionf>(0.5f, Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)));
    clip.GetRotationCurves().push_back(std::move(rotation));
    Vector3Curve position;
    position.path = "a";
    clip.GetPositionCurves().push_back(std::move(position));
    FloatCurve enabled;
    enabled.attribute = "m_Enabled";
    enabled.classID = 114;
    enabled.curve.GetKeysForEdit().push_back(Keyframe(0, 1));
    enabled.curve.GetKeysForEdit().push_back(Keyframe(1, 0, -1, -1));
    clip.GetFloatCurves().push_back(std::move(enabled));
    PPtrCurve sprite;
    sprite.attribute = "m_Sprite";
    sprite.classID = 212;
    // The same id goes into this key and into the mapping below, so the caller picks the object
    // that both refer to.
    sprite.curve.push_back(PPtrKeyframe{2.0f, PPtr<Object>::FromInstanceID(referenceID)});
    clip.GetPPtrCurves().push_back(std::move(sprite));
    clip.SetSampleRate(30);
    clip.SetWrapMode(2);
    clip.SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    // The script of the binding is left at its default and shows up in the stream as two zero
    // integers.
    GenericBinding binding;
    binding.path = 0x11223344u;
    binding.attribute = 7;
    binding.classID = 4;
    binding.isPPtrCurve = 1;
    clip.GetBindingConstant().genericBindings.push_back(binding);
    clip.GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>::FromInstanceID(referenceID));
    AnimationEvent event;
    event.time = 0.25f;
    event.functionName = "Open";
    event.data = "x";
    event.floatParameter = 1.5f;
    event.intParameter = 7;
    event.messageOptions = 1;
    clip.GetEvents().push_back(event);
}

StreamBytes EveryListBytes(int referenceID)
{
    StreamBytes b;
    // The two flag bytes are padded to four, so the list counts that follow start on a multiple of
    // four.
    b.String("door").Int(1).Byte(0).Byte(1).Align();
    // One curve with one key of 13 floats: the time 0.5, then value, in-slope and out-slope of
    // four floats each. The path comes last, behind the keys and two integers.
    b.Int(1).Int(1).Floats({0.5f, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}).Int(2).Int(2).String("a/b");
    b.Int(0);                                  // m_CompressedRotationCurves
    b.Int(1).Int(0).Int(2).Int(2).String("a"); // a position curve without keys
    b.Int(0);                                  // m_ScaleCurves
    // Two keys of four floats: time, value, in-slope and out-slope. Behind them come attribute,
    // path, class id and script, in that order, and the script takes two integers like any other
    // reference here.
    b.Int(1).Int(2).Floats({0, 1, 0, 0, 1, 0, -1, -1}).Int(2).Int(2);
    b.String("m_Enabled").String("").Int(114).Int(0).Int(0);
    b.Int(1).Int(1).Float(2).Int(referenceID).Int(0).String("m_Sprite").String("").Int(212).Int(0).Int(0);
    // The closing 0 is the muscle clip size, which was not set. The constant follows in the stream
    // all the same.
    b.Float(30).Int(2).Floats({1, 2, 3, 4, 5, 6}).UInt(0);
    b.Append(MuscleClipBytes(EmptyClipData));
    // One binding takes 4 + 4 + 8 + 2 + 1 + 1 = 20 bytes, the size that the type tree test expects
    // of its node.
    b.Int(1).UInt(0x11223344u).UInt(7).Int(0).Int(0).UInt16(4).Byte(0).Byte(1);
    b.Int(1).Int(referenceID).Int(0);
    b.Int(1).Float(0.25f).String("Open").String("x").Int(0).Int(0).Float(1.5f).Int(7).Int(1);
    return b;
}

// A muscle clip with streamed words, dense samples, constants, bound values and deltas.
void FillMuscleClip(AnimationClip& clip)
{
    ClipMuscleConstant& constant = *clip.GetOrCreateMuscleClip();
    kinetra::memory::ChainedAllocator& blob = const_cast<kinetra::memory::ChainedAllocator&>(clip.GetBlobAllocator());
    // This and the arrays below come from the clip's own blob allocator, so the constant and what
    // it points to share one owner.
    kinetra::Clip* data = static_cast<kinetra::Clip*>(blob.Allocate(sizeof(kinetra::Clip), 8));
    new (data) kinetra::Clip();
    constant.m_Clip.Set(data);
    // One frame at time 0 keying curve 0, one at 1 keying curve 1.
    const uint32_t words[] = {0, 1, 0, 0, 0, 0, 0x3F800000u, 0x3F800000u, 1, 1, 0, 0, 0, 0};
    // A frame is a time, a key count and, for each key, a curve index with four floats. With one
    // key each, both frames take 7 words, 14 together. 0x3F800000 is 1.0f, used as the last float
    // of the first key and as the time of the second frame.
    uint32_t* stream = static_cast<uint32_t*>(blob.Allocate(sizeof(words), 4));
    std::memcpy(stream, words, sizeof(words));
    data->m_StreamedClip.dataSize = 14;
    data->m_StreamedClip.data.Set(stream);
    data->m_StreamedClip.curveCount = 2;
    // Three frames of one curve need 3 * 1 samples. The reader refuses a clip in which the two
    // numbers disagree.
    float* samples = static_cast<float*>(blob.Allocate(3 * sizeof(float), 4));
    samples[0] = 1, samples[1] = 2, samples[2] = 3;
    data->m_DenseClip.m_FrameCount = 3;
    data->m_DenseClip.m_CurveCount = 1;
    data->m_DenseClip.m_SampleRate = 30;
    data->m_DenseClip.m_BeginTime = 0.5f;
    data->m_DenseClip.m_SampleArraySize = 3;
    data->m_DenseClip.m_SampleArray.Set(samples);
    float* constants = static_cast<float*>(blob.Allocate(sizeof(float), 4));
    constants[0] = 9;
    data->m_ConstantClip.dataSize = 1;
    data->m_ConstantClip.data.Set(constants);
    kinetra::ValueArrayConstant* values =
        new (blob.Allocate(sizeof(kinetra::ValueArrayConstant), 8)) kinetra::ValueArrayConstant();
    // Placement new gives the fields their defaults. Just the id and the index are set after it,
    // so the 0 and the 10 between them in FullClipData are those defaults.
    kinetra::ValueConstant* value = new (blob.Allocate(sizeof(kinetra::ValueConstant), 4)) kinetra::ValueConstant();
    value->m_ID = 0xABCD;
    value->m_Index = 3;
    values->m_Count = 1;
    values->m_ValueArray.Set(value);
    data->m_Binding.Set(values);
    kinetra::ValueDelta* deltas = static_cast<kinetra::ValueDelta*>(blob.Allocate(2 * sizeof(kinetra::ValueDelta), 4));
    deltas[0] = {0, 0.5f};
    deltas[1] = {1, 1.5f};
    constant.m_ValueArrayDeltaCount = 2;
    constant.m_ValueArrayDelta.Set(deltas);
}

// The stream form of what FillMuscleClip stores, 124 bytes: the 36 of empty clip data, 56 for the
// words, 12 for the samples, 4 for the constant and 16 for the value.
void FullClipData(StreamBytes& b)
{
    b.Int(14);
    for (uint32_t w : {0u, 1u, 0u, 0u, 0u, 0u, 0x3F800000u, 0x3F800000u, 1u, 1u, 0u, 0u, 0u, 0u})
        b.UInt(w);
    b.UInt(2);
    b.Int(3).UInt(1).Float(30).Float(0.5f).Int(3).Floats({1, 2, 3});
    b.Int(1).Float(9);
    b.Int(1).UInt(0xABCD).UInt(0).UInt(10).UInt(3);
}

std::vector<uint8_t> Write(AnimationClip& clip)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(clip, bytes);
    return bytes;
}

// Takes a path with dots. The elements of a list are reached through Array.data.
const TypeTree* Child(const TypeTree& node, const std::string& path)
{
    return FindTypeTreeChildByPath(node, path);
}
} // namespace

class AnimationClipTransfer : public AnimationTest
{
};

TEST_F(AnimationClipTransfer, AClipOfEveryListWritesTheLayoutOfItsFields)
{
    AnimationClip& clip = NewClip("door");
    // The clip serves as its own referenced object, so the id belongs to a live object and no
    // second one is needed.
    FillEveryList(clip, clip.GetInstanceID());
    const std::vector<uint8_t> expected = EveryListBytes(clip.GetInstanceID()).Get();
    const std::vector<uint8_t> bytes = Write(clip);
    EXPECT_EQ(bytes, expected) << FirstDifference(bytes, expected);
}

TEST_F(AnimationClipTransfer, WritingMakesTheMissingMuscleClipAndKeepsIt)
{
    AnimationClip& clip = NewClip("empty");
    const std::vector<uint8_t> bytes = Write(clip);
    StreamBytes expected;
    expected.String("empty").Int(1).Byte(0).Byte(1).Align();
    expected.Int(0).Int(0).Int(0).Int(0).Int(0).Int(0);
    // What a new clip holds: 60 samples per second, wrap mode 0, bounds of zeros and a muscle clip
    // size of 0.
    expected.Float(60).Int(0).Floats({0, 0, 0, 0, 0, 0}).UInt(0);
    expected.Append(MuscleClipBytes(EmptyClipData));
    expected.Int(0).Int(0).Int(0);
    EXPECT_EQ(bytes, expected.Get()) << FirstDifference(bytes, expected.Get());
    // The left side is 1688 bytes, so the fixed size has to be 1688 - 36 = 1652, which is
    // everything in a muscle clip but its clip data and deltas.
    EXPECT_EQ(MuscleClipBytes(EmptyClipData).Size(), ClipMuscleConstant::kFixedStreamSize + 36);
    EXPECT_EQ(clip.GetMuscleClip(), nullptr) << "a clip whose muscle clip size is 0 counts as having none";
    // Looks at the blob itself, because GetMuscleClip gives null for a constant whose stored size
    // is 0.
    const kinetra::memory::ChainedAllocator::Block* block = clip.GetBlobAllocator().GetFirstBlock();
    ASSERT_NE(block, nullptr) << "the write keeps the constant it made";
    EXPECT_EQ(block->capacity, 4096u) << "without a stored size the constant comes from a first block of 4096 bytes";
}

TEST_F(AnimationClipTransfer, AFullMuscleClipWritesEveryArrayAndReadsBackIntoOneBlock)
{
    AnimationClip& clip = NewClip("walk");
    clip.SetAnimationType(AnimationClip::kGeneric);
    FillMuscleClip(clip);
    const StreamBytes constant = MuscleClipBytes(FullClipData, 2);
    // The size stored with the clip covers the whole blob.
    const uint32_t blobSize = uint32_t(sizeof(ClipMuscleConstant)) + 512;
    // The reader sizes its first block by this number, so it must cover the constant and all its
    // arrays. If it were too small, the read would need a second block and the check on
    // block->next would fail.
    clip.SetMuscleClipSize(blobSize);
    const std::vector<uint8_t> bytes = Write(clip);
    StreamBytes expected;
    expected.String("walk").Int(2).Byte(0).Byte(1).Align();
    expected.Int(0).Int(0).Int(0).Int(0).Int(0).Int(0);
    expected.Float(60).Int(0).Floats({0, 0, 0, 0, 0, 0}).UInt(blobSize);
    expected.Append(constant);
    expected.Int(0).Int(0).Int(0);
    ASSERT_EQ(bytes, expected.Get()) << FirstDifference(bytes, expected.Get());
    // On top of the 36 bytes of empty clip data come 14 words, 3 samples, one constant, a value of
    // 16 bytes and two deltas of 8 bytes: 56 + 12 + 4 + 16 + 16 = 104 more.
    EXPECT_EQ(constant.Size(), ClipMuscleConstant::kFixedStreamSize + 36 + 14 * 4 + 3 * 4 + 4 + 16 + 2 * 8);

    AnimationClip& copy = NewClip("copy");
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    const kinetra::memory::ChainedAllocator::Block* block = copy.GetBlobAllocator().GetFirstBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->next, nullptr) << "the stored size must hold the whole blob in one block";
    EXPECT_EQ(block->capacity, blobSize);
    ClipMuscleConstant* read = copy.GetMuscleClip();
    ASSERT_NE(read, nullptr);
    // The value array lies three pointers below the constant, so it shows whether the deepest part
    // was allocated from the blob as well.
    EXPECT_TRUE(copy.GetBlobAllocator().Owns(read->m_Clip.Get()->m_Binding.Get()->m_ValueArray.Get()));
    EXPECT_EQ(read->m_Clip.Get()->m_Binding.Get()->m_ValueArray.Get()->m_Index, 3u);
    EXPECT_EQ(read->m_ValueArrayDelta.Get()[1].m_Stop, 1.5f);

    // Read again in place: the constant stays where it is.
    ClipMuscleConstant* before = copy.GetMuscleClip();
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    EXPECT_EQ(copy.GetMuscleClip(), before);
    // Equal bytes show that the arrays too were filled anew by the second read, not just the
    // constant that holds them.
    EXPECT_EQ(Write(copy), bytes);
}

TEST_F(AnimationClipTransfer, ClipsReadBackToTheSameBytes)
{
    struct Case
    {
        const char* what;
        std::function<void(AnimationClip&)> fill;
    };
    const Case cases[] = {
        {"a clip of every list", [](AnimationClip& c) { FillEveryList(c, c.GetInstanceID()); }},
        {"a full muscle clip",
         [](AnimationClip& c)
         {
             FillMuscleClip(c);
             c.SetMuscleClipSize(2000);
         }},
        {"a compressed clip",
         [](AnimationClip& c)
         {
             c.SetCompressed(true);
             ClipQuaternionCurve curve;
             curve.path = "lid";
             // Turns about y by 0, 30 and 60 degrees.
             const float sines[3] = {0.0f, 0.258819f, 0.5f};
             // A turn about y has the quaternion 0, sin, 0, cos of half the angle, so the sines
             // are those of 0, 15 and 30 degrees. The square root gives the cosine that belongs to
             // each and keeps the length at 1.
             for (int k = 0; k < 3; ++k)
                 curve.curve.GetKeysForEdit().push_back(
                     KeyframeTpl<Quaternionf>(k * 0.5f, Quaternionf(0, sines[k], 0, std::sqrt(1 - sines[k] * sines[k])),
                                              Quaternionf(0, 0.25f, 0, 0), Quaternionf(0, 0.25f, 0, 0)));
             c.GetRotationCurves().push_back(std::move(curve));
         }},
    };
    for (const Case& c : cases)
    {
        AnimationClip& original = NewClip(c.what);
        c.fill(original);
        const std::vector<uint8_t> bytes = Write(original);
        AnimationClip& copy = NewClip();
        ASSERT_TRUE(ReadObjectFromVector(copy, bytes)) << c.what;
        // Packing rotations loses precision in the first write. The unpacked values must then pack
        // to the same bytes, or a compressed clip would drift a little with each save.
        const std::vector<uint8_t> again = Write(copy);
        EXPECT_EQ(again, bytes) << c.what << ": " << FirstDifference(again, bytes);
    }
}

TEST_F(AnimationClipTransfer, ACompressedClipStoresItsRotationsPackedAfterAnEmptyPlainList)
{
    AnimationClip& clip = NewClip("lid");
    clip.SetCompressed(true);
    ClipQuaternionCurve curve;
    curve.path = "lid";
    const float times[3] = {0.0f, 0.5f, 1.0f};
    for (float t : times)
        curve.curve.GetKeysForEdit().push_back(
            KeyframeTpl<Quaternionf>(t, Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)));
    clip.GetRotationCurves().push_back(std::move(curve));
    const std::vector<uint8_t> bytes = Write(clip);

    StreamBytes head;
    head.String("lid").Int(1).Byte(1).Byte(1).Align();
    head.Int(0);               // m_RotationCurves left empty
    head.Int(1).String("lid"); // one packed curve, its path first
    // Times in hundredths as differences 0, 50, 50 in 6 bits each.
    head.UInt(3).Int(3).Byte(0x80).Byte(0x2C).Byte(0x03).Align().Byte(6).Align();
    // How the three bytes come about: the differences 0, 50 and 50 sit at bits 0, 6 and 12, so the
    // number is (50 << 6) + (50 << 12) = 3200 + 204800 = 0x32C80, stored lowest byte first as 80
    // 2C 03. Six bits are enough because 50 is below 64. The comparison covers just this start of
    // the stream, up to the packed times.
    ASSERT_GE(bytes.size(), head.Size());
    const std::vector<uint8_t> start(bytes.begin(), bytes.begin() + long(head.Size()));
    EXPECT_EQ(start, head.Get()) << FirstDifference(start, head.Get());

    AnimationClip& copy = NewClip();
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    ASSERT_EQ(copy.GetRotationCurves().size(), 1u);
    const AnimationCurveQuaternion& read = copy.GetRotationCurves()[0].curve;
    ASSERT_EQ(read.GetKeyCount(), 3);
    EXPECT_EQ(copy.GetRotationCurves()[0].path, "lid");
    for (int k = 0; k < 3; ++k)
    {
        // The times 0, 0.5 and 1 are whole hundredths, so packing loses nothing of them here.
        EXPECT_FLOAT_EQ(read.GetKey(k).time, times[k]);
        EXPECT_EQ(read.GetKey(k).outSlope, read.GetKey(k).inSlope)
            << "equal in- and out-slopes are stored once and read back for both";
    }
}

TEST_F(AnimationClipTransfer, PackedTimesAreCutToHundredthsFromTheEarliestNegativeKey)
{
    AnimationClip& clip = NewClip("early");
    clip.SetCompressed(true);
    // Each curve gets an early first key and the same second key at 0.337, so the count of
    // messages can be held against three curves.
    for (float first : {-0.5f, -0.25f, -0.000001f})
    {
        ClipQuaternionCurve curve;
        curve.curve.GetKeysForEdit().push_back(
            KeyframeTpl<Quaternionf>(first, Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)));
        curve.curve.GetKeysForEdit().push_back(KeyframeTpl<Quaternionf>(
            0.337f, Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)));
        clip.GetRotationCurves().push_back(std::move(curve));
    }
    PreLogCapture logs;
    const std::vector<uint8_t> bytes = Write(clip);
    ASSERT_EQ(CountLogs(logs, "contains negative time keys"), 1)
        << "one message per write, however many curves start early";
    EXPECT_EQ(CountLogs(logs, "Animation Clip early contains negative time keys"), 1);
    // The shift is reported at the plain log level, not as an error, and carries the id of the
    // clip.
    EXPECT_EQ(logs.Entries()[0].mode, unsigned(kLog));
    EXPECT_EQ(logs.Entries()[0].instanceID, clip.GetInstanceID());

    AnimationClip& copy = NewClip();
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    // Curve 0 starts at -0.5, so its second key lies 0.337 + 0.5 = 0.837 behind the start. Of
    // that, 83 whole hundredths are stored; rounding would have given 0.84.
    const AnimationCurveQuaternion& first = copy.GetRotationCurves()[0].curve;
    EXPECT_FLOAT_EQ(first.GetKey(0).time, 0.0f) << "times are measured from the earliest key";
    EXPECT_FLOAT_EQ(first.GetKey(1).time, 0.83f) << "0.837 after the shift, cut to hundredths";
}

TEST_F(AnimationClipTransfer, AClipStartingJustBelowZeroWritesNoNegativeTimeMessage)
{
    AnimationClip& clip = NewClip("nearly");
    clip.SetCompressed(true);
    ClipQuaternionCurve curve;
    // A start of -0.000001 doesn't count as negative. The exact limit isn't pinned by these tests:
    // a clip whose earliest key is at -0.5 must log, this one must not.
    curve.curve.GetKeysForEdit().push_back(KeyframeTpl<Quaternionf>(-0.000001f, Quaternionf(0, 0, 0, 1),
                                                                    Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)));
    clip.GetRotationCurves().push_back(std::move(curve));
    PreLogCapture logs;
    Write(clip);
    EXPECT_EQ(CountLogs(logs, "negative time keys"), 0);
}

TEST_F(AnimationClipTransfer, TheListThatTheFlagSetsAsideIsReadAndDropped)
{
    AnimationClip& source = NewClip("both");
    FillEveryList(source, 0);
    source.SetCompressed(true);
    std::vector<uint8_t> packedStream = Write(source); // rotations packed
    // Writing packed leaves the clip's own rotation list alone, so switching the flag back is
    // enough to get the same curve in the plain list.
    source.SetCompressed(false);
    std::vector<uint8_t> plainStream = Write(source); // rotations plain

    // A compressed stream whose plain list also holds a curve keeps only the packed ones.
    AnimationClip& compressed = NewClip();
    ASSERT_TRUE(ReadObjectFromVector(compressed, packedStream));
    // Packed curves end up in the same member as plain ones, so the one curve must be there once,
    // with its path.
    EXPECT_EQ(compressed.GetRotationCurves().size(), 1u);
    EXPECT_EQ(compressed.GetRotationCurves()[0].path, "a/b");
    // An uncompressed stream keeps its plain rotations.
    AnimationClip& plain = NewClip();
    ASSERT_TRUE(ReadObjectFromVector(plain, plainStream));
    ASSERT_EQ(plain.GetRotationCurves().size(), 1u);
    // Compared without tolerance: plain keys are stored as whole floats and aren't cut to
    // hundredths.
    EXPECT_EQ(plain.GetRotationCurves()[0].curve.GetKey(0).time, 0.5f);
}

TEST_F(AnimationClipTransfer, AShorterListReadIntoAClipLeavesNoSpareCapacity)
{
    AnimationClip& source = NewClip("long");
    for (int i = 0; i < 5; ++i)
    {
        FloatCurve curve;
        curve.attribute = "m_Value" + std::to_string(i);
        source.GetFloatCurves().push_back(std::move(curve));
    }
    AnimationClip& clip = NewClip();
    ASSERT_TRUE(ReadObjectFromVector(clip, Write(source)));
    // The target still holds five curves from the first read. The second must bring both size and
    // capacity down to 2, so that no memory is kept for the three that went.
    source.GetFloatCurves().resize(2);
    ASSERT_TRUE(ReadObjectFromVector(clip, Write(source)));
    EXPECT_EQ(clip.GetFloatCurves().size(), 2u);
    EXPECT_EQ(clip.GetFloatCurves().capacity(), 2u);
    EXPECT_EQ(clip.GetFloatCurves()[1].attribute, "m_Value1");
    EXPECT_TRUE(clip.GetEvents().empty());
}

TEST_F(AnimationClipTransfer, TheTypeTreeCarriesTheVersionsAndFlagsOfTheLayout)
{
    AnimationClip& clip = NewClip();
    TypeTree tree;
    GenerateTypeTree(clip, tree);
    EXPECT_EQ(tree.m_Type, "AnimationClip");
    EXPECT_EQ(tree.m_Version, 4);
    // The fields stand in the order of the stream, so this list has to agree with EveryListBytes.
    // A field moved in one place would break both tests.
    EXPECT_EQ(TestSupport::TypeTreeFields(tree),
              (std::vector<std::string>{
                  "m_Name:string", "m_AnimationType:int", "m_Compressed:bool", "m_UseHighQualityCurve:bool",
                  "m_RotationCurves:vector", "m_CompressedRotationCurves:vector", "m_PositionCurves:vector",
                  "m_ScaleCurves:vector", "m_FloatCurves:vector", "m_PPtrCurves:vector", "m_SampleRate:float",
                  "m_WrapMode:int", "m_Bounds:AABB", "m_MuscleClipSize:unsigned int", "m_MuscleClip:ClipMuscleConstant",
                  "m_ClipBindingConstant:AnimationClipBindingConstant", "m_Events:vector"}));
    struct Node
    {
        const char* path;
        int version;
        const char* type;
    };
    // A path enters a list through Array.data and an offset pointer through data. Version 2
    // belongs to the curves with slopes and to the muscle clip, while the curve of an object list
    // is a plain vector of keys with version 1.
    const Node nodes[] = {
        {"m_MuscleClip", 2, "ClipMuscleConstant"},
        {"m_RotationCurves.Array.data.curve", 2, "AnimationCurve"},
        {"m_PositionCurves.Array.data.curve", 2, "AnimationCurve"},
        {"m_ScaleCurves.Array.data.curve", 2, "AnimationCurve"},
        {"m_FloatCurves.Array.data.curve", 2, "AnimationCurve"},
        {"m_PPtrCurves.Array.data.curve", 1, "vector"},
        {"m_MuscleClip.m_Clip", 1, "OffsetPtr"},
        {"m_MuscleClip.m_Clip.data", 1, "Clip"},
        {"m_MuscleClip.m_Clip.data.m_Binding.data", 1, "ValueArrayConstant"},
        {"m_MuscleClip.m_IndexArray", 1, "staticvector"},
        {"m_MuscleClip.m_DeltaPose.m_GoalArray.Array.data", 1, "HumanGoal"},
        {"m_Events.Array.data", 1, "AnimationEvent"},
        {"m_ClipBindingConstant.genericBindings.Array.data.classID", 1, "UInt16"},
    };
    for (const Node& n : nodes)
    {
        const TypeTree* node = Child(tree, n.path);
        ASSERT_NE(node, nullptr) << n.path;
        EXPECT_EQ(node->m_Version, n.version) << n.path;
        EXPECT_EQ(node->m_Type, n.type) << n.path;
    }
    EXPECT_EQ(Child(tree, "m_ClipBindingConstant.genericBindings.Array.data")->m_ByteSize, 20);
    EXPECT_NE(Child(tree, "m_Compressed")->m_MetaFlag & 16, 0u);
    EXPECT_NE(Child(tree, "m_UseHighQualityCurve")->m_MetaFlag & kAlignBytesFlag, 0u)
        << "the stream aligns after the two flags";
    EXPECT_NE(Child(tree, "m_RotationCurves.Array.data.curve.m_Curve.Array.data.value")->m_MetaFlag &
                  uint32_t(kVectorValueNodeFlag),
              0u);
    EXPECT_NE(Child(tree, "m_Bounds.m_Center")->m_MetaFlag & uint32_t(kVectorValueNodeFlag), 0u);
    // This goes with the padding that MuscleClipBytes puts behind its ten flag bytes.
    EXPECT_NE(Child(tree, "m_MuscleClip.m_HeightFromFeet")->m_MetaFlag & kAlignBytesFlag, 0u);
    EXPECT_NE(Child(tree, "m_Events")->m_MetaFlag & 1u, 0u);
}

TEST_F(AnimationClipTransfer, TheReferencePassVisitsScriptsKeysBindingsMappingsAndEventsInOrder)
{
    // Each reference gets an id of its own, so the recorded sequence tells which one was visited
    // when.
    AnimationClip& clip = NewClip("refs");
    FloatCurve floatCurve;
    floatCurve.script = PPtr<MonoScript>::FromInstanceID(2);
    clip.GetFloatCurves().push_back(floatCurve);
    PPtrCurve pptrCurve;
    pptrCurve.curve.push_back(PPtrKeyframe{0, PPtr<Object>::FromInstanceID(4)});
    pptrCurve.curve.push_back(PPtrKeyframe{1, PPtr<Object>::FromInstanceID(6)});
    // Set after the two keys and visited after them: the pass reaches 4 and 6 before this 8.
    pptrCurve.script = PPtr<MonoScript>::FromInstanceID(8);
    clip.GetPPtrCurves().push_back(pptrCurve);
    GenericBinding binding;
    // A binding holds its script as a bare integer id and not as a PPtr, yet the pass must visit
    // and rewrite it like the others.
    binding.script = 10;
    clip.GetBindingConstant().genericBindings.push_back(binding);
    clip.GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>::FromInstanceID(12));
    AnimationEvent event;
    event.objectReferenceParameter = PPtr<Object>::FromInstanceID(14);
    clip.GetEvents().push_back(event);

    // Notes each id with its flags and answers with id + 100, so a rewritten reference can be told
    // from an untouched one: 10 becomes 110 and 14 becomes 114.
    struct Recorder : GenerateIDFunctor
    {
        std::vector<int> seen;
        std::vector<uint32_t> flags;
        int GenerateInstanceID(int id, uint32_t metaFlags) override
        {
            seen.push_back(id);
            flags.push_back(metaFlags);
            return id + 100;
        }
    } recorder;
    ReferenceRemapper remapper(0, true);
    // The remapper is given a pointer, so the recorder must live until the pass is over.
    remapper.SetGenerateIDFunctor(&recorder);
    clip.TransferReferences(remapper);
    EXPECT_EQ(recorder.seen, (std::vector<int>{2, 4, 6, 8, 10, 12, 14}));
    // The curve and event lists are visited under meta flag 1, the binding constant without.
    std::vector<uint32_t> listFlags;
    // Bit 0 alone is compared, so other flags on a reference don't disturb the test.
    for (uint32_t flags : recorder.flags)
        listFlags.push_back(flags & 1u);
    EXPECT_EQ(listFlags, (std::vector<uint32_t>{1, 1, 1, 1, 0, 0, 1}));
    EXPECT_EQ(clip.GetBindingConstant().genericBindings[0].script, 110) << "a rewrite reaches the binding's script";
    EXPECT_EQ(clip.GetEvents()[0].objectReferenceParameter.GetInstanceID(), 114);
}
