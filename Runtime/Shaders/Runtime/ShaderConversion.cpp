/*
 * Turns shader text into the runtime objects a renderer draws with. CreateShaderFromText parses
 * the text and hands the tree to ConvertParsedShader, which fills the default sheet, converts
 * subshader by subshader and pass by pass, then appends the fallback and prunes. While render
 * state and texture stages are converted, the properties they read are recorded twice: in a list
 * shared by the subshader's passes and in the pass's own usage set with its byte total. Problems
 * collect in the caller's ShaderErrors. A subshader whose UsePass finds nothing is dropped whole,
 * and a shader left without subshaders is deleted.
 */
#include "Runtime/Shaders/Runtime/ShaderConversion.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Parser/ShaderParser.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Runtime/ShaderProgram.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace Tintforge
{
namespace
{
// What one property adds to a pass's usage.valueSize, charged once per name: a pass that reads one
// float and one colour property counts 4 + 16 = 20.
enum
{
    kScalarBytes = 4,
    kVectorBytes = 16,
    kStageMatrixBytes = 64,
    kTextureBytes = 88,
};

// Leaves exactly one half of the pair in force. A literal {4, -1} stays as it is, while {4, 17}
// becomes {0, 17}, so no leftover literal travels with a property id.
StateValue PairRule(const StateValue& parsed)
{
    return parsed.propertyID == -1 ? StateValue{parsed.value, -1} : StateValue{0.0f, parsed.propertyID};
}

StateColor VectorRule(const StateColor& parsed)
{
    StateColor out;
    if (parsed.propertyID != -1)
    {
        // A property for the whole vector wins: ids parsed for single channels are wiped, so
        // NoteUsedVector later records just the one name.
        for (StateValue& channel : out.channels)
            channel = StateValue{0.0f, -1};
        out.propertyID = parsed.propertyID;
        return out;
    }
    // Without a whole-vector property each channel is settled alone, so one colour can mix both
    // kinds, for example a literal 1 in channel 0 and property 9 in channel 3.
    for (int i = 0; i < 4; ++i)
        out.channels[i] = PairRule(parsed.channels[i]);
    out.propertyID = -1;
    return out;
}

PassStencilFace StencilRule(const ParserStencilFace& parsed)
{
    // The aggregate is filled by position, so this order has to follow the member order of
    // PassStencilFace.
    return PassStencilFace{PairRule(parsed.comp), PairRule(parsed.pass), PairRule(parsed.fail), PairRule(parsed.zFail)};
}

const PropertySheet& GlobalOrEmptySheet()
{
    // Created on first use and never freed, so the returned reference stays valid. The global
    // sheet is tested on every call and is picked up as soon as it exists.
    static PropertySheet* const kEmpty = new PropertySheet();
    return GlobalPropertySheet != nullptr ? *GlobalPropertySheet : *kEmpty;
}

int NativeShadowKeyword()
{
    static std::once_flag once;
    static int index = 0;
    // Looked up once and then kept; threads that arrive during the first call wait until the index
    // is stored. The result may be invalid, so callers test it before shifting by it.
    std::call_once(once, [] { index = GetShaderKeywordIndex("SHADOWS_NATIVE"); });
    return index;
}

// The pass list of the first subshader of the shader a UsePass names, or
// null. The shader being converted and a shader without a runtime shader
// have none; so has a name longer than a shader name may be.
const std::vector<Pass*>* FindUsedPasses(const std::string& shaderName, Shader::DependencyList& dependencies,
                                         bool baked, ::Shader* asset)
{
    // Tested before the lookup, so an overlong name never reaches FindShaderDependency: 255
    // characters pass, 256 do not.
    if (shaderName.size() > kMaxUsePassShaderName)
        return nullptr;
    ::Shader* found = FindShaderDependency(shaderName, dependencies, baked);
    // The runtime shader now being built is still a local of ConvertParsedShader, so the asset
    // cannot supply those passes yet.
    if (found == nullptr || found == asset)
        return nullptr;
    Shader* runtime = found->GetRuntimeShader();
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return nullptr;
    // Points into the other shader's subshader and carries no reference, so it has to be used at
    // once, as ConvertSubShader does.
    return &runtime->GetSubShader(0).GetPasses();
}
} // namespace

void NoteUsedProperty(std::vector<int>& usedProperties, ShaderPropertyNameSet& usage, int name, int bytes)
{
    if (name == -1 || FastPropertyName::IsBuiltinID(name))
        return;
    // Insert tells whether the name is new to this pass. The first size wins: a name noted as a
    // float and later as a vector counts 4 bytes, not 20.
    if (usage.Insert(name))
        usage.valueSize += bytes;
    // Needs its own duplicate test, because a name new to this pass may already be listed by an
    // earlier pass of the subshader. The list keeps first-seen order.
    if (std::find(usedProperties.begin(), usedProperties.end(), name) == usedProperties.end())
        usedProperties.push_back(name);
}

void NoteUsedVector(std::vector<int>& usedProperties, ShaderPropertyNameSet& usage, const StateColor& value)
{
    if (value.propertyID != -1)
    {
        NoteUsedProperty(usedProperties, usage, value.propertyID, kVectorBytes);
        return;
    }
    // Literal channels carry -1 and are ignored by NoteUsedProperty. Two channels with different
    // new properties add 8 bytes, an all-literal colour adds none.
    for (const StateValue& channel : value.channels)
        NoteUsedProperty(usedProperties, usage, channel.propertyID, kScalarBytes);
}

Shader* CreateShaderFromText(const char* text, size_t length, Shader::DependencyList& dependencies, bool baked,
                             std::unique_ptr<ParserShader>& tree, ShaderErrors& errors, int rendererKind,
                             ::Shader* asset)
{
    errors.RemoveTransient();
    tree = ParseShader(text, length, rendererKind, errors);
    // The errors are tested besides the tree, since a parse can yield a tree and still report
    // problems. The tree stays with the caller on this path too.
    if (tree == nullptr || errors.HasErrors())
        return nullptr;
    Shader* shader = ConvertParsedShader(*tree, dependencies, baked, errors, asset);
    // HasErrors is not asked again after the conversion: errors added there do not reject the
    // shader, only the number of surviving subshaders does.
    if (shader->GetSubShaderCount() > 0)
        return shader;
    // With fallbackOff set, the null result is the only sign that nothing can run; no error is
    // added.
    if (!tree->fallbackOff)
        errors.Add("No subshaders can run on this graphics card", -1, true);
    delete shader;
    return nullptr;
}

Shader* ConvertParsedShader(const ParserShader& parsed, Shader::DependencyList& dependencies, bool baked,
                            ShaderErrors& errors, ::Shader* asset)
{
    // Has to happen before the first UsePass or fallback lookup, which share this list. A baked
    // conversion keeps the entries it was given for those lookups.
    if (!baked)
        dependencies.clear();
    Shader* shader = new Shader();
    if (!parsed.fallback.empty())
    {
        // A shader naming itself would lead back to itself, so the name is reported and
        // fallbackName stays empty; the conversion still goes on.
        if (parsed.fallback == parsed.name)
            errors.Add(FormatString("can't fallback to the same shader name '%s'", parsed.name.c_str()), 0, true);
        else
            shader->fallbackName = parsed.fallback;
    }
    shader->customEditorName = parsed.customEditor;
    shader->dependencies = parsed.dependencies;

    PropertySheet* defaults = new PropertySheet();
    for (const ParserProperty& property : parsed.properties)
    {
        const int name = FastPropertyName(property.name.c_str()).index;
        switch (property.type)
        {
        case kParserPropertyColor:
            defaults->AddColorProperty(name);
            defaults->SetVector(name, property.defaultValue);
            break;
        case kParserPropertyVector:
            defaults->SetVector(name, property.defaultValue);
            break;
        case kParserPropertyFloat:
        case kParserPropertyRange:
            // Floats and ranges keep their default in component 0; the other components are not
            // read.
            defaults->SetFloat(name, property.defaultValue[0]);
            break;
        case kParserPropertyTexture:
            defaults->SetTexEnvFromDefault(name, property.textureDefault);
            break;
        default:
            break;
        }
    }
    // The shader takes over the reference that came with new, so there is no release here.
    shader->SetDefaultProperties(defaults);

    std::vector<SubShader*>& subShaders = shader->GetSubShaders();
    subShaders.reserve(parsed.subShaders.size());
    // A null result is skipped and later subshaders move up: if the second of three fails, the
    // third ends at index 1.
    for (const std::unique_ptr<ParserSubShader>& parsedSub : parsed.subShaders)
        if (SubShader* sub = ConvertSubShader(*parsedSub, dependencies, baked, errors, asset))
            subShaders.push_back(sub);

    // Runs after the shader's own subshaders are in place, so those come first in the order.
    // Pruning is last because it has to cover the appended ones as well.
    shader->AppendFallback(dependencies, baked);
    shader->ResolveDependenciesAndPrune(dependencies, baked);
    return shader;
}

SubShader* ConvertSubShader(const ParserSubShader& parsed, Shader::DependencyList& dependencies, bool baked,
                            ShaderErrors& errors, ::Shader* asset)
{
    SubShader* sub = new SubShader();
    sub->ReservePasses(parsed.passes.size());
    for (const std::unique_ptr<ParserBasePass>& parsedPass : parsed.passes)
    {
        switch (parsedPass->passKind)
        {
        // The casts rely on passKind matching the parsed class. Ordinary passes all write into the
        // subshader's one usedProperties list.
        case kParserPassNormal:
            sub->AppendPass(ConvertPass(static_cast<const ParserPass&>(*parsedPass), errors, sub->usedProperties));
            break;
        case kParserPassGrab:
            sub->AppendPass(ConvertGrabPass(static_cast<const ParserGrabPass&>(*parsedPass)));
            break;
        case kParserPassUse:
        {
            const std::string& reference = static_cast<const ParserUsePass&>(*parsedPass).name;
            // Shader names may contain slashes themselves, so the last one separates:
            // "Effects/Glow/BASE" gives shader "Effects/Glow" and pass "BASE". A slash at position
            // 0 would leave no shader name and is refused.
            const size_t slash = reference.rfind('/');
            int appended = 0;
            if (slash == std::string::npos || slash == 0)
            {
                errors.Add("UsePass: unable to separate shader/passname part in '" + reference + "'", -1, false);
            }
            else if (const std::vector<Pass*>* passes =
                         FindUsedPasses(reference.substr(0, slash), dependencies, baked, asset))
            {
                appended = SubShader::AppendPassesNamed(*passes, reference.substr(slash + 1), *sub);
            }
            sub->SetPassCount(sub->GetPassCount() + appended);
            // One UsePass without a match gives up the whole subshader, with the passes already
            // converted, instead of keeping it with a pass missing. A malformed reference ends
            // here too, since appended is still 0.
            if (appended == 0)
            {
                delete sub;
                return nullptr;
            }
            break;
        }
        default:
            break;
        }
    }
    sub->tags = parsed.tags;
    sub->lod = parsed.lod;
    return sub;
}

Pass* ConvertPass(const ParserPass& parsed, ShaderErrors& errors, std::vector<int>& usedProperties)
{
    Pass* pass = new Pass(kPassNormal);
    // Also fills pass->usage, which the programs and texture stages below keep adding to; a
    // property shared between them is counted once.
    ConvertPassState(pass->GetState(), parsed.state, usedProperties, pass->usage);
    CopyChannelBindingsFromParsed(pass->GetChannelBindings(), parsed.state.channels);
    pass->tags = parsed.state.tags;
    pass->name = parsed.state.name;

    for (int kind = 0; kind < kParserProgramSlotCount; ++kind)
    {
        const std::unique_ptr<ParserProgram>& slot = parsed.programs[kind];
        // The slot then stays without a program. Pass::IsSupported checks later whether the device
        // can do without a vertex or fragment program.
        if (slot == nullptr || slot->empty())
            continue;
        Program* program = CreatePassProgram(*slot, kind, parsed.state.gpuProgramID, errors, pass->usage);
        // The masks of all slots are ORed together, and Pass::GetChannels adds the result to the
        // bound channels. The release gives up this function's own reference once the state has
        // the program.
        pass->programChannelMask |= pass->GetState().SetProgram(kind, program);
        program->Release();
    }

    pass->stages.reserve(parsed.stages.size());
    for (const TextureStage& stage : parsed.stages)
    {
        TextureCombinerStage runtime;
        runtime.textureName = stage.textureName;
        // Names of -1 add nothing. A stage with a new texture name and a new matrix name adds 88 +
        // 64 = 152 bytes.
        NoteUsedProperty(usedProperties, pass->usage, stage.textureName, kTextureBytes);
        runtime.matrixName = stage.matrixName;
        NoteUsedProperty(usedProperties, pass->usage, stage.matrixName, kStageMatrixBytes);
        runtime.colorCombiner = stage.colorCombiner;
        runtime.alphaCombiner = stage.alphaCombiner;
        if (stage.hasConstantColor)
        {
            // Settled first, so the runtime source and the usage record are made from the same
            // value.
            const StateColor constant = VectorRule(stage.constantColor);
            runtime.constantColor = ToVectorSource(constant);
            runtime.hasConstantColor = true;
            NoteUsedVector(usedProperties, pass->usage, constant);
        }
        pass->stages.push_back(runtime);
    }
    return pass;
}

Pass* ConvertGrabPass(const ParserGrabPass& parsed)
{
    Pass* pass = new Pass(kPassGrab);
    pass->name = parsed.name;
    pass->tags = parsed.tags;
    // Without a name the id has to stay -1, which selects the default grab texture, so no id is
    // looked up for an empty string.
    if (!parsed.textureName.empty())
        pass->grabTextureName = FastPropertyName(parsed.textureName.c_str()).index;
    return pass;
}

void ConvertPassState(PassState& state, const ParserState& parsed, std::vector<int>& usedProperties,
                      ShaderPropertyNameSet& usage)
{
    state.zTest = PairRule(parsed.zTest);
    state.zWrite = PairRule(parsed.zWrite);
    state.alphaTest = PairRule(parsed.alphaTest);
    state.alphaTestRef = PairRule(parsed.alphaTestRef);
    state.shininess = PairRule(parsed.shininess);
    state.cullMode = PairRule(parsed.cullMode);
    state.offsetFactor = PairRule(parsed.offsetFactor);
    state.offsetUnits = PairRule(parsed.offsetUnits);
    state.alphaToMask = PairRule(parsed.alphaToMask);
    state.srcBlend = PairRule(parsed.srcBlend);
    state.destBlend = PairRule(parsed.destBlend);
    state.srcBlendAlpha = PairRule(parsed.srcBlendAlpha);
    state.destBlendAlpha = PairRule(parsed.destBlendAlpha);
    state.blendOp = PairRule(parsed.blendOp);
    state.blendOpAlpha = PairRule(parsed.blendOpAlpha);
    state.colorMask = PairRule(parsed.colorMask);
    state.stencilReadMask = PairRule(parsed.stencilReadMask);
    state.stencilWriteMask = PairRule(parsed.stencilWriteMask);
    state.stencilRef = PairRule(parsed.stencilRef);
    state.fogStart = PairRule(parsed.fogStart);
    state.fogEnd = PairRule(parsed.fogEnd);
    state.fogDensity = PairRule(parsed.fogDensity);
    state.color = VectorRule(parsed.color);
    state.diffuse = VectorRule(parsed.diffuse);
    state.ambient = VectorRule(parsed.ambient);
    state.specular = VectorRule(parsed.specular);
    state.emission = VectorRule(parsed.emission);
    state.fogColor = VectorRule(parsed.fogColor);
    state.lighting = parsed.lighting;
    state.separateSpecular = parsed.separateSpecular;
    state.fogMode = parsed.fogMode;
    state.colorMaterial = parsed.colorMaterial;
    for (int face = 0; face < 3; ++face)
        state.stencil[face] = StencilRule(parsed.stencil[face]);

    // Reads the settled state rather than the parsed one, so channel properties overridden by a
    // whole-vector property are not counted. Properties behind the other values, such as zTest or
    // cullMode, are not noted here.
    NoteUsedProperty(usedProperties, usage, state.shininess.propertyID, kScalarBytes);
    NoteUsedVector(usedProperties, usage, state.color);
    NoteUsedVector(usedProperties, usage, state.diffuse);
    NoteUsedVector(usedProperties, usage, state.ambient);
    NoteUsedVector(usedProperties, usage, state.specular);
    NoteUsedVector(usedProperties, usage, state.emission);
    NoteUsedProperty(usedProperties, usage, state.fogStart.propertyID, kScalarBytes);
    NoteUsedProperty(usedProperties, usage, state.fogEnd.propertyID, kScalarBytes);
    NoteUsedProperty(usedProperties, usage, state.fogDensity.propertyID, kScalarBytes);
    NoteUsedVector(usedProperties, usage, state.fogColor);
    NoteUsedProperty(usedProperties, usage, state.alphaTestRef.propertyID, kScalarBytes);
    NoteUsedProperty(usedProperties, usage, state.stencilRef.propertyID, kScalarBytes);

    // Comes last because it works from the values filled in above. No material sheet is at hand
    // during conversion, so key 0 is built from the global one.
    state.CreateDeviceStatesForKey(0, GlobalOrEmptySheet());
}

Program* CreatePassProgram(const ParserProgram& parsed, int kind, int gpuProgramID, ShaderErrors& errors,
                           ShaderPropertyNameSet& usage)
{
    // The shift needs a valid index. With an invalid one the bit is 0, the test in the loop never
    // matches and no variant is dropped for this keyword.
    const uint64_t nativeShadowBit =
        ShaderKeywordSet::IsValidIndex(NativeShadowKeyword()) ? uint64_t(1) << NativeShadowKeyword() : 0;
    const GfxDeviceRenderer renderer = GetGfxDevice().GetRenderer();
    // The null renderer keeps the native-shadow variants whatever the capabilities say.
    const bool keepShadowNative = renderer == kGfxRendererNull || GetGraphicsCaps().hasNativeShadowMap;

    struct VariantLists
    {
        std::vector<SubProgram*> supported;
        std::vector<SubProgram*> unsupported;
    };
    std::map<uint64_t, int> numberOfMask;
    std::vector<uint64_t> masks;
    std::map<int, VariantLists> variants;
    for (const std::unique_ptr<ParserSubProgram>& subProgram : parsed)
    {
        const uint64_t mask = subProgram->keywordMask;
        // Masks are numbered by first appearance, before any filtering: masks 0, 4, 0, 2 get
        // numbers 0, 1, 0, 2. The variants map is ordered by that number, so the program's entries
        // follow the source order and not the numeric order of the masks.
        auto inserted = numberOfMask.emplace(mask, int(masks.size()));
        if (inserted.second)
            masks.push_back(mask);
        const int number = inserted.first->second;
        // A skipped build keeps its mask's number. The gap does no harm, as masks is indexed by
        // number and variants holds just the numbers that got a build.
        if (!keepShadowNative && (mask & nativeShadowBit) != 0)
            continue;
        // Both filters come before CreateSubProgram, so a build for another renderer is not
        // created and adds neither errors nor usage.
        if (!GpuProgramKindFromSource(renderer, subProgram->programText))
            continue;
        SubProgram* created = CreateSubProgram(*subProgram, errors, &usage);
        VariantLists& lists = variants[number];
        (created->IsSupported() ? lists.supported : lists.unsupported).push_back(created);
    }

    std::vector<std::pair<SubProgram*, uint64_t>> entries;
    for (auto& variant : variants)
    {
        // If no build of a mask is supported, the unsupported ones stay, so the mask still has an
        // entry in the program. Several supported builds of one mask are all kept, in source
        // order.
        std::vector<SubProgram*>& chosen =
            !variant.second.supported.empty() ? variant.second.supported : variant.second.unsupported;
        for (SubProgram* subProgram : chosen)
            entries.emplace_back(subProgram, masks[size_t(variant.first)]);
        // Compares addresses to find the list not chosen. When the unsupported list was chosen,
        // this is the supported one, which is empty, so nothing is destroyed.
        std::vector<SubProgram*>& other =
            &chosen == &variant.second.supported ? variant.second.unsupported : variant.second.supported;
        // A supported build of the same mask makes the unsupported ones redundant.
        for (SubProgram* subProgram : other)
        {
            DestroySubProgram(subProgram);
        }
    }

    // Built only now because the constructor wants the final number of entries.
    Program* program = new Program(int(entries.size()), kind);
    program->SetGpuProgramID(gpuProgramID);
    for (const auto& entry : entries)
        program->AddSubProgram(entry.first, entry.second);
    return program;
}
} // namespace Tintforge
