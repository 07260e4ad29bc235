/*
 * Builds the runtime shader of each shader asset from its text and replaces it when the text, the
 * device or a failed draw demands it. Loading leads to ParseText, which frees the old runtime
 * shader, builds the new one and falls back to the shared default; CacheShadowPasses must follow,
 * because its pointers lead into the runtime shader. Parses nest when one shader names another,
 * and they share one global current name, which nested parses save and restore. Assets only borrow
 * the default runtime shader, so they compare against it before deleting.
 */
#include "Runtime/Shaders/Shader.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Shaders/Runtime/ShaderConversion.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderGlobals.h"

IMPLEMENT_CLASS(Shader)
IMPLEMENT_OBJECT_SERIALIZE(Shader)

namespace
{
Shader* gErrorShader = nullptr;
Shader* gClearShader = nullptr;
// Loading the error shader makes a Shader, whose constructor asks for the
// error shader again; that inner request must not start a second load.
bool gErrorShaderLookUpRunning = false;
// Null until GetErrorShader has found and parsed the error shader, and null again after
// DeleteDefaultRuntimeShader.
Tintforge::Shader* gDefaultRuntimeShader = nullptr;
// Instance ids rather than pointers, since a queued shader may be destroyed before
// ProcessShadersWithErrors runs.
std::vector<int> gShadersWithErrors;

// Parses running on the stack. A shader found by name while another parses is
// parsed inside that parse; past this depth it is left for its own load.
int gShaderParseDepth = 0;
constexpr int kMaxNestedShaderParses = 64;

struct ShaderParseDepthScope
{
    ShaderParseDepthScope() { ++gShaderParseDepth; }
    ~ShaderParseDepthScope() { --gShaderParseDepth; }
};

// Both parts go through "%s", so a percent sign in a shader name is not read as a format.
void ShaderMessage(const char* prefix, const std::string& message)
{
    ConsolePrintf("%s", prefix);
    ConsolePrintf("%s", message.c_str());
}

// A built-in shader found by name; the error shader's runtime shader becomes
// the default one.
Shader* LookUpBuiltinShader(const char* name)
{
    BuiltinShaderSource source = GetBuiltinShaderSource();
    return source != nullptr ? source(name) : nullptr;
}

// Old name, then current name. Leading spaces are part of the old names: " Glossy" leads to
// "Specular", while "Glossy" without the space has no row.
const char* const kLegacyShaderNames[][2] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
};
} // namespace

Shader::Shader(MemLabelId label, ObjectCreationMode mode)
    : TextAsset(label, mode)
{
    // The first shader made brings up the shader runtime. The error shader, made inside this call,
    // leaves its own constructor with a null runtime shader, since the default exists only after
    // its parse.
    if (gDefaultRuntimeShader == nullptr)
    {
        Tintforge::Initialize();
        GetErrorShader();
    }
    m_RuntimeShader = gDefaultRuntimeShader;
    if (mode != kCreateObjectFromNonMainThread)
        CacheShadowPasses();
}

Shader::~Shader()
{
    // The default is shared and must survive here, even when the error shader itself is destroyed;
    // DeleteDefaultRuntimeShader frees it.
    if (m_RuntimeShader != gDefaultRuntimeShader)
        delete m_RuntimeShader;
    m_RuntimeShader = nullptr;
    if (gErrorShader == this)
        gErrorShader = nullptr;
    if (gClearShader == this)
        gClearShader = nullptr;
}

bool Shader::PrepareForDestroy()
{
    if (m_RuntimeShader != nullptr && m_RuntimeShader != gDefaultRuntimeShader)
        m_RuntimeShader->ReleaseDeviceResources();
    return true;
}

void Shader::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    ParseText(GetScriptText());
    CacheShadowPasses();
}

// Defers the parse to the main thread. The borrowed default gives way to null and the pending
// flag, and the shader is built by AwakeAfterLoad, or earlier by ParseIfPending when another
// shader names it. A shader with a runtime shader of its own is left alone.
void Shader::AwakeOnLoadingThread()
{
    if (m_RuntimeShader == gDefaultRuntimeShader)
    {
        m_RuntimeShader = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCollectorPass = nullptr;
        m_ParsePending = true;
    }
}

bool Shader::SetScriptText(std::string text)
{
    SetScriptTextUnchecked(std::move(text));
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    ParseText(GetScriptText());
    CacheShadowPasses();
    return IsSupported();
}

// Leaves null, not the default, so a lookup that meets this shader during its own parse sees that
// nothing is built yet. Clearing the cached shadow passes is up to the caller.
void Shader::ReleaseRuntimeShader()
{
    if (m_RuntimeShader != gDefaultRuntimeShader)
        delete m_RuntimeShader;
    m_RuntimeShader = nullptr;
}

void Shader::ParsePendingDependencies()
{
    // The pending shaders a baked shader names, and those they name, parsed
    // deepest first so that each parse finds what it names already done
    // rather than parsing it on the stack. A shader on the walk's path counts
    // as being parsed: a parse that meets it finds no runtime shader, as one
    // that meets the shader it was started from does.
    struct Visit
    {
        Shader* shader;
        size_t next;
    };
    // An explicit stack keeps long chains from nesting parses. If this shader names B, and a baked
    // B names C, both pending, the path grows to this, B, C; C is parsed first, then B, and this
    // shader last, by ParseText itself.
    std::vector<Visit> path{{this, 0}};
    while (!path.empty())
    {
        Visit& top = path.back();
        if (top.shader->m_ShaderIsBaked && top.next < top.shader->m_Dependencies.size())
        {
            Shader* dependency = top.shader->m_Dependencies[top.next++].Resolve();
            if (dependency != nullptr && dependency->m_ParsePending)
            {
                // Cleared before the push, so a cycle cannot put a shader on the path twice.
                dependency->m_ParsePending = false;
                path.push_back(Visit{dependency, 0});
            }
            // The push may have moved the elements and left top dangling, so the loop fetches it
            // again.
            continue;
        }
        Shader* done = top.shader;
        path.pop_back();
        if (done != this)
            done->ParseKeepingCurrentName();
    }
}

void Shader::ParseKeepingCurrentName()
{
    // This has to be a copy: the getter returns a reference to the very string that the parse
    // overwrites.
    const std::string saved = Tintforge::GetCurrentShaderName();
    ParseText(GetScriptText());
    CacheShadowPasses();
    Tintforge::SetCurrentShaderName(saved);
}

void Shader::ParseText(const std::string& text)
{
    ShaderParseDepthScope depth;
    // Cleared before anything is parsed, so a shader that names this one in turn does not start a
    // second parse of it.
    m_ParsePending = false;
    ReleaseRuntimeShader();
    if (m_ShaderIsBaked)
        ParsePendingDependencies();
    ShaderErrors errors;
    std::unique_ptr<Tintforge::ParserShader> tree;
    const int renderer = IsGfxDevice() ? int(GetGfxDevice().GetRenderer()) : int(kGfxRendererNull);
    Tintforge::Shader* result = Tintforge::CreateShaderFromText(text.data(), text.size(), m_Dependencies,
                                                                m_ShaderIsBaked, tree, errors, renderer, this);
    tree.reset();
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    // The parse leaves the declared name in the global current name. A parse nested in this one
    // must have put the outer name back by now, or this shader would take the inner one's name.
    m_ShaderName = Tintforge::GetCurrentShaderName();

    if (!GetGraphicsCaps().hasFixedFunction && result != nullptr && gDefaultRuntimeShader != nullptr &&
        result->GetSubShaderCount() > 0 && result->GetActiveSubShader().shadowPassesOnly)
    {
        // A subshader left with shadow passes only still needs something to
        // draw the object with.
        ShaderMessage("WARNING: Shader ", "Unsupported: '" + m_ShaderName + "' - Inserting default pass.\n");
        Tintforge::SubShader& defaultSub = gDefaultRuntimeShader->GetActiveSubShader();
        if (defaultSub.GetPassCount() > 0)
            result->GetActiveSubShader().InsertPassAtFront(defaultSub.GetPass(0));
    }
    if (result == nullptr)
    {
        ShaderMessage("WARNING: Shader ", "Unsupported: '" + m_ShaderName + "' - Setting to default shader.\n");
        m_RuntimeShader = gDefaultRuntimeShader;
    }
    else if (result->GetSubShaderCount() == 0)
    {
        ShaderMessage("ERROR: Shader ", m_ShaderName + " - Has No SubShaders - Setting to default shader.\n");
        ErrorStringObject(FormatString("No valid subshaders in '%s'.shader", m_ShaderName.c_str()), GetInstanceID());
        delete result;
        m_RuntimeShader = gDefaultRuntimeShader;
    }
    else
    {
        m_RuntimeShader = result;
    }
}

// Keeps the first caster and the first collector pass over all subshaders, as a fallback for
// subshaders without their own. With casters in subshaders 1 and 2, the one in 1 is kept. The
// pointers are borrowed and must be refreshed whenever the runtime shader changes.
void Shader::CacheShadowPasses()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    if (m_RuntimeShader == nullptr)
        return;
    m_RuntimeShader->EvaluateSubShaders();
    for (int s = 0; s < m_RuntimeShader->GetSubShaderCount(); ++s)
    {
        for (Tintforge::Pass* pass : m_RuntimeShader->GetSubShader(s).GetPasses())
        {
            if (m_ShadowCasterPass == nullptr && pass->HasLightMode(Tintforge::kLightModeShadowCaster))
                m_ShadowCasterPass = pass;
            if (m_ShadowCollectorPass == nullptr && pass->HasLightMode(Tintforge::kLightModeShadowCollector))
                m_ShadowCollectorPass = pass;
        }
    }
}

bool Shader::IsSupported() const
{
    // Decided by pointer alone, so the error shader, whose own runtime shader is the default one,
    // also answers false.
    return m_RuntimeShader != gDefaultRuntimeShader;
}

int Shader::GetSubShaderWithTagValue(int tagName, int tagValue) const
{
    if (m_RuntimeShader == nullptr)
        return -1;
    for (int i = 0; i < m_RuntimeShader->GetSubShaderCount(); ++i)
        if (m_RuntimeShader->GetSubShader(i).GetTag(tagName) == tagValue)
            return i;
    return -1;
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->GetActiveSubShaderIndex() : 0;
}

Tintforge::Pass* Shader::GetShadowCasterPassToUse(int subShader) const
{
    const Tintforge::SubShader& sub = m_RuntimeShader->GetSubShader(subShader);
    if (!sub.castsShadows)
        return nullptr;
    // A negative index means the subshader has no caster of its own, and the shader-wide first one
    // stands in; index 0 is a real pass.
    return sub.shadowCasterPass >= 0 ? sub.GetPass(sub.shadowCasterPass) : m_ShadowCasterPass;
}

Tintforge::Pass* Shader::GetShadowCollectorPassToUse(int subShader) const
{
    const Tintforge::SubShader& sub = m_RuntimeShader->GetSubShader(subShader);
    return sub.shadowCollectorPass >= 0 ? sub.GetPass(sub.shadowCollectorPass) : m_ShadowCollectorPass;
}

const VertexChannelBindings* Shader::ApplyPass(int subShader, int pass, int stateKey, const ShaderPropertySheet& sheet)
{
    return m_RuntimeShader->GetSubShader(subShader).GetPass(pass)->ApplyPass(stateKey, sheet, this);
}

// The runtime shader turns the dependency's key into a shader name, and FindShaderDependency turns
// that into an asset. For a shader that is not baked this can add to m_Dependencies.
Shader* Shader::GetDependency(const std::string& name)
{
    if (m_RuntimeShader == nullptr)
        return nullptr;
    const std::string* shaderName = m_RuntimeShader->FindDependency(name);
    if (shaderName == nullptr || shaderName->empty())
        return nullptr;
    return FindShaderDependency(*shaderName, m_Dependencies, m_ShaderIsBaked);
}

void Shader::ParseIfPending()
{
    if (!m_ParsePending)
        return;
    // The pending flag stays set, so the shader can still be parsed by its own load or by a later,
    // shallower request. The message names the shader whose parse is asking.
    if (gShaderParseDepth >= kMaxNestedShaderParses)
    {
        ErrorString(FormatString("Shader '%s': the shaders it names through fallbacks and used passes nest more than "
                                 "%d deep; the deeper ones are not used by it",
                                 Tintforge::GetCurrentShaderName().c_str(), kMaxNestedShaderParses));
        return;
    }
    ParseKeepingCurrentName();
}

Shader* Shader::GetErrorShader()
{
    if (gErrorShader == nullptr && !gErrorShaderLookUpRunning)
    {
        gErrorShaderLookUpRunning = true;
        gErrorShader = LookUpBuiltinShader("Internal-ErrorShader.shader");
        gErrorShaderLookUpRunning = false;
        if (gErrorShader != nullptr)
        {
            // The error shader may still be waiting for its parse, and its runtime shader has to
            // exist before it is published as the default.
            gErrorShader->ParseIfPending();
            gDefaultRuntimeShader = gErrorShader->m_RuntimeShader;
        }
    }
    return gErrorShader;
}

Shader* Shader::GetClearShader()
{
    if (gClearShader == nullptr)
    {
        gClearShader = LookUpBuiltinShader("Internal-Clear.shader");
        if (gClearShader != nullptr)
            gClearShader->ParseIfPending();
    }
    return gClearShader;
}

Tintforge::Shader* Shader::GetDefaultRuntimeShader()
{
    return gDefaultRuntimeShader;
}

void Shader::QueueShaderWithErrors(Shader* shader)
{
    gShadersWithErrors.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

int Shader::GetQueuedShaderWithErrorsCount()
{
    return int(gShadersWithErrors.size());
}

void Shader::ProcessShadersWithErrors()
{
    for (int id : gShadersWithErrors)
    {
        Shader* shader = dynamic_pptr_cast<Shader>(FindObjectByInstanceID(id));
        // Skips shaders destroyed since they were queued. It also handles a shader queued twice:
        // the second time it already stands on the default, which must not be deleted.
        if (shader == nullptr || shader->m_RuntimeShader == gDefaultRuntimeShader)
            continue;
        delete shader->m_RuntimeShader;
        shader->m_RuntimeShader = gDefaultRuntimeShader;
        shader->m_ShadowCasterPass = nullptr;
        shader->m_ShadowCollectorPass = nullptr;
    }
    gShadersWithErrors.clear();
    ClearAllMaterialPassCaches();
}

void Shader::ReloadAllShaders()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClass(ClassID(Shader), &objects, false);
    std::vector<Shader*> reparse;
    for (Object* object : objects)
    {
        Shader* shader = static_cast<Shader*>(object);
        // Shaders on the default have no runtime shader of their own to rebuild and stay as they
        // are.
        if (shader->m_RuntimeShader == gDefaultRuntimeShader)
            continue;
        shader->ReleaseRuntimeShader();
        shader->m_ShadowCasterPass = nullptr;
        shader->m_ShadowCollectorPass = nullptr;
        // All shaders are released and marked before the first parse, so one that names another
        // from this list parses it on demand instead of using passes from before the reload.
        shader->m_ParsePending = true;
        reparse.push_back(shader);
    }
    ClearAllMaterialPassCaches();
    for (Shader* shader : reparse)
    {
        if (shader == gErrorShader)
            continue;
        shader->ParseText(shader->GetScriptText());
        shader->CacheShadowPasses();
    }
    std::vector<Object*> materials;
    Object::FindObjectsOfClass(ClassID(Material), &materials, false);
    for (Object* material : materials)
        static_cast<Orvex::Material*>(material)->UpdateHashes();
}

void Shader::DeleteDefaultRuntimeShader()
{
    delete gDefaultRuntimeShader;
    // Must come before the global is nulled, since it compares with the old pointer. Without it
    // the error shader's destructor would find a pointer that differs from the null default and
    // delete it a second time.
    if (gErrorShader != nullptr && gErrorShader->m_RuntimeShader == gDefaultRuntimeShader)
        gErrorShader->m_RuntimeShader = nullptr;
    gDefaultRuntimeShader = nullptr;
}

void Shader::CleanupShaderRuntime()
{
    DeleteDefaultRuntimeShader();
    gShadersWithErrors.clear();
    gShadersWithErrors.shrink_to_fit();
    Tintforge::Cleanup();
}

// Exact match, case included. The result is not looked up again, so each row has to lead straight
// to the current name.
const char* FindLegacyShaderName(const std::string& name)
{
    for (const auto& row : kLegacyShaderNames)
        if (name == row[0])
            return row[1];
    return nullptr;
}

Shader* FindShaderDependency(const std::string& name, Shader::DependencyList& dependencies, bool baked)
{
    const std::string saved = Tintforge::GetCurrentShaderName();
    Shader* result = nullptr;
    if (baked)
    {
        // A reference matches by the name asked for or by its current form: " Bumped" also accepts
        // a shader called "Bumped Diffuse". The first match in list order wins.
        const char* legacy = FindLegacyShaderName(name);
        for (const PPtr<Shader>& reference : dependencies)
        {
            Shader* shader = reference.Resolve();
            if (shader == nullptr)
                continue;
            // A shader's name comes from its parse, so a pending one is parsed before the names
            // are compared.
            shader->ParseIfPending();
            if (shader->GetShaderName() == name || (legacy != nullptr && shader->GetShaderName() == legacy))
            {
                result = shader;
                break;
            }
        }
    }
    else if (ScriptMapper* mapper = GetScriptMapperPtr())
    {
        result = mapper->FindShader(name);
    }
    Tintforge::SetCurrentShaderName(saved);
    if (result != nullptr)
    {
        // When parses nest too deep this leaves the shader pending, and in a cycle it may be in
        // the middle of its own parse, so callers must expect a result without a runtime shader.
        result->ParseIfPending();
        Tintforge::SetCurrentShaderName(saved);
        if (!baked)
        {
            bool listed = false;
            for (const PPtr<Shader>& reference : dependencies)
                listed = listed || reference.GetInstanceID() == result->GetInstanceID();
            if (!listed)
                dependencies.push_back(PPtr<Shader>(result));
        }
    }
    return result;
}

void ClearAllMaterialPassCaches()
{
    Orvex::Material::ClearAllPassCaches();
}

void RegisterShaderClasses()
{
    RegisterTextAssetClassCallbacks();
    // Each class is registered only when absent, so calling this again adds nothing twice.
    if (!ClassCallbacksRegistered(ClassID(Shader)))
        RegisterClassCallbacks(ClassID(Shader), Shader::RegisterClass, nullptr, nullptr, nullptr);
    if (!ClassCallbacksRegistered(ClassID(ScriptMapper)))
        RegisterClassCallbacks(ClassID(ScriptMapper), ScriptMapper::RegisterClass, nullptr, nullptr, nullptr);
    if (!ClassCallbacksRegistered(ClassID(Material)))
        RegisterClassCallbacks(ClassID(Material), Orvex::Material::RegisterClass, nullptr, nullptr, nullptr);
}
