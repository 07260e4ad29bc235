/*
 * Brings the graphics globals to a known state before each texture test and clears up afterwards.
 * SetUp resets capabilities and settings, then installs the recording device. MakeObject notes the
 * instance id of each object, so that TearDown can delete those the test has not destroyed itself.
 */
#include "Runtime/Graphics/Tests/TextureTestFixture.h"

#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Graphics/Image/ImageOperations.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Graphics/RenderTargetEnvironment.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
void EnsureClasses()
{
    // A function-local static runs its initializer once, so later tests in the process skip
    // registration.
    static const bool done = []
    {
        RegisterNativeClasses();
        RegisterTextureClassCallbacks();
        Object::InitializeAllClasses();
        if (GetPersistentManagerPtr() == nullptr)
            CreatePersistentManager();
        return true;
    }();
    (void)done;
}
} // namespace

void TextureTest::SetUp()
{
    EnsureClasses();
    ResetGraphicsCaps();
    ResetTextureCapsExtra();
    GraphicsCaps& caps = Caps();
    // Texture2D takes 2 as full NPOT support, mip maps included.
    caps.npotSupport = 2;
    caps.npotRTSupport = 2;
    caps.maxTextureSize = 4096;
    caps.maxRenderTextureSize = 4096;
    caps.hasRenderToTexture = true;
    for (bool& supported : caps.supportsRTFormat)
        supported = true;
    Texture::ResetGlobalSettings();
    SetRenderTargetEnvironment(nullptr);
    TextureTestDevice::Install();
    m_Log = new LogRecorder();
}

void TextureTest::TearDown()
{
    // Objects go while the device is still installed, because a texture's destructor gives its ids
    // and device copies back.
    for (int id : m_Objects)
        DeleteObjectNow(FindObjectByInstanceID(id));
    m_Objects.clear();
    delete m_Log;
    m_Log = nullptr;
    TextureTestDevice::Uninstall();
    ResetGraphicsCaps();
    ResetTextureCapsExtra();
}

Object* TextureTest::MakeObject(int classID)
{
    Object* object = Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    object->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    m_Objects.push_back(object->GetInstanceID());
    return object;
}

void TextureTest::Destroy(Object& object)
{
    const int id = object.GetInstanceID();
    // Forgotten before deletion, so TearDown does not look the id up again.
    m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), id), m_Objects.end());
    DeleteObjectNow(&object);
}

void FillGradient(Texture2D& texture)
{
    ImageReference image;
    ASSERT_TRUE(texture.GetImageReference(image, 0, 0));
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            SetImagePixel(image, x, y, true,
                          ColorRGBAf(float(x * 16 % 256) / 255.0f, float(y * 16 % 256) / 255.0f,
                                     float((x + y) % 256) / 255.0f, 1.0f));
}
