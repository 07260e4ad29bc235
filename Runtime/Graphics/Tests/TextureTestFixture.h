#pragma once

// Set-up shared by the texture tests: the texture classes registered, the
// recording device installed with capabilities the test chooses, global
// texture settings at their start values, log capture, and objects made
// from code that are destroyed at the end of the test.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "Runtime/Graphics/Tests/TextureTestDevice.h"
#include "Runtime/Graphics/TextureCaps.h"

class TextureTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Created, registered, reset and awakened as code-made objects are.
    template <class T>
    T& Make(const char* name = "")
    {
        T* object = static_cast<T*>(MakeObject(T::kClassIDStatic));
        object->SetName(name);
        return *object;
    }
    Object* MakeObject(int classID);
    // Destroys now (and forgets) an object made by Make.
    void Destroy(Object& object);

    GraphicsCaps& Caps() { return GetGraphicsCaps(); }
    TextureCapsExtra& CapsExtra() { return GetTextureCapsExtra(); }
    LogRecorder& Log() { return *m_Log; }

private:
    std::vector<int> m_Objects;
    LogRecorder* m_Log = nullptr;
};

// Fills the top level of image 0 with pixel (x, y) = (x * 16, y * 16, x + y, 255),
// bytes modulo 256.
class Texture2D;
void FillGradient(Texture2D& texture);
