#include <gtest/gtest.h>

#include <string>

#include "Host/Net/Internal/ReceiveBuffer.h"

// Bytes survive every kind of growth: on the heap, from the heap into mapped
// memory, and mapped memory growing past its huge pages.
TEST(ReceiveBufferTests, BytesSurviveEveryGrowth)
{
    NetInternal::ReceiveBuffer buffer;
    EXPECT_EQ(buffer.Data(), nullptr);
    std::string expected;
    uint32_t state = 99;
    for (size_t piece : {size_t(10), size_t(5000), size_t(700000), size_t(900000), size_t(3) << 20, size_t(1)})
    {
        std::string bytes(piece, '\0');
        for (char& c : bytes)
        {
            state = state * 1103515245u + 12345u;
            c = char(state >> 16);
        }
        ASSERT_TRUE(buffer.Append(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        expected += bytes;
        ASSERT_EQ(buffer.Size(), expected.size());
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size()), expected)
            << "bytes changed when the buffer grew to " << buffer.Capacity();
    }
    EXPECT_TRUE(buffer.Reserve(1));
    buffer.Clear();
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_TRUE(buffer.Empty());
}
