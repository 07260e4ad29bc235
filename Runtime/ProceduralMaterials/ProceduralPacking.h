#pragma once

// Packing procedural packages into linked data through the kit's linker: one
// record of linked data and one kit handle shared by the materials packed
// together. Runs on the worker for the load list and on the main thread when
// a fixed size or seed changes; one packing lock makes the two take turns,
// as the current packing material and the packages' pushed flags are shared.

#include <cstdint>
#include <vector>

class Mutex;
class ProceduralMaterial;
class ProceduralTexture;
struct SubstanceChannelsShuffle;
struct SubstanceInput;
struct SubstanceLinkerHandle;

void PackSubstances(const std::vector<ProceduralMaterial*>& materials);
int ShuffleOutputs(SubstanceLinkerHandle* handle, const std::vector<ProceduralTexture*>& textures,
                   std::vector<SubstanceInput>& inputs);
void SubstanceLinkerUIDCollisionCallback(void* linker, uint32_t kind, uint32_t previousId, uint32_t newId);
// The channel layout asked of the linker for one texture's output.
SubstanceChannelsShuffle BuildChannelShuffle(const ProceduralTexture& texture);
// Linker format code of a device format: 7 for PVRTC 4 bpp, 0 for RGBA32.
uint32_t LinkerFormatCode(int textureFormat);
Mutex& GetSubstancePackingLock();
// Releases the record's kit handle and its data (unless the package owns it) and the record.
struct SubstanceLinkedData;
void FreeSubstanceLinkedData(SubstanceLinkedData* record);
