// Reads arbitrary bytes as a serialized Mesh, then uses it the way the engine
// does: awake (device upload), bounds, triangles, derived skin data, CPU
// skinning with blend shapes, the device copy of every channel, and an
// in-memory copy. A mesh the reader refuses is empty; anything read past an
// array, any crash or sanitizer report is a finding. With ORVEX_FUZZ_SEED_DIR
// set, start-up writes seed meshes (plain, compressed, skinned with blend
// shapes) there.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Mesh/CPUSkinning.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
// Both hooks drop their messages, as refused input would otherwise flood the output and slow the
// runs.
void QuietLog(const std::string&, std::string&, std::string&, int, std::string&, int&, unsigned, int) {}
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// The caller owns the result and ends its life with Destroy.
Mesh* NewMesh()
{
    return static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
}

void Destroy(Mesh* mesh)
{
    mesh->PrepareForDestroy();
    DeleteObjectNow(mesh);
}

// Writes the same serialized form that LLVMFuzzerTestOneInput reads back. A file that cannot be
// opened is skipped without notice.
void WriteSeed(const std::string& folder, const char* name, Mesh& mesh)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(mesh, bytes);
    FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
    if (f == nullptr)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// One mesh is built up step by step and saved four times, so each later seed also holds what the
// earlier steps added.
void WriteSeeds(const std::string& folder)
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    mesh->SetVertices(positions, 4);
    const Vector2f uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    mesh->SetUv(0, uv, 4);
    const ColorRGBAf colors[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}};
    mesh->SetColors(colors, 4);
    // Two triangles that share the edge from vertex 1 to vertex 2 and together form a unit square.
    const int32_t triangles[6] = {0, 1, 2, 2, 1, 3};
    mesh->SetIndices(triangles, 6, 0, 0);
    // Runs after the indices are set, because normals are computed from the triangles.
    mesh->RecalculateNormals();
    WriteSeed(folder, "plain.mesh", *mesh);
    mesh->SetMeshCompression(2);
    WriteSeed(folder, "compressed.mesh", *mesh);
    // Back to no compression, so that the skinned seed is first written plain and only the last
    // file is compressed.
    mesh->SetMeshCompression(0);
    Matrix4x4f poses[2];
    poses[1].SetTranslate(Vector3f(0, -1, 0));
    mesh->SetBindposes(poses, 2);
    BoneInfluence weights[4];
    for (int i = 0; i < 4; ++i)
    {
        // The two weights add up to 1, and bone index 1 is the last one valid for the two bind
        // poses.
        weights[i].weight[0] = 0.5f;
        weights[i].weight[1] = 0.5f;
        weights[i].boneIndex[1] = 1;
    }
    mesh->SetBoneWeights(weights, 4);
    BlendShapeData& shapes = mesh->GetWritableBlendShapeData();
    BlendShapeVertex delta;
    delta.vertex = Vector3f(0, 0, 1);
    // Only vertex 3 moves, by 1 along z.
    delta.index = 3;
    shapes.vertices.push_back(delta);
    shapes.shapes.push_back(MeshBlendShape{0, 1, true, false});
    MeshBlendShapeChannel channel;
    channel.name.Assign("lift", kMemDynamicArray);
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100.0f);
    // The shape data was changed through a plain reference, so the mesh has to be told.
    mesh->SetBlendShapesChanged();
    WriteSeed(folder, "skinned.mesh", *mesh);
    mesh->SetMeshCompression(3);
    WriteSeed(folder, "skinned-compressed.mesh", *mesh);
    Destroy(mesh);
}

// Called for the mesh that was read and for its copy, so the copy has to survive the same use. It
// returns early when the vertex data does not suit the skinning call.
void UseMesh(Mesh& mesh)
{
    mesh.AwakeAfterLoad(kDidLoadFromDisk);
    mesh.RecalculateBounds();
    std::vector<int32_t> triangles;
    mesh.GetTriangles(triangles);
    mesh.GetPrimitiveCount();
    mesh.GetCachedBonesBounds();
    for (int bones : {1, 2, 4})
        mesh.GetBoneWeights(bones);
    mesh.GetSharedVBO(kChannelMaskAll);

    const VertexData& data = mesh.GetVertexData();
    const StreamInfo& stream = data.GetStream(0);
    const int boneCount = int(mesh.GetBindposes().size());
    // Skinning looks poses up by bone index, so bones are used only if the lowest index is at
    // least 0 and the highest below the pose count.
    const bool bonesFit = boneCount > 0 && mesh.GetMaxBoneIndex() < boneCount && mesh.GetMinBoneIndex() >= 0;
    // 0x23 has bits 0, 1 and 5 set; a stream 0 that carries any other channel is not skinned here,
    // nor is one without channels.
    if (data.GetDataPtr() == nullptr || stream.channelMask == 0 || (stream.channelMask & ~0x23u) != 0)
        return;
    // At least one pose is made, so the array is not empty even for a mesh without bones.
    std::vector<Matrix4x4f> poses(size_t(boneCount > 0 ? boneCount : 1));
    // Each channel gets 60, which is part of the way to the full weight of 100 used in the seeds.
    std::vector<float> weights(mesh.GetBlendShapeChannelCount(), 60.0f);
    // Room for every vertex at the input stride, plus 16 spare bytes.
    std::vector<uint8_t> out(size_t(stream.stride) * data.GetVertexCount() + 16);
    SkinMeshInfo info;
    info.Clear();
    info.vertexCount = int32_t(data.GetVertexCount());
    info.inVertices = data.GetDataPtr() + stream.offset;
    info.outVertices = out.data();
    info.inStride = info.outStride = stream.stride;
    // Input and output are described by one pointer and one stride, so normals take part only if
    // they lie in stream 0 as floats. Tangents follow the same rule.
    info.skinNormals = data.HasChannel(kShaderChannelNormal) && data.GetChannel(kShaderChannelNormal).stream == 0 &&
                       data.GetChannel(kShaderChannelNormal).format == kVertexFormatFloat;
    info.normalOffset = data.GetChannel(kShaderChannelNormal).offset;
    info.skinTangents = data.HasChannel(kShaderChannelTangent) && data.GetChannel(kShaderChannelTangent).stream == 0 &&
                        data.GetChannel(kShaderChannelTangent).format == kVertexFormatFloat;
    info.tangentOffset = data.GetChannel(kShaderChannelTangent).offset;
    if (bonesFit && !mesh.GetSkin().empty())
    {
        info.boneCount = boneCount;
        // This count must match the argument of GetBoneWeights below, since it tells the skinning
        // how to read that array.
        info.bonesPerVertex = 2;
        info.compactSkin = mesh.GetBoneWeights(2);
        info.cachedPose = poses.data();
    }
    if (!weights.empty())
    {
        info.blendshapeCount = int32_t(weights.size());
        info.blendshapeWeights = weights.data();
        // The info only points at the mesh and the local arrays, which all outlive the call below.
        info.blendshapes = &mesh.GetBlendShapeData();
    }
    DeformSkinnedMesh(info);
}
} // namespace

// Sets up once what every input needs. Mesh is registered before the classes are initialized, and
// seeds come last because writing them creates real meshes.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RecordMainThreadID();
    ThreadInitializeMemory();
    SetPreLogHook(QuietLog);
    SetConsoleHook(QuietConsole);
    CreatePersistentManager();
    RegisterNativeClasses();
    RegisterClassCallbacks(ClassID(Mesh), Mesh::RegisterClass, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    Object::CallInitializeClass();
    BuildClassMessageTables();
    // Static, because the engine keeps using the device after this function has returned.
    static NullGfxDevice device(kGfxRendererOpenGLES30);
    SetGfxDevice(&device);
    if (const char* folder = std::getenv("ORVEX_FUZZ_SEED_DIR"))
        WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size lets the sanitizer notice a read past the end.
    const std::vector<uint8_t> bytes(data, data + size);
    Mesh* mesh = NewMesh();
    ReadObjectFromVector(*mesh, bytes);
    UseMesh(*mesh);
    Mesh* copy = NewMesh();
    // The copy is made after the first mesh was used, so it also covers the state that use leaves
    // behind.
    CopySerialized(*mesh, *copy);
    UseMesh(*copy);
    // Both meshes go at the end of each run, so nothing piles up over many inputs.
    Destroy(copy);
    Destroy(mesh);
    return 0;
}
