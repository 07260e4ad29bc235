#pragma once

// Helpers of the animation runtime's tests: a constant tree written to bytes,
// read back through the checked reader, and its type tree as text.

#include <string>
#include <vector>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Kinetra/BlobTransfer.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"

namespace KinetraTests
{
using namespace kinetra;

template <class T>
std::vector<uint8_t> WriteBlob(T& root, memory::Allocator& allocator)
{
    std::vector<uint8_t> bytes;
    BlobTransferContext context;
    context.allocator = &allocator;
    StreamedBinaryWrite writer;
    writer.SetUserData(&context);
    MemoryCacheWriter sink(bytes);
    writer.Init(0).InitWrite(sink);
    writer.Transfer(root, "root");
    writer.GetCursor().CompleteWriting();
    return bytes;
}

template <class T>
T* ReadBlob(const std::vector<uint8_t>& bytes, memory::Allocator& allocator, std::string& error,
            const char* name = "m_Avatar")
{
    // The cursor reports a read past the end in the log; the test checks the returned reason instead.
    ConsoleCapture quiet;
    StreamedBinaryRead reader;
    MemoryCacheReader source(bytes);
    CacheReadCursor& cursor = reader.Init(0);
    cursor.InitRead(source, 0, bytes.size());
    T* root = ReadConstantTree<T>(reader, allocator, name, error);
    cursor.EndRead();
    return root;
}

// One line per node: indentation, name, type; the version when not 1; "align" when flagged.
inline void DumpTypeTree(const TypeTree& node, int depth, std::string& out)
{
    out += std::string(size_t(depth) * 2, ' ') + node.m_Name + " " + node.m_Type;
    if (node.m_Version != 1)
        out += " v" + std::to_string(node.m_Version);
    if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
        out += " align";
    out += "\n";
    for (const auto& child : node.m_Children)
        DumpTypeTree(*child, depth + 1, out);
}

template <class T>
std::string TypeTreeDump(const char* name)
{
    TypeTree root;
    TypeTreeBuilder builder(root, 0);
    T sample;
    builder.Transfer(sample, name);
    std::string out;
    DumpTypeTree(root, 0, out);
    return out;
}

// Global positions of a standing body facing +z, left side at -x, one per human bone in bone order.
inline constexpr float4 kStandingBodyPositions[24] = {{0, 1, 0, 0},
                                                      {-0.1f, 0.95f, 0, 0},
                                                      {0.1f, 0.95f, 0, 0},
                                                      {-0.1f, 0.5f, 0, 0},
                                                      {0.1f, 0.5f, 0, 0},
                                                      {-0.1f, 0.1f, 0, 0},
                                                      {0.1f, 0.1f, 0, 0},
                                                      {0, 1.1f, 0, 0},
                                                      {0, 1.3f, 0, 0},
                                                      {0, 1.5f, 0, 0},
                                                      {0, 1.6f, 0, 0},
                                                      {-0.05f, 1.45f, 0, 0},
                                                      {0.05f, 1.45f, 0, 0},
                                                      {-0.2f, 1.45f, 0, 0},
                                                      {0.2f, 1.45f, 0, 0},
                                                      {-0.45f, 1.45f, 0.05f, 0},
                                                      {0.45f, 1.45f, 0.05f, 0},
                                                      {-0.7f, 1.45f, 0.1f, 0},
                                                      {0.7f, 1.45f, 0.1f, 0},
                                                      {-0.1f, 0, 0.1f, 0},
                                                      {0.1f, 0, 0.1f, 0},
                                                      {-0.03f, 1.65f, 0.08f, 0},
                                                      {0.03f, 1.65f, 0.08f, 0},
                                                      {0, 1.55f, 0.05f, 0}};

} // namespace KinetraTests
