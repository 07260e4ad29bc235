/*
 * Turns procedural texture graphs into pixels in two stages that share one byte format. A linker
 * handle collects packages, renames colliding ids, adds shuffled outputs and constants, and Link
 * writes the selected part as a linked blob. substanceHandleInit parses that blob into a kit
 * handle, whose input values can then be set before outputs are rendered. Rendering evaluates the
 * needed graph nodes in stored order as float images, converts them to RGBA8, and builds the mip
 * levels, as PVRTC blocks where the output asks for them. Both stages rely on ReadGraph having
 * refused malformed graphs, above all blends whose sources come later. Many entry points first ask
 * a process-wide, mutex-guarded table whether a test wants the call to fail.
 */
#include "Host/ProceduralKit/ProceduralKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "Host/TextureBlocks/PVRTCBlockOrder.h"

using namespace ProceduralKit;

// ---- failure injection ----

namespace
{
// Per-call tallies and one pending failure per call kind; the arrays are indexed by
// SubstanceKitCall and read or written only while the mutex is held.
struct KitFailures
{
    std::mutex mutex;
    int calls[kSubstanceCallCount] = {};
    bool armed[kSubstanceCallCount] = {};
    // Calls still to be let through before the armed failure fires.
    int skip[kSubstanceCallCount] = {};
    int code[kSubstanceCallCount] = {};
};

KitFailures& Failures()
{
    // A function-local static is built on first use, with initialisation that C++ makes
    // thread-safe, so it works whichever caller comes first.
    static KitFailures failures;
    return failures;
}

// The injected code of this call, or 0 when it runs normally.
int KitCallFails(SubstanceKitCall call)
{
    KitFailures& f = Failures();
    std::lock_guard<std::mutex> lock(f.mutex);
    // The tally goes up whether or not a failure is armed. Callers refuse null arguments before
    // asking, so those calls are neither counted nor use up a skip.
    ++f.calls[call];
    if (!f.armed[call])
        return 0;
    // With skip 2, the first two calls after arming run normally and the third returns the code.
    if (f.skip[call] > 0)
    {
        --f.skip[call];
        return 0;
    }
    // A failure fires once; the call after it runs normally until armed again.
    f.armed[call] = false;
    return f.code[call];
}
} // namespace

// Arms one failure for this kind of call, replacing one still pending, so two failures of the same
// call cannot be queued.
void substanceKitFailCall(SubstanceKitCall call, int skip, int code)
{
    KitFailures& f = Failures();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.armed[call] = true;
    f.skip[call] = skip;
    // Zero means "run normally" to the callers of KitCallFails, so a code of 0 is swapped for an
    // error that they will notice.
    f.code[call] = code == 0 ? kSubstanceInvalidState : code;
}

// Disarms pending failures but leaves the call tallies as they are, so a test that counts calls
// has to compare against an earlier reading.
void substanceKitClearFailures()
{
    KitFailures& f = Failures();
    std::lock_guard<std::mutex> lock(f.mutex);
    for (int i = 0; i < kSubstanceCallCount; ++i)
        f.armed[i] = false;
}

int substanceKitCallCount(SubstanceKitCall call)
{
    KitFailures& f = Failures();
    std::lock_guard<std::mutex> lock(f.mutex);
    return f.calls[call];
}

// ---- package bytes ----

int SubstanceGeneratorParameterCount(uint32_t generator)
{
    // ReadGraph compares a stored parameter count with this result, so the numbers here must match
    // the highest index RenderNode reads for each generator.
    switch (generator)
    {
    // One value per RGBA channel.
    case kSubstanceGeneratorConstant:
        return 4;
    // Two RGBA colours, then a ninth value that is the direction of a gradient or the cell count
    // of a checker.
    case kSubstanceGeneratorGradient:
    case kSubstanceGeneratorChecker:
        return 9;
    // Seed, then cells per side.
    case kSubstanceGeneratorNoise:
        return 2;
    // The weight of the second source.
    case kSubstanceGeneratorBlend:
        return 1;
    default:
        return -1;
    }
}

namespace
{
// The two kinds of data start with different bytes, so ReadPackage refuses linked data and
// ReadLinked refuses a package before looking at the graph.
const char kPackageMagic[4] = {'O', 'P', 'K', 'G'};
const char kLinkedMagic[4] = {'O', 'L', 'N', 'K'};
constexpr uint32_t kLinkedVersion = 1;
// Sides of rendered images.
constexpr int kMaxRenderSide = 4096;

// Appends values in little-endian order whatever the host's own order is; ByteReader is its
// mirror, and the two must change together.
struct ByteWriter
{
    std::vector<uint8_t> bytes;
    void U32(uint32_t v)
    {
        // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void F32(float v)
    {
        uint32_t u;
        // Copies the bit pattern, so NaN, infinities and negative zero survive the round trip.
        std::memcpy(&u, &v, 4);
        U32(u);
    }
    void Raw(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
};

// Reads never go past the end: each read checks what is left.
struct ByteReader
{
    const uint8_t* p;
    size_t left;
    // Once a read fails this stays false and later reads fail too, so a caller may chain reads and
    // test the result at the end of the chain.
    bool ok = true;
    bool U32(uint32_t& v)
    {
        if (!ok || left < 4)
            return ok = false;
        // Each byte is widened to unsigned before shifting, since a byte promoted to int and
        // shifted by 24 could reach the sign bit.
        v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        p += 4;
        left -= 4;
        return true;
    }
    bool F32(float& v)
    {
        uint32_t u;
        if (!U32(u))
            return false;
        std::memcpy(&v, &u, 4);
        return true;
    }
    bool Bytes(void* out, size_t n)
    {
        if (!ok || left < n)
            return ok = false;
        std::memcpy(out, p, n);
        p += n;
        left -= n;
        return true;
    }
    // A count of items of at least `minItemBytes` each must fit in the rest.
    bool Count(uint32_t& n, size_t minItemBytes)
    {
        if (!U32(n))
            return false;
        // Checked before the caller resizes a vector, so a huge count in a short file cannot cause
        // a huge allocation. Dividing avoids the overflow that n * minItemBytes could have: with
        // 50 bytes left and 20-byte items, 2 passes and 3 fails.
        if (minItemBytes != 0 && n > left / minItemBytes)
            return ok = false;
        return true;
    }
};

// Shared by packages and linked data. Field order and sizes must match ReadGraph, whose minimum
// item sizes are worked out from this layout.
void WriteOutputs(ByteWriter& w, const std::vector<Output>& outputs)
{
    w.U32(uint32_t(outputs.size()));
    for (const Output& o : outputs)
    {
        w.U32(o.id);
        w.U32(o.generator);
        w.U32(o.sourceA);
        w.U32(o.sourceB);
        w.U32(uint32_t(o.parameters.size()));
        for (const Parameter& p : o.parameters)
        {
            w.U32(p.input);
            w.U32(p.component);
            w.F32(p.literal);
        }
    }
}

// The name is stored as a length and raw bytes with no terminator, so it may be empty or contain
// zero bytes.
void WriteInputs(ByteWriter& w, const std::vector<Input>& inputs)
{
    w.U32(uint32_t(inputs.size()));
    for (const Input& i : inputs)
    {
        w.U32(i.identifier);
        w.U32(i.internalType);
        w.U32(uint32_t(i.name.size()));
        w.Raw(i.name.data(), i.name.size());
        for (float v : i.defaultValue)
            w.F32(v);
        w.F32(i.minimum);
        w.F32(i.maximum);
        w.U32(uint32_t(i.alteredOutputs.size()));
        for (uint32_t id : i.alteredOutputs)
            w.U32(id);
    }
}

// Reads outputs, then inputs, and refuses a graph that the renderer could not evaluate. On failure
// the package is left partly filled, and the callers discard it.
bool ReadGraph(ByteReader& r, Package& package)
{
    uint32_t outputCount = 0;
    // An output takes at least 20 bytes: id, generator, two sources and a parameter count. Each
    // parameter adds 12.
    if (!r.Count(outputCount, 20))
        return false;
    package.outputs.resize(outputCount);
    std::set<uint32_t> outputIds;
    for (Output& o : package.outputs)
    {
        uint32_t parameterCount = 0;
        if (!r.U32(o.id) || !r.U32(o.generator) || !r.U32(o.sourceA) || !r.U32(o.sourceB) ||
            !r.Count(parameterCount, 12))
            return false;
        // Id 0 is reserved for "none". An unknown generator has a parameter count of -1, and the
        // signed 64-bit comparison keeps that from matching a stored count, so such outputs are
        // refused here.
        if (o.id == 0 || int64_t(parameterCount) != SubstanceGeneratorParameterCount(o.generator))
            return false;
        // Blend sources come earlier, which keeps the graph acyclic.
        if (o.generator == kSubstanceGeneratorBlend)
        {
            // The set holds only the ids read so far, so a blend naming itself or a later output
            // fails.
            if (!outputIds.count(o.sourceA) || !outputIds.count(o.sourceB))
                return false;
        }
        else if (o.sourceA != 0 || o.sourceB != 0)
            return false;
        // insert reports false for an id already present, which rejects duplicates.
        if (!outputIds.insert(o.id).second)
            return false;
        o.parameters.resize(parameterCount);
        for (Parameter& p : o.parameters)
            if (!r.U32(p.input) || !r.U32(p.component) || !r.F32(p.literal) || p.component > 3)
                return false;
    }
    uint32_t inputCount = 0;
    // 40 bytes is an input with an empty name and no altered outputs: 12 for identifier, type and
    // name length, 16 for the defaults, 8 for the range and 4 for the altered count.
    if (!r.Count(inputCount, 40))
        return false;
    package.inputs.resize(inputCount);
    std::set<uint32_t> identifiers;
    for (Input& i : package.inputs)
    {
        uint32_t nameLength = 0, alteredCount = 0;
        if (!r.U32(i.identifier) || !r.U32(i.internalType) || !r.Count(nameLength, 1))
            return false;
        i.name.resize(nameLength);
        if (!r.Bytes(i.name.data(), nameLength))
            return false;
        for (float& v : i.defaultValue)
            if (!r.F32(v))
                return false;
        if (!r.F32(i.minimum) || !r.F32(i.maximum) || !r.Count(alteredCount, 4))
            return false;
        i.alteredOutputs.resize(alteredCount);
        // These ids are not checked against the outputs. Link copies inputs whole while dropping
        // unneeded outputs, so an altered id may name an output that is no longer there.
        for (uint32_t& id : i.alteredOutputs)
            if (!r.U32(id))
                return false;
        if (i.identifier == 0 || !identifiers.insert(i.identifier).second)
            return false;
    }
    // Parameters can be checked against inputs only now, because the inputs follow the outputs in
    // the data. Input 0 marks a literal and needs no match.
    for (const Output& o : package.outputs)
        for (const Parameter& p : o.parameters)
            if (p.input != 0 && !identifiers.count(p.input))
                return false;
    return r.ok;
}
} // namespace

std::vector<uint8_t> ProceduralKit::WritePackage(const Package& package)
{
    ByteWriter w;
    w.Raw(kPackageMagic, 4);
    w.U32(kSubstancePackageVersion);
    WriteOutputs(w, package.outputs);
    WriteInputs(w, package.inputs);
    // The returned vector is a member of a local object, not a local itself, so without the move
    // it would be copied.
    return std::move(w.bytes);
}

// On false the package is empty, whatever it held before the call.
bool ProceduralKit::ReadPackage(const void* data, size_t size, Package& package)
{
    package = Package();
    if (data == nullptr)
        return false;
    ByteReader r{static_cast<const uint8_t*>(data), size};
    char magic[4];
    uint32_t version = 0;
    if (!r.Bytes(magic, 4) || std::memcmp(magic, kPackageMagic, 4) != 0 || !r.U32(version) ||
        version != kSubstancePackageVersion)
        return false;
    // Leftover bytes count as an error, so a valid package with anything appended is refused.
    if (!ReadGraph(r, package) || r.left != 0)
    {
        package = Package();
        return false;
    }
    return true;
}

std::vector<Parameter> ProceduralKit::Literals(std::initializer_list<float> values)
{
    std::vector<Parameter> parameters;
    // Input 0 makes RenderNode use the literal, and the component is then ignored.
    for (float v : values)
        parameters.push_back(Parameter{0, 0, v});
    return parameters;
}

// ---- linker ----

struct SubstanceContext
{
    int unused = 0;
};

struct SubstanceLinkerContext
{
    uint32_t value = 0;
    // Looked up at each push through the handle's context pointer, so setting it affects all
    // linker handles on this context.
    SubstanceCollisionCallback collision = nullptr;
};

namespace
{
// One entry of the linked output list, built by the linker and read back by the kit handle. A
// plain output leaves the shuffle at its defaults, yet it is still written, which keeps each
// record at the same size.
struct LinkedOutput
{
    uint32_t id = 0;
    bool shuffled = false;
    uint32_t format = kSubstanceFormatRGBA8;
    int32_t mipmaps = 0;
    SubstanceChannelsShuffle shuffle{};
};
} // namespace

struct SubstanceLinkerHandle
{
    // Not owned: releasing the handle leaves the context alone, and a push dereferences it, so the
    // context must still exist then.
    SubstanceLinkerContext* context = nullptr;
    Package graph;
    // Outputs made by shuffling. They are kept out of the graph because they are not nodes; their
    // sources are graph outputs.
    std::vector<LinkedOutput> shuffled;
    // Values fixed at link time, keyed by input identifier after any renaming.
    std::map<uint32_t, std::array<int32_t, 4>> constants;
    // Tells "nothing chosen yet" from "no selection was ever started"; Link treats these two cases
    // differently.
    bool selecting = false;
    std::vector<uint32_t> selected;
    // Backs the pointer that Link returns.
    std::vector<uint8_t> linked;
    // Highest output id seen or handed out, shared by graph and shuffled outputs so that both draw
    // from one sequence.
    uint32_t lastOutputId = 0;
    uint32_t lastInputId = 0;

    bool HasGraphOutput(uint32_t id) const
    {
        return std::any_of(graph.outputs.begin(), graph.outputs.end(), [&](const Output& o) { return o.id == id; });
    }
    bool HasShuffled(uint32_t id) const
    {
        return std::any_of(shuffled.begin(), shuffled.end(), [&](const LinkedOutput& o) { return o.id == id; });
    }
};

int substanceContextInit(SubstanceContext** context)
{
    if (context == nullptr)
        return kSubstanceInvalidArgument;
    if (int code = KitCallFails(kSubstanceCallContextInit))
        return code;
    *context = new SubstanceContext();
    return kSubstanceOK;
}

int substanceContextRelease(SubstanceContext* context)
{
    if (context == nullptr)
        return kSubstanceInvalidArgument;
    delete context;
    return kSubstanceOK;
}

int substanceLinkerContextInit(SubstanceLinkerContext** context, uint32_t version, uint32_t value)
{
    // Only the one linker version is accepted, and the caller's pointer is left untouched on
    // refusal.
    if (context == nullptr || version != kSubstanceLinkerVersion)
        return kSubstanceInvalidArgument;
    if (int code = KitCallFails(kSubstanceCallLinkerContextInit))
        return code;
    *context = new SubstanceLinkerContext();
    (*context)->value = value;
    return kSubstanceOK;
}

int substanceLinkerContextSetCallback(SubstanceLinkerContext* context, uint32_t slot,
                                      SubstanceCollisionCallback callback)
{
    if (context == nullptr || slot != kSubstanceCallbackCollision)
        return kSubstanceInvalidArgument;
    if (int code = KitCallFails(kSubstanceCallSetCallback))
        return code;
    // A null callback turns the reports off, as a push tests the pointer before calling.
    context->collision = callback;
    return kSubstanceOK;
}

int substanceLinkerContextRelease(SubstanceLinkerContext* context)
{
    if (context == nullptr)
        return kSubstanceInvalidArgument;
    delete context;
    return kSubstanceOK;
}

int substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context)
{
    if (handle == nullptr || context == nullptr)
        return kSubstanceInvalidArgument;
    if (int code = KitCallFails(kSubstanceCallLinkerHandleInit))
        return code;
    *handle = new SubstanceLinkerHandle();
    (*handle)->context = context;
    return kSubstanceOK;
}

// Adds a package to the graph in three steps: work out new ids, rewrite all references to them,
// then report the renames. A package that cannot be read changes nothing in the linker.
int substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* data, size_t size)
{
    if (handle == nullptr)
        return kSubstanceInvalidArgument;
    if (int code = KitCallFails(kSubstanceCallPush))
        return code;
    Package package;
    if (!ReadPackage(data, size, package))
        return kSubstanceBadData;
    // Identifiers already in the linker get fresh ones; the caller hears of each.
    std::map<uint32_t, uint32_t> outputMap, inputMap;
    std::vector<std::pair<uint32_t, uint32_t>> outputRenames, inputRenames;
    // Both counters are raised over the incoming ids before a new one is drawn, so that a rename
    // does not land on an id used further on in the same package.
    for (const Output& o : package.outputs)
        handle->lastOutputId = std::max(handle->lastOutputId, o.id);
    for (const Input& i : package.inputs)
        handle->lastInputId = std::max(handle->lastInputId, i.identifier);
    // With outputs 5 and 9 already in the graph, pushing the same package again renames 5 to 10
    // and 9 to 11. Ids that do not collide are kept.
    for (Output& o : package.outputs)
        if (handle->HasGraphOutput(o.id) || handle->HasShuffled(o.id))
        {
            const uint32_t renamed = ++handle->lastOutputId;
            outputMap[o.id] = renamed;
            outputRenames.emplace_back(o.id, renamed);
        }
    for (Input& i : package.inputs)
        if (std::any_of(handle->graph.inputs.begin(), handle->graph.inputs.end(),
                        [&](const Input& e) { return e.identifier == i.identifier; }))
        {
            const uint32_t renamed = ++handle->lastInputId;
            inputMap[i.identifier] = renamed;
            inputRenames.emplace_back(i.identifier, renamed);
        }
    auto mapped = [](const std::map<uint32_t, uint32_t>& map, uint32_t id)
    {
        auto it = map.find(id);
        return it == map.end() ? id : it->second;
    };
    // Rewriting waits until the maps are complete, because inputs refer to outputs and parameters
    // to inputs. References must follow the rename, or the second copy's blends would mix the
    // first copy's images.
    for (Output& o : package.outputs)
    {
        o.id = mapped(outputMap, o.id);
        o.sourceA = o.sourceA ? mapped(outputMap, o.sourceA) : 0;
        o.sourceB = o.sourceB ? mapped(outputMap, o.sourceB) : 0;
        for (Parameter& p : o.parameters)
            p.input = p.input ? mapped(inputMap, p.input) : 0;
        // Appending in package order keeps blend sources ahead of their blends, which ReadGraph
        // will demand of the linked data.
        handle->graph.outputs.push_back(o);
    }
    for (Input& i : package.inputs)
    {
        i.identifier = mapped(inputMap, i.identifier);
        for (uint32_t& id : i.alteredOutputs)
            id = mapped(outputMap, id);
        handle->graph.inputs.push_back(i);
    }
    // Reports come after the graph has been updated, so a callback already finds the new ids in
    // the handle. Output renames are reported before input renames.
    if (SubstanceCollisionCallback callback = handle->context->collision)
    {
        for (const auto& [previous, renamed] : outputRenames)
            callback(handle, kSubstanceCollisionOutput, previous, renamed);
        for (const auto& [previous, renamed] : inputRenames)
            callback(handle, kSubstanceCollisionInput, previous, renamed);
    }
    return kSubstanceOK;
}

int substanceLinkerHandleCreateOutputShuffled(SubstanceLinkerHandle* handle, uint32_t* newOutputId, uint32_t format,
                                              int32_t mipmaps, uint32_t constant,
                                              const SubstanceChannelsShuffle* shuffle)
{
    if (handle == nullptr || newOutputId == nullptr || shuffle == nullptr || constant != kSubstanceShuffleConstant ||
        (format != kSubstanceFormatRGBA8 && format != kSubstanceFormatPVRTC4))
        return kSubstanceInvalidArgument;
    if (int code = KitCallFails(kSubstanceCallShuffle))
        return code;
    // All four sources are checked before anything is stored, so a refused shuffle uses up no id.
    // Only graph outputs qualify, which rules out a shuffle of a shuffle.
    for (const SubstanceChannelSource& c : shuffle->channels)
    {
        if (c.channel < 0 || c.channel > 3)
            return kSubstanceInvalidArgument;
        if (!handle->HasGraphOutput(c.outputId))
            return kSubstanceUnknownId;
    }
    LinkedOutput output;
    output.id = ++handle->lastOutputId;
    output.shuffled = true;
    output.format = format;
    output.mipmaps = mipmaps;
    output.shuffle = *shuffle;
    handle->shuffled.push_back(output);
    *newOutputId = output.id;
    return kSubstanceOK;
}

int substanceLinkerHandleSetConstantInput(SubstanceLinkerHandle* handle, uint32_t identifier, const int32_t values[4])
{
    if (handle == nullptr || values == nullptr)
        return kSubstanceInvalidArgument;
    if (int code = KitCallFails(kSubstanceCallSetConstant))
        return code;
    // The identifier must be the one in the linker, so a caller has to apply renames reported by
    // the callback first.
    if (std::none_of(handle->graph.inputs.begin(), handle->graph.inputs.end(),
                     [&](const Input& i) { return i.identifier == identifier; }))
        return kSubstanceUnknownId;
    // The value is only remembered here and written over the default when linking; setting the
    // same input again replaces it.
    handle->constants[identifier] = {values[0], values[1], values[2], values[3]};
    return kSubstanceOK;
}

int substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, uint32_t mode, uint32_t outputId)
{
    if (handle == nullptr)
        return kSubstanceInvalidArgument;
    if (int code = KitCallFails(kSubstanceCallSelect))
        return code;
    // Starts a selection, or empties the current one. It has to come before the first output is
    // selected, and there is no way back to the "link everything" state.
    if (mode == kSubstanceSelectNone && outputId == 0)
    {
        handle->selecting = true;
        handle->selected.clear();
        return kSubstanceOK;
    }
    if (mode != kSubstanceSelectOne)
        return kSubstanceInvalidArgument;
    if (!handle->selecting)
        return kSubstanceInvalidState;
    if (!handle->HasGraphOutput(outputId) && !handle->HasShuffled(outputId))
        return kSubstanceUnknownId;
    // Selecting an output twice is accepted but kept once, since ReadLinked refuses data that
    // lists the same output id twice.
    if (std::find(handle->selected.begin(), handle->selected.end(), outputId) == handle->selected.end())
        handle->selected.push_back(outputId);
    return kSubstanceOK;
}

// Builds the blob from the current state without altering the graph, so a handle can be linked
// again after a new selection or constant.
int substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const void** data, size_t* size)
{
    if (handle == nullptr || data == nullptr || size == nullptr)
        return kSubstanceInvalidArgument;
    if (int code = KitCallFails(kSubstanceCallLink))
        return code;
    // A started but empty selection is an error, whereas a handle on which no selection was
    // started links all graph outputs.
    if (handle->selecting && handle->selected.empty())
        return kSubstanceInvalidState;
    // Only the graph the selected outputs need goes into the linked data.
    std::vector<LinkedOutput> selected;
    // Ids of graph nodes that must be evaluated, which can be more than the outputs listed for the
    // caller.
    std::set<uint32_t> needed;
    // A selected output brings the shuffled outputs made from it (their red source).
    std::vector<uint32_t> selection = handle->selected;
    // Without a selection the list is the graph outputs alone; the next loop follows explicit
    // selections and so adds no shuffled ones.
    if (!handle->selecting)
        for (const Output& o : handle->graph.outputs)
            selection.push_back(o.id);
    // If shuffled output 7 takes red from 3, selecting 3 links 3 and then 7. Selecting only 7
    // links 7, with 3 kept as a graph node but not listed as an output.
    for (uint32_t id : handle->selected)
        for (const LinkedOutput& s : handle->shuffled)
            if (s.shuffle.channels[0].outputId == id &&
                std::find(selection.begin(), selection.end(), s.id) == selection.end())
                selection.push_back(s.id);
    for (uint32_t id : selection)
    {
        auto shuffled = std::find_if(handle->shuffled.begin(), handle->shuffled.end(),
                                     [&](const LinkedOutput& o) { return o.id == id; });
        if (shuffled != handle->shuffled.end())
        {
            selected.push_back(*shuffled);
            for (const SubstanceChannelSource& c : shuffled->shuffle.channels)
                needed.insert(c.outputId);
        }
        else
        {
            LinkedOutput plain;
            plain.id = id;
            selected.push_back(plain);
            needed.insert(id);
        }
    }
    // Sources stand before their blends, so walking backwards meets a blend before its sources,
    // and one pass gathers a chain of blends of any depth.
    for (auto it = handle->graph.outputs.rbegin(); it != handle->graph.outputs.rend(); ++it)
        if (needed.count(it->id) && it->generator == kSubstanceGeneratorBlend)
        {
            needed.insert(it->sourceA);
            needed.insert(it->sourceB);
        }
    Package graph;
    // Copied in graph order, not in the order of discovery, to keep sources ahead of blends.
    for (const Output& o : handle->graph.outputs)
        if (needed.count(o.id))
            graph.outputs.push_back(o);
    // Inputs are kept even when no remaining output uses them; otherwise a parameter could refer
    // to an input that ReadGraph would not find.
    graph.inputs = handle->graph.inputs;
    for (Input& i : graph.inputs)
    {
        auto constant = handle->constants.find(i.identifier);
        if (constant != handle->constants.end())
            for (int c = 0; c < 4; ++c)
                i.defaultValue[c] = float(constant->second[c]);
    }
    ByteWriter w;
    w.Raw(kLinkedMagic, 4);
    w.U32(kLinkedVersion);
    WriteOutputs(w, graph.outputs);
    WriteInputs(w, graph.inputs);
    // The ids of fixed inputs are listed so that the kit handle can leave them out of the inputs
    // it describes; their values already sit in the defaults.
    w.U32(uint32_t(handle->constants.size()));
    for (const auto& entry : handle->constants)
        w.U32(entry.first);
    w.U32(uint32_t(selected.size()));
    for (const LinkedOutput& o : selected)
    {
        w.U32(o.id);
        w.U32(o.shuffled ? 1 : 0);
        w.U32(o.format);
        w.U32(uint32_t(o.mipmaps));
        // Written for plain outputs as well, because ReadLinked expects four sources in each
        // record.
        for (const SubstanceChannelSource& c : o.shuffle.channels)
        {
            w.U32(c.outputId);
            w.U32(uint32_t(c.channel));
            w.F32(c.first);
            w.F32(c.second);
        }
        w.U32(o.shuffle.valuesUsed);
    }
    // The returned pointer refers to this buffer, so it is good until the next successful Link or
    // the release of the handle.
    handle->linked = std::move(w.bytes);
    *data = handle->linked.data();
    *size = handle->linked.size();
    return kSubstanceOK;
}

int substanceLinkerHandleRelease(SubstanceLinkerHandle* handle)
{
    if (handle == nullptr)
        return kSubstanceInvalidArgument;
    delete handle;
    return kSubstanceOK;
}

// ---- kit handle ----

struct SubstanceHandle
{
    Package graph;
    // Identifiers fixed by the linker; they still have values but cannot be reached by index.
    std::set<uint32_t> constants;
    std::vector<LinkedOutput> outputs;
    // Indices into graph.inputs of the inputs the handle describes.
    std::vector<size_t> described;
    // Current value of each input in the graph, fixed ones included, which lets rendering look
    // inputs up without a missing case.
    std::map<uint32_t, std::array<float, 4>> values;

    // Returns null when the id is not in the graph; ReadLinked uses that to refuse outputs that
    // point nowhere.
    const Output* Node(uint32_t id) const
    {
        for (const Output& o : graph.outputs)
            if (o.id == id)
                return &o;
        return nullptr;
    }
};

namespace
{
// Parses straight into the given handle, so false can leave it half filled; substanceHandleInit
// deletes it in that case.
bool ReadLinked(const void* data, size_t size, SubstanceHandle& handle)
{
    ByteReader r{static_cast<const uint8_t*>(data), size};
    char magic[4];
    uint32_t version = 0;
    if (!r.Bytes(magic, 4) || std::memcmp(magic, kLinkedMagic, 4) != 0 || !r.U32(version) ||
        version != kLinkedVersion || !ReadGraph(r, handle.graph))
        return false;
    uint32_t constantCount = 0, outputCount = 0;
    if (!r.Count(constantCount, 4))
        return false;
    for (uint32_t k = 0; k < constantCount; ++k)
    {
        uint32_t id = 0;
        if (!r.U32(id))
            return false;
        handle.constants.insert(id);
    }
    // An output record is 84 bytes: four 4-byte fields, four sources of 16 bytes and the
    // valuesUsed field.
    if (!r.Count(outputCount, 84))
        return false;
    handle.outputs.resize(outputCount);
    std::set<uint32_t> ids;
    for (LinkedOutput& o : handle.outputs)
    {
        uint32_t shuffled = 0, mipmaps = 0;
        if (!r.U32(o.id) || !r.U32(shuffled) || !r.U32(o.format) || !r.U32(mipmaps) || shuffled > 1)
            return false;
        o.shuffled = shuffled == 1;
        o.mipmaps = int32_t(mipmaps);
        for (SubstanceChannelSource& c : o.shuffle.channels)
        {
            uint32_t channel = 0;
            if (!r.U32(c.outputId) || !r.U32(channel) || !r.F32(c.first) || !r.F32(c.second))
                return false;
            c.channel = int32_t(channel);
            // Checked as unsigned, so a negative channel fails too. Rendering indexes pixels by
            // channel and looks the source up in the finished images, so neither may be wrong
            // later. For plain outputs the sources are unused and go unchecked.
            if (o.shuffled && (channel > 3 || handle.Node(c.outputId) == nullptr))
                return false;
        }
        if (!r.U32(o.shuffle.valuesUsed) || !ids.insert(o.id).second)
            return false;
        if (o.format != kSubstanceFormatRGBA8 && o.format != kSubstanceFormatPVRTC4)
            return false;
        // A plain output is rendered from the node with its own id, so that node has to exist.
        if (!o.shuffled && handle.Node(o.id) == nullptr)
            return false;
    }
    return r.ok && r.left == 0;
}

float Clamp01(float v)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, gives 0
    // and never reaches the conversion to a byte.
    if (!(v > 0.0f))
        return 0.0f;
    return v >= 1.0f ? 1.0f : v;
}

uint8_t ToByte(float v)
{
    // Adding 0.5 rounds to nearest: 0.5 becomes 128 and 1.0 becomes 255.
    return uint8_t(Clamp01(v) * 255.0f + 0.5f);
}

// A parameter's float as a bounded whole number (NaN and out-of-range give `fallback`).
int32_t WholeNumber(float v, int32_t low, int32_t high, int32_t fallback)
{
    // The fraction is dropped afterwards, so 3.9 gives 3. With a low bound of 1, a value of 0.5
    // gives the fallback and is not raised to 1.
    if (!(v >= float(low) && v <= float(high)))
        return fallback;
    return int32_t(v);
}

// Hashes a lattice corner to a repeatable value from 0 to 1. The arithmetic is unsigned and wraps,
// so results are the same on each run and platform; changing a constant changes the noise that
// existing seeds produce.
float LatticeValue(uint32_t seed, uint32_t x, uint32_t y)
{
    uint32_t h = seed * 0x9E3779B1u ^ x * 0x85EBCA6Bu ^ y * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // Keeps 24 bits because a float holds integers of that size exactly; the largest, 16777215,
    // maps to 1.
    return float(h & 0xFFFFFFu) / 16777215.0f;
}

float Smooth(float t)
{
    // Maps 0, 0.5 and 1 to themselves with zero slope at both ends, so the noise shows no creases
    // at cell borders.
    return t * t * (3.0f - 2.0f * t);
}

using FloatImage = std::vector<float>; // RGBA per pixel

// Evaluates one graph node into floats that are not clamped, so a blend or shuffle may still bring
// values beyond 1 back into range. A blend's sources must already be in `done`.
void RenderNode(const SubstanceHandle& handle, const Output& node, const std::map<uint32_t, FloatImage>& done,
                int width, int height, FloatImage& out)
{
    // Reads a parameter as either its literal or one component of the bound input's current value,
    // so a changed input takes effect at the next render.
    auto param = [&](size_t index)
    {
        const Parameter& p = node.parameters[index];
        if (p.input == 0)
            return p.literal;
        auto it = handle.values.find(p.input);
        return it == handle.values.end() ? 0.0f : it->second[p.component];
    };
    out.assign(size_t(width) * height * 4, 0.0f);
    switch (node.generator)
    {
    case kSubstanceGeneratorConstant:
        for (size_t i = 0; i < out.size(); i += 4)
            for (int c = 0; c < 4; ++c)
                out[i + c] = param(c);
        break;
    case kSubstanceGeneratorGradient:
    case kSubstanceGeneratorChecker:
    {
        float a[4], b[4];
        for (int c = 0; c < 4; ++c)
        {
            a[c] = param(c);
            b[c] = param(4 + c);
        }
        const bool checker = node.generator == kSubstanceGeneratorChecker;
        // The ninth parameter is read in two ways: a checker takes it as cells per side, a
        // gradient as a flag where nonzero runs from top to bottom. A checker value below 1 gives
        // a single cell.
        const int64_t cells = WholeNumber(param(8), 1, kMaxRenderSide, 1);
        const bool vertical = param(8) != 0.0f;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                float* p = &out[(size_t(y) * width + x) * 4];
                if (checker)
                {
                    // Adds the cell column and row and tests for odd. At width 8 with 2 cells, x 0
                    // to 3 falls in column 0 and x 4 to 7 in column 1.
                    const bool odd = ((int64_t(x) * cells / width + int64_t(y) * cells / height) & 1) != 0;
                    for (int c = 0; c < 4; ++c)
                        p[c] = odd ? b[c] : a[c];
                }
                else
                {
                    // Samples at pixel centres: a width of 4 gives 0.125, 0.375, 0.625 and 0.875,
                    // so the end colours themselves are not reached.
                    const float t = vertical ? (float(y) + 0.5f) / float(height) : (float(x) + 0.5f) / float(width);
                    for (int c = 0; c < 4; ++c)
                        p[c] = a[c] + (b[c] - a[c]) * t;
                }
            }
        break;
    }
    case kSubstanceGeneratorNoise:
    {
        int32_t seed = WholeNumber(param(0), -2147483520, 2147483520, 0);
        // Values are held for fixed inputs too, so a seed set as a constant in the linker still
        // counts.
        for (size_t i = 0; i < handle.graph.inputs.size(); ++i)
            if (handle.graph.inputs[i].name == "$randomseed")
                seed += WholeNumber(handle.values.at(handle.graph.inputs[i].identifier)[0], -1000000, 1000000, 0);
        const int32_t cells = WholeNumber(param(1), 1, kMaxRenderSide, 1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // Position measured in cells: the whole part picks the cell and the fraction the
                // place within it.
                const float u = (float(x) + 0.5f) / float(width) * float(cells);
                const float v = (float(y) + 0.5f) / float(height) * float(cells);
                // The min keeps the index inside the last cell even if float rounding should bring
                // u or v up to `cells`.
                const int32_t ix = std::min(int32_t(u), cells - 1), iy = std::min(int32_t(v), cells - 1);
                const float fx = Smooth(u - float(ix)), fy = Smooth(v - float(iy));
                // Lattice corners wrap, so the noise tiles.
                const uint32_t x0 = uint32_t(ix), y0 = uint32_t(iy);
                // With 4 cells the right neighbour of cell 3 is 0. With 1 cell all corners
                // coincide and the image is a flat grey.
                const uint32_t x1 = uint32_t((ix + 1) % cells), y1 = uint32_t((iy + 1) % cells);
                const uint32_t s = uint32_t(seed);
                const float top = LatticeValue(s, x0, y0) + (LatticeValue(s, x1, y0) - LatticeValue(s, x0, y0)) * fx;
                const float bottom = LatticeValue(s, x0, y1) + (LatticeValue(s, x1, y1) - LatticeValue(s, x0, y1)) * fx;
                const float g = top + (bottom - top) * fy;
                float* p = &out[(size_t(y) * width + x) * 4];
                p[0] = p[1] = p[2] = g;
                p[3] = 1.0f;
            }
        break;
    }
    case kSubstanceGeneratorBlend:
    {
        // Present because RenderTopLevel marks both sources as needed and stored order puts them
        // first; `at` would throw otherwise.
        const FloatImage& a = done.at(node.sourceA);
        const FloatImage& b = done.at(node.sourceB);
        const float f = param(0);
        // Alpha is mixed like the colours, and the weight is not limited: 0.25 between 0.2 and 0.6
        // gives 0.3, while a weight of 2 goes past the second source.
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = a[i] + (b[i] - a[i]) * f;
        break;
    }
    default:
        break;
    }
}

bool IsPowerOfTwo(int v)
{
    // A power of two has one bit set, so 8 & 7 is 0 while 12 & 11 is 8. The first test rules out
    // zero and negative sides.
    return v > 0 && (v & (v - 1)) == 0;
}

int FullChain(int width, int height)
{
    int levels = 1;
    // Counts halvings of the longer side: 8x4 has 4 levels, namely 8x4, 4x2, 2x1 and 1x1.
    for (int side = std::max(width, height); side > 1; side >>= 1)
        ++levels;
    return levels;
}
} // namespace

// Creates a kit handle from linked data. Everything is copied out of the bytes, so the linker and
// its buffer may go once this returns. On failure the caller's pointer is not written.
int substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const void* data, size_t size, void*)
{
    if (handle == nullptr || context == nullptr || data == nullptr)
        return kSubstanceInvalidArgument;
    if (int code = KitCallFails(kSubstanceCallHandleInit))
        return code;
    auto* created = new SubstanceHandle();
    if (!ReadLinked(data, size, *created))
    {
        delete created;
        return kSubstanceBadData;
    }
    // Every input starts at its default, but only those not fixed by the linker get an index. If
    // the second of three inputs is fixed, index 0 is the first and index 1 the third.
    for (size_t i = 0; i < created->graph.inputs.size(); ++i)
    {
        const Input& input = created->graph.inputs[i];
        created->values[input.identifier] = {input.defaultValue[0], input.defaultValue[1], input.defaultValue[2],
                                             input.defaultValue[3]};
        if (!created->constants.count(input.identifier))
            created->described.push_back(i);
    }
    *handle = created;
    return kSubstanceOK;
}

int substanceHandleRelease(SubstanceHandle* handle)
{
    if (handle == nullptr)
        return kSubstanceInvalidArgument;
    delete handle;
    return kSubstanceOK;
}

int substanceHandleGetInputDesc(SubstanceHandle* handle, uint32_t index, SubstanceInputDesc* desc)
{
    if (handle == nullptr || desc == nullptr)
        return kSubstanceInvalidArgument;
    // Asked before the index is checked, so the call that runs off the end of an enumeration is
    // counted as well.
    if (int code = KitCallFails(kSubstanceCallGetInputDesc))
        return code;
    if (index >= handle->described.size())
        return kSubstanceUnknownId;
    const Input& input = handle->graph.inputs[handle->described[index]];
    desc->identifier = input.identifier;
    desc->internalType = input.internalType;
    // Points into the handle's own string, so the caller must not use it after releasing the
    // handle.
    desc->name = input.name.c_str();
    std::copy(input.defaultValue, input.defaultValue + 4, desc->defaultValue);
    desc->minimum = input.minimum;
    desc->maximum = input.maximum;
    return kSubstanceOK;
}

int substanceHandleSetInputValue(SubstanceHandle* handle, uint32_t index, const float value[4])
{
    if (handle == nullptr || value == nullptr)
        return kSubstanceInvalidArgument;
    if (index >= handle->described.size())
        return kSubstanceUnknownId;
    const Input& input = handle->graph.inputs[handle->described[index]];
    // Stored as given, without applying the input's minimum or maximum; the generators bound what
    // they need when rendering.
    handle->values[input.identifier] = {value[0], value[1], value[2], value[3]};
    return kSubstanceOK;
}

uint32_t substanceHandleGetOutputCount(const SubstanceHandle* handle)
{
    // A null handle counts as having no outputs, so a loop over them simply does not run.
    return handle == nullptr ? 0 : uint32_t(handle->outputs.size());
}

int substanceHandleGetOutputDesc(SubstanceHandle* handle, uint32_t index, SubstanceOutputDesc* desc)
{
    if (handle == nullptr || desc == nullptr)
        return kSubstanceInvalidArgument;
    if (index >= handle->outputs.size())
        return kSubstanceUnknownId;
    const LinkedOutput& o = handle->outputs[index];
    *desc = SubstanceOutputDesc{o.id, o.format, o.mipmaps};
    return kSubstanceOK;
}

// Renders the largest level of one output as RGBA8, evaluating only the nodes it depends on.
// `rgba` is replaced on success and left alone on failure.
int ProceduralKit::RenderTopLevel(SubstanceHandle* handle, uint32_t outputId, int width, int height,
                                  std::vector<uint8_t>& rgba)
{
    if (handle == nullptr || width < 1 || height < 1 || width > kMaxRenderSide || height > kMaxRenderSide)
        return kSubstanceInvalidArgument;
    auto output = std::find_if(handle->outputs.begin(), handle->outputs.end(),
                               [&](const LinkedOutput& o) { return o.id == outputId; });
    if (output == handle->outputs.end())
        return kSubstanceUnknownId;
    std::set<uint32_t> needed;
    if (output->shuffled)
        for (const SubstanceChannelSource& c : output->shuffle.channels)
            needed.insert(c.outputId);
    else
        needed.insert(output->id);
    // Same backward walk as in Link: stored order guarantees that a blend is met before its
    // sources.
    for (auto it = handle->graph.outputs.rbegin(); it != handle->graph.outputs.rend(); ++it)
        if (needed.count(it->id) && it->generator == kSubstanceGeneratorBlend)
        {
            needed.insert(it->sourceA);
            needed.insert(it->sourceB);
        }
    std::map<uint32_t, FloatImage> done;
    // done[node.id] creates the entry that RenderNode fills. Adding to a std::map does not move
    // existing entries, so images finished earlier can be read during the call.
    for (const Output& node : handle->graph.outputs)
        if (needed.count(node.id))
            RenderNode(*handle, node, done, width, height, done[node.id]);
    const size_t pixels = size_t(width) * height;
    rgba.resize(pixels * 4);
    for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 4; ++c)
        {
            float v;
            if (output->shuffled)
            {
                const SubstanceChannelSource& s = output->shuffle.channels[c];
                v = done.at(s.outputId)[i * 4 + size_t(s.channel)];
                // Scale and offset apply before clamping: with 0.5 and 0.25, a value of 1 becomes
                // 0.75 and is stored as 191.
                if (output->shuffle.valuesUsed)
                    v = s.first * v + s.second;
            }
            else
                v = done.at(output->id)[i * 4 + size_t(c)];
            rgba[i * 4 + size_t(c)] = ToByte(v);
        }
    return kSubstanceOK;
}

// Halves an image by averaging 2x2 pixels. Sides round down but stay at least 1, so an odd last
// column or row is dropped unless the side is 1.
std::vector<uint8_t> ProceduralKit::DownsampleRGBA8(const std::vector<uint8_t>& rgba, int width, int height)
{
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    std::vector<uint8_t> out(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // On a side of 1 both samples clamp to pixel 0, so that pixel is counted twice and the
            // divisor of 4 still holds.
            const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
            for (int c = 0; c < 4; ++c)
            {
                const int sum = rgba[(size_t(y0) * width + x0) * 4 + c] + rgba[(size_t(y0) * width + x1) * 4 + c] +
                                rgba[(size_t(y1) * width + x0) * 4 + c] + rgba[(size_t(y1) * width + x1) * 4 + c];
                // Adding 2 rounds to nearest, so 10, 11, 12 and 13 sum to 46 and give 12.
                out[(size_t(y) * w + x) * 4 + c] = uint8_t((sum + 2) / 4);
            }
        }
    return out;
}

std::vector<uint8_t> ProceduralKit::EncodePVRTC4(const uint8_t* rgba, int width, int height)
{
    // PVRTC needs at least 2x2 blocks, so even a 1x1 level takes 32 bytes.
    const uint32_t columns = uint32_t(std::max(width / 4, 2)), rows = uint32_t(std::max(height / 4, 2));
    std::vector<uint8_t> out(size_t(columns) * rows * 8);
    for (uint32_t by = 0; by < rows; ++by)
        for (uint32_t bx = 0; bx < columns; ++bx)
        {
            // Colours A and B bound the block's pixels; each pixel picks the nearest of the four mixes.
            int low[4] = {255, 255, 255, 255}, high[4] = {0, 0, 0, 0};
            const uint8_t* px[16];
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                {
                    // Wraps round for levels smaller than the 8x8 pixels that four blocks cover;
                    // without it the small mip levels would read outside the image.
                    const int x = int((bx * 4 + uint32_t(i)) % uint32_t(width));
                    const int y = int((by * 4 + uint32_t(j)) % uint32_t(height));
                    px[j * 4 + i] = rgba + (size_t(y) * width + x) * 4;
                    for (int c = 0; c < 4; ++c)
                    {
                        low[c] = std::min(low[c], int(px[j * 4 + i][c]));
                        high[c] = std::max(high[c], int(px[j * 4 + i][c]));
                    }
                }
            // Chooses between two colour layouts: a fully opaque block spends no bits on alpha and
            // gets finer colours, while a single translucent pixel switches the whole block.
            const bool opaque = low[3] == 255;
            // Scales 0..255 to the given bit count with rounding: 128 in 5 bits gives 16, and 255
            // gives 31.
            auto q = [](int v, int bits) { return uint32_t((v * ((1 << bits) - 1) + 127) / 255); };
            uint32_t a, b;
            if (opaque)
            {
                // The top bit marks an opaque colour. Colour A has one bit less of blue than B
                // because its lowest bit is the block's mode flag.
                a = 0x8000u | q(low[0], 5) << 10 | q(low[1], 5) << 5 | q(low[2], 4) << 1;
                b = 0x8000u | q(high[0], 5) << 10 | q(high[1], 5) << 5 | q(high[2], 5);
            }
            else
            {
                a = q(low[3], 3) << 12 | q(low[0], 4) << 8 | q(low[1], 4) << 4 | q(low[2], 3) << 1;
                b = q(high[3], 3) << 12 | q(high[0], 4) << 8 | q(high[1], 4) << 4 | q(high[2], 4);
            }
            uint32_t modulation = 0;
            int span = 0;
            for (int c = 0; c < 4; ++c)
                span += (high[c] - low[c]) * (high[c] - low[c]);
            for (int k = 0; k < 16; ++k)
            {
                int dot = 0;
                // Projects the pixel onto the line from low to high. If one channel runs from 0 to
                // 200 and the rest are flat, a pixel at 80 gives 16000 / 40000 = 0.4 and takes
                // weight 3/8.
                for (int c = 0; c < 4; ++c)
                    dot += (px[k][c] - low[c]) * (high[c] - low[c]);
                // Weights 0, 3/8, 5/8, 1: thresholds halfway between them.
                const float t = span == 0 ? 0.0f : float(dot) / float(span);
                const uint32_t m = t < 0.1875f ? 0 : t < 0.5f ? 1 : t < 0.8125f ? 2 : 3;
                // Two bits per pixel in row order, with the top-left pixel in the lowest bits.
                modulation |= m << (2 * k);
            }
            // B fills the upper half and A the lower; the mask keeps the mode flag clear, which
            // selects the four-weight mode assumed above.
            const uint32_t colours = b << 16 | (a & 0xFFFEu);
            uint8_t* block = out.data() + 8 * size_t(TextureBlocks::PVRTCBlockIndex(bx, by, columns, rows));
            for (int i = 0; i < 4; ++i)
            {
                // The weights come first and the colours after them, each in little-endian order.
                block[i] = uint8_t(modulation >> (8 * i));
                block[4 + i] = uint8_t(colours >> (8 * i));
            }
        }
    return out;
}

// Renders an output with its mip levels packed one after another, largest first. A mipCount of 0
// asks for the full chain, and a count beyond it is cut to what the size allows.
int substanceHandleRenderOutput(SubstanceHandle* handle, uint32_t outputId, int width, int height, int mipCount,
                                SubstanceImage* image)
{
    if (handle == nullptr || image == nullptr || mipCount < 0)
        return kSubstanceInvalidArgument;
    if (int code = KitCallFails(kSubstanceCallRender))
        return code;
    auto output = std::find_if(handle->outputs.begin(), handle->outputs.end(),
                               [&](const LinkedOutput& o) { return o.id == outputId; });
    if (output == handle->outputs.end())
        return kSubstanceUnknownId;
    if (width == 0 || height == 0)
    {
        // "$outputsize" holds the sides' powers of two.
        int log2w = 8, log2h = 8;
        for (const Input& input : handle->graph.inputs)
            if (input.name == "$outputsize")
            {
                const auto& v = handle->values.at(input.identifier);
                // Components 0 and 1 are width and height, so 9 and 10 give 512x1024. Values
                // outside 0 to 12 give 8, that is 256; 12 gives 4096, the largest side that can be
                // rendered.
                log2w = WholeNumber(v[0], 0, 12, 8);
                log2h = WholeNumber(v[1], 0, 12, 8);
            }
        // Only the side passed as 0 is filled in; an explicit one is kept.
        width = width == 0 ? 1 << log2w : width;
        height = height == 0 ? 1 << log2h : height;
    }
    // Tested after the defaults are filled in, so it sees the real size. Halving a power of two
    // gives another, so the smaller levels need no test.
    if (output->format == kSubstanceFormatPVRTC4 && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)))
        return kSubstanceInvalidArgument;
    std::vector<uint8_t> level;
    if (int code = ProceduralKit::RenderTopLevel(handle, outputId, width, height, level))
        return code;
    const int levels = mipCount == 0 ? FullChain(width, height) : std::min(mipCount, FullChain(width, height));
    // The image is first written here, so a refused call leaves its contents alone. Clearing the
    // pixels matters when a caller reuses one image for several outputs.
    image->width = width;
    image->height = height;
    image->mipCount = levels;
    image->format = output->format;
    image->pixels.clear();
    int w = width, h = height;
    for (int m = 0; m < levels; ++m)
    {
        if (output->format == kSubstanceFormatPVRTC4)
        {
            // Blocks are made from the uncompressed level, which is then halved itself, so
            // compression error does not build up down the chain. A full 8x4 chain takes 4 x 32 =
            // 128 bytes here, against 128 + 32 + 8 + 4 = 172 as RGBA8.
            const std::vector<uint8_t> blocks = ProceduralKit::EncodePVRTC4(level.data(), w, h);
            image->pixels.insert(image->pixels.end(), blocks.begin(), blocks.end());
        }
        else
            image->pixels.insert(image->pixels.end(), level.begin(), level.end());
        // Skipped after the last level, whose smaller version nobody would use.
        if (m + 1 < levels)
        {
            level = ProceduralKit::DownsampleRGBA8(level, w, h);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
    }
    return kSubstanceOK;
}
