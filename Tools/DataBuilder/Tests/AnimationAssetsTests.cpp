// Animation clips described for a data folder: stored as the player reads
// them, packed when they say so, refused when the player would refuse them.

#include <gtest/gtest.h>

#include <fstream>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/Crc32.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"

using namespace DataBuilder;

namespace
{
// Wraps the given fields object in a description with one level, an empty scene and one clip. Its
// localID of 5 is the id that Build reads back.
std::string OneClip(const std::string& clipFields)
{
    return R"({ "levels": [ { "scene": [],
      "sharedAssets": [ { "class": "AnimationClip", "name": "Lid", "localID": 5, "fields": )" +
           clipFields + R"( } ] } ] })";
}

// Each test builds a real data folder and inspects the clip loaded from it, so that both writing
// and reading are covered. The fixture owns the loaded clip and the open file for as long as the
// test runs.
class AnimationAssets : public ::testing::Test
{
protected:
    void SetUp() override { InitializeDataBuilderClasses(); }

    // Builds the description; the clip read back from the built file, or null (errors in m_Errors).
    AnimationClip* Build(const std::string& description)
    {
        const std::string path = m_Temp.Join("clip.json");
        std::ofstream(path) << description;
        DataFolderBuilder builder;
        if (!builder.BuildFolder(path, m_Temp.Join("Data")))
        {
            // The builder is local to this function, so its errors are copied out before it goes.
            m_Errors = builder.GetErrors();
            return nullptr;
        }
        m_File = std::make_unique<SerializedFile>();
        // A null from here on leaves m_Errors empty, since the build itself succeeded. That is why
        // the tests check for an empty list before printing m_Errors[0].
        if (!m_File->OpenFile(m_Temp.Join("Data/sharedassets0.assets"), ResourceImageGroup(), 7168, 2, 0))
            return nullptr;
        Object* object = nullptr;
        m_File->ReadObject(5, 90002, kCreateObjectDefault, false, object);
        // Gives null if the object stored under id 5 is not an AnimationClip.
        m_Clip = dynamic_pptr_cast<AnimationClip>(object);
        return m_Clip;
    }
    void TearDown() override
    {
        // Tests of refused clips never load one, so there may be nothing to destroy. This runs
        // before the members are destroyed, while m_File is still open.
        if (m_Clip != nullptr)
            DestroyObjectWithChecks(m_Clip);
    }

    // Declared before m_File, and therefore destroyed after it: the file is closed before the
    // folder that holds it goes.
    TestSupport::TempFolder m_Temp{"animation_assets"};
    std::unique_ptr<SerializedFile> m_File;
    AnimationClip* m_Clip = nullptr;
    std::vector<std::string> m_Errors;
};

TEST_F(AnimationAssets, ACompressedClipDescribedWithPlainRotationsStoresThemPacked)
{
    // The second key is a unit quaternion for 60 degrees about y: sin 30 is 0.5 and cos 30 is
    // 0.8660254.
    AnimationClip* clip = Build(OneClip(R"({ "m_Name": "Lid", "m_Compressed": true,
        "m_RotationCurves": [ { "path": "hinge", "curve": { "m_Curve": [
          { "time": 0, "value": [0, 0, 0, 1] }, { "time": 0.5, "value": [0, 0.5, 0, 0.8660254] } ] } } ] })"));
    ASSERT_NE(clip, nullptr) << (m_Errors.empty() ? "" : m_Errors[0]);
    EXPECT_TRUE(clip->GetCompressed());
    ASSERT_EQ(clip->GetRotationCurves().size(), 1u) << "the described rotations must not be lost";
    const AnimationCurveQuaternion& curve = clip->GetRotationCurves()[0].curve;
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(curve.GetKey(1).time, 0.5f);
    // Packing rounds rotations, so the value gets a tolerance of 0.001, whereas the key time is
    // compared to within float precision.
    EXPECT_NEAR(curve.GetKey(1).value.y, 0.5f, 1e-3f);
    EXPECT_EQ(clip->GetRotationCurves()[0].path, "hinge");
}

TEST_F(AnimationAssets, AClipThePlayerWouldRefuseIsRefusedWithTheReason)
{
    // The clip has no curves, so index 5 is out of range whatever the array's length.
    EXPECT_EQ(Build(OneClip(R"({ "m_Name": "Lid", "m_MuscleClip": { "m_IndexArray": [5] } })")), nullptr);
    // Asserted rather than expected, because the lines below index m_Errors[0].
    ASSERT_EQ(m_Errors.size(), 1u);
    EXPECT_NE(m_Errors[0].find("object 'Lid' (AnimationClip)"), std::string::npos) << m_Errors[0];
    EXPECT_NE(m_Errors[0].find("cannot be read by the player: m_MuscleClip: m_IndexArray[0] is 5, outside the "
                               "clip's 0 curves"),
              std::string::npos)
        << m_Errors[0];
}
} // namespace

// A generic clip described by its transform and float curves is stored with
// the compiled form the Animator samples: a dense clip at the clip's rate
// over its range, and one binding per curve.
TEST_F(AnimationAssets, AGenericClipDescribedByItsCurvesGetsItsMuscleClip)
{
    // The clip runs for one second at 10 samples a second, with a position moving from x 0 to 2
    // and a float falling from 1 to 0, so the last frame has known values.
    AnimationClip* clip = Build(OneClip(R"({ "m_Name": "Lid", "m_AnimationType": 2, "m_SampleRate": 10,
        "m_WrapMode": 2, "m_PositionCurves": [ { "path": "Body", "curve": { "m_Curve": [
          { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [2, 0, 0] } ] } } ],
        "m_FloatCurves": [ { "path": "Body", "attribute": "m_Enabled", "classID": 23, "curve": { "m_Curve": [
          { "time": 0, "value": 1 }, { "time": 1, "value": 0 } ] } } ] })"));
    ASSERT_NE(clip, nullptr) << (m_Errors.empty() ? "" : m_Errors[0]);
    const kinetra::ClipMuscleConstant* muscle = clip->GetMuscleClip();
    ASSERT_NE(muscle, nullptr) << "no muscle clip was compiled";
    ASSERT_NE(muscle->m_Clip.Get(), nullptr);
    const kinetra::DenseClip& dense = muscle->m_Clip.Get()->m_DenseClip;
    // Both ends of the range are sampled: 1 second at rate 10 is 10 steps, hence 11 frames. With 4
    // curves that makes 44 samples.
    EXPECT_EQ(dense.m_FrameCount, 11);
    EXPECT_EQ(dense.m_CurveCount, 4u) << "a position's three and the float's one";
    EXPECT_EQ(dense.m_SampleRate, 10.0f);
    ASSERT_EQ(dense.m_SampleArraySize, 44u);
    // Samples are stored frame by frame, so the last frame starts at 10 * 4 = 40. The position
    // takes 40 to 42 and the float takes 43.
    EXPECT_NEAR(dense.m_SampleArray.Get()[10 * 4], 2.0f, 1e-5f) << "the last frame's x";
    EXPECT_NEAR(dense.m_SampleArray.Get()[10 * 4 + 3], 0.0f, 1e-5f) << "the last frame's float";
    // Comes from the description's "m_WrapMode" of 2.
    EXPECT_TRUE(muscle->m_LoopTime);
    EXPECT_EQ(muscle->m_StopTime, 1.0f);
    const auto& bindings = clip->GetBindingConstant().genericBindings;
    // A position is one binding although it fills three dense curves, so four curves give two
    // bindings, in the order position, then float.
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0].path, kinetra::CRC32("Body"));
    // The description gives neither number for a position curve; the builder supplies attribute 1
    // and class 4. The float curve below keeps its own classID, 23.
    EXPECT_EQ(bindings[0].attribute, 1u);
    EXPECT_EQ(bindings[0].classID, 4);
    EXPECT_EQ(bindings[1].attribute, kinetra::CRC32("m_Enabled")) << "a field is bound by its path's hash";
    EXPECT_EQ(bindings[1].classID, 23);
}

// A generic clip the Animator could not hold, or whose curves the builder
// cannot compile, is refused with the reason.
TEST_F(AnimationAssets, AGenericClipTooLongOrWithCurvesItCannotCompileIsRefused)
{
    // 200 float curves over 90 001 frames: past the builder's 16 777 216 samples.
    std::string many = R"("m_SampleRate": 100, "m_FloatCurves": [)";
    // At rate 100, 900 seconds give 90 001 frames, which stays under the 100 000 frame limit. It
    // is the total that is too large: 200 * 90 001 = 18 000 200 samples. Each curve gets its own
    // attribute, "f0" to "f199".
    for (int i = 0; i < 200; ++i)
        many +=
            std::string(i == 0 ? "" : ",") + R"({ "path": "Body", "attribute": "f)" + std::to_string(i) +
            R"(", "classID": 114, "curve": { "m_Curve": [ { "time": 0, "value": 0 }, { "time": 900, "value": 1 } ] } })";
    many += "]";
    // The first case breaks the frame limit by itself, with 90 000 seconds at rate 1000; the last
    // has a valid classID but an empty attribute.
    const struct
    {
        // A fragment without outer braces, since it is placed after "m_AnimationType" in the
        // object built below.
        std::string fields;
        const char* reason;
    } cases[] = {
        {R"("m_SampleRate": 1000, "m_PositionCurves": [ { "path": "Body", "curve": { "m_Curve": [
            { "time": 0, "value": [0, 0, 0] }, { "time": 90000, "value": [1, 0, 0] } ] } } ])",
         "a sample rate above 0 and at most 100000 frames"},
        {many, "samples the builder compiles"},
        {R"("m_FloatCurves": [ { "path": "Body", "attribute": "", "classID": 23, "curve": { "m_Curve": [
            { "time": 0, "value": 1 } ] } } ] )",
         "needs a classID and an attribute"},
    };
    for (const auto& c : cases)
    {
        // Build sets m_Errors only when the builder refuses, so errors left by the previous case
        // could otherwise be taken for this one's.
        m_Errors.clear();
        EXPECT_EQ(Build(OneClip(R"({ "m_Name": "Lid", "m_AnimationType": 2, )" + c.fields + " }")), nullptr)
            << c.reason;
        // One error per case shows that the clip is refused for the named reason and nothing else.
        ASSERT_EQ(m_Errors.size(), 1u) << c.reason;
        EXPECT_NE(m_Errors[0].find(c.reason), std::string::npos) << m_Errors[0];
    }
}
