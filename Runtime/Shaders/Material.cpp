/*
 * Holds a material's values in two places: the saved maps, which keep values by name across shader
 * changes, and a property sheet built from the current shader's defaults with the saved values
 * laid over them. The sheet is built lazily by GetProperties and can be dropped and rebuilt.
 * Setters write the saved entry first, then the sheet, then refresh the keys hashed from it.
 * Applying a pass merges the material's keywords into the global ones for the length of the call
 * and hands the sheet and state key to the runtime pass.
 */
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/TexEnvTexture.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Shaders/Runtime/ShaderHash.h"
#include "Runtime/Shaders/Runtime/ShaderProgram.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderGlobals.h"

IMPLEMENT_CLASS(Orvex::Material)
IMPLEMENT_OBJECT_SERIALIZE(Orvex::Material)

ColorRGBAf GammaToActiveColorSpace(const ColorRGBAf& color)
{
    if (!IsActiveColorSpaceLinear())
        return color;
    // Alpha is passed through unconverted, here and in the opposite direction.
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}

ColorRGBAf ActiveToGammaColorSpace(const ColorRGBAf& color)
{
    if (!IsActiveColorSpaceLinear())
        return color;
    return ColorRGBAf(LinearToGammaSpace(color.r), LinearToGammaSpace(color.g), LinearToGammaSpace(color.b), color.a);
}

// Hashes the pass address, value and the parameter bytes of each program variant that the global
// keywords select at the time of the call. Callers pass the material's keyword mask as value, so
// materials with equal parameters but different keywords feed different bytes to the hash. Because
// an address is hashed, the key has a meaning only within this run and must not be stored.
int ComputeProgramParamsHash(const Tintforge::Pass& pass, uint64_t value, const ShaderPropertySheet& sheet,
                             Shader* /*asset*/)
{
    const uint64_t keywords = GetGlobalShaderKeywordSet().GetMask();
    Tintforge::SubProgram* variants[Tintforge::kPassProgramSlotCount] = {};
    size_t length = 16;
    for (int slot = 0; slot < Tintforge::kPassProgramSlotCount; ++slot)
    {
        Tintforge::Program* program = pass.GetState().GetProgram(slot);
        if (program == nullptr)
            continue;
        bool failed = false;
        variants[slot] = program->GetSubProgram(keywords, failed);
        if (variants[slot] != nullptr)
            length += size_t(variants[slot]->GetParams().GetValuesSize());
    }
    uint8_t stackBuffer[1999];
    std::vector<uint8_t> heapBuffer;
    uint8_t* buffer = stackBuffer;
    // The buffer is kept 15 bytes larger than the hashed length. A length of 1984 still fits on
    // the stack, as 1984 + 15 = 1999; from 1985 on the heap is used.
    if (length + 15 > sizeof(stackBuffer))
    {
        heapBuffer.resize(length + 15);
        buffer = heapBuffer.data();
    }
    const Tintforge::Pass* identity = &pass;
    std::memcpy(buffer, &identity, 8);
    std::memcpy(buffer + 8, &value, 8);
    uint8_t* cursor = buffer + 16;
    // Slots must be written in a fixed order, each starting where the last one ended, or equal
    // values would hash differently.
    for (Tintforge::SubProgram* variant : variants)
        if (variant != nullptr)
            cursor = variant->GetParams().PrepareValues(sheet, cursor, buffer, nullptr, nullptr);
    return int(Tintforge::MurmurHash2(buffer, length, Tintforge::kShaderHashSeed));
}

namespace Orvex
{
namespace
{
// Kept as an ID and looked up on each use, so a destroyed default material is noticed; the
// fallback is a raw pointer that the destructor has to clear.
int gDefaultMaterialID = 0;
Material* gFallbackMaterial = nullptr;

// Wraps an ID that is already interned, so the saved maps can be searched without going back to
// the text.
FastPropertyName PropertyName(int id)
{
    FastPropertyName name;
    name.index = id;
    return name;
}

TexEnvTexture* AsTexture(Object* object)
{
    return dynamic_cast<TexEnvTexture*>(object);
}

// Restores the global keywords when a pass has been applied.
struct KeywordScope
{
    explicit KeywordScope(ShaderKeywordSet material)
        : saved(GetGlobalShaderKeywordSet())
    {
        // The masks are joined, so a material can add keywords but not switch off a global one:
        // global 0101 with material 0010 gives 0111.
        GetGlobalShaderKeywordSet().SetMask(saved.GetMask() | material.GetMask());
    }
    ~KeywordScope() { GetGlobalShaderKeywordSet() = saved; }
    ShaderKeywordSet saved;
};
} // namespace

Material::Material(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

Material::~Material()
{
    ReleaseSheet();
    if (gFallbackMaterial == this)
        gFallbackMaterial = nullptr;
}

void Material::ReleaseSheet()
{
    if (m_Properties != nullptr)
    {
        // The sheet points back at its owner and may live on after this Release if something else
        // holds it, so the link is cut first.
        m_Properties->SetOwner(nullptr);
        m_Properties->Release();
    }
    m_Properties = nullptr;
    MarkPropertiesChanged();
}

void Material::RebuildKeywordSet()
{
    m_ShaderKeywordSet = ShaderKeywordSetFromNames(m_ShaderKeywords);
}

void Material::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Must come before BuildProperties, which ends by hashing the keyword mask.
    RebuildKeywordSet();
    ReleaseSheet();
    BuildProperties();
}

void Material::Reset()
{
    Super::Reset();
    m_CustomRenderQueue = -1;
    ReleaseSheet();
    // The maps must be empty before the build: AddShaderDefaults never overwrites an entry, so old
    // values would otherwise survive the reset.
    m_SavedProperties.m_TexEnvs.clear();
    m_SavedProperties.m_Floats.clear();
    m_SavedProperties.m_Colors.clear();
    if (m_Shader.Resolve() != nullptr || Shader::GetErrorShader() != nullptr)
    {
        RebuildKeywordSet();
        BuildProperties();
    }
}

int Material::GetRuntimeMemoryBytes()
{
    return int(sizeof(*this)) + (m_Properties != nullptr ? m_Properties->GetMemoryUsage() : 0);
}

Material* Material::CreateRuntimeMaterial(MemLabelId label)
{
    Material* material = static_cast<Material*>(Material::Produce(label, kCreateObjectDefault));
    Object::AssignNewInstanceID(material);
    // Reset and the awake step each build the sheet. A new material without a shader falls back to
    // the error shader, so its saved maps may already hold that shader's defaults when it is
    // returned.
    material->Reset();
    material->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return material;
}

Material* Material::CreateMaterial(Shader* shader, int hideFlags)
{
    Material* material = CreateRuntimeMaterial();
    material->SetHideFlags(hideFlags);
    if (shader != nullptr)
    {
        material->SetName(shader->GetName());
        // Assigned directly, not through SetShader, so the sheet is rebuilt just once below.
        material->m_Shader = shader;
    }
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterialCopy(const Material& source, int hideFlags)
{
    Material* material = CreateRuntimeMaterial();
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    // Saved values of the source win over the defaults the new material took
    // from the error shader.
    for (const auto& entry : source.m_SavedProperties.m_TexEnvs)
        material->m_SavedProperties.m_TexEnvs[entry.first] = entry.second;
    for (const auto& entry : source.m_SavedProperties.m_Floats)
        material->m_SavedProperties.m_Floats[entry.first] = entry.second;
    for (const auto& entry : source.m_SavedProperties.m_Colors)
        material->m_SavedProperties.m_Colors[entry.first] = entry.second;
    // The sheet is rebuilt from the saved values, so what lives only in the source's sheet, such
    // as a matrix from SetMatrix, is not carried over. GetInstantiatedMaterial copies the sheet
    // itself and does keep it.
    material->BuildProperties();
    return material;
}

Material* Material::GetDefaultMaterial()
{
    if (Material* kept = dynamic_pptr_cast<Material>(FindObjectByInstanceID(gDefaultMaterialID)))
        return kept;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Diffuse") : nullptr;
    // The material made here is kept for later calls even if it had to take the error shader.
    if (shader == nullptr)
        shader = Shader::GetErrorShader();
    Material* material = CreateMaterial(shader, kHideAndDontSave);
    gDefaultMaterialID = material->GetInstanceID();
    return material;
}

Material* Material::GetFallbackMaterial()
{
    if (gFallbackMaterial == nullptr)
    {
        // Created without a shader, so GetShader resolves to the error shader for it.
        gFallbackMaterial = CreateRuntimeMaterial();
        gFallbackMaterial->SetHideFlags(kHideAndDontSave);
    }
    return gFallbackMaterial;
}

Material* Material::GetInstantiatedMaterial(Material* material, Object* renderer, bool allowInEditMode)
{
    if (material == nullptr)
        material = GetDefaultMaterial();
    // The owner ID stops repeated cloning. Renderer 12 gets a copy owned by 12, and passing that
    // copy in again returns it unchanged, while renderer 15 gets a copy of its own. With no
    // renderer the owner is 0, and a material whose owner is 0 is returned itself.
    const int owner = renderer != nullptr ? renderer->GetInstanceID() : 0;
    if (material->m_InstanceOwner == owner)
        return material;
    // This only reports; the instance is still made.
    if (!allowInEditMode && !IsPlayMode())
        ErrorStringObject("Instantiating material due to calling renderer.material during edit mode. This will leak "
                          "materials into the scene. You most likely want to use renderer.sharedMaterial instead.",
                          owner);
    Material* instance = CreateRuntimeMaterial();
    instance->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    instance->m_Shader = material->m_Shader;
    instance->m_InstanceOwner = owner;
    if (material->m_Properties != nullptr)
    {
        // The new material may already have built a sheet from the error shader, which has to be
        // released before the pointer is replaced.
        instance->ReleaseSheet();
        instance->m_Properties = new Tintforge::PropertySheet(*material->m_Properties);
        instance->m_Properties->SetOwner(instance);
    }
    instance->m_CustomRenderQueue = material->m_CustomRenderQueue;
    instance->m_SavedProperties = material->m_SavedProperties;
    instance->m_ShaderKeywords = material->m_ShaderKeywords;
    instance->m_ShaderKeywordSet = material->m_ShaderKeywordSet;
    // Keys depend on the shader, values and keywords, all taken from the source, so they are
    // copied and not hashed again.
    instance->m_ShadowCollectorKey = material->m_ShadowCollectorKey;
    instance->m_ShadowCasterKey = material->m_ShadowCasterKey;
    instance->m_StateKey = material->m_StateKey;
    return instance;
}

Shader* Material::GetShader() const
{
    Shader* shader = m_Shader.Resolve();
    return shader != nullptr ? shader : Shader::GetErrorShader();
}

void Material::SetShader(Shader* shader)
{
    if (shader == nullptr)
    {
        // Clearing the shader does not rebuild; the present sheet stays until something releases
        // it.
        m_Shader = PPtr<Shader>();
        return;
    }
    m_Shader = shader;
    BuildProperties();
    ClearPassCache();
}

int Material::GetPassCount() const
{
    Shader* shader = GetShader();
    Tintforge::Shader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return 0;
    return runtime->GetActiveSubShader().GetPassCount();
}

std::string Material::GetTag(const std::string& tag, bool searchAll, const std::string& defaultValue) const
{
    // The error shader is not consulted here, unlike in GetPassCount, so a material without its
    // own shader gives defaultValue. The runtime call takes the opposite of searchAll and answers
    // -1 when the tag is not found.
    Shader* shader = m_Shader.Resolve();
    Tintforge::Shader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return defaultValue;
    const int value = runtime->GetTag(Tintforge::GetShaderTagID(tag), !searchAll);
    return value != -1 ? Tintforge::GetShaderTagName(value) : defaultValue;
}

int Material::GetActualRenderQueue() const
{
    // 0 is a valid custom queue; a negative value, such as the -1 set by Reset, leaves the choice
    // to the shader.
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    Shader* shader = GetShader();
    Tintforge::Shader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->GetQueue() : 2000;
}

Tintforge::PropertySheet* Material::GetProperties()
{
    // Builds on demand, which is what lets DropPropertySheet simply discard the sheet. The result
    // is still null when neither the own nor the error shader has a runtime shader, so callers
    // have to check.
    if (m_Properties == nullptr)
        BuildProperties();
    return m_Properties;
}

// Fills gaps in the saved maps: emplace leaves an existing entry alone. With a shader default of
// 0.5 and a saved 0.2, the 0.2 stays; with nothing saved, 0.5 is stored.
void Material::AddShaderDefaults(const Tintforge::PropertySheet& defaults)
{
    for (const auto& entry : defaults.GetFloats())
        m_SavedProperties.m_Floats.emplace(PropertyName(entry.first), entry.second);
    for (const auto& entry : defaults.GetVectors())
    {
        // Some vectors are the storage behind a texture's scale and offset or its texel size,
        // recognised by comparing addresses. Saving them as colours too would keep a second copy
        // beside the texture entry.
        bool linked = false;
        for (const auto& slot : defaults.GetTexEnvs())
            linked = linked || slot.second.scaleOffset == &entry.second.x || slot.second.texelSize == &entry.second.x;
        if (linked)
            continue;
        const Vector4f& v = entry.second;
        m_SavedProperties.m_Colors.emplace(PropertyName(entry.first), ColorRGBAf(v.x, v.y, v.z, v.w));
    }
    for (const auto& entry : defaults.GetTexEnvs())
    {
        OrvexTexEnv saved;
        saved.m_Scale = Vector2f(entry.second.texEnv->GetScaleX(), entry.second.texEnv->GetScaleY());
        saved.m_Offset = Vector2f(entry.second.texEnv->GetOffsetX(), entry.second.texEnv->GetOffsetY());
        // Only scale and offset are taken from the default; the saved texture reference stays
        // empty.
        m_SavedProperties.m_TexEnvs.emplace(PropertyName(entry.first), saved);
    }
}

void Material::AddShaderDefaultsFromShader(Shader& shader)
{
    if (const Tintforge::PropertySheet* defaults = shader.GetRuntimeShader()->GetDefaultProperties())
        AddShaderDefaults(*defaults);
}

// Needs a sheet to exist. Only names in the sheet are visited, so saved values the current shader
// does not use stay in the maps and apply again if a shader with that name returns. Names are
// collected first so that no map is walked while the setters write to the sheet.
void Material::ApplySavedProperties()
{
    Tintforge::PropertySheet& sheet = *m_Properties;
    std::vector<int> names;
    for (const auto& entry : sheet.GetFloats())
        names.push_back(entry.first);
    for (int name : names)
    {
        auto saved = m_SavedProperties.m_Floats.find(PropertyName(name));
        if (saved != m_SavedProperties.m_Floats.end())
            sheet.SetFloat(name, saved->second);
    }
    names.clear();
    for (const auto& entry : sheet.GetVectors())
        names.push_back(entry.first);
    for (int name : names)
    {
        auto saved = m_SavedProperties.m_Colors.find(PropertyName(name));
        if (saved == m_SavedProperties.m_Colors.end())
            continue;
        // Saved colours stay in gamma space and are converted only on the way into the sheet;
        // vectors not marked as colours are copied as they are.
        const ColorRGBAf color = sheet.IsColorProperty(name) ? GammaToActiveColorSpace(saved->second) : saved->second;
        sheet.SetVectorXYZW(name, color.r, color.g, color.b, color.a);
    }
    names.clear();
    for (const auto& entry : sheet.GetTexEnvs())
        names.push_back(entry.first);
    for (int name : names)
    {
        auto saved = m_SavedProperties.m_TexEnvs.find(PropertyName(name));
        if (saved == m_SavedProperties.m_TexEnvs.end())
            continue;
        const OrvexTexEnv& env = saved->second;
        sheet.SetTextureWithScaleOffset(name, AsTexture(env.m_Texture.Resolve()), env.m_Scale.x, env.m_Scale.y,
                                        env.m_Offset.x, env.m_Offset.y);
    }
}

// The order matters: defaults are copied into a new sheet, missing defaults are added to the saved
// maps, the saved values then overwrite the sheet, and the hashes come last because they read the
// finished values. Without a runtime shader the material is left with no sheet.
void Material::BuildProperties()
{
    ReleaseSheet();
    Shader* shader = GetShader();
    Tintforge::Shader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return;
    m_Properties = runtime->CopyDefaultProperties();
    m_Properties->SetOwner(this);
    if (runtime->GetDefaultProperties() != nullptr)
        AddShaderDefaults(*runtime->GetDefaultProperties());
    ApplySavedProperties();
    UpdateHashes();
}

// Dereferences without a check, so it may be called only when a shader with a runtime shader is
// available.
Tintforge::PropertySheet& Material::EnsureProperties()
{
    return *GetProperties();
}

void Material::UpdateHashes()
{
    // Zeroed first, so a material without its own shader, or a shader without a shadow pass, ends
    // with key 0 and not a stale one. The error shader is not used here.
    m_ShadowCasterKey = 0;
    m_ShadowCollectorKey = 0;
    m_StateKey = 0;
    Shader* shader = m_Shader.Resolve();
    Tintforge::Shader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || m_Properties == nullptr)
        return;
    if (Tintforge::Pass* caster = shader->GetShadowCasterPass())
        m_ShadowCasterKey = ComputeProgramParamsHash(*caster, m_ShaderKeywordSet.GetMask(), *m_Properties, shader);
    if (Tintforge::Pass* collector = shader->GetShadowCollectorPass())
        m_ShadowCollectorKey =
            ComputeProgramParamsHash(*collector, m_ShaderKeywordSet.GetMask(), *m_Properties, shader);
    m_StateKey = Tintforge::ComputePassStateKey(runtime->GetStateProperties(), *m_Properties);
    runtime->CreateDeviceStatesForKey(m_StateKey, *m_Properties);
}

// Recomputes only the keys that depend on the changed name, which keeps frequent setters cheap. It
// must run after the sheet is written, as the hashes read it.
void Material::UpdateHashesOnPropertyChange(int name)
{
    Shader* shader = m_Shader.Resolve();
    Tintforge::Shader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || m_Properties == nullptr)
        return;
    // binary_search requires usage.names to be sorted by ID.
    auto reads = [name](const Tintforge::Pass* pass)
    { return pass != nullptr && std::binary_search(pass->usage.names.begin(), pass->usage.names.end(), name); };
    if (reads(shader->GetShadowCasterPass()))
        m_ShadowCasterKey = ComputeProgramParamsHash(*shader->GetShadowCasterPass(), m_ShaderKeywordSet.GetMask(),
                                                     *m_Properties, shader);
    if (reads(shader->GetShadowCollectorPass()))
        m_ShadowCollectorKey = ComputeProgramParamsHash(*shader->GetShadowCollectorPass(), m_ShaderKeywordSet.GetMask(),
                                                        *m_Properties, shader);
    const std::vector<int>& stateProperties = runtime->GetStateProperties();
    if (std::find(stateProperties.begin(), stateProperties.end(), name) != stateProperties.end())
    {
        m_StateKey = Tintforge::ComputePassStateKey(stateProperties, *m_Properties);
        // A new key may stand for a state combination not met before, so device states are
        // requested along with it.
        runtime->CreateDeviceStatesForKey(m_StateKey, *m_Properties);
    }
}

namespace MaterialPassCaches
{
// Bumped by each clear of all pass caches: a clear after every camera render
// must not visit every live object.
uint32_t gEpoch = 0;
} // namespace MaterialPassCaches

uint32_t Material::CurrentPassCacheEpoch()
{
    return MaterialPassCaches::gEpoch;
}

// A mark counts only in the epoch it was made in: one set at epoch 7 stops counting when
// ClearAllPassCaches moves to 8, without this material being touched.
void Material::MarkPropertiesChanged()
{
    m_PropertiesChanged = true;
    m_ChangeEpoch = MaterialPassCaches::gEpoch;
}

bool Material::PropertiesChanged() const
{
    return m_PropertiesChanged && m_ChangeEpoch == MaterialPassCaches::gEpoch;
}

void Material::ClearPassCache()
{
    // Recorded display lists are not kept (no recording client runs in this
    // engine), so only the change mark goes.
    m_PropertiesChanged = false;
}

void Material::ClearAllPassCaches()
{
    // Only the change marks would go, and the epoch ends them all.
    ++MaterialPassCaches::gEpoch;
}

void Material::DropPropertySheet()
{
    // The next GetProperties builds a new sheet from defaults and saved values; values held only
    // in the sheet are lost.
    ReleaseSheet();
}

const VertexChannelBindings* Material::ApplyShaderPass(Shader& shader, Tintforge::Pass* pass, bool clearCache,
                                                       int subShader, int passIndex)
{
    // Must stay alive until the pass has been applied. The return expression is evaluated before
    // the destructor runs, so ApplyPass sees the merged keywords and each exit restores the global
    // set.
    KeywordScope keywords(m_ShaderKeywordSet);
    Tintforge::PropertySheet* sheet = GetProperties();
    Tintforge::Shader* runtime = shader.GetRuntimeShader();
    if (sheet == nullptr || runtime == nullptr)
        return nullptr;
    if (clearCache && PropertiesChanged())
        ClearPassCache();
    // A null pass means choosing by subshader and pass index, with both ranges checked; a given
    // pass makes the two indexes irrelevant.
    if (pass == nullptr)
    {
        if (subShader < 0 || subShader >= runtime->GetSubShaderCount())
            return nullptr;
        const Tintforge::SubShader& sub = runtime->GetSubShader(subShader);
        if (passIndex < 0 || passIndex >= sub.GetPassCount())
            return nullptr;
        pass = sub.GetPass(passIndex);
    }
    return pass->ApplyPass(m_StateKey, *sheet, &shader);
}

const VertexChannelBindings* Material::SetPass(int pass, int subShader)
{
    Shader* shader = GetShader();
    return shader != nullptr ? ApplyShaderPass(*shader, nullptr, true, subShader, pass) : nullptr;
}

const VertexChannelBindings* Material::SetPassWithShader(int pass, Shader* shader, int subShader)
{
    if (shader == nullptr)
        return nullptr;
    // The material's own shader is SetPass's: it is resolved once here, not again there.
    return ApplyShaderPass(*shader, nullptr, shader == m_Shader.Resolve(), subShader, pass);
}

const VertexChannelBindings* Material::ApplyShadowPass(Shader* shader, int subShader, bool caster)
{
    Shader* own = GetShader();
    // A null shader stands for the material's own, which may be the error shader. The flag also
    // decides whether the change mark is cleared, since a replacement shader must leave that mark
    // alone.
    const bool ownShader = shader == nullptr || shader == m_Shader.Resolve();
    if (ownShader)
        shader = own;
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return nullptr;
    Tintforge::Pass* pass =
        caster ? shader->GetShadowCasterPassToUse(subShader) : shader->GetShadowCollectorPassToUse(subShader);
    return pass != nullptr ? ApplyShaderPass(*shader, pass, ownShader, subShader, 0) : nullptr;
}

const VertexChannelBindings* Material::SetShadowCasterPass(int subShader)
{
    return ApplyShadowPass(nullptr, subShader, true);
}

const VertexChannelBindings* Material::SetShadowCollectorPass(int subShader)
{
    return ApplyShadowPass(nullptr, subShader, false);
}

const VertexChannelBindings* Material::SetShadowCasterPassWithShader(Shader* shader, int subShader)
{
    return ApplyShadowPass(shader, subShader, true);
}

const VertexChannelBindings* Material::SetShadowCollectorPassWithShader(Shader* shader, int subShader)
{
    return ApplyShadowPass(shader, subShader, false);
}

// Only an existing saved entry is updated, so a name unknown to the shaders used so far reaches
// the sheet alone and is gone after a rebuild. The saved entry is written before GetProperties
// because that call may build the sheet, which then already picks up the new value. The other
// setters with saved entries follow the same order.
void Material::SetFloat(int name, float value)
{
    auto saved = m_SavedProperties.m_Floats.find(PropertyName(name));
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    if (Tintforge::PropertySheet* sheet = GetProperties())
    {
        MarkPropertiesChanged();
        sheet->SetFloat(name, value);
    }
    UpdateHashesOnPropertyChange(name);
}

float Material::GetFloat(int name)
{
    Tintforge::PropertySheet* sheet = GetProperties();
    return sheet != nullptr ? sheet->GetFloat(name) : 0.0f;
}

void Material::SetColor(int name, const ColorRGBAf& color)
{
    auto saved = m_SavedProperties.m_Colors.find(PropertyName(name));
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    if (Tintforge::PropertySheet* sheet = GetProperties())
    {
        MarkPropertiesChanged();
        // In linear space a colour channel of 0.5 is saved as 0.5 but goes into the sheet as ((0.5
        // + 0.055) / 1.055) ^ 2.4, about 0.214. GetColor converts it back, within float rounding.
        const ColorRGBAf value = sheet->IsColorProperty(name) ? GammaToActiveColorSpace(color) : color;
        sheet->SetVectorXYZW(name, value.r, value.g, value.b, value.a);
    }
    UpdateHashesOnPropertyChange(name);
}

ColorRGBAf Material::GetColor(int name)
{
    Tintforge::PropertySheet* sheet = GetProperties();
    // A name without a vector gives transparent black.
    if (sheet == nullptr || sheet->GetVectors().count(name) == 0)
        return ColorRGBAf(0, 0, 0, 0);
    const Vector4f& v = sheet->GetVector(name);
    const ColorRGBAf color(v.x, v.y, v.z, v.w);
    return sheet->IsColorProperty(name) ? ActiveToGammaColorSpace(color) : color;
}

void Material::SetColorComponent(int name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.m_Colors.find(PropertyName(name));
    // Indexing from r relies on the four channels lying next to each other as floats.
    if (saved != m_SavedProperties.m_Colors.end())
        (&saved->second.r)[component] = value;
    if (Tintforge::PropertySheet* sheet = GetProperties())
    {
        MarkPropertiesChanged();
        const float converted =
            sheet->IsColorProperty(name) && IsActiveColorSpaceLinear() ? GammaToLinearSpace(value) : value;
        sheet->SetVectorComponent(name, component, converted);
    }
    UpdateHashesOnPropertyChange(name);
}

// Matrices have no saved map: the 16 floats live only in the sheet and do not survive a rebuild.
void Material::SetMatrix(int name, const Matrix4x4f& matrix)
{
    if (Tintforge::PropertySheet* sheet = GetProperties())
    {
        MarkPropertiesChanged();
        sheet->SetFloatBlock(name, 16, matrix.GetPtr());
    }
    UpdateHashesOnPropertyChange(name);
}

void Material::SetTexture(int name, Object* texture)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(PropertyName(name));
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = TextureReference(texture);
    Tintforge::PropertySheet* sheet = GetProperties();
    if (sheet != nullptr)
        MarkPropertiesChanged();
    Shader* shader = m_Shader.Resolve();
    // The sheet is written only when the material's own shader is usable; under the error shader
    // just the saved reference changes. An object that is not a TexEnvTexture reaches the sheet as
    // null.
    if (sheet != nullptr && shader != nullptr && shader->GetRuntimeShader() != nullptr)
        sheet->SetTexture(name, AsTexture(texture));
    UpdateHashesOnPropertyChange(name);
}

Object* Material::GetTexture(int name)
{
    // Called for its side effect: a build adds the shader's texture names to the saved map. The
    // answer comes from that map, so a texture set under a name without an entry is not reported.
    GetProperties();
    auto saved = m_SavedProperties.m_TexEnvs.find(PropertyName(name));
    return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Texture.Resolve() : nullptr;
}

void Material::SetTextureOffset(int name, const Vector2f& offset)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(PropertyName(name));
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Offset = offset;
    if (Tintforge::PropertySheet* sheet = GetProperties())
    {
        MarkPropertiesChanged();
        sheet->SetTextureOffset(name, offset.x, offset.y);
    }
    UpdateHashesOnPropertyChange(name);
}

void Material::SetTextureScale(int name, const Vector2f& scale)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(PropertyName(name));
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Scale = scale;
    if (Tintforge::PropertySheet* sheet = GetProperties())
    {
        MarkPropertiesChanged();
        sheet->SetTextureScale(name, scale.x, scale.y);
    }
    UpdateHashesOnPropertyChange(name);
}

Vector2f Material::GetTextureOffset(int name)
{
    // The sheet's slot wins; the saved offset is used only when there is no sheet or no such slot.
    if (Tintforge::PropertySheet* sheet = GetProperties())
        if (const Tintforge::TexEnv* slot = sheet->FindTexEnv(name))
            return Vector2f(slot->GetOffsetX(), slot->GetOffsetY());
    auto saved = m_SavedProperties.m_TexEnvs.find(PropertyName(name));
    return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Offset : Vector2f(0, 0);
}

void Material::SetTextureScaleOffsetComponent(int name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.m_TexEnvs.find(PropertyName(name));
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        OrvexTexEnv& env = saved->second;
        // Components 0 and 1 are scale x and y, 2 and 3 offset x and y; the sheet is given the
        // same number.
        float* fields[4] = {&env.m_Scale.x, &env.m_Scale.y, &env.m_Offset.x, &env.m_Offset.y};
        *fields[component] = value;
    }
    if (Tintforge::PropertySheet* sheet = GetProperties())
    {
        MarkPropertiesChanged();
        sheet->SetTextureScaleOffsetComponent(name, component, value);
    }
    UpdateHashesOnPropertyChange(name);
}

bool Material::HasProperty(int name)
{
    Tintforge::PropertySheet* sheet = GetProperties();
    return sheet != nullptr && sheet->HasProperty(name);
}

void Material::SetShaderKeywords(const std::vector<std::string>& keywords)
{
    m_ShaderKeywords = keywords;
    RebuildKeywordSet();
    // The keyword mask goes into the shadow hashes whatever their properties are, so all keys are
    // refreshed. Property values do not depend on keywords, so the sheet stays.
    UpdateHashes();
}

void Material::CopyPropertiesFromMaterial(Material& other)
{
    // The shader stays this material's own; only values are taken over. If the other material has
    // no sheet, this one is left without and GetProperties later builds it from the copied saved
    // values.
    m_SavedProperties = other.m_SavedProperties;
    Tintforge::PropertySheet* otherSheet = other.GetProperties();
    ReleaseSheet();
    if (otherSheet != nullptr)
    {
        m_Properties = new Tintforge::PropertySheet(*otherSheet);
        m_Properties->SetOwner(this);
    }
    MarkPropertiesChanged();
    // The keys have to be hashed anew, because the copied values now meet this material's own
    // shader and keywords.
    UpdateHashes();
}
} // namespace Orvex
