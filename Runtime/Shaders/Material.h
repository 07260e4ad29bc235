#pragma once

// Orvex::Material (class 21): a shader reference plus the values it gives the
// shader's properties. The saved properties are what is serialized and survive
// a change of shader; the runtime property sheet is built from the shader's
// defaults with the saved values applied, and is what passes read. Colours are
// saved as given and converted to linear in the sheet when the engine renders
// in linear colour space. Main thread only.

#include <algorithm>
#include <map>
#include <type_traits>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Serialize/ObjectSerialize.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

class Matrix4x4f;
struct VertexChannelBindings;

namespace Tintforge
{
class Pass;
class PropertySheet;
} // namespace Tintforge

// A saved property name travels as its text.
template <>
struct SerializeTraits<FastPropertyName>
{
    static const char* GetTypeString() { return "FastPropertyName"; }
    static constexpr size_t kMinStreamSize = 4;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer([[maybe_unused]] FastPropertyName& data, [[maybe_unused]] TransferFunction& transfer)
    {
        // A name holds no reference, and its text is a search of the name
        // registry: a reference walk (the asset collection's) skips it.
        if constexpr (!std::is_same_v<TransferFunction, ReferenceRemapper>)
        {
            std::string name = data.IsValid() ? data.GetName() : "";
            transfer.Transfer(name, "name");
            if (transfer.IsReading())
                data.Init(name.c_str());
        }
    }
};

// A texture reference. Textures live in the texture layer; a material only
// needs the object to be a texture that slots can show.
class TextureReference : public PPtr<Object>
{
public:
    TextureReference() = default;
    explicit TextureReference(const Object* texture)
        : PPtr<Object>(texture)
    {
    }
    static const char* GetTypeString() { return "PPtr<Texture>"; }
};

template <>
struct SerializeTraits<TextureReference> : SerializeTraits<PPtr<Object>>
{
    static const char* GetTypeString() { return TextureReference::GetTypeString(); }
    template <class TransferFunction>
    static void Transfer(TextureReference& data, TransferFunction& transfer)
    {
        transfer.TransferPPtr(static_cast<PPtr<Object>&>(data));
    }
};

namespace Orvex
{
struct OrvexTexEnv
{
    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    TextureReference m_Texture;

    static const char* GetTypeString() { return "OrvexTexEnv"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Offset, "m_Offset");
    }
};

// A saved map: ordered by property id in memory, written in name order.
template <class T>
class SavedPropertyMap : public std::map<FastPropertyName, T>
{
public:
    static const char* GetTypeString() { return "map"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWrite>)
        {
            SortedByName sorted;
            for (const auto& entry : *this)
                sorted.entries.emplace_back(entry.first, entry.second);
            std::stable_sort(sorted.entries.begin(), sorted.entries.end(),
                             [](const auto& a, const auto& b)
                             { return std::string(a.first.GetName()) < std::string(b.first.GetName()); });
            transfer.TransferSTLStyleMap(sorted);
        }
        else
        {
            transfer.TransferSTLStyleMap(static_cast<std::map<FastPropertyName, T>&>(*this));
        }
    }

private:
    struct SortedByName
    {
        typedef FastPropertyName key_type;
        typedef T mapped_type;
        std::vector<std::pair<FastPropertyName, T>> entries;
        size_t size() const { return entries.size(); }
        auto begin() { return entries.begin(); }
        auto end() { return entries.end(); }
    };
};

struct OrvexPropertySheet
{
    SavedPropertyMap<OrvexTexEnv> m_TexEnvs;
    SavedPropertyMap<float> m_Floats;
    SavedPropertyMap<ColorRGBAf> m_Colors;

    static const char* GetTypeString() { return "OrvexPropertySheet"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_TexEnvs, "m_TexEnvs");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Colors, "m_Colors");
    }
};

class Material : public NamedObject, public Tintforge::PropertySheetOwner
{
    REGISTER_DERIVED_CLASS(Material, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    Material(MemLabelId label, ObjectCreationMode mode);
    ~Material() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int GetRuntimeMemoryBytes() override;
    // A texture slot of the sheet changed (mip bias, UV scale).
    void OnPropertySheetChanged() override { MarkPropertiesChanged(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Creation from code (each with awake mode 4).
    static Material* CreateRuntimeMaterial(MemLabelId label = kMemShader);
    static Material* CreateMaterial(Shader* shader, int hideFlags);
    static Material* CreateMaterialCopy(const Material& source, int hideFlags);
    static Material* GetDefaultMaterial();
    static Material* GetFallbackMaterial();
    // This renderer's own copy of the material (made on first request).
    static Material* GetInstantiatedMaterial(Material* material, Object* renderer, bool allowInEditMode);

    // The resolved shader, or the error shader.
    Shader* GetShader() const;
    void SetShader(Shader* shader);
    const PPtr<Shader>& GetShaderReference() const { return m_Shader; }
    int GetPassCount() const;
    std::string GetTag(const std::string& tag, bool searchAll, const std::string& defaultValue) const;
    int GetActualRenderQueue() const;
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }

    // Apply a pass with this material's values; null when nothing was applied.
    const VertexChannelBindings* SetPass(int pass, int subShader = 0);
    const VertexChannelBindings* SetPassWithShader(int pass, Shader* shader, int subShader);
    const VertexChannelBindings* SetShadowCasterPass(int subShader);
    const VertexChannelBindings* SetShadowCollectorPass(int subShader);
    const VertexChannelBindings* SetShadowCasterPassWithShader(Shader* shader, int subShader);
    const VertexChannelBindings* SetShadowCollectorPassWithShader(Shader* shader, int subShader);

    void SetFloat(int name, float value);
    float GetFloat(int name);
    void SetColor(int name, const ColorRGBAf& color);
    ColorRGBAf GetColor(int name);
    void SetColorComponent(int name, int component, float value);
    void SetMatrix(int name, const Matrix4x4f& matrix);
    // `texture` must be a texture object (or null).
    void SetTexture(int name, Object* texture);
    Object* GetTexture(int name);
    void SetTextureOffset(int name, const Vector2f& offset);
    void SetTextureScale(int name, const Vector2f& scale);
    Vector2f GetTextureOffset(int name);
    void SetTextureScaleOffsetComponent(int name, int component, float value);
    bool HasProperty(int name);

    void SetShaderKeywords(const std::vector<std::string>& keywords);
    const std::vector<std::string>& GetShaderKeywords() const { return m_ShaderKeywords; }
    ShaderKeywordSet GetShaderKeywordSet() const { return m_ShaderKeywordSet; }
    void CopyPropertiesFromMaterial(Material& other);

    void BuildProperties();
    void UpdateHashes();
    void UpdateHashesOnPropertyChange(int name);
    void ClearPassCache();
    // ClearPassCache on every live material at once.
    static void ClearAllPassCaches();
    void DropPropertySheet();

    // The sheet, built first when missing (null without any shader).
    Tintforge::PropertySheet* GetProperties();
    Tintforge::PropertySheet* GetPropertiesIfBuilt() const { return m_Properties; }
    const OrvexPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    OrvexPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    bool PropertiesChanged() const;
    int GetStateKey() const { return m_StateKey; }
    int GetShadowCasterKey() const { return m_ShadowCasterKey; }
    int GetShadowCollectorKey() const { return m_ShadowCollectorKey; }
    int GetInstanceOwner() const { return m_InstanceOwner; }

private:
    static uint32_t CurrentPassCacheEpoch();
    void MarkPropertiesChanged();
    void ReleaseSheet();
    void AddShaderDefaults(const Tintforge::PropertySheet& defaults);
    void AddShaderDefaultsFromShader(Shader& shader);
    void ApplySavedProperties();
    void RebuildKeywordSet();
    Tintforge::PropertySheet& EnsureProperties();
    // The material's own shader when `shader` is null or that shader.
    const VertexChannelBindings* ApplyShadowPass(Shader* shader, int subShader, bool caster);
    const VertexChannelBindings* ApplyShaderPass(Shader& shader, Tintforge::Pass* pass, bool clearCache, int subShader,
                                                 int passIndex);

    PPtr<Shader> m_Shader;
    Tintforge::PropertySheet* m_Properties = nullptr;
    bool m_PropertiesChanged = true;
    // The mark counts only if no clear of all pass caches came after it.
    uint32_t m_ChangeEpoch = CurrentPassCacheEpoch();
    int m_CustomRenderQueue = -1;
    int m_InstanceOwner = 0;
    OrvexPropertySheet m_SavedProperties;
    std::vector<std::string> m_ShaderKeywords;
    ShaderKeywordSet m_ShaderKeywordSet;
    int m_ShadowCollectorKey = 0;
    int m_ShadowCasterKey = 0;
    int m_StateKey = 0;
};

template <class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWrite>)
    {
        Shader* shader = m_Shader.Resolve();
        if (m_Properties == nullptr && shader != nullptr && shader->GetRuntimeShader() != nullptr)
            AddShaderDefaultsFromShader(*shader);
    }
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}
} // namespace Orvex

// A colour in the space the sheet holds it (linear when the engine renders in
// linear space): r, g and b converted, alpha as it is.
ColorRGBAf GammaToActiveColorSpace(const ColorRGBAf& color);
ColorRGBAf ActiveToGammaColorSpace(const ColorRGBAf& color);

// Hash of the values a pass's programs would read for the keyword set.
int ComputeProgramParamsHash(const Tintforge::Pass& pass, uint64_t value, const ShaderPropertySheet& sheet,
                             Shader* asset);
