#pragma once

// The stored form of meshes with mesh compression 1 to 3: every array
// quantised and bit-packed.

#include "Runtime/Graphics/Mesh/PackedBitVector.h"

#include <string>

class Mesh;

struct CompressedMesh
{
    // Positions, 3 values per vertex.
    PackedFloatVector m_Vertices;
    // uv (2 per vertex), then uv2 when present.
    PackedFloatVector m_UV;
    PackedFloatVector m_BindPoses;
    // Normal x, y per vertex.
    PackedFloatVector m_Normals;
    PackedFloatVector m_Tangents;
    // Skin weights in 31ths.
    PackedIntVector m_Weights;
    PackedIntVector m_NormalSigns;
    PackedIntVector m_TangentSigns;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    // 32-bit colours, r in the low byte.
    PackedIntVector m_Colors;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_BindPoses, "m_BindPoses");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_Colors, "m_Colors");
    }
};

// Bits per level: positions 20/16/10, uv 16/10/8, normals and tangents 8/8/6;
// another level packs with 0 bits.
void CompressMesh(CompressedMesh& compressed, Mesh& mesh, int level);
// Rebuilds the mesh's indices, vertices, bind poses and skin. False (mesh
// untouched) when the vectors disagree with each other or with their data.
bool DecompressMesh(const CompressedMesh& compressed, Mesh& mesh, std::string& reason);
