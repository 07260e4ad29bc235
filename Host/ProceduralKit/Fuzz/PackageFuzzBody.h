#pragma once

// Any bytes as a package and as linked data: pushed into a linker, linked
// and rendered when accepted, and made into a kit handle directly. Bytes may
// be refused; nothing may crash or read outside them.

#include <cstddef>
#include <cstdint>

#include "Host/ProceduralKit/ProceduralKit.h"

// Renders every output of the handle at width x height, then releases it.
inline void ProceduralKitFuzzRenderAll(SubstanceHandle* handle, int width, int height)
{
    SubstanceImage image;
    for (uint32_t o = 0; o < substanceHandleGetOutputCount(handle); ++o)
    {
        SubstanceOutputDesc out;
        substanceHandleGetOutputDesc(handle, o, &out);
        substanceHandleRenderOutput(handle, out.id, width, height, 0, &image);
    }
    substanceHandleRelease(handle);
}

inline void ProceduralKitFuzzOne(const uint8_t* data, size_t size)
{
    SubstanceContext* kit = nullptr;
    substanceContextInit(&kit);
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    substanceLinkerContextInit(&context, kSubstanceLinkerVersion, 19);
    substanceLinkerHandleInit(&linker, context);
    // Twice, so that the second copy's identifiers collide with the first's.
    const bool pushed = substanceLinkerHandlePushAssemblyMemory(linker, data, size) == kSubstanceOK &&
                        substanceLinkerHandlePushAssemblyMemory(linker, data, size) == kSubstanceOK;
    ProceduralKit::Package package;
    if (pushed && ProceduralKit::ReadPackage(data, size, package) && !package.outputs.empty())
    {
        const uint32_t source = package.outputs.back().id;
        SubstanceChannelsShuffle shuffle{};
        for (int c = 0; c < 4; ++c)
            shuffle.channels[c] = SubstanceChannelSource{source, 3 - c, 0.5f, 0.25f};
        shuffle.valuesUsed = 1;
        uint32_t shuffled = 0;
        substanceLinkerHandleCreateOutputShuffled(linker, &shuffled, kSubstanceFormatPVRTC4, 0,
                                                  kSubstanceShuffleConstant, &shuffle);
        substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectNone, 0);
        substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectOne, shuffled);
        substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectOne, source);
        const void* linked = nullptr;
        size_t linkedSize = 0;
        SubstanceHandle* handle = nullptr;
        if (substanceLinkerHandleLink(linker, &linked, &linkedSize) == kSubstanceOK &&
            substanceHandleInit(&handle, kit, linked, linkedSize, nullptr) == kSubstanceOK)
        {
            SubstanceInputDesc desc;
            for (uint32_t i = 0; substanceHandleGetInputDesc(handle, i, &desc) == kSubstanceOK; ++i)
            {
                const float value[4] = {3.0f, -1.0f, 1e30f, 0.5f};
                substanceHandleSetInputValue(handle, i, value);
            }
            ProceduralKitFuzzRenderAll(handle, 8, 4);
        }
    }
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(context);
    // The same bytes as linked data.
    SubstanceHandle* direct = nullptr;
    if (substanceHandleInit(&direct, kit, data, size, nullptr) == kSubstanceOK)
        ProceduralKitFuzzRenderAll(direct, 4, 4);
    substanceContextRelease(kit);
}
