#pragma once

// Checks a type tree against the shape a test expects, node by node, with a
// failure that names the first node that differs by its path and shows both
// trees.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Runtime/Serialize/TypeTree.h"

namespace TestSupport
{
// One expected node: field name and type name, and either exactly the given
// children (in order; none for a leaf) or, from the two-argument form,
// whatever children the node has.
struct TypeTreeShape
{
    TypeTreeShape(std::string name, std::string type)
        : name(std::move(name)),
          type(std::move(type)),
          checkChildren(false)
    {
    }
    TypeTreeShape(std::string name, std::string type, std::vector<TypeTreeShape> children)
        : name(std::move(name)),
          type(std::move(type)),
          children(std::move(children)),
          checkChildren(true)
    {
    }

    std::string name;
    std::string type;
    std::vector<TypeTreeShape> children;
    bool checkChildren;
};

// EXPECT_TRUE(TypeTreeMatches(tree, {"Base", "GraphicsSettings", {...}})).
::testing::AssertionResult TypeTreeMatches(const TypeTree& actual, const TypeTreeShape& expected);

// "name:type" of each direct child, in order.
std::vector<std::string> TypeTreeFields(const TypeTree& node);

// The direct child called `name`, or null.
const TypeTree* FindTypeTreeChild(const TypeTree& node, std::string_view name);
} // namespace TestSupport
