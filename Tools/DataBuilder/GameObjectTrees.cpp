/*
 * Rewrites nested game object trees in a description as flat object entries that refer to each
 * other by name. ExpandGameObjectTrees walks the object lists and replaces each with what
 * TreeExpander makes of it, passing plain entries through unchanged. A tree's path, such as
 * "Ship/Hull", is the stem of its objects' names, so links can be written before the objects they
 * point to exist. Script components are collected in one map across all lists, and their
 * MonoScript entries are added to the first level's shared assets after the last list is expanded.
 * Problems go to the caller's error list and expansion carries on.
 */
#include "Tools/DataBuilder/GameObjectTrees.h"

#include <map>
#include <set>

using nlohmann::json;

namespace DataBuilder
{
namespace
{
// These ids go into the "first" half of the m_Component pairs. Script components take the
// MonoBehaviour id directly, while other components get theirs from the class id lookup.
constexpr int kTransformClassID = 4;
constexpr int kRectTransformClassID = 224;
constexpr int kMonoBehaviourClassID = 114;
// Used when a script component names no assembly. ApplyRules and MakeComponent both fall back to
// it, so the rules see the same assembly that ends up in the MonoScript.
constexpr const char* kScriptAssembly = "Assembly-CSharp.dll";

bool IsTreeEntry(const json& entry)
{
    // The key alone marks a tree, whatever its value; ExpandList reports a value that is not a
    // usable name.
    return entry.is_object() && entry.contains("gameObject");
}

std::string LastPart(const std::string& path)
{
    // "Ship/Hull/Gun" gives "Gun", and a path without a slash comes back whole.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a script class lives.
struct TreeScript
{
    std::string nameSpace;
    std::string assembly;
};

// Expands one list; scripts met go to `scripts` (name -> where).
class TreeExpander
{
public:
    // The arguments are kept as references, so all four must outlive the expander.
    TreeExpander(const ClassIDLookup& classIDOf, const ComponentRulesLookup& rules, std::vector<std::string>& errors,
                 std::map<std::string, TreeScript>& scripts)
        : m_ClassIDOf(classIDOf),
          m_Rules(rules),
          m_Errors(errors),
          m_Scripts(scripts)
    {
    }

    // Builds a new array and leaves the input untouched, so the caller can assign the result over
    // the list it passed. Entries keep their relative order, with each tree's objects standing
    // where the tree stood.
    json ExpandList(const json& list, const std::string& where)
    {
        m_ListWhere = where;
        json out = json::array();
        for (size_t i = 0; i < list.size(); i++)
        {
            if (!IsTreeEntry(list[i]))
            {
                out.push_back(list[i]);
                continue;
            }
            const json& name = list[i]["gameObject"];
            if (!name.is_string() || name.get<std::string>().empty())
            {
                Error("entry " + std::to_string(i + 1), "\"gameObject\" must be a non-empty name");
                continue;
            }
            // The empty parent name marks a root, which gets no m_Father.
            ExpandTree(list[i], name.get<std::string>(), "", out);
        }
        return out;
    }

private:
    // Errors name the description's list ("level 0 scene") and the tree's path in it.
    void Error(const std::string& where, const std::string& what)
    {
        m_Errors.push_back(m_ListWhere + ": " + where + ": " + what);
    }

    // Returns the tree's Transform name.
    std::string ExpandTree(const json& tree, const std::string& path, const std::string& parentTransform, json& out)
    {
        static const std::set<std::string> kTreeKeys = {"gameObject", "name",  "active",     "layer",    "position",
                                                        "rotation",   "scale", "components", "children", "rect"};
        for (const auto& [key, value] : tree.items())
            if (kTreeKeys.count(key) == 0)
                Error(path, "unknown key '" + key + "' of a game object tree");
        bool isRect = tree.contains("rect");
        // The root's "name" can differ from its path: "gameObject": "UI/Panel" shows as "Panel"
        // unless "name" says otherwise. A child's path already ends in its "name".
        const std::string goName = tree.value("name", LastPart(path));
        std::vector<json> described;
        if (tree.contains("components"))
        {
            const json& list = tree["components"];
            if (!list.is_array())
                Error(path, "\"components\" must be an array");
            else
                described.assign(list.begin(), list.end());
        }
        // Must run before the transform is named, because a rule can switch isRect on, and the
        // name's suffix, the class id and the class below all depend on it.
        std::vector<json> wanted = ApplyRules(path, goName, isRect, described);
        const std::string transformName = path + (isRect ? ".RectTransform" : ".Transform");
        json components = json::array();
        // The transform leads the component list, ahead of whatever the description or the rules
        // supply.
        components.push_back(
            {{"first", isRect ? kRectTransformClassID : kTransformClassID}, {"second", transformName}});
        std::vector<json> componentObjects;
        std::map<std::string, int> seen;
        // MakeComponent also appends to the component list. A refused component returns null and
        // appears neither in that list nor among the objects.
        for (const json& component : wanted)
            if (json made = MakeComponent(component, path, seen, components); !made.is_null())
                componentObjects.push_back(std::move(made));

        json goFields = {{"m_Name", goName},
                         {"m_IsActive", tree.value("active", true)},
                         {"m_Layer", tree.value("layer", 0)},
                         {"m_Component", components}};
        // The output order is game object, transform, components, then each child's whole subtree.
        // These entries carry no local id, so their order decides which free ids they are given.
        out.push_back({{"class", "GameObject"}, {"name", path}, {"fields", goFields}});

        json transformFields = {{"m_GameObject", path}};
        // Keys the tree leaves out are not written, so those fields keep the class's default
        // value.
        for (const char* key : {"position", "rotation", "scale"})
            if (tree.contains(key))
                transformFields[std::string(key) == "position"   ? "m_LocalPosition"
                                : std::string(key) == "rotation" ? "m_LocalRotation"
                                                                 : "m_LocalScale"] = tree[key];
        if (!parentTransform.empty())
            transformFields["m_Father"] = parentTransform;
        if (tree.contains("rect"))
            AddRectFields(tree["rect"], path, transformFields);
        // An index is kept, not a reference, because expanding the children appends to the same
        // array and may move its elements.
        const size_t transformAt = out.size();
        out.push_back(
            {{"class", isRect ? "RectTransform" : "Transform"}, {"name", transformName}, {"fields", transformFields}});
        for (json& component : componentObjects)
            out.push_back(std::move(component));

        json children = json::array();
        if (tree.contains("children"))
        {
            const json& list = tree["children"];
            if (!list.is_array())
                Error(path, "\"children\" must be an array");
            else
                for (const json& child : list)
                {
                    // The name is needed to form the child's path. A child without one is reported
                    // and skipped, and its siblings are still expanded. Siblings need different
                    // names, since equal ones would give the same path and object names must be
                    // unique.
                    if (!child.is_object() || !child.contains("name") || !child["name"].is_string())
                    {
                        Error(path, "each child needs a \"name\"");
                        continue;
                    }
                    children.push_back(
                        ExpandTree(child, path + "/" + child["name"].get<std::string>(), transformName, out));
                }
        }
        // Filled in last, once the recursive calls have returned the child transforms' names; a
        // leaf gets an empty array.
        out[transformAt]["fields"]["m_Children"] = children;
        return transformName;
    }

    // The described components with what the rules add ahead of them; a rule
    // may also ask for a rect transform. Entries that are not components stay
    // for MakeComponent to report.
    std::vector<json> ApplyRules(const std::string& path, const std::string& goName, bool& isRect,
                                 const std::vector<json>& described)
    {
        if (!m_Rules)
            return described;
        std::vector<TreeComponent> kinds;
        // Entries that are not components are left out of kinds, so the two numberings can differ.
        // With described = [5, {class A}, {script B}], kinds is [A, B] and indexOf is [1, 2].
        std::vector<size_t> indexOf; // of each kind, in described
        for (size_t i = 0; i < described.size(); i++)
        {
            const json& component = described[i];
            if (!component.is_object())
                continue;
            TreeComponent kind;
            if (component.contains("class") && component["class"].is_string())
                kind.className = component["class"].get<std::string>();
            else if (component.contains("script") && component["script"].is_string())
            {
                kind.script = component["script"].get<std::string>();
                kind.nameSpace = component.value("namespace", std::string());
                kind.assembly = component.value("assembly", std::string(kScriptAssembly));
            }
            else
                continue;
            kinds.push_back(std::move(kind));
            indexOf.push_back(i);
        }
        // The rules are asked even when the tree describes no components. A refusal is reported
        // but removes nothing from the list.
        const TreeComponentRules rules = m_Rules(goName, isRect, kinds);
        for (const std::string& refusal : rules.refusals)
            Error(path, refusal);
        if (rules.rectTransform)
            isRect = true;
        std::vector<json> wanted;
        for (size_t i = 0; i < described.size(); i++)
        {
            // The rule's index counts kinds, not described entries: with indexOf = [1, 2], an
            // addition before kind 1 lands ahead of described[2]. Additions for the same kind keep
            // the rules' order, and an index past the last kind adds nothing.
            for (const auto& [before, entry] : rules.added)
                if (before < indexOf.size() && indexOf[before] == i)
                    wanted.push_back(entry);
            wanted.push_back(described[i]);
        }
        return wanted;
    }

    // A UI element's layout: "rect" names the rect transform's own values
    // (each a pair; what is left out keeps the class's default).
    void AddRectFields(const json& rect, const std::string& path, json& fields)
    {
        static const std::map<std::string, std::string> kRectKeys = {{"anchorMin", "m_AnchorMin"},
                                                                     {"anchorMax", "m_AnchorMax"},
                                                                     {"anchoredPosition", "m_AnchoredPosition"},
                                                                     {"sizeDelta", "m_SizeDelta"},
                                                                     {"pivot", "m_Pivot"}};
        if (!rect.is_object())
        {
            Error(path, "\"rect\" must be a JSON object");
            return;
        }
        for (const auto& [key, value] : rect.items())
        {
            const auto field = kRectKeys.find(key);
            // A bad key or value is reported and left out, while the remaining keys are still
            // copied.
            if (field == kRectKeys.end())
                Error(path, "unknown key '" + key + "' of a rect");
            else if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
                Error(path, "rect value '" + key + "' must be a pair of numbers");
            else
                fields[field->second] = value;
        }
    }

    // Checks one component, names it, links it to its game object and returns its object entry, or
    // null after reporting an error.
    json MakeComponent(const json& component, const std::string& path, std::map<std::string, int>& seen,
                       json& componentList)
    {
        // The two tests are equal when both keys are present or both are missing, and either case
        // is refused.
        if (!component.is_object() || (component.contains("class") == component.contains("script")))
        {
            Error(path, "a component needs either \"class\" or \"script\"");
            return nullptr;
        }
        const bool isScript = component.contains("script");
        const json& kind = isScript ? component["script"] : component["class"];
        if (!kind.is_string() || kind.get<std::string>().empty())
        {
            Error(path, "a component's class must be a name");
            return nullptr;
        }
        const std::string kindName = kind.get<std::string>();
        // Counts per kind within one game object, starting from zero: the first AudioSource on
        // "Ship" is "Ship.AudioSource", the second "Ship.AudioSource#2".
        const int count = ++seen[kindName];
        const std::string name = path + "." + kindName + (count > 1 ? "#" + std::to_string(count) : "");
        json fields = component.contains("fields") ? component["fields"] : json::object();
        if (!fields.is_object())
        {
            Error(name, "\"fields\" must be a JSON object");
            return nullptr;
        }
        // Replaces any m_GameObject the description gave, so the link agrees with the component
        // list.
        fields["m_GameObject"] = path;
        int classID = kMonoBehaviourClassID;
        std::string className = "MonoBehaviour";
        if (isScript)
        {
            // Must match the name ExpandGameObjectTrees gives the MonoScript entry.
            fields["m_Script"] = kindName + ".Script";
            if (!fields.contains("m_Name"))
                fields["m_Name"] = "";
            if (!fields.contains("m_Enabled"))
                fields["m_Enabled"] = 1;
            // emplace keeps an existing entry, so the first use of a script name settles its
            // namespace and assembly.
            m_Scripts.emplace(kindName, TreeScript{component.value("namespace", std::string()),
                                                   component.value("assembly", std::string(kScriptAssembly))});
        }
        else
        {
            className = kindName;
            std::string error;
            classID = m_ClassIDOf(className, error);
            // Zero means the lookup failed and has put its reason in error.
            if (classID == 0)
            {
                Error(name, error);
                return nullptr;
            }
        }
        // Appended after the last check, so each listed name has an object entry returned for it.
        componentList.push_back({{"first", classID}, {"second", name}});
        return {{"class", className}, {"name", name}, {"fields", fields}};
    }

    const ClassIDLookup& m_ClassIDOf;
    const ComponentRulesLookup& m_Rules;
    std::vector<std::string>& m_Errors;
    std::map<std::string, TreeScript>& m_Scripts;
    std::string m_ListWhere;
};

// Calls visit with each object list and its label, such as "level 0 scene". Lists are passed by
// reference so the visitor may replace them; missing or non-array ones are skipped without an
// error.
template <class Visit>
void ForEachObjectList(json& description, Visit&& visit)
{
    if (description.contains("globalManagers") && description["globalManagers"].is_array())
        visit(description["globalManagers"], std::string("globalManagers"));
    if (!description.contains("levels") || !description["levels"].is_array())
        return;
    json& levels = description["levels"];
    for (size_t i = 0; i < levels.size(); i++)
        for (const char* part : {"scene", "sharedAssets"})
            if (levels[i].is_object() && levels[i].contains(part) && levels[i][part].is_array())
                visit(levels[i][part], "level " + std::to_string(i) + " " + part);
}
} // namespace

bool HasGameObjectTrees(const json& description)
{
    bool found = false;
    // The cast is sound because the visitor only reads, and ForEachObjectList indexes a key only
    // after finding it, so nothing is inserted.
    ForEachObjectList(const_cast<json&>(description),
                      [&](json& list, const std::string&)
                      {
                          for (const json& entry : list)
                              found = found || IsTreeEntry(entry);
                      });
    return found;
}

void ExpandGameObjectTrees(json& description, const ClassIDLookup& classIDOf, std::vector<std::string>& errors,
                           const ComponentRulesLookup& rules)
{
    std::map<std::string, TreeScript> scripts;
    TreeExpander expander(classIDOf, rules, errors, scripts);
    ForEachObjectList(description,
                      [&](json& list, const std::string& where) { list = expander.ExpandList(list, where); });
    if (scripts.empty())
        return;
    // Indexing a missing "levels" creates a null, which the array test below then rejects.
    json& levels = description["levels"];
    if (!levels.is_array() || levels.empty() || !levels[0].is_object())
    {
        errors.push_back("description: game object trees with scripts need a first level for their scripts");
        return;
    }
    json& shared = levels[0]["sharedAssets"];
    if (shared.is_null())
        shared = json::array();
    // Gathered after expansion, so a description can supply its own "<script>.Script" entry in
    // this list and keep it.
    std::set<std::string> named;
    for (const json& entry : shared)
        if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
            named.insert(entry["name"].get<std::string>());
    for (const auto& [script, where] : scripts)
    {
        const std::string name = script + ".Script";
        if (named.count(name) != 0)
            continue;
        // Appended behind the existing entries, in script name order because the map is sorted,
        // which keeps the output the same from run to run.
        shared.push_back({{"class", "MonoScript"},
                          {"name", name},
                          {"fields",
                           {{"m_Name", script},
                            {"m_ClassName", script},
                            {"m_Namespace", where.nameSpace},
                            {"m_AssemblyName", where.assembly}}}});
    }
}
} // namespace DataBuilder
