/*
 * Gives the serialization tests a fixture, a byte builder and two classes whose Transfer functions
 * define their stream layout. The fixture registers the classes before a test body runs, after
 * which NewTestObject can create them by class id. Writing and reading go through the same
 * Transfer, so changing the order of its calls changes the bytes on both sides.
 */
#pragma once

// Shared set-up of the serialization tests: the engine's class list plus two
// serializable test classes, a log capture and byte helpers.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Serialize/ObjectSerialize.h"
#include "Runtime/TestSupport/TestClass.h"

namespace SerializeTests
{
using LogCapture = PreLogCapture;

// Registers the engine classes and the test classes (once per process).
void InitializeSerializeTestClasses();

class SerializeTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeSerializeTestClasses(); }
};

// Little-endian byte builder for golden streams.
struct Bytes
{
    std::vector<uint8_t> data;
    Bytes& U8(uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    Bytes& I32(int32_t v)
    {
        // The lowest byte goes first: -4 becomes FC FF FF FF. The cast to unsigned keeps the
        // shifts free of sign extension.
        for (int i = 0; i < 4; i++)
            data.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        return *this;
    }
    Bytes& Text(const std::string& s)
    {
        // Neither a length nor a terminator is added; a length prefix has to be written first with
        // I32.
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Pad4()
    {
        // Padding counts from the start of data, so 13 bytes grow to 16 and 16 bytes stay as they
        // are.
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
};

// An asset with one field of each kind the transfer moves.
class SerTestAsset : public NamedObject
{
    ORVEX_TEST_CLASS(SerTestAsset, NamedObject, 4001, "SerTestAsset", false)
public:
    SerTestAsset(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }
    DECLARE_OBJECT_SERIALIZE()

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Int, "m_Int");
        transfer.Transfer(m_Flag, "m_Flag");
        // The flag is a single byte, so the stream is aligned again before the text.
        transfer.Align();
        transfer.Transfer(m_Text, "m_Text");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Table, "m_Table");
        transfer.Transfer(m_Position, "m_Position");
        transfer.Transfer(m_Other, "m_Other", 0x40);
        // When writing, the local holds the blob's length; when reading, the transfer replaces it.
        // The resize must come before data() is taken, as it may move the buffer.
        uint32_t size = uint32_t(m_Blob.size());
        transfer.TransferTypeless(&size, "m_Blob");
        if (transfer.IsReading())
            m_Blob.resize(size);
        transfer.TransferTypelessData(size, m_Blob.data());
    }

    int32_t m_Int = 0;
    uint8_t m_Flag = 0;
    std::string m_Text;
    std::vector<float> m_Values;
    std::map<std::string, int32_t> m_Table;
    Vector3f m_Position;
    PPtr<SerTestAsset> m_Other;
    std::vector<uint8_t> m_Blob;
};

// A component with a reference and a scalar.
class SerTestComponent : public Component
{
    ORVEX_TEST_CLASS(SerTestComponent, Component, 4002, "SerTestComponent", false)
public:
    SerTestComponent(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    DECLARE_OBJECT_SERIALIZE()

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_Target, "m_Target");
    }

    float m_Speed = 0.0f;
    PPtr<SerTestAsset> m_Target;
};

// T must already be registered under its kClassIDStatic, since the cast is unchecked.
template <class T>
T* NewTestObject()
{
    return static_cast<T*>(Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
}
} // namespace SerializeTests
