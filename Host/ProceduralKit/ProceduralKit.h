#pragma once

// Our procedural-texture kit. A package is a small graph of image
// generators (constant, gradient, checker, value noise, blend of two
// outputs) driven by named inputs. The linker takes packages, adds shuffled
// copies of outputs in the channel layouts and formats the caller needs,
// fixes chosen inputs to constants and links the selected outputs into one
// block of linked data; a kit handle made from that block describes the
// inputs and renders each output with its whole mip chain, in RGBA32 or
// PVRTC 4 bits per pixel. Every call returns 0 on success and a non-zero
// code on failure; a code can be injected on any call for tests.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct SubstanceContext;
struct SubstanceLinkerContext;
struct SubstanceLinkerHandle;
struct SubstanceHandle;

enum SubstanceKitError : int
{
    kSubstanceOK = 0,
    kSubstanceInvalidArgument = 1,
    kSubstanceBadData = 2,
    kSubstanceUnknownId = 3,
    kSubstanceInvalidState = 4,
};

// Package layout (little endian), every count and length checked against
// the bytes:
//   "OPKG", version u32 (kSubstancePackageVersion),
//   output count u32, outputs: id u32, generator u32, source A u32, source B u32,
//       parameter count u32, parameters: input identifier u32 (0: literal), component u32, literal f32
//   input count u32, inputs: identifier u32, internal type u32, name length u32, name bytes,
//       default f32[4], minimum f32, maximum f32, altered count u32, altered output ids u32[]
// A blend's sources are outputs listed before it, so a package is never cyclic.
inline constexpr uint32_t kSubstancePackageVersion = 1;

enum SubstanceGenerator : uint32_t
{
    // r, g, b, a
    kSubstanceGeneratorConstant = 0,
    // colour A (4), colour B (4), direction (0 left to right, else top to bottom)
    kSubstanceGeneratorGradient = 1,
    // colour A (4), colour B (4), cells per side
    kSubstanceGeneratorChecker = 2,
    // seed, cells per side; grey levels, opaque
    kSubstanceGeneratorNoise = 3,
    // factor: source A mixed towards source B
    kSubstanceGeneratorBlend = 4,
    kSubstanceGeneratorCount
};

// Parameters each generator takes.
int SubstanceGeneratorParameterCount(uint32_t generator);

// Linker context creation accepts only this version.
inline constexpr uint32_t kSubstanceLinkerVersion = 65537;
// The slot of the identifier-collision callback.
inline constexpr uint32_t kSubstanceCallbackCollision = 4;
// Shuffled outputs take this constant.
inline constexpr uint32_t kSubstanceShuffleConstant = 2;
// Format codes of shuffled outputs.
inline constexpr uint32_t kSubstanceFormatRGBA8 = 0;
inline constexpr uint32_t kSubstanceFormatPVRTC4 = 7;
// Selection modes.
inline constexpr uint32_t kSubstanceSelectOne = 1;
inline constexpr uint32_t kSubstanceSelectNone = 2;

// Collision kinds.
inline constexpr uint32_t kSubstanceCollisionOutput = 0;
inline constexpr uint32_t kSubstanceCollisionInput = 1;
// (linker handle, kind, previous id, new id)
using SubstanceCollisionCallback = void (*)(void* linker, uint32_t kind, uint32_t previousId, uint32_t newId);

// One channel of a shuffled output: with values used, first * source + second.
struct SubstanceChannelSource
{
    uint32_t outputId;
    int32_t channel;
    float first;
    float second;
};
struct SubstanceChannelsShuffle
{
    SubstanceChannelSource channels[4]; // R, G, B, A
    uint32_t valuesUsed;
};
static_assert(sizeof(SubstanceChannelsShuffle) == 68);

struct SubstanceInputDesc
{
    uint32_t identifier;
    uint32_t internalType;
    const char* name; // owned by the handle
    float defaultValue[4];
    float minimum;
    float maximum;
};

struct SubstanceOutputDesc
{
    uint32_t id;
    uint32_t format; // kSubstanceFormatRGBA8 or kSubstanceFormatPVRTC4
    int32_t mipmaps;
};

// A rendered output: every mip level one after the other.
struct SubstanceImage
{
    int width = 0;
    int height = 0;
    int mipCount = 0;
    uint32_t format = kSubstanceFormatRGBA8;
    std::vector<uint8_t> pixels;
};

int substanceContextInit(SubstanceContext** context);
int substanceContextRelease(SubstanceContext* context);

int substanceLinkerContextInit(SubstanceLinkerContext** context, uint32_t version, uint32_t value);
int substanceLinkerContextSetCallback(SubstanceLinkerContext* context, uint32_t slot,
                                      SubstanceCollisionCallback callback);
int substanceLinkerContextRelease(SubstanceLinkerContext* context);

int substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context);
int substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* data, size_t size);
int substanceLinkerHandleCreateOutputShuffled(SubstanceLinkerHandle* handle, uint32_t* newOutputId, uint32_t format,
                                              int32_t mipmaps, uint32_t constant,
                                              const SubstanceChannelsShuffle* shuffle);
int substanceLinkerHandleSetConstantInput(SubstanceLinkerHandle* handle, uint32_t identifier, const int32_t values[4]);
// Selecting an output also selects every shuffled output made from it (the
// source of its red channel).
int substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, uint32_t mode, uint32_t outputId);
// Without any selection call every output is linked. The data stays owned
// by the linker handle until it is released.
int substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const void** data, size_t* size);
int substanceLinkerHandleRelease(SubstanceLinkerHandle* handle);

// The handle copies what it needs of the data.
int substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const void* data, size_t size,
                        void* reserved);
int substanceHandleRelease(SubstanceHandle* handle);
// kSubstanceUnknownId when the index is past the last input.
int substanceHandleGetInputDesc(SubstanceHandle* handle, uint32_t index, SubstanceInputDesc* desc);
int substanceHandleSetInputValue(SubstanceHandle* handle, uint32_t index, const float value[4]);
uint32_t substanceHandleGetOutputCount(const SubstanceHandle* handle);
int substanceHandleGetOutputDesc(SubstanceHandle* handle, uint32_t index, SubstanceOutputDesc* desc);
// Renders one linked output at width x height (powers of two for PVRTC;
// 0 takes the size from "$outputsize", 2^n per side) with mipCount levels
// (0: the full chain).
int substanceHandleRenderOutput(SubstanceHandle* handle, uint32_t outputId, int width, int height, int mipCount,
                                SubstanceImage* image);

// Failure injection: after `skip` more successful calls of `call`, the next
// one fails with `code`. Cleared by substanceKitClearFailures.
enum SubstanceKitCall
{
    kSubstanceCallContextInit,
    kSubstanceCallLinkerContextInit,
    kSubstanceCallSetCallback,
    kSubstanceCallLinkerHandleInit,
    kSubstanceCallPush,
    kSubstanceCallShuffle,
    kSubstanceCallSetConstant,
    kSubstanceCallSelect,
    kSubstanceCallLink,
    kSubstanceCallHandleInit,
    kSubstanceCallGetInputDesc,
    kSubstanceCallRender,
    kSubstanceCallCount
};
void substanceKitFailCall(SubstanceKitCall call, int skip, int code);
void substanceKitClearFailures();
// Number of calls of `call` so far (successful or not), for tests.
int substanceKitCallCount(SubstanceKitCall call);

// The package as data, and the pure pieces the renderer is built from, for
// tests and tools.
namespace ProceduralKit
{
struct Parameter
{
    uint32_t input = 0; // identifier of the input that drives it, 0 for the literal
    uint32_t component = 0;
    float literal = 0.0f;
};
struct Output
{
    uint32_t id = 0;
    uint32_t generator = kSubstanceGeneratorConstant;
    uint32_t sourceA = 0;
    uint32_t sourceB = 0;
    std::vector<Parameter> parameters;
};
struct Input
{
    uint32_t identifier = 0;
    uint32_t internalType = 0;
    std::string name;
    float defaultValue[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float minimum = 0.0f;
    float maximum = 0.0f;
    std::vector<uint32_t> alteredOutputs;
};
struct Package
{
    std::vector<Output> outputs;
    std::vector<Input> inputs;
};
std::vector<uint8_t> WritePackage(const Package& package);
// False for anything that is not a whole, consistent package.
bool ReadPackage(const void* data, size_t size, Package& package);
// Literal parameters, for building packages in code.
std::vector<Parameter> Literals(std::initializer_list<float> values);

// Top-level RGBA8 pixels of a linked output, row by row.
int RenderTopLevel(SubstanceHandle* handle, uint32_t outputId, int width, int height, std::vector<uint8_t>& rgba);
// The next mip level of an RGBA8 image (2x2 box, rounded).
std::vector<uint8_t> DownsampleRGBA8(const std::vector<uint8_t>& rgba, int width, int height);
// PVRTC 4 bpp blocks of an RGBA8 image with power-of-two sides.
std::vector<uint8_t> EncodePVRTC4(const uint8_t* rgba, int width, int height);
} // namespace ProceduralKit
