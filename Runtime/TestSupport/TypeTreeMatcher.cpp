/*
 * Compares a type tree with a hand-written shape and reports the first difference by its path.
 * FirstDifference walks both in step, depth first; TypeTreeMatches turns its text into a test
 * result and, on failure, adds an outline of both trees. The two lookups at the end read direct
 * children only.
 */
#include "Runtime/TestSupport/TypeTreeMatcher.h"

#include <algorithm>

namespace TestSupport
{
namespace
{
void Outline(const TypeTree& node, int depth, std::string& out)
{
    out.append(size_t(depth) * 2, ' ');
    out += node.m_Name + ": " + node.m_Type + "\n";
    for (const auto& child : node.m_Children)
        Outline(*child, depth + 1, out);
}

// Marks the nodes whose children the match skips, so a shorter outline here is not taken for a
// difference.
void Outline(const TypeTreeShape& node, int depth, std::string& out)
{
    out.append(size_t(depth) * 2, ' ');
    out += node.name + ": " + node.type + (node.checkChildren ? "\n" : " (children not checked)\n");
    for (const TypeTreeShape& child : node.children)
        Outline(child, depth + 1, out);
}

// The first difference below `path`, or an empty text.
std::string FirstDifference(const TypeTree& actual, const TypeTreeShape& expected, const std::string& path)
{
    if (actual.m_Name != expected.name)
        return path + ": name is '" + actual.m_Name + "', expected '" + expected.name + "'";
    if (actual.m_Type != expected.type)
        return path + ": type is '" + actual.m_Type + "', expected '" + expected.type + "'";
    if (!expected.checkChildren)
        return std::string();
    // Children are paired by position and compared before the counts, so the first field out of
    // place is named rather than a bare count. Fields a, b against a, c, d report the name of b,
    // not 2 against 3.
    const size_t common = std::min(actual.m_Children.size(), expected.children.size());
    for (size_t i = 0; i < common; i++)
    {
        const TypeTree& child = *actual.m_Children[i];
        std::string difference = FirstDifference(child, expected.children[i], path + "." + child.m_Name);
        if (!difference.empty())
            return difference;
    }
    if (actual.m_Children.size() != expected.children.size())
        return path + ": " + std::to_string(actual.m_Children.size()) + " children, expected " +
               std::to_string(expected.children.size());
    return std::string();
}
} // namespace

::testing::AssertionResult TypeTreeMatches(const TypeTree& actual, const TypeTreeShape& expected)
{
    // The path starts at the root's actual name; an empty text means a match.
    const std::string difference = FirstDifference(actual, expected, actual.m_Name);
    if (difference.empty())
        return ::testing::AssertionSuccess();
    std::string actualOutline, expectedOutline;
    Outline(actual, 0, actualOutline);
    Outline(expected, 0, expectedOutline);
    return ::testing::AssertionFailure() << difference << "\nactual tree:\n"
                                         << actualOutline << "expected tree:\n"
                                         << expectedOutline;
}

std::vector<std::string> TypeTreeFields(const TypeTree& node)
{
    std::vector<std::string> fields;
    for (const auto& child : node.m_Children)
        fields.push_back(child->m_Name + ":" + child->m_Type);
    return fields;
}

// Gives the first child of that name, or null; the tree keeps ownership of the node.
const TypeTree* FindTypeTreeChild(const TypeTree& node, std::string_view name)
{
    for (const auto& child : node.m_Children)
        if (child->m_Name == name)
            return child.get();
    return nullptr;
}
} // namespace TestSupport
