/*
 * Checks the transfer functions that store records linked by offset pointers as one flat stream
 * and read them back. BlobTestAvatar combines the building blocks: single records, arrays, arrays
 * of pointers and a plain number. Its one Transfer function serves the writer, the reader and the
 * type tree builder alike. The tests compare layout and bytes of a small filled avatar, then an
 * empty one and a name table. After that they feed in patched, shortened and randomly altered
 * streams, which must be refused with a reason or give a record that can be evaluated.
 */
#include "Runtime/Kinetra/BlobTransfer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Runtime/Kinetra/Crc32.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Kinetra/Tests/KinetraTestSupport.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"

using namespace kinetra;

namespace
{
// The skeleton-bearing head of an avatar constant: skeletons, poses and id arrays behind pointers.
struct BlobTestAvatar
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    // Count and pointer belong together: TransferOffsetArray takes both and stores the count as
    // the size of the array.
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    uint32_t m_ValueCount = 0;
    // A pointer to an array of pointers, so that each element is a record with arrays of its own.
    OffsetPtr<OffsetPtr<ValueArrayConstant>> m_Values;
    int32_t m_RootMotionBoneIndex = -1;

    static const char* GetTypeString() { return "BlobTestAvatar"; }
    // The order of these calls is the order of the bytes in the stream and of the fields in the
    // type tree. Moving one changes both, and with them the offsets the tests below compute by
    // hand.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetRecord(m_AvatarSkeleton, "m_AvatarSkeleton", transfer);
        TransferOffsetRecord(m_AvatarSkeletonPose, "m_AvatarSkeletonPose", transfer);
        TransferOffsetRecord(m_DefaultPose, "m_DefaultPose", transfer);
        TransferOffsetArray(m_SkeletonNameIDCount, m_SkeletonNameIDArray, "m_SkeletonNameIDArray", transfer);
        TransferOffsetPtrArray(m_ValueCount, m_Values, "m_Values", transfer);
        transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
    }
    // Returns null when the record is consistent, otherwise the reason as text. A record without a
    // skeleton counts as inconsistent, which lets later code use the skeleton pointer directly.
    const char* Check() const
    {
        const Skeleton* skeleton = m_AvatarSkeleton.Get();
        return skeleton != nullptr ? skeleton->Check() : "no skeleton";
    }
};

// A generic three-node avatar: hips, a spine under it and a prop under the hips.
BlobTestAvatar* MakeThreeNodeAvatar(memory::Allocator& allocator)
{
    BlobTestAvatar* avatar = memory::NewRecord<BlobTestAvatar>(allocator);
    // Three nodes that share a single axes entry.
    Skeleton* skeleton = CreateSkeleton(3, 1, allocator);
    // A parent must come before its children, and -1 marks the root. The skeleton check refuses
    // any other order.
    const int32_t parents[3] = {-1, 0, 0};
    for (uint32_t i = 0; i < 3; ++i)
    {
        skeleton->m_Node.Get()[i].m_ParentId = parents[i];
        // Node IDs are hashes of the full path, whereas the name IDs further down hash only the
        // last part of it.
        skeleton->m_ID.Get()[i] = CRC32(i == 0 ? "Hips" : i == 1 ? "Hips/Spine" : "Hips/Prop");
    }
    // Only the spine uses the axes entry; the root keeps -1, as the round trip test confirms.
    skeleton->m_Node.Get()[1].m_AxesId = 0;
    avatar->m_AvatarSkeleton.Set(skeleton);
    SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);
    pose->m_X.Get()[1].t = float4{0, 0.25f, 0, 0};
    // A unit quaternion, since 0.36 + 0.64 = 1. With values different from the defaults, a mix-up
    // of the two poses would show after reading.
    pose->m_X.Get()[2].q = float4{0, 0.6f, 0, 0.8f};
    avatar->m_AvatarSkeletonPose.Set(pose);
    avatar->m_DefaultPose.Set(CreateSkeletonPose(skeleton, allocator));
    uint32_t* names = memory::NewArray<uint32_t>(allocator, 3, 4);
    names[0] = CRC32("Hips");
    names[1] = CRC32("Spine");
    names[2] = CRC32("Prop");
    avatar->m_SkeletonNameIDCount = 3;
    avatar->m_SkeletonNameIDArray.Set(names);
    // One constant with two entries and one with none, so that an empty inner array is also
    // written and read.
    OffsetPtr<ValueArrayConstant>* values = memory::NewArray<OffsetPtr<ValueArrayConstant>>(allocator, 2, 8);
    values[0].Set(CreateValueArrayConstant(kPositionType, 2, allocator));
    values[1].Set(CreateValueArrayConstant(kFloatType, 0, allocator));
    avatar->m_ValueCount = 2;
    avatar->m_Values.Set(values);
    avatar->m_RootMotionBoneIndex = 0;
    return avatar;
}
} // namespace

// The dump needs no filled avatar, because the builder runs the same Transfer function on the
// type. Nodes and IDs share one count in memory, yet each array shows its own size, and every
// offset pointer appears as a level of its own.
TEST(BlobTransfer, TypeTreeOfTheBuildingBlocks)
{
    EXPECT_EQ(KinetraTests::TypeTreeDump<BlobTestAvatar>("m_Avatar"), R"(m_Avatar BlobTestAvatar
  m_AvatarSkeleton OffsetPtr
    data Skeleton
      m_Node vector
        Array Array
          size int
          data Node
            m_ParentId int
            m_AxesId int
      m_ID vector
        Array Array
          size int
          data unsigned int
      m_AxesArray vector
        Array Array
          size int
          data Axes
            m_PreQ float4
              x float
              y float
              z float
              w float
            m_PostQ float4
              x float
              y float
              z float
              w float
            m_Sgn float4
              x float
              y float
              z float
              w float
            m_Limit Limit
              m_Min float4
                x float
                y float
                z float
                w float
              m_Max float4
                x float
                y float
                z float
                w float
            m_Length float
            m_Type unsigned int
  m_AvatarSkeletonPose OffsetPtr
    data SkeletonPose
      m_X vector
        Array Array
          size int
          data xform
            t float4
              x float
              y float
              z float
              w float
            q float4
              x float
              y float
              z float
              w float
            s float4
              x float
              y float
              z float
              w float
  m_DefaultPose OffsetPtr
    data SkeletonPose
      m_X vector
        Array Array
          size int
          data xform
            t float4
              x float
              y float
              z float
              w float
            q float4
              x float
              y float
              z float
              w float
            s float4
              x float
              y float
              z float
              w float
  m_SkeletonNameIDArray vector
    Array Array
      size int
      data unsigned int
  m_Values vector
    Array Array
      size int
      data OffsetPtr
        data ValueArrayConstant
          m_ValueArray vector
            Array Array
              size int
              data ValueConstant
                m_ID unsigned int
                m_TypeID unsigned int
                m_Type unsigned int
                m_Index unsigned int
  m_RootMotionBoneIndex int
)");
}

TEST(BlobTransfer, AThreeNodeAvatarRoundTripsByteForByte)
{
    memory::ChainedAllocator source(4096);
    BlobTestAvatar* avatar = MakeThreeNodeAvatar(source);
    const std::vector<uint8_t> bytes = KinetraTests::WriteBlob(*avatar, source);

    // The layout depth first: the node count before the nodes and again before the ids.
    int32_t words[4];
    // Covers the node count, both fields of the first node and the parent of the second. Copying
    // avoids reading integers through a byte pointer.
    std::memcpy(words, bytes.data(), 16);
    EXPECT_EQ(words[0], 3) << "node count";
    EXPECT_EQ(words[1], -1) << "the root's parent";
    EXPECT_EQ(words[2], -1) << "the root's axes";
    int32_t idCount;
    // Skips the node count and three nodes of two integers each, 28 bytes in all.
    std::memcpy(&idCount, bytes.data() + 4 + 3 * 8, 4);
    EXPECT_EQ(idCount, 3) << "the shared count is stored again";
    // Nodes, IDs and axes, each with a leading count: 28 + 16 + 92 = 136 bytes. An axes entry
    // takes 88: three float4, a limit of two more, a length and a type.
    const size_t skeletonBytes = 4 + 24 + 4 + 12 + 4 + 88;
    // A transform is three float4, 48 bytes, so a pose of three nodes takes 148.
    const size_t poseBytes = 4 + 3 * 48;
    // The outer count, then the first constant with its count and two entries of 16 bytes, then
    // the second with only a count: 44 bytes.
    const size_t valueBytes = 4 + (4 + 2 * 16) + 4;
    // The last 4 bytes are the root motion bone index. In total 136 + 296 + 16 + 44 + 4 = 496.
    EXPECT_EQ(bytes.size(), skeletonBytes + 2 * poseBytes + (4 + 12) + valueBytes + 4);

    memory::ChainedAllocator target(4096);
    // Reserved before reading, at twice the stream size. Records hold pointers and counts besides
    // the data, so they need more room in memory than in the stream.
    target.Reserve(CappedConstantReservation(uint64_t(bytes.size()) * 2, bytes.size()));
    std::string error;
    BlobTestAvatar* read = KinetraTests::ReadBlob<BlobTestAvatar>(bytes, target, error);
    ASSERT_NE(read, nullptr) << error;
    EXPECT_EQ(target.GetFirstBlock(), target.GetLastBlock()) << "the whole tree lies in the reserved block";
    EXPECT_EQ(KinetraTests::WriteBlob(*read, target), bytes);
    EXPECT_EQ(read->m_AvatarSkeletonPose.Get()->m_X.Get()[2].q, (float4{0, 0.6f, 0, 0.8f}));
    // The path hash leads to index 2, the prop, so the IDs came back in node order.
    EXPECT_EQ(SkeletonFindNode(read->m_AvatarSkeleton.Get(), CRC32("Hips/Prop")), 2);
    EXPECT_TRUE(read->m_Values.Get()[1].Get()->m_ValueArray.IsNull()) << "an empty array reads back as null";
    EXPECT_TRUE(target.Owns(read->m_Values.Get()[0].Get()->m_ValueArray.Get()));

    // A copy of the bytes of the tree is usable where it lands: offsets, not addresses.
    const Skeleton* skeleton = read->m_AvatarSkeleton.Get();
    EXPECT_EQ(skeleton->m_Node.Get()[2].m_ParentId, 0);
}

// Null pointers are no obstacle to writing: the stream has no mark for null, so a default record
// is made for each and written in its place.
TEST(BlobTransfer, ATreeNeverHeldIsWrittenWhole)
{
    memory::ChainedAllocator allocator(4096);
    BlobTestAvatar empty;
    // Writing changes the avatar itself. Its null pointers are set to records from this allocator,
    // which is declared first and so outlives the avatar.
    const std::vector<uint8_t> bytes = KinetraTests::WriteBlob(empty, allocator);
    // Every pointer got a default target: three empty arrays, two empty poses, then empty lists.
    EXPECT_EQ(bytes.size(), size_t(12 + 4 + 4 + 4 + 4 + 4));
    EXPECT_FALSE(empty.m_AvatarSkeleton.IsNull());
    EXPECT_TRUE(allocator.Owns(empty.m_DefaultPose.Get()));
}

TEST(BlobTransfer, TheNameTableIsOrderedUnsignedAndKeepsTheFirstText)
{
    // As signed numbers 0x80000000 would be negative and sort first; as unsigned ones it follows
    // 0x7FFFFFFF. The entries are given out of order on purpose, so the stored order has to come
    // from the table.
    NameTable table{{0x80000000u, "high"}, {0x7FFFFFFFu, "low"}, {0u, ""}};
    std::vector<uint8_t> bytes;
    {
        StreamedBinaryWrite writer;
        MemoryCacheWriter sink(bytes);
        writer.Init(0).InitWrite(sink);
        TransferNameTable(table, "m_TOS", writer);
        // The bytes are complete only after this call, so it must come before anything reads them.
        writer.GetCursor().CompleteWriting();
    }
    uint32_t firstId;
    uint32_t secondId;
    // An entry is an ID, a length and the text padded to four bytes. The first entry, ID 0 with no
    // text, takes 8 bytes, so after the count the second starts at 12. It takes 12 itself, and the
    // third starts at 24.
    std::memcpy(&firstId, bytes.data() + 4 + 8, 4);
    std::memcpy(&secondId, bytes.data() + 4 + 8 + 4 + 4 + 4, 4);
    EXPECT_EQ(firstId, 0x7FFFFFFFu);
    EXPECT_EQ(secondId, 0x80000000u);
    EXPECT_EQ(bytes.size(), size_t(4 + 8 + 12 + 12));

    // A file listing an id twice: the first text stays.
    std::vector<uint8_t> twice;
    // Appends raw bytes, since a table object could not hold the same ID twice.
    const auto put = [&](const void* data, size_t n)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        twice.insert(twice.end(), p, p + n);
    };
    const int32_t count = 2;
    const uint32_t id = 42;
    const int32_t length = 3;
    put(&count, 4);
    put(&id, 4);
    put(&length, 4);
    // Three letters and one byte of padding, while the stored length stays 3.
    put("one\0", 4);
    put(&id, 4);
    put(&length, 4);
    put("two\0", 4);
    // Starts with an entry that is not in the stream, to show that reading replaces the content
    // and does not add to it.
    NameTable read{{7, "stale"}};
    StreamedBinaryRead reader;
    MemoryCacheReader source(twice);
    reader.Init(0).InitRead(source, 0, twice.size());
    TransferNameTable(read, "m_TOS", reader);
    reader.GetCursor().EndRead();
    EXPECT_EQ(read.size(), 1u) << "the table is emptied first";
    EXPECT_EQ(NameTableLookup(read, 42), "one");
    EXPECT_EQ(NameTableLookup(read, 7), "");

    // The type tree of the map: pairs of an ID and a string, where the string's array carries the
    // alignment that pads the text.
    TypeTree root;
    TypeTreeBuilder builder(root, 0);
    TransferNameTable(table, "m_TOS", builder);
    std::string dump;
    KinetraTests::DumpTypeTree(root, 0, dump);
    EXPECT_EQ(dump, R"(m_TOS map
  Array Array
    size int
    data pair
      first unsigned int
      second string
        Array Array align
          size int
          data char
)");
}

TEST(BlobTransfer, DamagedBlobsAreRefusedWithAReason)
{
    memory::ChainedAllocator source(4096);
    BlobTestAvatar* avatar = MakeThreeNodeAvatar(source);
    const std::vector<uint8_t> good = KinetraTests::WriteBlob(*avatar, source);
    // Returns a copy of the good stream with the four bytes at the given offset replaced, so each
    // case has a single damaged value.
    const auto patched = [&](size_t offset, int32_t value)
    {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    // Right after the node count and the three nodes.
    const size_t idCountOffset = 4 + 24;
    // Right after the whole skeleton, 136 bytes in, where the first pose starts with its count.
    const size_t poseCountOffset = 4 + 24 + 4 + 12 + 4 + 88;
    const struct
    {
        // Names the case in a failure message. The reason below is only the start of the expected
        // error. Node 1 begins at byte 12, so that offset holds its parent and byte 16 its axes
        // index. The count -1 is read as the unsigned 4294967295. In the stream cut at 200, the
        // pose count ends at byte 140, which leaves 60 bytes for 3 * 48 = 144.
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"a node count past the data", patched(0, 0x40000000), "m_Avatar.m_Node holds 1073741824 elements"},
        {"a negative count", patched(0, -1), "m_Avatar.m_Node holds 4294967295 elements"},
        {"ids disagreeing with the nodes", patched(idCountOffset, 2), "m_Avatar.m_ID holds 2 elements where 3"},
        {"a parent after its node", patched(4 + 8, 2), "m_Avatar: a skeleton node's parent does not come before it"},
        {"an axes index past the axes", patched(4 + 8 + 4, 1), "m_Avatar: a skeleton node's axes index"},
        {"a pose count past the data", patched(poseCountOffset, 1 << 28), "m_Avatar.m_X holds 268435456"},
        {"a stream cut before a pose's transforms", std::vector<uint8_t>(good.begin(), good.begin() + 200),
         "m_Avatar.m_X holds 3 elements of 48 bytes, more than the 60 bytes left"},
        {"a stream cut inside the last field", std::vector<uint8_t>(good.begin(), good.end() - 2),
         "m_Avatar: the data ends inside the constant"},
    };
    for (const auto& c : cases)
    {
        memory::ChainedAllocator target(4096);
        std::string error;
        EXPECT_EQ(KinetraTests::ReadBlob<BlobTestAvatar>(c.bytes, target, error), nullptr) << c.what;
        // rfind with position 0 can match only at the start, so this tests for a prefix and allows
        // further text after it.
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.what << ": " << error;
        // Adds up every block the allocator has made. A pose count of 1 << 28 would ask for more
        // than 12 billion bytes if it were trusted before being compared with the data left.
        uint64_t reserved = 0;
        for (const auto* block = target.GetFirstBlock(); block != nullptr; block = block->next)
            reserved += block->capacity;
        EXPECT_LE(reserved, 64u * 1024) << c.what << ": a damaged count allocates nothing big";
    }
    EXPECT_EQ(CappedConstantReservation(uint64_t(1) << 40, 1000), 8096u) << "a stored size is capped by the stream";
    // A stored size below the cap is used as it is.
    EXPECT_EQ(CappedConstantReservation(500, 1000), 500u);
}

// Every shorter stream must be refused. A scrambled one may be accepted, since a changed float or
// name ID is still valid data, but then the record has to be usable.
TEST(BlobTransfer, TruncatedAndScrambledBlobsNeverCrash)
{
    memory::ChainedAllocator source(4096);
    BlobTestAvatar* avatar = MakeThreeNodeAvatar(source);
    const std::vector<uint8_t> good = KinetraTests::WriteBlob(*avatar, source);
    for (size_t length = 0; length < good.size(); ++length)
    {
        memory::ChainedAllocator target(4096);
        std::string error;
        // Each length from zero to one byte short is tried. The bone index comes last, so even the
        // longest cut still lacks part of a field.
        const std::vector<uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(length));
        EXPECT_EQ(KinetraTests::ReadBlob<BlobTestAvatar>(cut, target, error), nullptr) << length;
        EXPECT_FALSE(error.empty()) << length;
    }
    // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
    std::mt19937 random(61);
    for (int round = 0; round < 400; ++round)
    {
        std::vector<uint8_t> bytes = good;
        // One to eight bytes are overwritten. A place may be hit twice or receive its old value,
        // so a round can leave fewer bytes changed or none.
        const int flips = 1 + int(random() % 8);
        for (int i = 0; i < flips; ++i)
            bytes[random() % bytes.size()] = uint8_t(random());
        memory::ChainedAllocator target(4096);
        std::string error;
        BlobTestAvatar* read = KinetraTests::ReadBlob<BlobTestAvatar>(bytes, target, error);
        if (read == nullptr)
        {
            // Refusal is a valid outcome, but it must come with a reason.
            EXPECT_FALSE(error.empty());
            continue;
        }
        // What is accepted can be evaluated.
        const Skeleton& skeleton = *read->m_AvatarSkeleton.Get();
        // Both poses come from the allocator of the record and go away with it at the end of the
        // round.
        SkeletonPose* local = CreateSkeletonPose(&skeleton, target);
        SkeletonPose* global = CreateSkeletonPose(&skeleton, target);
        // Computing global transforms follows every node's parent index. An index beyond the nodes
        // would read outside the pose, so this exercises what the skeleton check has accepted.
        SkeletonPoseComputeGlobal(skeleton, *local, *global);
    }
}
