/*
 * Provides the fixture that the sprite and batch tests derive from. Class registration happens
 * once per process, while each test gets a new recording device and reset globals. Objects made
 * through the helpers are remembered by instance ID and destroyed in reverse order before the
 * device is taken away. A derived fixture with its own TearDown has to call this one, or its
 * objects stay alive into the next test.
 */
#pragma once

// Engine set-up for the tests of the text area's engine objects: the classes
// registered once, a recording device, and objects destroyed after each test.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEnvironment.h"
#include "Runtime/Text/RegisterTextClasses.h"
#include "Runtime/Text/TextMeshGenerator.h"

// The engine classes the text objects need, registered once per process.
inline void RegisterTextTestClasses()
{
    // A static local runs its initializer once, so each test suite can call this function freely.
    // Inside, the classes are registered before InitializeAllClasses processes them, and the
    // message tables are built last.
    static const bool done = []
    {
        // The persistent manager is global and may already exist in this process, so it is created
        // only when absent.
        if (GetPersistentManagerPtr() == nullptr)
            CreatePersistentManager();
        RegisterNativeClasses();
        RegisterTextureClassCallbacks();
        RegisterShaderClasses();
        RegisterClassCallbacks(ClassID(Mesh), Mesh::RegisterClass, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(ClassID(Renderer), Renderer::RegisterClass, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(ClassID(MeshRenderer), MeshRenderer::RegisterClass, MeshRenderer::InitializeClass,
                               nullptr, nullptr);
        RegisterTextClassCallbacks();
        Object::InitializeAllClasses();
        CreateMessageHandlerTable();
        Object::CallInitializeClass();
        BuildClassMessageTables();
        return true;
    }();
    (void)done;
}

class TextAssetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterTextTestClasses(); }

    void SetUp() override
    {
        m_Device = std::make_unique<RecordingGfxDevice>();
        SetGfxDevice(m_Device.get());
        // These globals are set again for each test, so a value changed by one test does not carry
        // over to the next.
        GetGraphicsCaps().maxTextureSize = 4096;
        SetFontEnvironment(nullptr);
        Tintforge::Initialize();
    }

    void TearDown() override
    {
        // Done first, while the objects and the device are still there.
        TextMeshGenerator::Flush();
        // Reverse order of creation, so that an object goes before those it was built on: a
        // material before its shader, for example. The lookup by ID skips objects the test has
        // already destroyed.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = FindObjectByInstanceID(*it))
            {
                // Game objects have their own way of being destroyed; other objects need the two
                // explicit steps, prepare and then delete.
                if (GameObject* go = dynamic_pptr_cast<GameObject>(object))
                    DestroyObjectWithChecks(go);
                else
                {
                    object->PrepareForDestroy();
                    DeleteObjectNow(object);
                }
            }
        m_Objects.clear();
        // Only after the objects are gone, since destroying them can call the device, as when a
        // sprite waits for its fence.
        SetGfxDevice(nullptr);
    }

    // Creates the object by class ID, resets it to its defaults and records it for clean-up. The
    // cast is unchecked, so T must be the type registered under T::kClassIDStatic. The caller must
    // not keep the pointer beyond the test.
    template <class T>
    T* NewObject()
    {
        Object* object = Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        m_Objects.push_back(object->GetInstanceID());
        return static_cast<T*>(object);
    }

    // The Transform is there from the start, so classIDs lists only the further components. A
    // component that cannot be added is reported and the loop goes on. Only the game object's ID
    // is recorded, not those of its components.
    GameObject& NewGameObject(std::vector<int> classIDs)
    {
        GameObject& go = CreateGameObject("text", "Transform", nullptr);
        for (int classID : classIDs)
        {
            std::string error;
            EXPECT_NE(AddComponent(go, classID, &error), nullptr) << error;
        }
        m_Objects.push_back(go.GetInstanceID());
        return go;
    }

    // A material whose shader has one plain pass.
    Orvex::Material* NewMaterial(const char* shaderName = "Hidden/Plain")
    {
        Shader* shader = NewObject<Shader>();
        EXPECT_TRUE(shader->SetScriptText(std::string("Shader \"") + shaderName + "\" { SubShader { Pass { } } }"));
        Orvex::Material* material = Orvex::Material::CreateMaterial(shader, 0);
        // CreateMaterial does not go through NewObject, so the ID is recorded by hand. The shader
        // was recorded earlier and is therefore destroyed later.
        m_Objects.push_back(material->GetInstanceID());
        return material;
    }

    Texture2D* NewTexture(int width, int height, int format)
    {
        Texture2D* texture = NewObject<Texture2D>();
        // A failure marks the test as failed but still returns the texture, so the caller carries
        // on with it.
        EXPECT_TRUE(texture->InitTexture(width, height, format));
        return texture;
    }

    // A static font whose glyphs for 'A' to 'Z' are 10 x 10 pixel cells with advance 10.
    Font* NewBoxFont(const char* name = "Box")
    {
        Font* font = NewObject<Font>();
        font->SetName(name);
        font->m_LineSpacing = 10.0f;
        font->m_FontSize = 10;
        font->m_Ascent = 8.0f;
        // With an advance of 10, "ABC" advances 30. The glyphs share one UV rectangle, so they
        // differ only in their index. Characters outside A to Z get no entry.
        for (unsigned c = 'A'; c <= 'Z'; c++)
        {
            CharacterInfo info;
            info.index = c;
            info.uv = Rectf(0, 0, 0.1f, 0.1f);
            // The height is negative: the cell runs from 0 down to -10.
            info.vert = Rectf(0, 0, 10, -10);
            info.width = 10;
            font->m_CharacterRects.push_back(info);
        }
        // Called once the metrics and the glyph list are complete, as it would be after loading a
        // stored font.
        font->AwakeAfterLoad(kDidLoadFromDisk);
        return font;
    }

    std::unique_ptr<RecordingGfxDevice> m_Device;
    // Instance IDs rather than pointers, so an object deleted during the test leaves nothing
    // dangling here.
    std::vector<int> m_Objects;
};
