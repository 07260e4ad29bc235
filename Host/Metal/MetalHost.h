#pragma once

// A recording stand-in for the platform's GPU API. Objects mirror the API's
// classes, descriptors and selectors (classes are fetched by name from a
// bundle, as the device does on the platform); enum values are the API's own
// numbers. Buffers and textures own CPU memory, so uploads, read-backs, blits
// and mipmaps give real bytes. Encoders append to the device's trace, and a
// call that breaks an API rule is reported to the violation handler (by
// default a message and an abort, as the platform's validation layer does).
// Single-threaded except for completion handlers, which run on the thread
// that commits.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mtl
{
enum LoadAction : uint32_t
{
    LoadActionDontCare = 0,
    LoadActionLoad = 1,
    LoadActionClear = 2,
};

enum StoreAction : uint32_t
{
    StoreActionDontCare = 0,
    StoreActionStore = 1,
    StoreActionMultisampleResolve = 2,
};

enum PixelFormat : uint32_t
{
    PixelFormatInvalid = 0,
    PixelFormatA8Unorm = 1,
    PixelFormatR8Unorm = 10,
    PixelFormatR16Unorm = 20,
    PixelFormatB5G6R5Unorm = 40,
    PixelFormatABGR4Unorm = 42,
    PixelFormatRGBA8Unorm = 70,
    PixelFormatRGBA8Unorm_sRGB = 71,
    PixelFormatBGRA8Unorm = 80,
    PixelFormatBGRA8Unorm_sRGB = 81,
    PixelFormatRGBA16Float = 115,
    PixelFormatRGBA32Float = 125,
    PixelFormatPVRTC_RGB_2BPP = 160,
    PixelFormatPVRTC_RGB_2BPP_sRGB = 161,
    PixelFormatPVRTC_RGB_4BPP = 162,
    PixelFormatPVRTC_RGB_4BPP_sRGB = 163,
    PixelFormatPVRTC_RGBA_2BPP = 164,
    PixelFormatPVRTC_RGBA_2BPP_sRGB = 165,
    PixelFormatPVRTC_RGBA_4BPP = 166,
    PixelFormatPVRTC_RGBA_4BPP_sRGB = 167,
    PixelFormatEAC_R11Unorm = 170,
    PixelFormatEAC_R11Snorm = 172,
    PixelFormatEAC_RG11Unorm = 174,
    PixelFormatEAC_RG11Snorm = 176,
    PixelFormatEAC_RGBA8 = 178,
    PixelFormatEAC_RGBA8_sRGB = 179,
    PixelFormatETC2_RGB8 = 180,
    PixelFormatETC2_RGB8_sRGB = 181,
    PixelFormatETC2_RGB8A1 = 182,
    PixelFormatETC2_RGB8A1_sRGB = 183,
    PixelFormatDepth32Float = 252,
    PixelFormatStencil8 = 253,
};

enum TextureType : uint32_t
{
    TextureType1D = 0,
    TextureType1DArray = 1,
    TextureType2D = 2,
    TextureType2DArray = 3,
    TextureType2DMultisample = 4,
    TextureTypeCube = 5,
    TextureType3D = 7,
};

enum PrimitiveType : uint32_t
{
    PrimitiveTypePoint = 0,
    PrimitiveTypeLine = 1,
    PrimitiveTypeLineStrip = 2,
    PrimitiveTypeTriangle = 3,
    PrimitiveTypeTriangleStrip = 4,
};

enum IndexType : uint32_t
{
    IndexTypeUInt16 = 0,
    IndexTypeUInt32 = 1,
};

enum CommandBufferStatus : uint32_t
{
    CommandBufferStatusNotEnqueued = 0,
    CommandBufferStatusEnqueued = 1,
    CommandBufferStatusCommitted = 2,
    CommandBufferStatusScheduled = 3,
    CommandBufferStatusCompleted = 4,
};

struct Origin
{
    uint32_t x = 0, y = 0, z = 0;
};
struct Size
{
    uint32_t width = 0, height = 0, depth = 1;
};
struct Region
{
    Origin origin;
    Size size;
};
inline Region MakeRegion2D(uint32_t x, uint32_t y, uint32_t w, uint32_t h)
{
    return Region{{x, y, 0}, {w, h, 1}};
}

struct Viewport
{
    double originX, originY, width, height, znear, zfar;
};
struct ScissorRect
{
    uint32_t x, y, width, height;
};
struct ClearColor
{
    double red = 0, green = 0, blue = 0, alpha = 1;
};

// Rule violations go here; the handler returns for tests that provoke them.
using ViolationHandler = std::function<void(const std::string& message)>;
void SetViolationHandler(ViolationHandler handler); // empty: the default abort
void ReportViolation(const std::string& message);

// Bytes of one row of blocks (one pixel row for plain formats) and of one
// level; 0 for formats the stand-in does not store.
size_t PixelFormatBytesPerRow(PixelFormat format, uint32_t width);
size_t PixelFormatBytesPerImage(PixelFormat format, uint32_t width, uint32_t height);
// Pixel rows per block row (4 for block-compressed formats, else 1).
uint32_t PixelFormatBlockHeight(PixelFormat format);

class Device;

class Object
{
public:
    virtual ~Object() = default;
    const std::string& className() const { return m_ClassName; }

protected:
    explicit Object(std::string className)
        : m_ClassName(std::move(className))
    {
    }

private:
    std::string m_ClassName;
};

// A class object fetched from the bundle; creates the descriptor it names.
class Class
{
public:
    Class(std::string name, std::function<std::shared_ptr<Object>()> make)
        : m_Name(std::move(name)),
          m_Make(std::move(make))
    {
    }
    const std::string& name() const { return m_Name; }
    std::shared_ptr<Object> alloc_init() const { return m_Make(); }

private:
    std::string m_Name;
    std::function<std::shared_ptr<Object>()> m_Make;
};

// Creates an object of the class and checks it is the expected type.
template <typename T>
std::shared_ptr<T> New(const Class* cls)
{
    if (!cls)
        return nullptr;
    return std::dynamic_pointer_cast<T>(cls->alloc_init());
}

class Bundle
{
public:
    static const Bundle& Framework();
    // Null for a name the framework does not have.
    const Class* classNamed(const std::string& name) const;

private:
    Bundle();
    std::vector<Class> m_Classes;
};

class Buffer;
class Texture;
class Function;

class TextureDescriptor : public Object
{
public:
    TextureDescriptor()
        : Object("MTLTextureDescriptor")
    {
    }
    // The class method texture2DDescriptorWithPixelFormat:width:height:mipmapped:
    // a 2D texture of one slice, with every level down to 1 x 1 when mipmapped.
    static TextureDescriptor texture2DDescriptorWithPixelFormat(PixelFormat format, uint32_t width, uint32_t height,
                                                                bool mipmapped);
    TextureType textureType = TextureType2D;
    PixelFormat pixelFormat = PixelFormatRGBA8Unorm;
    uint32_t width = 1, height = 1, depth = 1;
    uint32_t mipmapLevelCount = 1, sampleCount = 1, arrayLength = 1;
};

class RenderPassAttachmentDescriptor : public Object
{
public:
    RenderPassAttachmentDescriptor()
        : Object("MTLRenderPassAttachmentDescriptor")
    {
    }
    std::shared_ptr<Texture> texture;
    uint32_t level = 0, slice = 0, depthPlane = 0;
    LoadAction loadAction = LoadActionDontCare;
    StoreAction storeAction = StoreActionDontCare;
    std::shared_ptr<Texture> resolveTexture;
    uint32_t resolveLevel = 0, resolveSlice = 0;

protected:
    explicit RenderPassAttachmentDescriptor(std::string name)
        : Object(std::move(name))
    {
    }
};

class RenderPassColorAttachmentDescriptor : public RenderPassAttachmentDescriptor
{
public:
    RenderPassColorAttachmentDescriptor()
        : RenderPassAttachmentDescriptor("MTLRenderPassColorAttachmentDescriptor")
    {
    }
    ClearColor clearColor;
};

class RenderPassDepthAttachmentDescriptor : public RenderPassAttachmentDescriptor
{
public:
    RenderPassDepthAttachmentDescriptor()
        : RenderPassAttachmentDescriptor("MTLRenderPassDepthAttachmentDescriptor")
    {
    }
    double clearDepth = 1.0;
};

class RenderPassStencilAttachmentDescriptor : public RenderPassAttachmentDescriptor
{
public:
    RenderPassStencilAttachmentDescriptor()
        : RenderPassAttachmentDescriptor("MTLRenderPassStencilAttachmentDescriptor")
    {
    }
    uint32_t clearStencil = 0;
};

class RenderPassDescriptor : public Object
{
public:
    static constexpr int kMaxColorAttachments = 8;
    RenderPassDescriptor();
    std::shared_ptr<RenderPassColorAttachmentDescriptor> colorAttachments[kMaxColorAttachments];
    std::shared_ptr<RenderPassDepthAttachmentDescriptor> depthAttachment;
    std::shared_ptr<RenderPassStencilAttachmentDescriptor> stencilAttachment;
};

class RenderPipelineColorAttachmentDescriptor : public Object
{
public:
    RenderPipelineColorAttachmentDescriptor()
        : Object("MTLRenderPipelineColorAttachmentDescriptor")
    {
    }
    PixelFormat pixelFormat = PixelFormatInvalid;
    bool blendingEnabled = false;
    uint32_t sourceRGBBlendFactor = 1, destinationRGBBlendFactor = 0, rgbBlendOperation = 0;
    uint32_t sourceAlphaBlendFactor = 1, destinationAlphaBlendFactor = 0, alphaBlendOperation = 0;
    uint32_t writeMask = 0xF;
};

class VertexAttributeDescriptor : public Object
{
public:
    VertexAttributeDescriptor()
        : Object("MTLVertexAttributeDescriptor")
    {
    }
    uint32_t format = 0, offset = 0, bufferIndex = 0;
};

class VertexBufferLayoutDescriptor : public Object
{
public:
    VertexBufferLayoutDescriptor()
        : Object("MTLVertexBufferLayoutDescriptor")
    {
    }
    uint32_t stride = 0, stepFunction = 1, stepRate = 1;
};

class VertexDescriptor : public Object
{
public:
    static constexpr int kMaxAttributes = 31;
    static constexpr int kMaxLayouts = 31;
    VertexDescriptor();
    std::shared_ptr<VertexAttributeDescriptor> attributes[kMaxAttributes];
    std::shared_ptr<VertexBufferLayoutDescriptor> layouts[kMaxLayouts];
};

class RenderPipelineDescriptor : public Object
{
public:
    RenderPipelineDescriptor();
    std::shared_ptr<Function> vertexFunction, fragmentFunction;
    std::shared_ptr<VertexDescriptor> vertexDescriptor;
    std::shared_ptr<RenderPipelineColorAttachmentDescriptor>
        colorAttachments[RenderPassDescriptor::kMaxColorAttachments];
    PixelFormat depthAttachmentPixelFormat = PixelFormatInvalid;
    PixelFormat stencilAttachmentPixelFormat = PixelFormatInvalid;
    uint32_t sampleCount = 1;
};

class StencilDescriptor : public Object
{
public:
    StencilDescriptor()
        : Object("MTLStencilDescriptor")
    {
    }
    uint32_t stencilCompareFunction = 7; // always
    uint32_t stencilFailureOperation = 0, depthFailureOperation = 0, depthStencilPassOperation = 0;
    uint32_t readMask = 0xFFFFFFFFu, writeMask = 0xFFFFFFFFu;
};

class DepthStencilDescriptor : public Object
{
public:
    DepthStencilDescriptor()
        : Object("MTLDepthStencilDescriptor")
    {
    }
    uint32_t depthCompareFunction = 7; // always
    bool depthWriteEnabled = false;
    std::shared_ptr<StencilDescriptor> frontFaceStencil, backFaceStencil;
};

class SamplerDescriptor : public Object
{
public:
    SamplerDescriptor()
        : Object("MTLSamplerDescriptor")
    {
    }
    uint32_t minFilter = 0, magFilter = 0, mipFilter = 0, maxAnisotropy = 1;
    uint32_t sAddressMode = 0, tAddressMode = 0, rAddressMode = 0;
    float lodMinClamp = 0.0f, lodMaxClamp = 3.40282347e+38f;
};

// Created objects: each has a device-wide id ("buffer3", "texture5") that the
// trace prints unless a label is set.
class Resource
{
public:
    virtual ~Resource() = default;
    std::string label;
    const std::string& name() const { return label.empty() ? m_Id : label; }
    Device& device() const { return *m_Device; }

protected:
    Resource(Device& device, const char* kind);

private:
    Device* m_Device;
    std::string m_Id;
};

class Buffer : public Resource
{
public:
    Buffer(Device& device, size_t length);
    uint8_t* contents() { return m_Bytes.data(); }
    size_t length() const { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
};

class Texture : public Resource
{
public:
    Texture(Device& device, const TextureDescriptor& desc);
    TextureType textureType() const { return m_Desc.textureType; }
    PixelFormat pixelFormat() const { return m_Desc.pixelFormat; }
    uint32_t width() const { return m_Desc.width; }
    uint32_t height() const { return m_Desc.height; }
    uint32_t depth() const { return m_Desc.depth; }
    uint32_t mipmapLevelCount() const { return m_Desc.mipmapLevelCount; }
    uint32_t sampleCount() const { return m_Desc.sampleCount; }
    uint32_t arrayLength() const { return m_Desc.arrayLength; }
    uint32_t sliceCount() const; // 6 for cube maps
    uint32_t levelWidth(uint32_t level) const;
    uint32_t levelHeight(uint32_t level) const;
    uint32_t levelDepth(uint32_t level) const;

    void replaceRegion(const Region& region, uint32_t level, uint32_t slice, const void* bytes, size_t bytesPerRow,
                       size_t bytesPerImage);
    void replaceRegion(const Region& region, uint32_t level, const void* bytes, size_t bytesPerRow)
    {
        replaceRegion(region, level, 0, bytes, bytesPerRow, 0);
    }
    void getBytes(void* out, size_t bytesPerRow, const Region& region, uint32_t level, uint32_t slice = 0) const;

    // The stored bytes of one level and slice (rows of levelWidth, tight).
    std::vector<uint8_t>& storage(uint32_t level, uint32_t slice = 0);
    const std::vector<uint8_t>& storage(uint32_t level, uint32_t slice = 0) const;
    // False (and a violation reported) when the region is not inside the level.
    bool checkRegion(const Region& region, uint32_t level, uint32_t slice, const char* call) const;

private:
    TextureDescriptor m_Desc;
    std::vector<std::vector<uint8_t>> m_Levels; // slice-major: slice * levels + level
};

class Function : public Resource
{
public:
    Function(Device& device, std::string functionName)
        : Resource(device, "function"),
          m_FunctionName(std::move(functionName))
    {
    }
    const std::string& functionName() const { return m_FunctionName; }

private:
    std::string m_FunctionName;
};

class Library : public Resource
{
public:
    Library(Device& device, std::string source, std::vector<std::string> entryPoints);
    // Null when the source declares no vertex, fragment or kernel function of that name.
    std::shared_ptr<Function> newFunctionWithName(const std::string& name);
    const std::string& source() const { return m_Source; }
    const std::vector<std::string>& functionNames() const { return m_EntryPoints; }

private:
    std::string m_Source;
    std::vector<std::string> m_EntryPoints;
};

class RenderPipelineState : public Resource
{
public:
    RenderPipelineState(Device& device, const RenderPipelineDescriptor& desc)
        : Resource(device, "pipeline"),
          descriptor(desc)
    {
    }
    const RenderPipelineDescriptor descriptor;
};

class DepthStencilState : public Resource
{
public:
    DepthStencilState(Device& device, const DepthStencilDescriptor& desc)
        : Resource(device, "depthStencil"),
          descriptor(desc)
    {
    }
    const DepthStencilDescriptor descriptor;
};

class SamplerState : public Resource
{
public:
    SamplerState(Device& device, const SamplerDescriptor& desc)
        : Resource(device, "sampler"),
          descriptor(desc)
    {
    }
    const SamplerDescriptor descriptor;
};

class CommandBuffer;

class CommandEncoder
{
public:
    virtual ~CommandEncoder() = default;
    void endEncoding();
    bool isEnded() const { return m_Ended; }

protected:
    CommandEncoder(CommandBuffer& buffer, const char* kind);
    // Reports a call after endEncoding; false when the call must be ignored.
    bool checkOpen(const char* call) const;
    void trace(const std::string& line) const;
    CommandBuffer& m_Buffer;

private:
    // An encoder keeps its command buffer alive, as on the platform.
    std::shared_ptr<CommandBuffer> m_Keep;
    const char* m_Kind;
    bool m_Ended = false;
};

class RenderCommandEncoder : public CommandEncoder
{
public:
    RenderCommandEncoder(CommandBuffer& buffer, const RenderPassDescriptor& pass);
    const RenderPassDescriptor& pass() const { return m_Pass; }

    void setViewport(const Viewport& viewport);
    void setScissorRect(const ScissorRect& rect);
    void setRenderPipelineState(const std::shared_ptr<RenderPipelineState>& state);
    void setDepthStencilState(const std::shared_ptr<DepthStencilState>& state);
    void setStencilReferenceValue(uint32_t value);
    void setCullMode(uint32_t mode);
    void setFrontFacingWinding(uint32_t winding);
    void setTriangleFillMode(uint32_t mode);
    void setDepthBias(float bias, float slopeScale, float clamp);
    void setVertexBuffer(const std::shared_ptr<Buffer>& buffer, size_t offset, uint32_t index);
    void setVertexBufferOffset(size_t offset, uint32_t index);
    void setFragmentBuffer(const std::shared_ptr<Buffer>& buffer, size_t offset, uint32_t index);
    void setFragmentBufferOffset(size_t offset, uint32_t index);
    void setVertexTexture(const std::shared_ptr<Texture>& texture, uint32_t index);
    void setFragmentTexture(const std::shared_ptr<Texture>& texture, uint32_t index);
    void setVertexSamplerState(const std::shared_ptr<SamplerState>& sampler, uint32_t index);
    void setFragmentSamplerState(const std::shared_ptr<SamplerState>& sampler, uint32_t index);
    void drawPrimitives(PrimitiveType type, size_t vertexStart, size_t vertexCount);
    void drawIndexedPrimitives(PrimitiveType type, size_t indexCount, IndexType indexType,
                               const std::shared_ptr<Buffer>& indexBuffer, size_t indexBufferOffset);

    // Render-target size (of the first attachment with a texture).
    uint32_t targetWidth() const { return m_TargetWidth; }
    uint32_t targetHeight() const { return m_TargetHeight; }

private:
    bool checkDraw(const char* call);
    static constexpr int kBufferSlots = 31;
    RenderPassDescriptor m_Pass;
    std::shared_ptr<RenderPipelineState> m_Pipeline;
    std::shared_ptr<Buffer> m_VertexBuffers[kBufferSlots];
    std::shared_ptr<Buffer> m_FragmentBuffers[kBufferSlots];
    uint32_t m_TargetWidth = 0, m_TargetHeight = 0;
};

class BlitCommandEncoder : public CommandEncoder
{
public:
    explicit BlitCommandEncoder(CommandBuffer& buffer);
    void copyFromTexture(const std::shared_ptr<Texture>& source, uint32_t sourceSlice, uint32_t sourceLevel,
                         Origin sourceOrigin, Size sourceSize, const std::shared_ptr<Texture>& destination,
                         uint32_t destinationSlice, uint32_t destinationLevel, Origin destinationOrigin);
    void copyFromBuffer(const std::shared_ptr<Buffer>& source, size_t sourceOffset, size_t sourceBytesPerRow,
                        size_t sourceBytesPerImage, Size sourceSize, const std::shared_ptr<Texture>& destination,
                        uint32_t destinationSlice, uint32_t destinationLevel, Origin destinationOrigin);
    // Box-filters every level from the one above (8-bit channels averaged).
    void generateMipmapsForTexture(const std::shared_ptr<Texture>& texture);
};

class CommandBuffer : public Resource, public std::enable_shared_from_this<CommandBuffer>
{
public:
    explicit CommandBuffer(Device& device)
        : Resource(device, "commandBuffer")
    {
    }
    std::shared_ptr<RenderCommandEncoder> renderCommandEncoderWithDescriptor(const RenderPassDescriptor& pass);
    std::shared_ptr<BlitCommandEncoder> blitCommandEncoder();
    void addCompletedHandler(std::function<void(CommandBuffer&)> handler);
    void presentDrawable(const std::string& drawable);
    // The stand-in runs the work as it is encoded: commit completes the
    // buffer and calls the completed handlers.
    void commit();
    void waitUntilCompleted();
    CommandBufferStatus status() const { return m_Status; }

private:
    friend class CommandEncoder;
    bool checkEncodable(const char* call);
    CommandBufferStatus m_Status = CommandBufferStatusNotEnqueued;
    std::weak_ptr<CommandEncoder> m_Open;
    std::vector<std::function<void(CommandBuffer&)>> m_Handlers;
};

class CommandQueue : public Resource
{
public:
    explicit CommandQueue(Device& device)
        : Resource(device, "queue")
    {
    }
    std::shared_ptr<CommandBuffer> commandBuffer();
};

enum class Failure
{
    LibraryCompile,
    PipelineCreation,
    BufferAllocation,
    TextureAllocation,
};

class Device : public std::enable_shared_from_this<Device>
{
public:
    explicit Device(std::string name = "Recording GPU");
    const std::string& name() const { return m_Name; }

    std::shared_ptr<CommandQueue> newCommandQueue();
    std::shared_ptr<Buffer> newBufferWithLength(size_t length);
    std::shared_ptr<Buffer> newBufferWithBytes(const void* bytes, size_t length);
    std::shared_ptr<Texture> newTextureWithDescriptor(const TextureDescriptor& desc);
    // Entry points are the functions the source declares `vertex`, `fragment`
    // or `kernel`; a source with none fails to compile.
    std::shared_ptr<Library> newLibraryWithSource(const std::string& source, std::string* error);
    std::shared_ptr<RenderPipelineState> newRenderPipelineStateWithDescriptor(const RenderPipelineDescriptor& desc,
                                                                              std::string* error);
    std::shared_ptr<DepthStencilState> newDepthStencilStateWithDescriptor(const DepthStencilDescriptor& desc);
    std::shared_ptr<SamplerState> newSamplerStateWithDescriptor(const SamplerDescriptor& desc);

    // The next `count` requests of that kind fail.
    void injectFailure(Failure kind, int count = 1);
    // Objects created so far, by kind ("pipeline", "depthStencil", "sampler", "buffer", "texture", ...).
    int createdCount(const std::string& kind) const;

    std::vector<std::string>& trace() { return m_Trace; }
    void record(const std::string& line) { m_Trace.push_back(line); }
    std::string nextId(const char* kind);

private:
    bool takeFailure(Failure kind);
    std::string m_Name;
    std::vector<std::string> m_Trace;
    std::vector<std::pair<std::string, int>> m_Created;
    int m_Failures[4] = {};
};

// The driver the system device comes from: none by default (no GPU of this
// kind on the machine), the recording device when a test asks for it.
void UseRecordingDriver(bool on);
std::shared_ptr<Device> CreateSystemDefaultDevice();

const char* LoadActionName(LoadAction action);
const char* StoreActionName(StoreAction action);
} // namespace mtl
