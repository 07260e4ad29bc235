// The skinning side of SkinnedMeshRenderer: the per-frame passes over the
// skinned list, one renderer's preparation, its skin VBO, and skinning at
// draw time for a renderer the frame's pass did not see.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/Filters/SkinnedMeshServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/VectorKernels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Channels the skinning kernels deform: position, normal, tangent.
constexpr uint32_t kSkinStreamChannels = 0x23;

void RunBonePoseJobs(JobFunc job, AnimatorJobRecord* records, int count)
{
    JobScheduler* scheduler = GetJobScheduler();
    const int group = scheduler != nullptr ? scheduler->BeginGroup(count) : -1;
    for (int i = 0; i < count; ++i)
        if (group < 0 || !scheduler->SubmitJob(group, job, &records[i], nullptr))
            job(&records[i]);
    if (group >= 0)
        scheduler->WaitForGroup(group);
}
} // namespace

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(int pass, std::vector<SkinnedMeshRenderer*>* processed)
{
    ISkinningHost& host = GetModule<ISkinningHost>();
    const bool playing = host.IsWorldPlaying();
    int flags = kSkinAllowGPU;
    if (pass == 0)
        flags = playing ? kSkinIntoCPUCopy | kSkinRootPositionOnly : kSkinIntoCPUCopy;

    const std::vector<SkinnedMeshRenderer*> list = GetSkinnedList();
    std::vector<SkinnedMeshRenderer*> renderers(list.size());
    std::vector<SkinMeshInfo> infos(list.size());
    std::vector<AnimatorJobRecord> records(list.size());
    size_t prepared = 0;
    int recordsUsed = 0;
    const SkinMeshInfo* lastGPU = nullptr;
    for (SkinnedMeshRenderer* renderer : list)
    {
        const int rendererPass = renderer->m_Cloth != nullptr && playing ? 0 : 1;
        if (rendererPass != pass)
            continue;
        SkinMeshInfo& info = infos[prepared];
        info.Clear();
        AnimatorJobRecord& record = records[size_t(recordsUsed)];
        std::memset(static_cast<void*>(&record), 0, sizeof(record));
        if (!renderer->PrepareSkinning(renderer->m_AvailableChannels, flags, info, &record))
            continue;
        renderers[prepared++] = renderer;
        if (record.avatarData != nullptr)
            ++recordsUsed;
        if (info.onGPU)
            lastGPU = &info;
    }

    if (recordsUsed > 0 && GetModuleSlot<ISkinningAnimation>().IsPresent())
        if (JobFunc job = GetModule<ISkinningAnimation>().GetBonePoseJob())
            RunBonePoseJobs(job, records.data(), recordsUsed);

    if (prepared > 0)
    {
        GfxDevice& device = GetGfxDevice();
        const uint32_t fence = device.GetNextCPUFence();
        device.BeginSkinning(int(prepared));
        for (size_t i = 0; i < prepared; ++i)
            renderers[i]->ExecuteSkinning(infos[i], &infos[i] == lastGPU, fence, flags);
        device.EndSkinning();
        device.InsertCPUFence();
    }

    renderers.resize(prepared);
    if (pass == 0)
        for (size_t i = 0; i < prepared; ++i)
        {
            SkinnedMeshRenderer& renderer = *renderers[i];
            if (renderer.m_Cloth == nullptr || renderer.m_CPUCopy.empty())
                continue;
            uint8_t* vertices = renderer.m_CPUCopy.data();
            host.SetSkinnedClothVertices(
                *renderer.m_Cloth, vertices, infos[i].skinNormals ? vertices + infos[i].normalOffset : nullptr,
                infos[i].skinTangents ? vertices + infos[i].tangentOffset : nullptr, infos[i].outStride);
        }
    if (processed != nullptr)
        *processed = renderers;
}

void SkinnedMeshRenderer::CopyClothVerticesToVBO(const std::vector<SkinnedMeshRenderer*>& renderers)
{
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        if (renderer->m_CPUCopy.empty() || renderer->m_VBO == nullptr)
            continue;
        VertexStreamMapping mapping;
        if (!renderer->m_VBO->MapVertexStream(mapping, 0))
            continue;
        const size_t room = size_t(mapping.stride) * mapping.vertexCount;
        std::memcpy(mapping.data, renderer->m_CPUCopy.data(), std::min(room, renderer->m_CPUCopy.size()));
        renderer->m_VBO->UnmapVertexStream(0);
    }
}

bool SkinnedMeshRenderer::PrepareSkinning(uint32_t wantedChannels, int flags, SkinMeshInfo& info,
                                          AnimatorJobRecord* record)
{
    m_BecameVisible = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return false;
    const int boneCount = int(mesh->GetBindposes().size());
    const uint32_t weightLimit = std::min(m_BlendShapeCount, uint32_t(m_BlendShapeWeights.size()));
    int appliedShapes = 0;
    for (uint32_t i = weightLimit; i-- > 0;)
        if (m_BlendShapeWeights[i] > 0.0001f)
        {
            appliedShapes = int(i) + 1;
            break;
        }

    bool skin = false;
    bool blend = m_BlendShapeCount != 0;
    if (boneCount > 0 && !mesh->GetSkin().empty())
    {
        // A negative index would be read before the first matrix.
        if (mesh->GetMaxBoneIndex() >= boneCount || mesh->GetMinBoneIndex() < 0)
        {
            ErrorStringObject("Bone influences do not match bones.", GetInstanceID());
            return false;
        }
        skin = true;
        blend = appliedShapes > 0;
    }
    const bool gpu = m_Cloth == nullptr && m_GPUSkinningInfo != nullptr && (flags & kSkinAllowGPU) != 0 && skin &&
                     !blend && GetModule<ISkinningHost>().GetGPUSkinning();

    const VertexData& vertexData = mesh->GetVertexData();
    const StreamInfo& stream = vertexData.GetStream(0);
    if (vertexData.GetDataPtr() == nullptr || mesh->GetVertexCount() == 0 || stream.stride == 0)
        return false;

    if ((wantedChannels & kChannelMaskColor) != 0 && !vertexData.HasChannel(kShaderChannelColor))
        mesh->EnsureColorChannel(wantedChannels);
    m_AvailableChannels = mesh->GetAvailableChannels();

    if (!EnsureSkinVBO(skin, blend, gpu))
        return false;

    info.boneCount = skin ? boneCount : 0;
    info.blendshapeCount = blend ? appliedShapes : 0;
    info.vertexCount = int(mesh->GetVertexCount());
    info.onGPU = gpu;
    info.AllocateBuffers();

    if (skin)
    {
        const int bonesPerVertex = m_Quality != 0 ? m_Quality : GetModule<ISkinningHost>().GetBlendWeights();
        info.bonesPerVertex = bonesPerVertex;
        info.compactSkin = mesh->GetBoneWeights(bonesPerVertex);
        Transform* root = GetActualRootBoneOrSelf();
        Matrix4x4f rootMatrix;
        if (root == nullptr)
            rootMatrix.SetIdentity();
        else if ((flags & kSkinRootPositionOnly) != 0)
            rootMatrix.SetTranslate(-root->GetPosition());
        else
            rootMatrix = root->GetWorldToLocalMatrixNoScale();

        bool matricesByJob = false;
        if (record != nullptr && m_Bones.empty())
        {
            EnsureAnimatorBinding();
            if (m_SkeletonIndices.empty())
            {
                info.FreeBuffers();
                return false;
            }
            if (const void* avatar = GetModule<ISkinningAnimation>().GetAvatarData(*m_BoundAnimator))
            {
                record->avatarData = avatar;
                record->skeletonIndices = m_SkeletonIndices.data();
                record->rootMatrix = rootMatrix;
                record->boneCount = boneCount;
                record->bindPoses = mesh->GetBindposes().data();
                record->outMatrices = info.cachedPose;
                matricesByJob = true;
            }
        }
        if (!matricesByJob)
        {
            std::vector<Matrix4x4f> worlds(static_cast<size_t>(boneCount));
            if (!CalculateBoneWorldMatrices(worlds.data()))
            {
                info.FreeBuffers();
                return false;
            }
            GetVectorKernels().MultiplyMatrixArrayWithBase4x4(rootMatrix, worlds.data(), mesh->GetBindposes().data(),
                                                              info.cachedPose, boneCount);
        }
    }

    if (info.blendshapeCount > 0)
    {
        std::memcpy(info.blendshapeWeights, m_BlendShapeWeights.data(), size_t(info.blendshapeCount) * sizeof(float));
        info.blendshapes = &mesh->GetBlendShapeData();
    }

    info.inVertices = vertexData.GetDataPtr() + stream.offset;
    info.inStride = stream.stride;
    info.outStride = stream.stride;
    if ((stream.channelMask & ~kSkinStreamChannels) != 0)
    {
        char message[128];
        std::snprintf(message, sizeof(message),
                      "Skinned mesh stream should contain only positions, normals and tangents. channelMask was %x",
                      stream.channelMask);
        ErrorStringObject(message, GetInstanceID());
    }

    if (!gpu)
    {
        // Only channels inside the skin stream are deformed in place.
        const ChannelInfo& normal = vertexData.GetChannel(kShaderChannelNormal);
        const ChannelInfo& tangent = vertexData.GetChannel(kShaderChannelTangent);
        info.skinNormals = normal.dimension != 0 && normal.stream == 0;
        info.normalOffset = normal.offset;
        info.skinTangents = tangent.dimension != 0 && tangent.stream == 0;
        info.tangentOffset = tangent.offset;
        if ((flags & kSkinIntoCPUCopy) != 0)
        {
            m_CPUCopy.resize(size_t(stream.stride) * mesh->GetVertexCount());
            info.outVertices = m_CPUCopy.data();
        }
        return true;
    }

    if (!m_GPUDestinationSet || m_MeshModified)
    {
        m_GPUDestinationSet = true;
        GetGfxDevice().UpdateSkinSourceData(m_GPUSkinningInfo, info.inVertices,
                                            static_cast<const BoneInfluence*>(info.compactSkin), m_MeshModified);
    }
    info.gpuSkinningInfo = m_GPUSkinningInfo;
    m_MeshModified = false;
    return true;
}

bool SkinnedMeshRenderer::EnsureSkinVBO(bool skin, bool blend, bool gpu)
{
    if (!skin && !blend)
        return false;
    GfxDevice& device = GetGfxDevice();
    bool created = false;
    if (!blend && m_VBO != nullptr)
    {
        const bool isStatic = m_VBO->GetVertexStreamMode(0) != kStreamModeDynamic;
        if (isStatic != gpu)
        {
            device.DeleteVBO(m_VBO);
            m_VBO = nullptr;
            m_GPUDestinationSet = false;
        }
    }
    if (m_VBO == nullptr)
    {
        m_VBO = device.CreateVBO();
        created = true;
        if (!blend && gpu)
            m_VBO->ThreadedOperation();
        else
        {
            m_VBO->SetVertexStreamMode(0, kStreamModeDynamic);
            m_VBO->SetIndicesDynamic(false);
        }
    }
    // A buffer the mesh could not fill (no indices) has no vertices for the
    // skinning job to write into: nothing is skinned then.
    if (gpu)
        return !(created || m_MeshModified) || m_CachedMesh->CopyToVBO(m_AvailableChannels, *m_VBO);
    if (created || m_MeshModified || m_VBO->IsVertexBufferLost())
    {
        m_VBO->SetThreadedFlag(m_Cloth == nullptr);
        if (!m_CachedMesh->CopyToVBO(m_AvailableChannels, *m_VBO))
            return false;
        m_MeshModified = false;
    }
    return true;
}

void SkinnedMeshRenderer::ExecuteSkinning(SkinMeshInfo& info, bool lastGPU, uint32_t fence, int flags)
{
    GfxDevice& device = GetGfxDevice();
    if (info.onGPU)
    {
        device.UpdateSkinBonePoses(info.gpuSkinningInfo, info.boneCount, info.cachedPose);
        info.FreeBuffers();
        device.SkinOnGPU(info.gpuSkinningInfo, lastGPU);
        device.GetRunningStats().AddDrawCall(info.vertexCount, info.vertexCount);
        return;
    }
    m_CachedMesh->SetRenderFence(fence);
    device.SkinMesh(info, (flags & kSkinIntoCPUCopy) != 0 ? nullptr : m_VBO);
}

bool SkinnedMeshRenderer::SkinNow(uint32_t wantedChannels)
{
    GfxDevice& device = GetGfxDevice();
    const uint32_t fence = device.GetNextCPUFence();
    device.BeginSkinning(1);
    SkinMeshInfo info;
    info.Clear();
    const bool prepared = PrepareSkinning(wantedChannels, 0, info, nullptr);
    if (prepared)
        ExecuteSkinning(info, false, fence, 0);
    device.EndSkinning();
    device.InsertCPUFence();
    return prepared;
}
