/*
 * Keeps the state that rendering backends share and supplies default behaviour for their optional
 * features. Construction puts every tracked value in a known state. After that, setters write into
 * the builtin parameter values or the custom property arrays, while calls such as SetRenderTarget
 * and PresentFrame simply forward to another function. Vertex buffers hang on an intrusive
 * circular list headed by the device, which links them without owning them. Frame statistics live
 * in a running copy and a saved copy that can be exchanged. Debug shapes are produced through the
 * immediate-mode calls, and a free function at the end adapts projection matrices to the device's
 * clip space.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <cstring>

GfxDevice::GfxDevice()
{
    TextureIdMap::Initialize();
    ResetDeviceState();
}

// The unlink loop reads the head's next pointer afresh on each pass, because unlinking changes it,
// and stops once the head is alone.
GfxDevice::~GfxDevice()
{
    // The map's entries outlive the device.
    TextureIdMap::Uninitialize();
    // The VBOs belong to their owners; they only leave the list.
    while (m_VBOList.IsLinked())
        m_VBOList.next->Unlink();
}

// Leaves the VBO list, the device option and the custom shader properties as they are, so
// registered buffers survive a reset.
void GfxDevice::ResetDeviceState()
{
    m_Stats.Clear();
    m_SavedStats.Clear();
    m_InsideFrame = false;
    m_IsRecording = false;
    m_IsThreadable = false;
    m_InvertProjectionMatrix = false;
    m_BackBufferDepthFormat = kDepthFormatNone;
    for (RenderTexture*& texture : m_ActiveRenderTextures)
        texture = nullptr;
    // Points at an empty set instead of null, so code that follows these pointers needs no null
    // check before a shader is set.
    for (const BuiltinShaderParamIndices*& indices : m_BuiltinParamIndices)
        indices = &m_NullParamIndices;
}

void GfxDevice::BeforePluginRender()
{
    InvalidateState();
}

void GfxDevice::AfterPluginRender()
{
    InvalidateState();
}

void GfxDevice::SetDeviceOption(int option)
{
    m_DeviceOption = option;
}

void GfxDevice::SetInvertProjectionMatrix(bool enable)
{
    // The negations below are a toggle, so a repeated call with the same value has to stop here; a
    // second pass would undo the flip while the flag still said it was on.
    if (m_InvertProjectionMatrix == enable)
        return;
    m_InvertProjectionMatrix = enable;
    m_BuiltinParamValues.GetWritableVectorParam(kShaderVecProjectionParams).x = enable ? -1.0f : 1.0f;
    Matrix4x4f& projection = m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatProj);
    projection[5] = -projection[5];
    projection[13] = -projection[13];
}

void GfxDevice::RecordSetBlendState(const DeviceBlendState*, const GfxFloatSource&, const ShaderPropertySheet*)
{
    ErrorString("GfxDevice does not support recording");
}

void GfxDevice::RecordSetMaterial(const GfxVectorSource&, const GfxVectorSource&, const GfxVectorSource&,
                                  const GfxVectorSource&, const GfxFloatSource&, const ShaderPropertySheet*)
{
    ErrorString("GfxDevice does not support recording");
}

void GfxDevice::RecordSetColor(const GfxVectorSource&, const ShaderPropertySheet*)
{
    ErrorString("GfxDevice does not support recording");
}

void GfxDevice::RecordEnableFog(FogMode, const GfxFloatSource&, const GfxFloatSource&, const GfxFloatSource&,
                                const GfxVectorSource&, const ShaderPropertySheet*)
{
    ErrorString("GfxDevice does not support recording");
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type)
{
    SetWorldMatrix(matrix);
    // The type is a packed value: the low two bits are the normalization mode and bit 2 is the
    // backface flag. For example, 5 (binary 101) gives mode 1 with backface true.
    SetNormalizationBackface(int(type) & 3, ((int(type) >> 2) & 1) != 0);
}

void GfxDevice::SetInstanceScale(float scale)
{
    m_BuiltinParamValues.SetInstanceVectorParam(kShaderInstanceVecScale, Vector4f(0.0f, 0.0f, 0.0f, scale));
}

void GfxDevice::SetShaderProperties(const GfxPropertyBlockView& properties)
{
    // Copies both arrays, so the caller's block need not outlive the call. Each call replaces the
    // previous properties instead of merging with them, and a block with zero counts clears them.
    m_CustomPropertyRecords.assign(properties.records, properties.records + properties.recordCount);
    m_CustomPropertyValues.assign(properties.values, properties.values + properties.valueCount);
}

GpuProgram* GfxDevice::CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    return CreateGpuProgramFromSource(source, output);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    delete program;
}

void GfxDevice::CreateConstantBuffer(ShaderPropertyID, int) {}

void GfxDevice::SetRenderTarget(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                                int cubeFace)
{
    SetRenderTargets(count, colors, depth, mipLevel, cubeFace);
}

bool GfxDevice::SupportsRenderTextureSize(int width, int height) const
{
    const int maxSize = GetGraphicsCaps().maxRenderTextureSize;
    return width <= maxSize && height <= maxSize;
}

TextureID GfxDevice::CreateTextureID()
{
    return AllocateTextureID();
}

void GfxDevice::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture)
{
    TextureIdMap::UpdateTexture(texture, reinterpret_cast<void*>(nativeTexture));
}

void GfxDevice::QueryTexturePair(const void*, int, int, int, int, int, int& outA, int& outB)
{
    outA = 1;
    outB = 1;
}

void GfxDevice::ExtCreateObjects(int count, const int*, void** results)
{
    // Every result slot is written, so the caller sees null for each object and never an
    // uninitialised pointer.
    for (int i = 0; i < count; ++i)
        results[i] = nullptr;
}

void GfxDevice::PresentFrame()
{
    PresentBackBuffer();
}

void GfxDevice::ResetFrameStats()
{
    m_Stats.ResetFrameCounters();
}

void GfxDevice::BeginFrameStats()
{
    m_Stats.timerRunning = true;
    m_Stats.timerStart = GetTimeSinceStartup();
}

void GfxDevice::EndFrameStats()
{
    m_Stats.timerRunning = false;
    // Adds to the total, so several begin/end pairs accumulate until the counters are reset. A
    // pair running from 10.000 to 10.016 adds 0.016. The difference is taken first and narrowed to
    // float afterwards.
    m_Stats.frameTime += float(GetTimeSinceStartup() - m_Stats.timerStart);
}

// Takes a snapshot of the running counters. The returned reference is to the saved copy, so the
// next call overwrites what it shows.
const GfxDeviceStats& GfxDevice::GetFrameStats()
{
    m_SavedStats.CopyFrameCounters(m_Stats);
    return m_SavedStats;
}

// The reverse copy: counters go back to the last GetFrameStats snapshot, which drops whatever was
// counted in between.
const GfxDeviceStats& GfxDevice::RestoreFrameStats()
{
    m_Stats.CopyFrameCounters(m_SavedStats);
    return m_Stats;
}

uint32_t GfxDevice::GetNativeTextureName(TextureID texture)
{
    // Undoes the integer-to-pointer cast of RegisterNativeTexture and keeps the low 32 bits, so
    // the result is meaningful only where native textures are small integer names.
    return uint32_t(reinterpret_cast<uintptr_t>(TextureIdMap::QueryNativeTexture(texture)));
}

int GfxDevice::CreateResourceID()
{
    return AllocateResourceID();
}

void GfxDevice::RegisterVBO(VBO& vbo)
{
    vbo.GetListNode().InsertAfter(m_VBOList);
}

void GfxDevice::UnregisterVBO(VBO& vbo)
{
    vbo.GetListNode().Unlink();
}

int GfxDevice::GetVBOCount() const
{
    int count = 0;
    // The list is circular, so the walk ends on returning to the head, not at null; an empty list
    // counts 0.
    for (const GfxListNode* node = m_VBOList.next; node != &m_VBOList; node = node->next)
        ++count;
    return count;
}

void GfxDevice::UnloadAllVBOData()
{
    // The next pointer is read after the call, so MarkBuffersLost must not unlink or destroy the
    // VBO it is called on.
    for (GfxListNode* node = m_VBOList.next; node != &m_VBOList; node = node->next)
        static_cast<VBO*>(node->owner)->MarkBuffersLost();
}

namespace
{
// Corners of the box by face (-z, +z, -x, +x, -y, +y), as signs of x, y, z.
const signed char kBoxCorners[24][3] = {
    {1, -1, -1},  {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1},  // -z
    {-1, -1, 1},  {1, -1, 1},   {1, 1, 1},   {-1, 1, 1},  // +z
    {-1, 1, -1},  {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1},  // -x
    {1, -1, -1},  {1, 1, -1},   {1, 1, 1},   {1, -1, 1},  // +x
    {-1, -1, -1}, {1, -1, -1},  {1, -1, 1},  {-1, -1, 1}, // -y
    {1, 1, -1},   {-1, 1, -1},  {-1, 1, 1},  {1, 1, 1},   // +y
};

// Corners of a regular dodecahedron on the unit sphere and its twelve
// pentagonal faces (corner indices in winding order).
const float kDodecahedronCorners[20][3] = {
    {0.607f, 0.000f, 0.795f},   {0.188f, 0.577f, 0.795f},    {-0.491f, 0.357f, 0.795f},   {-0.491f, -0.357f, 0.795f},
    {0.188f, -0.577f, 0.795f},  {0.982f, 0.000f, 0.188f},    {0.304f, 0.934f, 0.188f},    {-0.795f, 0.577f, 0.188f},
    {-0.795f, -0.577f, 0.188f}, {0.304f, -0.934f, 0.188f},   {0.795f, 0.577f, -0.188f},   {-0.304f, 0.934f, -0.188f},
    {-0.982f, 0.000f, -0.188f}, {-0.304f, -0.934f, -0.188f}, {0.795f, -0.577f, -0.188f},  {0.491f, 0.357f, -0.795f},
    {-0.188f, 0.577f, -0.795f}, {-0.607f, 0.000f, -0.795f},  {-0.188f, -0.577f, -0.795f}, {0.491f, -0.357f, -0.795f},
};
const int kDodecahedronFaces[12][5] = {
    {0, 1, 2, 3, 4},     {0, 5, 10, 6, 1},    {1, 6, 11, 7, 2},    {2, 7, 12, 8, 3},
    {3, 8, 13, 9, 4},    {4, 9, 14, 5, 0},    {15, 10, 5, 14, 19}, {16, 11, 6, 10, 15},
    {17, 12, 7, 11, 16}, {18, 13, 8, 12, 17}, {19, 14, 9, 13, 18}, {19, 18, 17, 16, 15},
};
// Corners at this radius make the faces touch the sphere of radius 1.
const float kDodecahedronCornerRadius = 1.258408f;
} // namespace

// The size is a half extent for the box and a radius for the sphere: size 2 gives a box 4 units
// wide. The sphere is approximated by a dodecahedron that encloses it.
void GfxDevice::ImmediateShape(int kind, float x, float y, float z, float size)
{
    switch (kind)
    {
    case kImmediateShapeBox:
        ImmediateBegin(kImmediateQuads);
        ImmediateNormal(0.0f, 0.0f, 0.0f);
        for (const signed char* corner : kBoxCorners)
            ImmediateVertex(x + corner[0] * size, y + corner[1] * size, z + corner[2] * size);
        ImmediateEnd();
        break;
    case kImmediateShapeSphere:
    {
        // Pushes the corners out so that faces, not corners, lie at the requested radius. With
        // size 1 the top face, at z 0.795 in the table, lands at about 0.795 * 1.258 = 1.0.
        const float r = size * kDodecahedronCornerRadius;
        ImmediateBegin(kImmediateTriangles);
        ImmediateNormal(0.0f, 0.0f, 0.0f);
        for (const int* face : kDodecahedronFaces)
        {
            // Each pentagon as a fan of three triangles.
            for (int t = 0; t < 3; ++t)
            {
                // The face's first corner is shared by all three triangles, which keeps the
                // winding. Face {0, 5, 10, 6, 1} becomes (0, 5, 10), (0, 10, 6) and (0, 6, 1).
                const int corners[3] = {face[0], face[t + 1], face[t + 2]};
                for (int c : corners)
                {
                    const float* d = kDodecahedronCorners[c];
                    ImmediateVertex(x + d[0] * r, y + d[1] * r, z + d[2] * r);
                }
            }
        }
        ImmediateEnd();
        break;
    }
    default:
        ErrorString("Unknown ImmediateShape");
        break;
    }
}

void GfxDevice::IssuePluginEvent(int eventID)
{
    RunRenderingPluginEvents(eventID);
}

void GfxThreadableDevice::SetShadersMainThread(GpuProgram* const*, const ShaderPropertySheet*)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

// Edits the matrix in place and must run once per matrix, since a second pass would undo the flip
// and squeeze depth again. With GL conventions nothing changes, even when a flip is requested.
void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesGLConventions, bool flipVertically)
{
    if (usesGLConventions)
        return;
    if (flipVertically)
    {
        // Storage is column by column, so these four elements form the row that produces
        // clip-space y.
        matrix[1] = -matrix[1];
        matrix[5] = -matrix[5];
        matrix[9] = -matrix[9];
        matrix[13] = -matrix[13];
    }
    for (int column = 0; column < 4; ++column)
    {
        float* c = &matrix.m_Data[column * 4];
        // Remaps clip depth from -w..w to 0..w by averaging the z and w rows: z = -w becomes 0,
        // and z = w stays w.
        c[2] = 0.5f * c[2] + 0.5f * c[3];
    }
}
