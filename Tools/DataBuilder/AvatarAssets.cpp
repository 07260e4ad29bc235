/*
 * Builds a humanoid Avatar from a list of transform paths, rest positions and human bone names.
 * ReadBones checks the list and turns it into numbered nodes; MakeSkeleton and MakeRestPose turn
 * those into engine records, and CreateGeneratedAvatar joins them, has the result checked and
 * fills in the avatar. Throughout, node 0 is an added root and entry i of the list is node i + 1.
 * The records are made in the avatar's own allocator, so they belong to it.
 */
#include "Tools/DataBuilder/AvatarAssets.h"

#include <map>
#include <vector>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/Crc32.h"
#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/Skeleton.h"

namespace DataBuilder
{
namespace AvatarAssetsCpp
{
// One entry of the description. The parent is a node number, 0 for the root, and human is -1 for a
// transform that plays no human bone.
struct Bone
{
    std::string path;
    int32_t parent = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    int human = -1;
};

// The name must match exactly, letter case included; -1 means that no human bone has it.
int HumanBoneOf(const std::string& name)
{
    for (int bone = 0; bone < kinetra::kLastHumanBone; ++bone)
        if (name == kinetra::BoneName(bone))
            return bone;
    return -1;
}

// The bones of the description, in its order, after the root (node 0).
bool ReadBones(const nlohmann::json& list, std::vector<Bone>& bones, std::string& error)
{
    // An avatar's skeleton is walked per frame: a bound keeps a described one of sane size.
    constexpr size_t kMaxBones = 1024;
    if (list.size() > kMaxBones)
    {
        error = "a humanoid has at most " + std::to_string(kMaxBones) + " entries, not " + std::to_string(list.size());
        return false;
    }
    // Holds only the entries already accepted, which is what forces parents to come before their
    // children and makes each parent's number smaller than its child's.
    std::map<std::string, int32_t> nodeOfPath;
    std::vector<bool> mapped(kinetra::kLastHumanBone, false);
    for (const nlohmann::json& entry : list)
    {
        // Each accepted entry adds exactly one bone, so the size is also the index of the current
        // entry.
        const std::string where = "humanoid entry " + std::to_string(bones.size());
        if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string() ||
            entry["path"].get<std::string>().empty())
        {
            error = where + " needs a \"path\"";
            return false;
        }
        Bone bone;
        bone.path = entry["path"].get<std::string>();
        const size_t slash = bone.path.rfind('/');
        // A path without a slash keeps parent 0 and hangs directly under the root.
        if (slash != std::string::npos)
        {
            auto parent = nodeOfPath.find(bone.path.substr(0, slash));
            if (parent == nodeOfPath.end())
            {
                error = where + " (" + bone.path + "): its parent is not listed before it";
                return false;
            }
            bone.parent = parent->second;
        }
        if (nodeOfPath.count(bone.path) != 0)
        {
            error = where + " (" + bone.path + ") is listed twice";
            return false;
        }
        if (entry.contains("position"))
        {
            const nlohmann::json& p = entry["position"];
            if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
            {
                error = where + " (" + bone.path + "): \"position\" must be three numbers";
                return false;
            }
            for (int i = 0; i < 3; ++i)
                bone.position[i] = p[i].get<float>();
        }
        if (entry.contains("bone"))
        {
            // A value that is not a string takes the same way as an unknown name and gets the same
            // error.
            bone.human = entry["bone"].is_string() ? HumanBoneOf(entry["bone"].get<std::string>()) : -1;
            if (bone.human < 0)
            {
                error = where + " (" + bone.path + "): \"bone\" names no human bone";
                return false;
            }
            if (mapped[size_t(bone.human)])
            {
                error = where + " (" + bone.path + "): the human bone " + kinetra::BoneName(bone.human) +
                        " is already played by another transform";
                return false;
            }
            mapped[size_t(bone.human)] = true;
        }
        // One is added for the root: "Hips" listed first is node 1, and "Hips/Spine" listed next
        // is node 2 with parent 1.
        nodeOfPath[bone.path] = int32_t(bones.size() + 1);
        bones.push_back(bone);
    }
    using namespace kinetra;
    // Other human bones may be left out; without one of these the whole description is refused.
    for (int required :
         {kHips, kSpine, kHead, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot, kRightUpperLeg, kRightLowerLeg, kRightFoot,
          kLeftUpperArm, kLeftLowerArm, kLeftHand, kRightUpperArm, kRightLowerArm, kRightHand})
        if (!mapped[size_t(required)])
        {
            error = std::string("a humanoid needs the bone ") + BoneName(required);
            return false;
        }
    return true;
}

// A skeleton of the root and the bones, ids the paths' hashes.
kinetra::Skeleton* MakeSkeleton(const std::vector<Bone>& bones, kinetra::memory::Allocator& allocator)
{
    kinetra::Skeleton* skeleton = kinetra::CreateSkeleton(uint32_t(bones.size() + 1), 0, allocator);
    skeleton->m_Node.Get()[0].m_ParentId = -1;
    skeleton->m_ID.Get()[0] = 0;
    for (size_t i = 0; i < bones.size(); ++i)
    {
        skeleton->m_Node.Get()[i + 1].m_ParentId = bones[i].parent;
        skeleton->m_ID.Get()[i + 1] = kinetra::CRC32(bones[i].path);
    }
    return skeleton;
}

// The positions are relative to the parent node. Rotation and scale stay at identity, as the
// description has no way to give them.
kinetra::SkeletonPose* MakeRestPose(const kinetra::Skeleton* skeleton, const std::vector<Bone>& bones,
                                    kinetra::memory::Allocator& allocator)
{
    kinetra::SkeletonPose* pose = kinetra::CreateSkeletonPose(skeleton, allocator);
    pose->m_X.Get()[0] = kinetra::xform::Identity();
    for (size_t i = 0; i < bones.size(); ++i)
    {
        kinetra::xform& x = pose->m_X.Get()[i + 1];
        x = kinetra::xform::Identity();
        x.t = kinetra::float4{bones[i].position[0], bones[i].position[1], bones[i].position[2], 0.0f};
    }
    return pose;
}
} // namespace AvatarAssetsCpp

Object* CreateGeneratedAvatar(const nlohmann::json& description, std::string& error)
{
    using namespace AvatarAssetsCpp;
    // The size test also refuses any key beside "humanoid", so a misspelt extra is reported and
    // not ignored.
    if (!description.is_object() || description.size() != 1 || !description.contains("humanoid") ||
        !description["humanoid"].is_array())
    {
        error = "a generated Avatar is { \"humanoid\": [ { \"path\": ..., \"position\": [x, y, z], \"bone\": ... } ] }";
        return nullptr;
    }
    std::vector<Bone> bones;
    if (!ReadBones(description["humanoid"], bones, error))
        return nullptr;
    Avatar* avatar =
        static_cast<Avatar*>(Object::CreateObjectOfClass(ClassID(Avatar), 0, kMemAnimation, kCreateObjectDefault));
    if (avatar == nullptr)
    {
        error = "the Avatar class is not registered";
        return nullptr;
    }
    kinetra::memory::ChainedAllocator& allocator = avatar->GetAllocator();
    kinetra::Skeleton* skeleton = MakeSkeleton(bones, allocator);
    // The human gets a skeleton of its own with the same numbering, so a node number means the
    // same transform in both.
    kinetra::Skeleton* humanSkeleton = MakeSkeleton(bones, allocator);
    kinetra::Human* human = kinetra::memory::NewRecord<kinetra::Human>(allocator, 16);
    human->m_Skeleton.Set(humanSkeleton);
    human->m_SkeletonPose.Set(MakeRestPose(humanSkeleton, bones, allocator));
    float hipsHeight = 0.0f;
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].human >= 0)
        {
            human->m_HumanBoneIndex[bones[i].human] = int32_t(i + 1);
            // Adds the heights from the hips up to the root, which is enough because no node is
            // rotated or scaled. With "Root" at y 0.1 and "Root/Hips" at y 0.9 the height is 1.0.
            // The walk ends because each parent's number is smaller than its child's.
            if (bones[i].human == kinetra::kHips)
                for (int32_t node = int32_t(i + 1); node > 0; node = bones[size_t(node - 1)].parent)
                    hipsHeight += bones[size_t(node - 1)].position[1];
        }
    // Hips at or below the root's height give no usable scale, so 1 is taken.
    human->m_Scale = hipsHeight > 0.0f ? hipsHeight : 1.0f;
    kinetra::AvatarConstant* constant = kinetra::CreateAvatarConstant(
        skeleton, MakeRestPose(skeleton, bones, allocator), MakeRestPose(skeleton, bones, allocator), human, nullptr,
        -1, kinetra::xform::Identity(), allocator);
    // Check returns null for a sound avatar and otherwise the text of the reason.
    if (constant == nullptr || constant->Check() != nullptr)
    {
        // The message is put together before the avatar is destroyed, since the constant lives in
        // the avatar's allocator.
        error = std::string("the humanoid's avatar is not sound: ") +
                (constant != nullptr ? constant->Check() : "it could not be made");
        DestroyObjectWithChecks(avatar);
        return nullptr;
    }
    avatar->SetAsset(constant);
    // What the player reserves for the tree when it reads it back.
    uint64_t reserve = 0;
    // Counts whole blocks, unused space included, and so must run after the last record has been
    // allocated.
    for (const kinetra::memory::ChainedAllocator::Block* block = allocator.GetFirstBlock(); block != nullptr;
         block = block->next)
        reserve += block->capacity;
    avatar->SetAvatarSize(uint32_t(reserve));
    // The keys are the same hashes that MakeSkeleton stores as node ids, so a node's id leads back
    // to its path.
    kinetra::NameTable& names = avatar->GetNameTable();
    names[0] = "";
    for (const Bone& bone : bones)
        names[kinetra::CRC32(bone.path)] = bone.path;
    // The avatar is handed over alive; from here the caller has to keep or destroy it.
    return avatar;
}
} // namespace DataBuilder
