/*
 * Lends render textures and takes them back, tracking them by instance id in either the in-use set
 * or a doubly linked free list. Get moves a matching entry from list to set, or creates a texture
 * straight into the set; Release moves the id to the list's tail, stamped with the current
 * collection count. GarbageCollect advances that count and destroys entries that have aged past
 * the limit. Unlink frees the node it removes, so next and instanceID have to be read before it is
 * called.
 */
#include "Runtime/Graphics/TemporaryRenderTextures.h"

#include "Runtime/Core/Allocator/FixedSizeBlockAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Graphics/Internal/TextureDeviceCalls.h"
#include "Runtime/Graphics/RenderTargetEnvironment.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"

namespace
{
// Must equal sizeof(FreeEntry), which the header asserts to be 24: two 8-byte pointers and two
// 4-byte integers.
constexpr int kNodeBlockBytes = 24;
constexpr int kNodeChunkBytes = 32768;

TemporaryRenderTextures* gPool = nullptr;

RenderTexture* FindRenderTexture(int instanceID)
{
    return dynamic_pptr_cast<RenderTexture>(FindObjectByInstanceID(instanceID));
}

// A pixel size from a request (0: the camera's, -n: the camera's / n).
int SizeFromCamera(int requested, int cameraSize)
{
    return requested < 0 ? cameraSize / -requested : cameraSize;
}
} // namespace

TemporaryRenderTextures::TemporaryRenderTextures()
    : m_NodePool(std::make_unique<FixedSizeBlockAllocator>(kNodeBlockBytes, kNodeChunkBytes, kMemGfxDevice))
{
}

// Defined here because the unique_ptr member needs the allocator's complete type, which the header
// only declares.
TemporaryRenderTextures::~TemporaryRenderTextures()
{
    // Nodes go with the pool's chunks; the textures stay (ReleaseAll destroys them).
    m_FreeHead = m_FreeTail = nullptr;
}

// Walks the whole list, and also counts entries whose texture was destroyed elsewhere but which
// have not been dropped yet.
size_t TemporaryRenderTextures::GetFreeCount() const
{
    size_t count = 0;
    for (const FreeEntry* entry = m_FreeHead; entry != nullptr; entry = entry->next)
        ++count;
    return count;
}

void TemporaryRenderTextures::Unlink(FreeEntry* entry)
{
    if (entry->prev != nullptr)
        entry->prev->next = entry->next;
    else
        m_FreeHead = entry->next;
    if (entry->next != nullptr)
        entry->next->prev = entry->prev;
    else
        m_FreeTail = entry->prev;
    m_NodePool->Deallocate(entry);
}

RenderTexture* TemporaryRenderTextures::Get(int width, int height, int depthFormat, int colorFormat, int flags,
                                            int readWrite, int antiAliasing)
{
    // The placeholder formats are replaced first, since the sRGB test and the match against pooled
    // textures compare real formats.
    if (colorFormat == kRTFormatDeviceDefault)
        colorFormat = TextureDevice::GetDefaultRTFormat();
    if (colorFormat == kRTFormatDeviceDefaultHDR)
        colorFormat = TextureDevice::GetDefaultHDRRTFormat();
    // A texture in the device's default HDR format is never sRGB, even when the caller asks for
    // it.
    const bool sRGB =
        (readWrite == kTempRTReadWriteSRGB || (readWrite == kTempRTReadWriteDefault && IsActiveColorSpaceLinear())) &&
        colorFormat != TextureDevice::GetDefaultHDRRTFormat();
    const bool cube = (flags & kTempRTCube) != 0;
    const int dimension = cube ? kTexDimCUBE : kTexDim2D;
    const bool depthRequest = (flags & kTempRTDepthSurfaceRequest) != 0;

    if (width <= 0 || height <= 0)
    {
        Rectf camera;
        if (cube || !GetRenderTargetEnvironment().GetCurrentCameraPixelRect(camera))
            return nullptr;
        int x, y, cameraWidth, cameraHeight;
        TextureDevice::RoundRectToPixels(camera.x, camera.y, camera.width, camera.height, x, y, cameraWidth,
                                         cameraHeight);
        width = SizeFromCamera(width, cameraWidth);
        height = SizeFromCamera(height, cameraHeight);
    }
    if (cube && (width != height || !IsPowerOfTwo(width)))
        return nullptr;
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        return nullptr;

    // Starts at the oldest release and takes the first exact match; a texture that is merely
    // larger is passed over.
    for (FreeEntry* entry = m_FreeHead; entry != nullptr;)
    {
        FreeEntry* next = entry->next;
        RenderTexture* rt = FindRenderTexture(entry->instanceID);
        if (rt == nullptr)
        {
            // Destroyed behind the pool's back: the entry only goes.
            Unlink(entry);
            entry = next;
            continue;
        }
        if (rt->GetDepthFormat() == depthFormat && rt->GetColorFormat() == colorFormat &&
            rt->GetDimension() == dimension && rt->GetSRGBReadWrite() == sRGB &&
            rt->GetAntiAliasing() == antiAliasing && rt->GetDepthSurfaceRequest() == depthRequest &&
            rt->GetWidth() == width && rt->GetHeight() == height)
        {
            m_InUse.insert(entry->instanceID);
            Unlink(entry);
            TextureSettings& settings = rt->GetWritableSettings();
            // The last borrower may have changed the sampling state, so it goes back to fixed
            // values.
            settings.m_FilterMode = kTextureFilterBilinear;
            settings.m_Aniso = 0;
            settings.m_MipBias = 0.0f;
            settings.m_WrapMode = kTextureWrapClamp;
            rt->ApplySettings();
            // Set either way, so that an earlier borrower's choice does not stick.
            rt->SetDiscardOnReuse((flags & kTempRTDiscardOnReuse) != 0);
            if ((flags & kTempRTDiscardOnReuse) != 0)
                rt->DiscardContents(true, true);
            return rt;
        }
        entry = next;
    }

    ++m_CreatedCount;
    RenderTexture* rt = static_cast<RenderTexture*>(
        Object::CreateObjectOfClass(ClassID(RenderTexture), 0, kMemBaseObject, kCreateObjectDefault));
    if (rt == nullptr)
        return nullptr;
    rt->Reset();
    rt->SetHideFlags(kDontSave);
    rt->SetName(FormatString("TempBuffer %d", m_CreatedCount).c_str());
    rt->SetWidth(width);
    rt->SetHeight(height);
    rt->SetColorFormat(colorFormat);
    rt->SetDepthFormat(depthFormat);
    rt->SetDimension(dimension);
    rt->SetSRGBReadWrite(sRGB);
    rt->SetAntiAliasing(antiAliasing);
    rt->SetDepthSurfaceRequest(depthRequest);
    rt->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    m_InUse.insert(rt->GetInstanceID());
    return rt;
}

void TemporaryRenderTextures::Release(RenderTexture* rt)
{
    if (rt == nullptr)
        return;
    const int id = rt->GetInstanceID();
    // Erasing doubles as the ownership check: a second Release of the same texture finds no id and
    // is refused like a foreign one.
    if (m_InUse.erase(id) == 0)
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", id);
        return;
    }
    FreeEntry* entry = static_cast<FreeEntry*>(m_NodePool->AllocateBlock());
    if (entry == nullptr)
    {
        // No node: the texture cannot wait in the pool, so it goes now.
        DeleteObjectNow(rt);
        return;
    }
    // Appending at the tail keeps the list in release order, which Get relies on to reuse the
    // oldest first.
    entry->prev = m_FreeTail;
    entry->next = nullptr;
    entry->frame = m_Frame;
    entry->instanceID = id;
    if (m_FreeTail != nullptr)
        m_FreeTail->next = entry;
    else
        m_FreeHead = entry;
    m_FreeTail = entry;
}

void TemporaryRenderTextures::GarbageCollect(int maxFrames)
{
    ++m_Frame;
    for (FreeEntry* entry = m_FreeHead; entry != nullptr;)
    {
        FreeEntry* next = entry->next;
        // Unsigned subtraction survives a wrap of the counter: frame 0xFFFFFFFF seen at 1 gives
        // age 2. With maxFrames 2, a texture released at frame 10 stays through 11 and 12 and goes
        // at 13.
        const int age = int(m_Frame - entry->frame);
        if (age > maxFrames || age < 0)
        {
            const int id = entry->instanceID;
            Unlink(entry);
            DeleteObjectNow(FindRenderTexture(id));
        }
        entry = next;
    }
}

void TemporaryRenderTextures::ReleaseAll()
{
    // The loop walks a local set, so changes to m_InUse during destruction cannot disturb it;
    // clear() is needed because a moved-from set has unspecified contents.
    const std::set<int> inUse = std::move(m_InUse);
    m_InUse.clear();
    for (int id : inUse)
        DeleteObjectNow(FindRenderTexture(id));
    while (m_FreeHead != nullptr)
    {
        const int id = m_FreeHead->instanceID;
        Unlink(m_FreeHead);
        DeleteObjectNow(FindRenderTexture(id));
    }
}

void InitTemporaryRenderTextures()
{
    if (gPool == nullptr)
        gPool = new TemporaryRenderTextures();
}

void CleanupTemporaryRenderTextures()
{
    if (gPool == nullptr)
        return;
    // Has to come before the delete, as the destructor leaves the textures alive.
    gPool->ReleaseAll();
    delete gPool;
    gPool = nullptr;
}

TemporaryRenderTextures* GetTemporaryRenderTextures()
{
    return gPool;
}
