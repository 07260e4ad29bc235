/*
 * Keeps a copy of recorded device commands and brings its patched values up to date at every call.
 * A call on a serializing client writes the list's address and the current patch values to the
 * stream; otherwise the bytes are patched directly and the list is handed to the client's worker
 * object. Both paths finish by updating the client's cached fog, shader stage and tex-gen state.
 * WritePatchValues and ReadPatchValues must go through the patches in the same order, with equal
 * sizes and alignments, because the stream carries nothing to tell the values apart.
 */
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

#include <cstddef>
#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

ThreadedDisplayList::ThreadedDisplayList(const void* bytes, uint32_t size, ClientStreamContext& context)
    : m_Bytes(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size),
      m_ShadersSet(context.shadersSet),
      m_TexGenTouched(context.texGenTouched),
      m_TexGenMaskA(context.texGenMaskA),
      m_TexGenMaskB(context.texGenMaskB)
{
    std::memcpy(m_StageActive, context.stageActive, sizeof(m_StageActive));
    // Swapping moves the references into this list and leaves the context with an empty vector, so
    // each reference has one owner and is released once, in the destructor.
    m_CalledLists.swap(context.calledLists);
    m_Patches = context.patches;
    // A negative marker is a state and not an offset, so there are no fog bytes to copy and it is
    // kept as it is.
    if (context.fogMarker < 0)
    {
        m_FogMarker = context.fogMarker;
        return;
    }
    const uint32_t marker = (uint32_t)context.fogMarker;
    // A fog record that would run past the end is not copied; the marker then keeps its initial -1
    // and calls leave the client's fog alone.
    if (marker + sizeof(GfxFogParams) <= size)
    {
        // The fog record gets its own copy, so the client can refresh and read it without touching
        // m_Bytes, which the worker may be patching or playing. The copy starts at offset 0, hence
        // the marker.
        m_Fog.assign(m_Bytes.begin() + marker, m_Bytes.begin() + marker + sizeof(GfxFogParams));
        m_FogMarker = 0;
        auto copyInside = [marker](const std::vector<GpuProgramPatchRecorder::Patch>& from,
                                   std::vector<GpuProgramPatchRecorder::Patch>& to)
        {
            // Patches that start inside the fog record are repeated with offsets relative to it:
            // with the marker at 100, a patch at 108 becomes one at 8. Texture patches are not
            // carried over.
            for (GpuProgramPatchRecorder::Patch patch : from)
                if (patch.offset >= (int)marker && patch.offset < (int)(marker + sizeof(GfxFogParams)))
                {
                    patch.offset -= (int)marker;
                    to.push_back(patch);
                }
        };
        copyInside(m_Patches.floats, m_FogPatches.floats);
        copyInside(m_Patches.vectors, m_FogPatches.vectors);
        copyInside(m_Patches.matrices, m_FogPatches.matrices);
    }
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (const ThreadedDisplayList* list : m_CalledLists)
        list->Release();
}

void ThreadedDisplayList::Call()
{
    // The cast gives null for a device of another type, and the call then does nothing.
    if (auto* client = dynamic_cast<GfxDeviceClient*>(GetUncheckedGfxDevice()))
        Call(*client);
}

void ThreadedDisplayList::Call(GfxDeviceClient& client)
{
    if (client.IsSerializing())
    {
        // Dropped by the worker at the list's end (or owned by the outer list
        // when this call is itself recorded). A reader outside the process
        // only names the list by its address and drops nothing.
        if (client.HasWorker() || client.IsRecording())
            AddRef();
        // The reference is taken before the command is written, since a worker that has read the
        // command may finish the list and drop its reference at once.
        ThreadedStreamBuffer& stream = client.GetCurrentStream();
        stream.WriteCommand(kGfxCmd_DisplayList);
        stream.WriteValueType<uintptr_t>((uintptr_t)this, 8);
        // The values directly follow the address, where the reader of the command picks them up
        // through ReadPatchValues.
        WritePatchValues(stream);
        // The outer recording remembers the list, and with it the reference added above, which its
        // own display list takes over on construction.
        if (client.IsRecording())
            client.GetCurrentContext().calledLists.push_back(this);
    }
    else
    {
        ApplyPatchesInPlace(m_Patches, m_Bytes);
        client.GetWorker().CallDisplayList(*this);
    }
    UpdateClientState(client);
}

void ThreadedDisplayList::UpdateClientState(GfxDeviceClient& client)
{
    // The fog values are refreshed here too, so the client caches the fog of this call and not
    // that of the recording.
    if (!m_Fog.empty())
        ApplyPatchesInPlace(m_FogPatches, m_Fog);
    if (m_FogMarker == -2)
        client.ClearFogState();
    else if (m_FogMarker >= 0 && m_Fog.size() >= (size_t)m_FogMarker + sizeof(GfxFogParams))
    {
        GfxFogParams fog;
        std::memcpy(&fog, m_Fog.data() + m_FogMarker, sizeof(fog));
        client.SetFogState(fog);
    }
    // Stage flags and tex-gen masks are passed on only if the list changed them; otherwise the
    // client's own state is still right.
    if (m_ShadersSet)
        client.SetStageActiveFlags(m_StageActive);
    if (m_TexGenTouched != 0)
        client.SetTexGenMasks(m_TexGenTouched, m_TexGenMaskA, m_TexGenMaskB);
}

namespace
{
// A patch's current value: from the storage it was recorded with, else
// looked up by name in the global sheet; a missing matrix is the identity.
void CurrentFloat(const GpuProgramPatchRecorder::Patch& patch, float* out)
{
    if (patch.source != nullptr)
        *out = *static_cast<const float*>(patch.source);
    else if (const ShaderPropertySheet* global = GetGlobalShaderPropertySheet())
    {
        PropertySource where = kPropertySourceDefault;
        *out = *global->FindFloatWithSource(patch.name, &where);
    }
}

void CurrentVector(const GpuProgramPatchRecorder::Patch& patch, float* out)
{
    if (patch.source != nullptr)
        std::memcpy(out, patch.source, 16);
    else if (const ShaderPropertySheet* global = GetGlobalShaderPropertySheet())
    {
        PropertySource where = kPropertySourceDefault;
        std::memcpy(out, global->FindVectorWithSource(patch.name, &where), 16);
    }
}

void CurrentMatrix(const GpuProgramPatchRecorder::Patch& patch, float* out)
{
    const Matrix4x4f identity;
    // The identity is written first, so every path that finds no usable matrix leaves it in place.
    std::memcpy(out, &identity, 64);
    if (patch.source != nullptr)
    {
        std::memcpy(out, patch.source, 64);
        return;
    }
    const ShaderPropertySheet* global = GetGlobalShaderPropertySheet();
    uint32_t length = 0;
    PropertySource where = kPropertySourceDefault;
    const float* block =
        global != nullptr ? global->FindFloatBlockWithSource(patch.name, 16, &length, &where) : nullptr;
    // A property with fewer than 16 floats is not a full matrix; copying 64 bytes from it would
    // read past its end.
    if (block != nullptr && length >= 16)
        std::memcpy(out, block, 64);
}

// The binding a texture patch's property gives now, as the global sheet
// prepares it; without a sheet the recorded texture stays.
TextureBindingRecord CurrentTexture(const GpuProgramPatchRecorder::TexturePatch& patch)
{
    TextureBindingRecord binding;
    if (const ShaderPropertySheet* global = GetGlobalShaderPropertySheet())
    {
        PropertySource where = kPropertySourceDefault;
        global->PrepareTexture(patch.name, patch.location, binding, &where);
        return binding;
    }
    binding.textureID = patch.texture;
    binding.nameID = patch.name;
    binding.samplerUnit = patch.location;
    binding.flags = patch.kind;
    return binding;
}

// The part of a binding a texture patch refreshes: the texture, its name,
// mip bias and flags (sampler unit and matrix are apart).
constexpr uint32_t kTexturePatchBytes = offsetof(TextureBindingRecord, matrix);
// The layout is fixed here because StoreTexturePatch copies around the sampler unit: bytes 0 to 11
// are replaced, 12 to 15 stay, and 16 to 23 hold the mip bias and flags. The matrix starts at 24.
static_assert(offsetof(TextureBindingRecord, samplerUnit) == 12 && kTexturePatchBytes == 24,
              "texture patches know the binding layout");

// Writes a refreshed binding over the recorded one. The sampler unit and
// the identity-matrix bit stay as recorded, so the receiving device keeps
// the unit and the matrix path the list was recorded for.
void StoreTexturePatch(uint8_t* at, const uint8_t* binding, const uint8_t* matrix)
{
    uint32_t recordedFlags = 0;
    std::memcpy(&recordedFlags, at + offsetof(TextureBindingRecord, flags), 4);
    uint32_t flags = 0;
    std::memcpy(&flags, binding + offsetof(TextureBindingRecord, flags), 4);
    // Bit 0x100 comes from the recording and the other bits from the new binding: new flags 0x003
    // over recorded 0x104 give 0x103.
    flags = (flags & ~0x100u) | (recordedFlags & 0x100u);
    std::memcpy(at, binding, offsetof(TextureBindingRecord, samplerUnit));
    std::memcpy(at + offsetof(TextureBindingRecord, mipBias), binding + offsetof(TextureBindingRecord, mipBias), 4);
    std::memcpy(at + offsetof(TextureBindingRecord, flags), &flags, 4);
    std::memcpy(at + offsetof(TextureBindingRecord, matrix), matrix, 64);
}

bool PatchFits(int offset, size_t size, size_t total)
{
    // The sign is tested first, since a negative offset cast to size_t would become huge and the
    // sum could wrap round to a small number.
    return offset >= 0 && (size_t)offset + size <= total;
}

template <typename Function>
void ForEachPatchValue(const GpuProgramPatchRecorder& patches, Function&& function)
{
    // One buffer serves all three kinds, as the largest value, a matrix, is 16 floats or 64 bytes.
    // The callback must use it before the next patch overwrites it.
    float value[16];
    for (const auto& patch : patches.floats)
    {
        CurrentFloat(patch, value);
        function(patch.offset, value, 4u);
    }
    for (const auto& patch : patches.vectors)
    {
        CurrentVector(patch, value);
        function(patch.offset, value, 16u);
    }
    for (const auto& patch : patches.matrices)
    {
        CurrentMatrix(patch, value);
        function(patch.offset, value, 64u);
    }
}
} // namespace

void ThreadedDisplayList::WritePatchValues(ThreadedStreamBuffer& stream) const
{
    // The offset is ignored here: the receiver has the same patch list and finds the places
    // itself.
    ForEachPatchValue(m_Patches, [&](int, const float* value, uint32_t size)
                      { std::memcpy(stream.GetWriteDataPointer(size, 4), value, size); });
    for (const auto& patch : m_Patches.textures)
    {
        const TextureBindingRecord binding = CurrentTexture(patch);
        // A texture takes two items, 24 bytes aligned to 8 and then the 64-byte matrix aligned to
        // 4; the reader asks for the same two.
        std::memcpy(stream.GetWriteDataPointer(kTexturePatchBytes, 8), &binding, kTexturePatchBytes);
        std::memcpy(stream.GetWriteDataPointer(64, 4), &binding.matrix, 64);
    }
}

void ThreadedDisplayList::ReadPatchValues(ThreadedStreamBuffer& stream)
{
    auto read = [&](const std::vector<GpuProgramPatchRecorder::Patch>& patches, uint32_t size)
    {
        for (const auto& patch : patches)
        {
            // The read comes before the range check, so a skipped patch still moves the cursor and
            // the values after it stay in step.
            const void* value = stream.GetReadDataPointer(size, 4);
            // A patch outside the bytes is read and dropped.
            if (value != nullptr && patch.offset >= 0 && (size_t)patch.offset + size <= m_Bytes.size())
                std::memcpy(m_Bytes.data() + patch.offset, value, size);
        }
    };
    read(m_Patches.floats, 4);
    read(m_Patches.vectors, 16);
    read(m_Patches.matrices, 64);
    for (const auto& patch : m_Patches.textures)
    {
        // Both items are taken before either is tested, for the same reason.
        const void* binding = stream.GetReadDataPointer(kTexturePatchBytes, 8);
        const void* matrix = stream.GetReadDataPointer(64, 4);
        if (binding != nullptr && matrix != nullptr &&
            PatchFits(patch.offset, sizeof(TextureBindingRecord), m_Bytes.size()))
            StoreTexturePatch(m_Bytes.data() + patch.offset, static_cast<const uint8_t*>(binding),
                              static_cast<const uint8_t*>(matrix));
    }
}

void ThreadedDisplayList::ApplyPatchesInPlace(const GpuProgramPatchRecorder& patches, std::vector<uint8_t>& bytes)
{
    ForEachPatchValue(patches,
                      [&](int offset, const float* value, uint32_t size)
                      {
                          if (PatchFits(offset, size, bytes.size()))
                              std::memcpy(bytes.data() + offset, value, size);
                      });
    for (const auto& patch : patches.textures)
    {
        // The whole binding must fit, not just the 24 refreshed bytes, because the matrix behind
        // them is overwritten as well.
        if (!PatchFits(patch.offset, sizeof(TextureBindingRecord), bytes.size()))
            continue;
        const TextureBindingRecord binding = CurrentTexture(patch);
        StoreTexturePatch(bytes.data() + patch.offset, reinterpret_cast<const uint8_t*>(&binding),
                          reinterpret_cast<const uint8_t*>(&binding.matrix));
    }
}
