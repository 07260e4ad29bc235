// Humanoid avatars described by their bones: built into the avatar tree the
// player reads, or refused with what is missing.

#include <gtest/gtest.h>

#include <fstream>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/Crc32.h"
#include "Runtime/Kinetra/Human.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"

using namespace DataBuilder;

namespace
{
// The fifteen bones a humanoid needs, as a chain of paths under the hips.
std::string Bones(const char* leaveOut = "")
{
    // Each pair is a path and the bone it plays. A parent stands before its children, because the
    // builder refuses an entry whose parent is not listed yet. The last path element need not
    // equal the bone: Hips/Spine/LArm plays LeftUpperArm.
    const char* entries[][2] = {{"Hips", "Hips"},
                                {"Hips/Spine", "Spine"},
                                {"Hips/Spine/Head", "Head"},
                                {"Hips/Spine/LArm", "LeftUpperArm"},
                                {"Hips/Spine/LArm/LFore", "LeftLowerArm"},
                                {"Hips/Spine/LArm/LFore/LHand", "LeftHand"},
                                {"Hips/Spine/RArm", "RightUpperArm"},
                                {"Hips/Spine/RArm/RFore", "RightLowerArm"},
                                {"Hips/Spine/RArm/RFore/RHand", "RightHand"},
                                {"Hips/LLeg", "LeftUpperLeg"},
                                {"Hips/LLeg/LKnee", "LeftLowerLeg"},
                                {"Hips/LLeg/LKnee/LFoot", "LeftFoot"},
                                {"Hips/RLeg", "RightUpperLeg"},
                                {"Hips/RLeg/RKnee", "RightLowerLeg"},
                                {"Hips/RLeg/RKnee/RFoot", "RightFoot"}};
    std::string out;
    for (const auto& entry : entries)
    {
        // The match is on the bone, not the path: Bones("LeftFoot") drops Hips/LLeg/LKnee/LFoot.
        // The default empty text equals no bone, so all fifteen stay.
        if (std::string(entry[1]) == leaveOut)
            continue;
        // The comma goes before an entry, and only once something is written, so the list stays
        // valid JSON even if the first bone is left out. Only the hips get a y of 0.9, which lets
        // a test recognise their value.
        out += std::string(out.empty() ? "" : ", ") + R"({ "path": ")" + entry[0] + R"(", "bone": ")" + entry[1] +
               R"(", "position": [0, )" + (std::string(entry[1]) == "Hips" ? "0.9" : "0.1") + ", 0] }";
    }
    return out;
}

class AvatarAssets : public ::testing::Test
{
protected:
    void SetUp() override { InitializeDataBuilderClasses(); }

    // Null means either that the builder refused, with its messages in m_Errors, or that the built
    // file did not open or gave no Avatar, with m_Errors untouched. Callers therefore check
    // m_Errors for emptiness before printing its first message.
    Avatar* Build(const std::string& bones)
    {
        const std::string path = m_Temp.Join("avatar.json");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the builder opens it.
        std::ofstream(path) << R"({ "levels": [ { "scene": [], "sharedAssets": [
            { "class": "Avatar", "name": "Robot", "localID": 5, "generated": { "humanoid": [ )"
                            << bones << " ] } } ] } ] }";
        DataFolderBuilder builder;
        if (!builder.BuildFolder(path, m_Temp.Join("Data")))
        {
            m_Errors = builder.GetErrors();
            return nullptr;
        }
        m_File = std::make_unique<SerializedFile>();
        if (!m_File->OpenFile(m_Temp.Join("Data/sharedassets0.assets"), ResourceImageGroup(), 7168, 2, 0))
            return nullptr;
        Object* object = nullptr;
        m_File->ReadObject(5, 90007, kCreateObjectDefault, false, object);
        m_Avatar = dynamic_pptr_cast<Avatar>(object);
        return m_Avatar;
    }
    void TearDown() override
    {
        // A refused build leaves nothing to destroy. m_File is a member, so it outlives the avatar
        // read from it.
        if (m_Avatar != nullptr)
            DestroyObjectWithChecks(m_Avatar);
    }

    TestSupport::TempFolder m_Temp{"avatar_assets"};
    std::unique_ptr<SerializedFile> m_File;
    Avatar* m_Avatar = nullptr;
    std::vector<std::string> m_Errors;
};
} // namespace

TEST_F(AvatarAssets, AHumanoidDescribedByItsBonesReadsBackHuman)
{
    Avatar* avatar = Build(Bones());
    ASSERT_NE(avatar, nullptr) << (m_Errors.empty() ? "" : m_Errors[0]);
    ASSERT_TRUE(avatar->IsHuman()) << avatar->GetReadFailure();
    const kinetra::AvatarConstant& constant = *avatar->GetAsset();
    const kinetra::Skeleton& skeleton = *constant.m_AvatarSkeleton.Get();
    ASSERT_EQ(skeleton.m_Count, 16u) << "the root and fifteen bones";
    // The head plays its bone: human bone -> human node -> avatar node, whose id is its path's hash.
    const kinetra::Human& human = *constant.m_Human.Get();
    const int32_t humanNode = human.m_HumanBoneIndex[kinetra::kHead];
    // Fatal, because the value is the next index and -1 stands for an unmapped bone.
    ASSERT_GE(humanNode, 0);
    const int32_t node = constant.m_HumanSkeletonIndexArray.Get()[humanNode];
    EXPECT_EQ(skeleton.m_ID.Get()[node], kinetra::CRC32("Hips/Spine/Head"));
    EXPECT_EQ(avatar->StringFromID(kinetra::CRC32("Hips/Spine/Head")), "Hips/Spine/Head");
    EXPECT_EQ(human.m_HumanBoneIndex[kinetra::kJaw], -1) << "a bone no transform plays stays unmapped";
    EXPECT_FLOAT_EQ(human.m_Scale, 0.9f) << "the hips' height";
    // Node 0 is the root, so index 1 is the hips, the first entry of Bones.
    EXPECT_FLOAT_EQ(constant.m_AvatarSkeletonPose.Get()->m_X.Get()[1].t.y, 0.9f);
}

TEST_F(AvatarAssets, AHumanoidWithoutABoneItNeedsIsRefusedWithItsName)
{
    // LeftFoot ends its chain, so no other entry loses its parent and the missing bone is the one
    // error expected.
    EXPECT_EQ(Build(Bones("LeftFoot")), nullptr);
    ASSERT_EQ(m_Errors.size(), 1u);
    EXPECT_NE(m_Errors[0].find("a humanoid needs the bone LeftFoot"), std::string::npos) << m_Errors[0];
    m_Errors.clear();
    // This lone entry also lacks fourteen needed bones, yet one error is expected: the parent
    // problem is reported by itself.
    EXPECT_EQ(Build(R"({ "path": "Hips/Spine", "bone": "Spine" })"), nullptr);
    ASSERT_EQ(m_Errors.size(), 1u);
    EXPECT_NE(m_Errors[0].find("its parent is not listed before it"), std::string::npos) << m_Errors[0];
}
