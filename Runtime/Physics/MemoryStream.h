#pragma once

// The stream the kit cooks meshes into and reads them from: one growable
// buffer, written at its end and read from a position. Reads stop at the bytes
// written (a read past them reads nothing, and the typed reads give 0), so
// nothing beyond what was stored is ever handed out.

#include <cstdint>

#include "Host/PhysicsKit/PhysicsKit.h"

class MemoryStream final : public PhysicsKit::Stream
{
public:
    // A given buffer is read (and written) without being owned, its length
    // counting as written; a null buffer makes the stream own `length` bytes
    // of room, nothing written yet.
    MemoryStream(uint8_t* buffer, uint32_t length);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint8_t readByte() const override;
    uint16_t readWord() const override;
    uint32_t readDword() const override;
    float readFloat() const override;
    double readDouble() const override;
    void readBuffer(void* buffer, uint32_t size) const override;
    PhysicsKit::Stream& storeByte(uint8_t b) override;
    PhysicsKit::Stream& storeWord(uint16_t w) override;
    PhysicsKit::Stream& storeDword(uint32_t d) override;
    PhysicsKit::Stream& storeFloat(float f) override;
    PhysicsKit::Stream& storeDouble(double f) override;
    PhysicsKit::Stream& storeBuffer(const void* buffer, uint32_t size) override;

    const uint8_t* GetBuffer() const { return m_Buffer; }
    uint32_t GetSize() const { return m_Size; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetReadPosition() const { return m_ReadPosition; }
    void SetReadPosition(uint32_t position) const { m_ReadPosition = position; }

private:
    uint8_t* m_Buffer;
    bool m_OwnsBuffer;
    mutable uint32_t m_ReadPosition = 0;
    uint32_t m_Size;
    uint32_t m_Capacity;
};
