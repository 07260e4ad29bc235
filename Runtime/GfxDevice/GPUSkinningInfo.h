#pragma once

// A skinned renderer's GPU skinning job as a device keeps it: the source
// vertex layout, where the skinned vertices go, and the three steps (source
// vertices with their bone influences, bone matrices, the skinning pass).
// Devices that skin on the GPU derive their own; the others make none.

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>

class VBO;
struct BoneInfluence;

class GPUSkinningInfo
{
public:
    virtual ~GPUSkinningInfo() {}

    virtual int GetVertexCount() const { return m_VertexCount; }
    // Bit 0 position, bit 1 normal, bit 5 tangent of the source stream.
    virtual uint32_t GetChannelMap() const { return m_ChannelMap; }
    // Bytes per source vertex of the mesh's stream 0.
    virtual int GetStride() const { return m_Stride; }
    virtual VBO* GetDestVBO() const { return m_DestVBO; }
    virtual int GetBonesPerVertex() const { return m_BonesPerVertex; }

    virtual void SetVertexCount(int count) { m_VertexCount = count; }
    virtual void SetChannelMap(uint32_t channels) { m_ChannelMap = channels; }
    virtual void SetStride(int stride) { m_Stride = stride; }
    virtual void SetDestVBO(VBO* vbo) { m_DestVBO = vbo; }
    virtual void SetBonesPerVertex(int bones) { m_BonesPerVertex = bones; }

    virtual void UpdateSourceData(const void* vertices, const BoneInfluence* influences, bool mustUpload) = 0;
    virtual void UpdateSourceBones(int boneCount, const Matrix4x4f* matrices) = 0;
    // Queues the job; flush runs every queued job.
    virtual void SkinMesh(bool flush) = 0;

protected:
    int m_VertexCount = 0;
    uint32_t m_ChannelMap = 0;
    int m_Stride = 0;
    VBO* m_DestVBO = nullptr;
    int m_BonesPerVertex = 4;
};
