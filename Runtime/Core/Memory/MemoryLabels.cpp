/*
 * Translates a memory label into a readable name through a fixed table, and answers "Custom" for
 * ids outside it.
 */
#include "Runtime/Core/Memory/MemoryLabels.h"

namespace
{
// The position in the table is the label's numeric value, so the order must follow the label
// enumeration. Swapping two entries would make each label report the other's name.
constexpr const char* kMemoryLabelNames[kMemLabelCount] = {
    "Default", "Permanent", "NewDelete", "MallocFree", "Thread", "PVS", "Manager", "DynamicGeometry", "VertexData",
    "ImmediateGeometry", "Geometry", "BatchedGeometry", "Particles", "Texture", "Shader", "TextureCache", "GfxDevice",
    "GfxThread", "Animation", "Audio", "AudioData", "AudioProcessing", "FMOD", "FMODStream", "FMODSample",
    "FMODExtraDSP", "Font", "Physics", "Serialization", "Input", "IO", "IO2", "ThreadStack", "TextAsset",
    "GarbageCollector", "GLib", "GLibImage", "Mono", "MonoCode", "ScriptingNativeRuntime", "BaseObject", "Resource",
    "Renderer", "Transform", "File", "TempOverflow", "Network", "WebCam", "Profiler", "MemoryProfiler",
    "MemoryProfilerString", "Culling", "Skinning", "Terrain", "Shadow", "STL", "String", "StaticString",
    "DynamicArray", "UTF16String", "Utility", "Curl", "PoolAlloc", "Navigation", "AssetServerCache", "TypeTree",
    "ScriptManager", "Substance", "Sprites", "ClusterRenderer", "EditorGui", "EditorUtility", "VersionControl",
    "UndoBuffer", "Undo", "AssetDatabase", "PreviewImage", "AssetImporter", "FBXImporter", "TempAlloc",
    "PS3VideoMemory", "PS3RingBuffers", "PS3RSXBuffers", "PS3DelayedRelease", "PSP2GXMBuffers", "PSP2GXMVertexData",
    "WinRTTLS",
};
static_assert(sizeof(kMemoryLabelNames) / sizeof(kMemoryLabelNames[0]) == kMemLabelCount, "one name per label");
} // namespace

const char* GetMemoryLabelName(MemLabelId label)
{
    // Both ends are checked before indexing; kMemLabelCount itself is already out of range. Either
    // way the result is a string literal that lasts for the whole process and must not be freed.
    if (label < 0 || label >= kMemLabelCount)
        return "Custom";
    return kMemoryLabelNames[label];
}
