/*
 * Turns a pass's literal or property-bound values into device calls. CollectStateProperties
 * records which material properties the state objects depend on, and CreateDeviceStatesForKey
 * resolves the values and caches four device objects under a key. At draw time Apply sends fog,
 * programs, lighting, material and colour, then looks up the cached objects, first making them for
 * a fresh key if the pass varies per draw. Programs are reference counted by slot, and
 * SelectPrograms falls back to the error shader as a whole set. The fog mode, the stencil switch,
 * the blend capabilities and the value buffers are shared by all passes.
 */
#include "Runtime/Shaders/Runtime/PassState.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderStateApply.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Parser/ShaderParseContext.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Shaders/Runtime/ShaderHash.h"
#include "Runtime/Shaders/Runtime/ShaderProgram.h"
#include "Runtime/Shaders/Runtime/ShaderValueRecorder.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace Tintforge
{
namespace
{
// Read by Apply for passes whose own fogMode is -1, so a change takes effect at their next Apply.
int gGlobalFogMode = 0;
bool gPassStencilEnabled = true;

// Accepts ids whose top two bits are clear: 5 passes, 0x40000005 does not. Values bound to a
// rejected id still resolve through the sheet, but they neither enter the state key nor make the
// pass vary per draw.
bool IsMaterialPropertyID(int id)
{
    return id != -1 && (uint32_t(id) & 0xC0000000u) == 0;
}

// Out-of-range numbers are pulled to the nearest limit instead of being rejected, so a blend
// factor of 12 with limits 0 and 10 becomes 10.
int Clamped(float value, int low, int high)
{
    return std::clamp(TruncateToInt(value), low, high);
}

int ResolveClamped(const StateValue& value, const ShaderPropertySheet& sheet, int low, int high)
{
    return Clamped(ResolveStateValue(value, sheet), low, high);
}

// Scratch space for program values: the device consumes them within the call.
std::vector<uint8_t>& ValueBuffer(int slot)
{
    // One buffer per slot, because all slots must hold their values at once until the device call
    // at the end of SetShadersWithParams. The buffers are static and reused, so their contents
    // last until the next call that fills the same slot.
    static std::vector<uint8_t> buffers[kPassProgramSlotCount];
    return buffers[slot];
}
} // namespace

// A face bound to a property is never default, even if the property now holds the default number,
// since the value is not known until a sheet is given. The literals tested here must match those
// the PassState constructor sets, or untouched passes would enable the stencil.
bool PassStencilFace::IsDefault() const
{
    return comp.propertyID == -1 && comp.value == 8.0f && pass.propertyID == -1 && pass.value == 0.0f &&
           fail.propertyID == -1 && fail.value == 0.0f && zFail.propertyID == -1 && zFail.value == 0.0f;
}

float ResolveStateValue(const StateValue& value, const ShaderPropertySheet& sheet)
{
    // Id -1 marks a literal, and the sheet is then not consulted. A bound property that the lookup
    // cannot find gives 0, not the literal stored beside the id.
    if (value.propertyID == -1)
        return value.value;
    PropertySource source;
    const float* found = sheet.FindFloatWithSource(value.propertyID, &source);
    return found != nullptr ? *found : 0.0f;
}

// Copies number and id unresolved, so the receiver can look the property up in the sheet passed
// along with it.
GfxFloatSource ToFloatSource(const StateValue& value)
{
    GfxFloatSource source;
    source.value = value.value;
    source.propertyID = value.propertyID;
    return source;
}

GfxVectorSource ToVectorSource(const StateColor& color)
{
    GfxVectorSource source;
    for (int i = 0; i < 4; ++i)
        source.components[i] = ToFloatSource(color.channels[i]);
    // The id of the whole colour travels beside the four channels, each of which may carry a
    // property id of its own.
    source.wholeID = color.propertyID;
    return source;
}

// The hash runs over the raw floats in list order, so the same values listed in another order
// usually give another key. Three properties hash 12 bytes. Keys are therefore comparable only
// between calls that use the same list.
int ComputePassStateKey(const std::vector<int>& properties, const ShaderPropertySheet& sheet)
{
    if (properties.empty())
        return 0;
    float stackValues[32];
    std::vector<float> heapValues;
    float* values = stackValues;
    // Up to 32 values stay on the stack, which spares an allocation on the per-draw path; a list
    // of 33 moves to the heap.
    if (properties.size() > 32)
    {
        heapValues.resize(properties.size());
        values = heapValues.data();
    }
    for (size_t i = 0; i < properties.size(); ++i)
    {
        PropertySource source;
        const float* found = sheet.FindFloatWithSource(properties[i], &source);
        // The same substitute as in ResolveStateValue, so a missing property and one holding 0
        // share a key and also resolve to the same state.
        values[i] = found != nullptr ? *found : 0.0f;
    }
    return int(MurmurHash2(values, properties.size() * sizeof(float), kShaderHashSeed));
}

ShaderBlendCaps& GetShaderBlendCaps()
{
    static ShaderBlendCaps caps;
    return caps;
}

int GetGlobalFogMode()
{
    return gGlobalFogMode;
}

void SetGlobalFogMode(int mode)
{
    gGlobalFogMode = mode;
}

bool IsPassStencilEnabled()
{
    return gPassStencilEnabled;
}

void SetPassStencilEnabled(bool enabled)
{
    gPassStencilEnabled = enabled;
}

// Each value starts as a literal, marked by id -1. With comparison 8, operations 0 and masks 255,
// a pass that sets no stencil leaves stencilEnable untouched when its state objects are made.
PassState::PassState()
    : alphaTestRef{0, -1},
      shininess{0, -1},
      color(MakeStateColor(0, 0, 0, 1)),
      diffuse(MakeStateColor(0, 0, 0, 1)),
      ambient(MakeStateColor(0, 0, 0, 1)),
      specular(MakeStateColor(0, 0, 0, 1)),
      emission(MakeStateColor(0, 0, 0, 1)),
      stencilRef{0, -1},
      fogStart{0, -1},
      fogEnd{1, -1},
      fogDensity{1, -1},
      fogColor(MakeStateColor(0, 0, 0, 0)),
      srcBlend{0, -1},
      destBlend{0, -1},
      srcBlendAlpha{0, -1},
      destBlendAlpha{0, -1},
      blendOp{0, -1},
      blendOpAlpha{0, -1},
      colorMask{0, -1},
      alphaTest{0, -1},
      alphaToMask{0, -1},
      zWrite{0, -1},
      zTest{0, -1},
      cullMode{0, -1},
      offsetUnits{0, -1},
      offsetFactor{0, -1},
      stencilReadMask{255, -1},
      stencilWriteMask{255, -1}
{
    for (PassStencilFace& face : stencil)
        face = PassStencilFace{{8, -1}, {0, -1}, {0, -1}, {0, -1}};
}

PassState::~PassState()
{
    // Gives back the references SetProgram took. The device state objects are held as plain
    // pointers and are not freed here.
    ReleasePrograms();
}

const PassDeviceStates* PassState::FindDeviceStates(int key) const
{
    for (const PassDeviceStates& entry : m_DeviceStates)
        if (entry.key == key)
            return &entry;
    // An unknown key gets the first entry made. For a pass built from literals any entry will do,
    // as its values do not depend on the key. The pointer goes into the vector, so a later
    // CreateDeviceStatesForKey that adds an entry may invalidate it.
    return m_DeviceStates.empty() ? nullptr : &m_DeviceStates.front();
}

// A key already cached returns before the sheet is read. The key must therefore stand for the
// values in the sheet: a changed property under an old key would keep the old objects.
void PassState::CreateDeviceStatesForKey(int key, const ShaderPropertySheet& sheet)
{
    for (const PassDeviceStates& entry : m_DeviceStates)
        if (entry.key == key)
            return;

    // Enumerated values are clamped to their ranges because they may come from material floats,
    // which can hold any number.
    GfxBlendState blend;
    blend.srcBlend = ResolveClamped(srcBlend, sheet, 0, 10);
    blend.dstBlend = ResolveClamped(destBlend, sheet, 0, 10);
    blend.srcBlendAlpha = ResolveClamped(srcBlendAlpha, sheet, 0, 10);
    blend.dstBlendAlpha = ResolveClamped(destBlendAlpha, sheet, 0, 10);
    blend.blendOp = ResolveClamped(blendOp, sheet, 0, 20);
    blend.blendOpAlpha = ResolveClamped(blendOpAlpha, sheet, 0, 20);
    blend.renderTargetWriteMask = ResolveClamped(colorMask, sheet, 0, 15);
    blend.alphaTest = ResolveClamped(alphaTest, sheet, 0, 8);
    blend.extraFlag = ResolveStateValue(alphaToMask, sheet) != 0.0f ? 1 : 0;

    GfxDepthState depth;
    depth.depthWrite = ResolveStateValue(zWrite, sheet) != 0.0f ? 1 : 0;
    depth.depthFunc = ResolveClamped(zTest, sheet, 0, 8);

    GfxRasterState raster;
    raster.cullMode = ResolveClamped(cullMode, sheet, 0, 2);
    // The constant bias is cut to a whole number, while the slope factor keeps its fraction.
    raster.depthBias = float(TruncateToInt(ResolveStateValue(offsetUnits, sheet)));
    raster.slopeScaledDepthBias = ResolveStateValue(offsetFactor, sheet);

    GfxStencilState stencilState;
    stencilState.readMask = uint8_t(TruncateToInt(ResolveStateValue(stencilReadMask, sheet)));
    stencilState.writeMask = uint8_t(TruncateToInt(ResolveStateValue(stencilWriteMask, sheet)));
    // Starts from the separate front and back faces; the general face, when set, replaces them
    // below. With no culling it replaces both. With kCullFront it goes to the back face alone, and
    // the front keeps stencil[1].
    PassStencilFace front = stencil[1];
    PassStencilFace back = stencil[2];
    if (!stencil[0].IsDefault())
    {
        // The general face goes to the faces that culling leaves.
        if (raster.cullMode != kCullFront)
            front = stencil[0];
        if (raster.cullMode != kCullBack)
            back = stencil[0];
    }
    auto resolveFace = [&](const PassStencilFace& face, int32_t& comp, int32_t& pass, int32_t& fail, int32_t& zFail)
    {
        // A default face leaves the descriptor's initial values in place. Either face being set is
        // enough to turn the stencil on for the pass.
        if (face.IsDefault())
            return;
        stencilState.stencilEnable = 1;
        comp = ResolveClamped(face.comp, sheet, 0, 8);
        pass = ResolveClamped(face.pass, sheet, 0, 7);
        fail = ResolveClamped(face.fail, sheet, 0, 7);
        zFail = ResolveClamped(face.zFail, sheet, 0, 7);
    };
    resolveFace(front, stencilState.stencilFuncFront, stencilState.stencilPassOpFront, stencilState.stencilFailOpFront,
                stencilState.stencilZFailOpFront);
    resolveFace(back, stencilState.stencilFuncBack, stencilState.stencilPassOpBack, stencilState.stencilFailOpBack,
                stencilState.stencilZFailOpBack);

    GfxDevice& device = GetGfxDevice();
    PassDeviceStates entry;
    entry.key = key;
    entry.blend = device.CreateBlendState(blend);
    entry.depth = device.CreateDepthState(depth);
    entry.raster = device.CreateRasterState(raster);
    entry.stencil = device.CreateStencilState(stencilState);
    m_DeviceStates.push_back(entry);
}

// Fills the list that ComputePassStateKey hashes, so it has to run before a per-draw key can be
// computed. It starts from scratch on each call, whereas usedList accumulates over the passes of a
// shader.
void PassState::CollectStateProperties(const ShaderPropertySheet& sheet, std::vector<int>& usedList)
{
    m_StateProperties.clear();
    m_VariesPerDraw = false;
    const PropertySheet* ownSheet = dynamic_cast<const PropertySheet*>(&sheet);
    // The values that go into the four state objects. alphaTestRef, stencilRef, fog and the
    // colours are absent because Apply hands them to the device separately at each draw; a new
    // value read by CreateDeviceStatesForKey belongs here too, or changing its property would not
    // change the key.
    const StateValue* fields[] = {
        &alphaTest,       &srcBlend,         &destBlend,       &srcBlendAlpha,    &destBlendAlpha,  &colorMask,
        &alphaToMask,     &blendOp,          &blendOpAlpha,    &zWrite,           &zTest,           &cullMode,
        &offsetUnits,     &offsetFactor,     &stencilReadMask, &stencilWriteMask, &stencil[0].comp, &stencil[0].pass,
        &stencil[0].fail, &stencil[0].zFail, &stencil[1].comp, &stencil[1].pass,  &stencil[1].fail, &stencil[1].zFail,
        &stencil[2].comp, &stencil[2].pass,  &stencil[2].fail, &stencil[2].zFail,
    };
    for (const StateValue* field : fields)
    {
        const int id = field->propertyID;
        if (!IsMaterialPropertyID(id))
            continue;
        // A property read by several fields is hashed once: srcBlend and destBlend both bound to
        // id 7 add a single 7.
        if (std::find(m_StateProperties.begin(), m_StateProperties.end(), id) == m_StateProperties.end())
            m_StateProperties.push_back(id);
        // A property without a float in this sheet gets its value from elsewhere, so a key worked
        // out in advance cannot cover it. A sheet that is not a PropertySheet cannot be checked
        // and counts as lacking them all.
        if (ownSheet == nullptr || ownSheet->GetFloats().count(id) == 0)
            m_VariesPerDraw = true;
    }
    for (int id : m_StateProperties)
        if (std::find(usedList.begin(), usedList.end(), id) == usedList.end())
            usedList.push_back(id);
}

uint32_t PassState::SetProgram(int kind, Program* program)
{
    // Slot 0 is never filled, as kinds start at 1. A return of 0 means nothing was stored.
    if (program == nullptr || kind <= 0 || kind >= kPassProgramSlotCount)
        return 0;
    if (!program->IsUsable())
    {
        // The slot keeps whatever program it had, but from now on IsSupported fails for the pass.
        m_HasUnusableProgram = true;
        return 0;
    }
    if (m_Programs[kind] != nullptr)
        m_Programs[kind]->Release();
    program->AddRef();
    m_Programs[kind] = program;
    return program->GetChannelMask();
}

void PassState::ReleasePrograms()
{
    for (Program*& program : m_Programs)
    {
        if (program != nullptr)
            program->Release();
        // Clearing the slot makes a second call harmless, which matters because the destructor
        // calls this again.
        program = nullptr;
    }
}

// Judges blending from the first cached entry, whose sourceState holds the resolved numbers.
// Before any entry exists, or without a blend object, a pass with usable programs counts as
// supported, so the answer is complete only after CreateDeviceStatesForKey.
bool PassState::IsSupported() const
{
    if (m_HasUnusableProgram)
        return false;
    if (m_DeviceStates.empty() || m_DeviceStates.front().blend == nullptr)
        return true;
    const GfxBlendState& blend = m_DeviceStates.front().blend->sourceState;
    const ShaderBlendCaps& caps = GetShaderBlendCaps();
    // Only a source factor taken from the source colour, or a destination factor taken from the
    // destination colour, needs this capability. Multiplying by the other side's colour does not.
    const bool colorFactors = blend.srcBlend == kBlendSrcColor || blend.srcBlend == kBlendOneMinusSrcColor ||
                              blend.dstBlend == kBlendDstColor || blend.dstBlend == kBlendOneMinusDstColor;
    if (colorFactors && !caps.colorBlendFactors)
        return false;
    const bool separate = blend.srcBlendAlpha != blend.srcBlend || blend.dstBlendAlpha != blend.dstBlend ||
                          blend.blendOpAlpha != blend.blendOp;
    if (separate && !caps.separateAlphaBlend)
        return false;
    // Tests colour and alpha operation against an inclusive range, which relies on the enum order
    // of the constants passed in.
    auto uses = [&](int low, int high)
    {
        return (blend.blendOp >= low && blend.blendOp <= high) ||
               (blend.blendOpAlpha >= low && blend.blendOpAlpha <= high);
    };
    if (uses(kBlendOpSub, kBlendOpRevSub) && !caps.blendSubtract)
        return false;
    if (uses(kBlendOpMin, kBlendOpMax) && !GetGraphicsCaps().hasBlendMinMax)
        return false;
    // Operations 5 to 20 need logicalBlendOps, which starts out false.
    if (blend.blendOp >= 5 && blend.blendOp <= 20 && !caps.logicalBlendOps)
        return false;
    return true;
}

// Picks all slots or none: one failed variant discards the others too, so programs of the pass are
// never mixed with those of the error shader.
void PassState::SelectPrograms(::Shader* asset, SubProgram* out[kPassProgramSlotCount])
{
    const uint64_t keywords = GetGlobalShaderKeywordSet().GetMask();
    bool failed = false;
    for (int slot = 0; slot < kPassProgramSlotCount; ++slot)
    {
        out[slot] = nullptr;
        if (m_Programs[slot] == nullptr)
            continue;
        bool slotFailed = false;
        out[slot] = m_Programs[slot]->GetSubProgram(keywords, slotFailed);
        failed = failed || slotFailed;
    }
    const SubProgram* fragment = out[kShaderFragment];
    // A GLSL fragment program without a vertex program is treated like a failed variant.
    const bool fragmentOnlyGLSL = out[kShaderVertex] == nullptr && fragment != nullptr &&
                                  fragment->GetGpuProgram() != nullptr &&
                                  fragment->GetGpuProgram()->GetImplType() == kGpuProgramImplGLSL;
    if (!failed && !fragmentOnlyGLSL)
        return;

    // The slots stay null if the error shader is missing, has no subshader, or does not start with
    // a normal pass. The asset is queued in those cases as well.
    for (int slot = 0; slot < kPassProgramSlotCount; ++slot)
        out[slot] = nullptr;
    ::Shader* errorShader = ::Shader::GetErrorShader();
    Tintforge::Shader* errorRuntime = errorShader != nullptr ? errorShader->GetRuntimeShader() : nullptr;
    if (errorRuntime != nullptr && errorRuntime->GetSubShaderCount() > 0)
    {
        const SubShader& sub = errorRuntime->GetSubShader(errorRuntime->GetActiveSubShaderIndex());
        if (sub.GetPassCount() > 0 && sub.GetPass(0)->GetKind() == kPassNormal)
        {
            const PassState& errorState = sub.GetPass(0)->GetState();
            for (int slot = 0; slot < kPassProgramSlotCount; ++slot)
            {
                Program* program = errorState.GetProgram(slot);
                // Takes the first variant without matching keywords, so this cannot fail the way
                // the lookup above can.
                out[slot] = program != nullptr && program->GetVariantCount() > 0 ? program->GetVariant(0) : nullptr;
            }
        }
    }
    ::Shader::QueueShaderWithErrors(asset);
}

void SetShadersWithParams(GfxDevice& device, SubProgram* const programs[kPassProgramSlotCount],
                          const ShaderPropertySheet& sheet, int fogMode)
{
    GpuProgram* gpuPrograms[kShaderTypeCount] = {};
    GpuProgramParamTable* tables[kShaderTypeCount] = {};
    const GpuProgramParamTable* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    // A recording client writes the values into its list itself and keeps
    // patch points for the global ones.
    ShaderValueRecorder* recorder = device.IsRecording() ? dynamic_cast<ShaderValueRecorder*>(&device) : nullptr;
    for (int slot = 0; slot < kPassProgramSlotCount; ++slot)
    {
        SubProgram* variant = programs[slot];
        if (variant == nullptr)
            continue;
        GpuProgram* gpuProgram = variant->GetGpuProgram();
        if (slot == kShaderVertex && fogMode > kFogDisabled && device.IsThreadable())
        {
            // Null means the device has no patched program to offer, and the unpatched one stays
            // bound.
            GpuProgram* patched =
                static_cast<GfxThreadableDevice&>(device).PatchFogIntoProgram(*variant, FogMode(fogMode));
            if (patched != nullptr)
                gpuProgram = patched;
        }
        gpuPrograms[slot] = gpuProgram;
        // Values are laid out for the variant the device will draw with.
        GpuProgramParamTable& table = variant->GetParams(slot == kShaderVertex ? fogMode : 0);
        if (recorder != nullptr)
        {
            // The recorder receives the table itself instead of a filled buffer, so a changed
            // table has to be made ready before it is handed over.
            if (table.GetStatus() == GpuProgramParamTable::kChanged)
                table.MakeReady();
            tables[slot] = &table;
            continue;
        }
        std::vector<uint8_t>& buffer = ValueBuffer(slot);
        // Buffers grow and never shrink, so once the largest table has been seen, draws stop
        // allocating.
        if (buffer.size() < size_t(table.GetValuesSize()))
            buffer.resize(size_t(table.GetValuesSize()));
        table.PrepareValues(sheet, buffer.data(), buffer.data(), nullptr, nullptr);
        params[slot] = &table;
        buffers[slot] = buffer.data();
    }
    if (recorder != nullptr)
        recorder->RecordShadersThreadable(gpuPrograms, tables, sheet);
    else if (device.IsThreadable())
        static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(gpuPrograms, params, buffers);
    else
        device.SetShadersMainThread(gpuPrograms, &sheet);
}

// Resolves per-draw values from the sheet and takes the rest from the cache. The key is ignored
// when the pass varies per draw.
const VertexChannelBindings* PassState::Apply(int key, const ShaderPropertySheet& sheet, ::Shader* asset)
{
    GfxDevice& device = GetGfxDevice();
    // The resolved mode serves both the fog state and the choice of vertex variant, keeping them
    // in step: fogMode -1 with a global mode of 2 uses 2 for both.
    const int mode = fogMode == -1 ? GetGlobalFogMode() : fogMode;
    if (mode == kFogDisabled)
        device.DisableFog();
    else
        ApplyFogOrRecord(device, FogMode(mode), ToFloatSource(fogStart), ToFloatSource(fogEnd),
                         ToFloatSource(fogDensity), ToVectorSource(fogColor), &sheet);

    SubProgram* selected[kPassProgramSlotCount];
    SelectPrograms(asset, selected);
    SetShadersWithParams(device, selected, sheet, mode);

    device.SetFixedFunctionLighting(lighting, separateSpecular, colorMaterial);
    // Material colours are sent if fixed-function lighting is on or a vertex program runs; without
    // either they are skipped.
    if (lighting || selected[kShaderVertex] != nullptr)
        ApplyMaterialOrRecord(device, ToVectorSource(ambient), ToVectorSource(diffuse), ToVectorSource(specular),
                              ToVectorSource(emission), ToFloatSource(shininess), &sheet);
    ApplyColorOrRecord(device, ToVectorSource(color), &sheet);

    if (m_VariesPerDraw)
    {
        // The pass's own property list makes the key here. A new combination of values creates its
        // objects at this draw, and later draws with the same values find them. Creation must come
        // before the lookup, which would otherwise return the first entry.
        key = ComputePassStateKey(m_StateProperties, sheet);
        CreateDeviceStatesForKey(key, sheet);
    }
    const PassDeviceStates* states = FindDeviceStates(key);
    if (states != nullptr)
    {
        ApplyBlendStateOrRecord(device, states->blend, ToFloatSource(alphaTestRef), &sheet);
        device.SetDepthState(states->depth);
        device.SetRasterState(states->raster);
        // While the switch is off, the device keeps the stencil state it already has.
        if (IsPassStencilEnabled())
            device.SetStencilState(states->stencil, TruncateToInt(ResolveStateValue(stencilRef, sheet)));
    }
    // These are the channels of the variant actually selected, which may belong to the error
    // shader.
    return selected[kShaderVertex] != nullptr ? &selected[kShaderVertex]->GetChannels() : nullptr;
}

bool PassState::HasShadowVariants() const
{
    for (Program* program : m_Programs)
        if (program != nullptr && program->HasShadowVariants())
            return true;
    return false;
}
} // namespace Tintforge
