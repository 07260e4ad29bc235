/*
 * Copies, compares and prints trees of serialized field descriptions. Each node owns its children
 * through unique_ptr and keeps a plain back pointer to its father, so a copy has to set those
 * pointers for its own nodes. Cloning builds on assignment and then adds the position data that
 * assignment leaves out.
 */
#include "Runtime/Serialize/TypeTree.h"

#include "Runtime/Core/Utilities/FormatString.h"

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this == &other)
        return *this;
    m_Type = other.m_Type;
    m_Name = other.m_Name;
    m_ByteSize = other.m_ByteSize;
    m_Index = other.m_Index;
    m_IsArray = other.m_IsArray;
    m_Version = other.m_Version;
    m_MetaFlag = other.m_MetaFlag;
    // The copies are finished before the old children are replaced, so other may be a node below
    // this one.
    std::vector<std::unique_ptr<TypeTree>> children;
    children.reserve(other.m_Children.size());
    for (const auto& child : other.m_Children)
    {
        auto copy = std::make_unique<TypeTree>();
        *copy = *child;
        copy->m_Father = this;
        children.push_back(std::move(copy));
    }
    m_Children = std::move(children);
    return *this;
}

std::unique_ptr<TypeTree> TypeTree::CloneNode() const
{
    auto copy = std::make_unique<TypeTree>();
    *copy = *this;
    // The clone names the same father, but that father's child list does not contain it.
    copy->m_Father = m_Father;
    copy->m_ByteOffset = m_ByteOffset;
    copy->m_DirectPtr = m_DirectPtr;
    // operator= leaves the children's offsets alone; a clone keeps them too.
    struct Fix
    {
        static void Run(TypeTree& to, const TypeTree& from)
        {
            for (size_t i = 0; i < from.m_Children.size(); i++)
            {
                to.m_Children[i]->m_ByteOffset = from.m_Children[i]->m_ByteOffset;
                to.m_Children[i]->m_DirectPtr = from.m_Children[i]->m_DirectPtr;
                Run(*to.m_Children[i], *from.m_Children[i]);
            }
        }
    };
    Fix::Run(*copy, *this);
    return copy;
}

TypeTree& TypeTree::AddChild()
{
    // Nodes live on the heap, so the returned reference survives later growth of the vector.
    m_Children.push_back(std::make_unique<TypeTree>());
    m_Children.back()->m_Father = this;
    return *m_Children.back();
}

bool IsStreamedBinaryCompatible(const TypeTree& lhs, const TypeTree& rhs)
{
    // Index, array flag and the other meta flag bits do not count: flags 0x4000 and 0x4040 match.
    // Equal child counts keep the loop below in range.
    if (lhs.m_ByteSize != rhs.m_ByteSize || lhs.m_Name != rhs.m_Name || lhs.m_Type != rhs.m_Type ||
        lhs.m_Version != rhs.m_Version || (lhs.m_MetaFlag & kAlignBytesFlag) != (rhs.m_MetaFlag & kAlignBytesFlag) ||
        lhs.m_Children.size() != rhs.m_Children.size())
        return false;
    for (size_t i = 0; i < lhs.m_Children.size(); i++)
        if (!IsStreamedBinaryCompatible(*lhs.m_Children[i], *rhs.m_Children[i]))
            return false;
    return true;
}

static void AppendNode(std::string& out, const TypeTree& node, int depth)
{
    out.append(size_t(depth) * 2, ' ');
    out += FormatString("%s %s %d %d 0x%x\n", node.m_Name.c_str(), node.m_Type.c_str(), node.m_ByteSize, node.m_Index,
                        node.m_MetaFlag);
    for (const auto& child : node.m_Children)
        AppendNode(out, *child, depth + 1);
}

std::string TypeTreeToString(const TypeTree& tree)
{
    std::string out;
    AppendNode(out, tree, 0);
    return out;
}
