// The two published tables of kernel entry points.

#include "Runtime/Graphics/Mesh/VectorKernels.h"

// Builds one table from the namespace NS. The initialisers are positional, so their order must
// follow the members of VectorKernelTable. Kernels within one array share a signature, so swapping
// two of them would still compile and silently run the wrong one.
#define ORVEX_KERNEL_TABLE(NS)                                                                                         \
    {                                                                                                                  \
        NS::CopyMatrix4x4f, NS::TransposeMatrix4x4f, NS::MultiplyMatrices4x4, NS::MultiplyMatrixArrayWithBase4x4,      \
            {{NS::TransformVerticesP0, NS::TransformVerticesP4, NS::TransformVerticesP8, NS::TransformVerticesP12,     \
              NS::TransformVerticesP16, NS::TransformVerticesP20},                                                     \
             {NS::TransformVerticesPN0, NS::TransformVerticesPN4, NS::TransformVerticesPN8, NS::TransformVerticesPN12, \
              NS::TransformVerticesPN16, NS::TransformVerticesPN20},                                                   \
             {NS::TransformVerticesPNT0, NS::TransformVerticesPNT4, NS::TransformVerticesPNT8,                         \
              NS::TransformVerticesPNT12, NS::TransformVerticesPNT16, NS::TransformVerticesPNT20}},                    \
            {NS::TransformSpriteVertices, NS::TransformSpriteVerticesN, NS::TransformSpriteVerticesNT},                \
        {                                                                                                              \
            {NS::SkinPacked1BoneP, NS::SkinPacked1BonePN, NS::SkinPacked1BonePNT},                                     \
                {NS::SkinPacked2BonesP, NS::SkinPacked2BonesPN, NS::SkinPacked2BonesPNT},                              \
            {                                                                                                          \
                NS::SkinPacked4BonesP, NS::SkinPacked4BonesPN, NS::SkinPacked4BonesPNT                                 \
            }                                                                                                          \
        }                                                                                                              \
    }

// The table is a function-local static, built on the first call and shared by reference from then
// on.
const VectorKernelTable& GetReferenceKernels()
{
    static const VectorKernelTable table = ORVEX_KERNEL_TABLE(ReferenceKernels);
    return table;
}

const VectorKernelTable& GetBaselineVectorKernels()
{
    static const VectorKernelTable table = ORVEX_KERNEL_TABLE(VectorKernels);
    return table;
}

// The lambda runs once, on the first call, so the CPU is queried a single time and later calls
// just return the finished table.
const VectorKernelTable& GetVectorKernels()
{
    static const VectorKernelTable table = []
    {
        // A copy, so the replacements below leave the baseline table as it is, still available for
        // comparison.
        VectorKernelTable chosen = GetBaselineVectorKernels();
        // Fills in the CPU data that __builtin_cpu_supports reads; this matters if the first call
        // comes from an early static constructor.
        __builtin_cpu_init();
        // The check covers the OS saving the wide registers too.
        if (__builtin_cpu_supports("avx"))
        {
            // Rows 1 and 2 hold the 2- and 4-bone kernels, as SkinPackedBonesRow numbers them. Row
            // 0, one bone, keeps its baseline entries, as do the matrix, vertex and sprite
            // kernels.
            chosen.skinPacked[1][kSkinVariantP] = VectorKernelsAVX::SkinPacked2BonesP;
            chosen.skinPacked[1][kSkinVariantPN] = VectorKernelsAVX::SkinPacked2BonesPN;
            chosen.skinPacked[1][kSkinVariantPNT] = VectorKernelsAVX::SkinPacked2BonesPNT;
            chosen.skinPacked[2][kSkinVariantP] = VectorKernelsAVX::SkinPacked4BonesP;
            chosen.skinPacked[2][kSkinVariantPN] = VectorKernelsAVX::SkinPacked4BonesPN;
            chosen.skinPacked[2][kSkinVariantPNT] = VectorKernelsAVX::SkinPacked4BonesPNT;
        }
        return chosen;
    }();
    return table;
}

// The row is not the bone count: 4 bones give row 2, while 3 bones give -1. Callers must test for
// -1 before indexing skinPacked with the result.
int SkinPackedBonesRow(int bonesPerVertex)
{
    switch (bonesPerVertex)
    {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    default:
        return -1;
    }
}
