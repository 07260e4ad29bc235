#pragma once

// Game objects of a description written as trees, for content with many
// prefabs. In any file's object list an entry
//
//   { "gameObject": "Prefabs/Camera", "name": "GameCamera", "active": true, "layer": 0,
//     "position": [0, 0, -12], "rotation": [0, 0, 0, 1], "scale": [1, 1, 1],
//     "components": [ { "class": "Camera", "fields": { ... } },
//                     { "script": "QZ_GameCamera", "fields": { ... } } ],
//     "children": [ { "name": "PaintingsCamera", "components": [ ... ] } ] }
//
// stands for the game object (m_Name "name", else the last part of its
// description name), its Transform (linked to the parent's), each component
// (named "<object>.<class or script>", a second of one kind "#2" after it), and
// each child tree below it (named "<object>/<child name>"). A "script"
// component is a MonoBehaviour of the class of that name in
// "Assembly-CSharp.dll" (or "namespace" and "assembly"); its MonoScript ("<script>.Script")
// is added once to the first level's shared assets, where every level can
// refer to it. A component the object lacks but one of its components
// requires (a rect transform for a toggle, an event system for an input
// module) is added ahead of that component, as AddComponent adds it; a second
// component of a one-per-object kind is refused with AddComponent's message.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace DataBuilder
{
// The class id of an engine class name; 0 with a reason when there is none.
using ClassIDLookup = std::function<int(const std::string& className, std::string& error)>;

// A tree's component as the component rules see it: an engine class by name,
// or a script class (className empty).
struct TreeComponent
{
    std::string className;
    std::string script, nameSpace, assembly;
};
// What the component rules make of one game object's components: components
// to add, each placed before the component at its index (tree component
// entries, as a description writes them), whether the transform must be a rect
// transform, and each refusal's message.
struct TreeComponentRules
{
    std::vector<std::pair<size_t, nlohmann::json>> added;
    bool rectTransform = false;
    std::vector<std::string> refusals;
};
using ComponentRulesLookup = std::function<TreeComponentRules(const std::string& gameObjectName, bool isRect,
                                                              const std::vector<TreeComponent>& components)>;

// True when some object list of the description holds a tree entry.
bool HasGameObjectTrees(const nlohmann::json& description);

// Replaces every tree entry by the objects it stands for. Each problem found
// goes to errors as "<where>: <what>". With rules, each game object also gets
// what its components require, and a component the rules refuse is an error.
void ExpandGameObjectTrees(nlohmann::json& description, const ClassIDLookup& classIDOf,
                           std::vector<std::string>& errors, const ComponentRulesLookup& rules = nullptr);
} // namespace DataBuilder
