/*
 * Checks described terrain by encoding it and loading it into a temporary TerrainData, then copies
 * the patch data computed there back into the description. PrepareTerrainData drives this:
 * ReadAsPlayer gives the loaded object, SetFloats stores the recomputed arrays, and the terrain's
 * own consistency check has the last word. The temporary object is destroyed on every path once it
 * has been created.
 */
#include "Tools/DataBuilder/TerrainAssets.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Terrain/TerrainData.h"

namespace DataBuilder
{
namespace
{
// The check reads heights and sizes only: every reference reads as null.
class NoReferences final : public FileReferenceConverter
{
public:
    void FileReferenceToInstanceID(const FileIdentifierPair&, int& out) override { out = 0; }
    void InstanceIDToFileReference(int, FileIdentifierPair& out) override { out = FileIdentifierPair{0, 0}; }
};

// The terrain as the player reads it; null with the reason when the bytes do
// not hold one.
TerrainData* ReadAsPlayer(const Value& value, std::string& error)
{
    // The encoded bytes, the reference converter and the cache reader are locals that must outlive
    // the transfer below. The object returned does not belong to Value, and the caller has to
    // destroy it.
    std::vector<uint8_t> bytes;
    EncodeValue(value, bytes);
    auto* terrain = static_cast<TerrainData*>(
        Object::CreateObjectOfClass(ClassID(TerrainData), 0, kMemBaseObject, kCreateObjectDefault));
    NoReferences references;
    MemoryCacheReader source(bytes);
    StreamedBinaryRead reader;
    CacheReadCursor& cursor = reader.Init(kSerializeForFile);
    cursor.InitRead(source, 0, bytes.size());
    reader.SetReferenceConverter(&references);
    // The fields alone: the player's refusal is reported here instead.
    terrain->Transfer(reader);
    const bool damaged = cursor.IsOutOfBounds();
    const size_t end = cursor.EndRead();
    // Both tests are needed: reading past the end means fields are cut short, while stopping
    // early, say at 90 of 100 bytes, means the bytes hold more than a terrain.
    if (!damaged && end == bytes.size())
        return terrain;
    error = "holds " + std::to_string(bytes.size()) + " bytes, of which the player reads " + std::to_string(end);
    DestroyObjectWithChecks(terrain);
    return nullptr;
}

// A "vector" field's array, or the field when it is the array.
Value* ArrayOf(Value& field)
{
    // Looks one level down and no further; null means that there is no array to fill.
    if (field.kind == ValueKind::kArray)
        return &field;
    for (Value& child : field.children)
        if (child.kind == ValueKind::kArray)
            return &child;
    return nullptr;
}

// Replaces the named array with the given floats, whatever its former length. A missing field or
// array is passed over silently.
void SetFloats(Value& heightmap, const char* name, const std::vector<float>& floats)
{
    Value* field = heightmap.FindChild(name);
    Value* array = field != nullptr ? ArrayOf(*field) : nullptr;
    if (array == nullptr)
        return;
    // The array node's second child describes one element, and each new entry starts as that
    // type's default.
    const TypeTree& element = *array->node->m_Children[1];
    array->children.assign(floats.size(), MakeDefaultValue(element));
    // Copies the bit pattern rather than converting the number: 1.0f is stored as 0x3F800000, not
    // as the integer 1.
    for (size_t i = 0; i < floats.size(); ++i)
        std::memcpy(&array->children[i].scalarBits, &floats[i], sizeof(float));
}

} // namespace

bool PrepareTerrainData(Value& value, std::string& field, std::string& error)
{
    field.clear();
    TerrainData* terrain = ReadAsPlayer(value, error);
    if (terrain == nullptr)
        return false;
    Heightmap& map = terrain->GetHeightmap();
    Value* heightmap = value.FindChild("m_Heightmap");
    // Patches are recomputed only when the samples fill the grid; otherwise the arrays stay as
    // given and the check below still runs.
    if (heightmap != nullptr && map.SamplesFillTheGrid())
    {
        map.RecomputeAllPatches();
        SetFloats(*heightmap, "m_PrecomputedError", map.m_PrecomputedError);
        SetFloats(*heightmap, "m_MinMaxPatchHeights", map.m_MinMaxPatchHeights);
    }
    // Runs after the recomputation, so derived values given in the description are already
    // replaced in the terrain being judged. An empty text means success. On refusal, value may
    // nevertheless hold the new arrays.
    error = terrain->DescribeInconsistency(&field);
    DestroyObjectWithChecks(terrain);
    return error.empty();
}
} // namespace DataBuilder
