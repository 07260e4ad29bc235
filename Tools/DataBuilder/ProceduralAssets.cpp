/*
 * Turns a JSON graph of outputs and inputs into a SubstanceArchive object. CreateGeneratedPackage
 * fills a ProceduralKit::Package through ReadOutput and ReadInput, which share the small readers
 * for keys, ids, floats and generator names; the first problem met ends the work with a message in
 * the error string. How outputs and inputs refer to one another is not judged while reading: the
 * package is written to bytes and read back by the kit, which accepts or refuses it as a whole.
 * GetGeneratedPackageDefaults looks in m_Classes under the description's own text before it builds
 * anything.
 */
#include "Tools/DataBuilder/ProceduralAssets.h"

#include <cmath>
#include <vector>

#include "Host/ProceduralKit/ProceduralKit.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterialsModule.h"
#include "Runtime/ProceduralMaterials/SubstanceArchive.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace DataBuilder
{
namespace ProceduralAssetsCpp
{
using nlohmann::json;

// Takes JSON integers from 0 to 4294967295; 3.0 is a float to the parser and is refused. On
// failure out keeps its value, so callers' defaults survive.
bool ReadU32(const json& value, uint32_t& out)
{
    // The range is tested in 64 bits, before the narrowing could wrap 4294967296 to 0. An unsigned
    // value too large for int64_t turns negative here and fails the first comparison.
    if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() > int64_t(UINT32_MAX))
        return false;
    out = uint32_t(value.get<int64_t>());
    return true;
}

// Finiteness is tested on the narrowed float, not on the double: 1e39 fits a double but not a
// float, and is refused. Unlike ReadU32, out may have been written when this returns false.
bool ReadFloat(const json& value, float& out)
{
    if (!value.is_number())
        return false;
    out = float(value.get<double>());
    return std::isfinite(out);
}

// Refuses misspelt optional keys, which would otherwise be skipped and leave a default in place
// unnoticed. The value must already be known to be an object; the callers test that first, or
// report it themselves.
bool CheckKeys(const json& object, std::initializer_list<const char*> keys, const std::string& where,
               std::string& error)
{
    for (const auto& [key, item] : object.items())
    {
        bool known = false;
        for (const char* k : keys)
            known = known || key == k;
        if (!known)
        {
            error = where + ": unknown key '" + key + "'";
            return false;
        }
    }
    return true;
}

bool ReadGenerator(const json& value, uint32_t& generator)
{
    // The position in this list is the number stored in the package, so "checker" gives 2. The
    // assertion catches a changed count but not a changed order, which must follow the kit's
    // numbering.
    static const char* const kNames[] = {"constant", "gradient", "checker", "noise", "blend"};
    static_assert(sizeof(kNames) / sizeof(kNames[0]) == kSubstanceGeneratorCount);
    if (!value.is_string())
        return false;
    for (uint32_t i = 0; i < kSubstanceGeneratorCount; ++i)
        if (value.get<std::string>() == kNames[i])
        {
            generator = i;
            return true;
        }
    return false;
}

// Fills one output and stops at the first problem. The generator has to be read before the
// parameters, because it decides how many there must be. On failure the output is left partly
// filled, and the caller drops the whole package.
bool ReadOutput(const json& description, ProceduralKit::Output& output, const std::string& where, std::string& error)
{
    if (!description.is_object())
    {
        error = where + " must be an object";
        return false;
    }
    if (!CheckKeys(description, {"id", "generator", "sourceA", "sourceB", "parameters"}, where, error))
        return false;
    if (!description.contains("id") || !ReadU32(description["id"], output.id) || output.id == 0)
    {
        error = where + ": \"id\" must be a positive integer";
        return false;
    }
    if (!description.contains("generator") || !ReadGenerator(description["generator"], output.generator))
    {
        error = where + ": \"generator\" must be constant, gradient, checker, noise or blend";
        return false;
    }
    // Both sources are optional for any generator, and a missing one keeps the Output's initial
    // value. The seventh character tells the keys apart: key[6] is 'A' in "sourceA" and 'B' in
    // "sourceB". Whether the id names an existing output is left to the read-back.
    for (const char* key : {"sourceA", "sourceB"})
        if (description.contains(key) && !ReadU32(description[key], key[6] == 'A' ? output.sourceA : output.sourceB))
        {
            error = where + ": \"" + key + "\" must be an output id";
            return false;
        }
    const json* parameters = description.contains("parameters") ? &description["parameters"] : nullptr;
    const int expected = SubstanceGeneratorParameterCount(output.generator);
    // A missing list is refused even if the expected count were 0. The pointer test comes first,
    // since the later ones dereference it.
    if (parameters == nullptr || !parameters->is_array() || int(parameters->size()) != expected)
    {
        error = where + ": \"parameters\" must list " + std::to_string(expected) + " parameters";
        return false;
    }
    for (size_t k = 0; k < parameters->size(); ++k)
    {
        const json& p = (*parameters)[k];
        ProceduralKit::Parameter parameter;
        const std::string at = where + " parameter " + std::to_string(k);
        // An object binds the parameter to an input's component, anything else must be a plain
        // number. Input 0 is refused here, so a parameter written as an object cannot end up
        // without an input.
        if (p.is_object())
        {
            if (!CheckKeys(p, {"input", "component"}, at, error))
                return false;
            // A missing "component" passes and leaves the Parameter's own initial value; one that
            // is given must be 0 to 3, matching the four values an input's default can hold.
            if (!p.contains("input") || !ReadU32(p["input"], parameter.input) || parameter.input == 0 ||
                (p.contains("component") && (!ReadU32(p["component"], parameter.component) || parameter.component > 3)))
            {
                error = at + ": needs an \"input\" identifier and a \"component\" from 0 to 3";
                return false;
            }
        }
        else if (!ReadFloat(p, parameter.literal))
        {
            error = at + ": must be a finite number or { \"input\": id, \"component\": c }";
            return false;
        }
        output.parameters.push_back(parameter);
    }
    return true;
}

// Fills one input; "identifier" is the one required key. Absent keys leave the Input's initial
// values, and no check here compares minimum with maximum or the default with either.
bool ReadInput(const json& description, ProceduralKit::Input& input, const std::string& where, std::string& error)
{
    if (!description.is_object())
    {
        error = where + " must be an object";
        return false;
    }
    if (!CheckKeys(description, {"identifier", "type", "name", "default", "minimum", "maximum", "alters"}, where,
                   error))
        return false;
    if (!description.contains("identifier") || !ReadU32(description["identifier"], input.identifier) ||
        input.identifier == 0)
    {
        error = where + ": \"identifier\" must be a positive integer";
        return false;
    }
    if (description.contains("type") && !ReadU32(description["type"], input.internalType))
    {
        error = where + ": \"type\" must be an internal input type";
        return false;
    }
    if (description.contains("name"))
    {
        if (!description["name"].is_string())
        {
            error = where + ": \"name\" must be a string";
            return false;
        }
        input.name = description["name"].get<std::string>();
    }
    if (description.contains("default"))
    {
        const json& value = description["default"];
        // The size limit is tested before the loop, which writes into defaultValue by index. A
        // shorter list is accepted: [0.5] sets component 0 and leaves the other three as they
        // were.
        bool ok = value.is_array() && value.size() <= 4;
        for (size_t c = 0; ok && c < value.size(); ++c)
            ok = ReadFloat(value[c], input.defaultValue[c]);
        if (!ok)
        {
            error = where + ": \"default\" must list up to 4 finite numbers";
            return false;
        }
    }
    // The second letter picks the target: 'i' in "minimum", 'a' in "maximum".
    for (const char* key : {"minimum", "maximum"})
        if (description.contains(key) && !ReadFloat(description[key], key[1] == 'i' ? input.minimum : input.maximum))
        {
            error = where + ": \"" + key + "\" must be a finite number";
            return false;
        }
    if (description.contains("alters"))
    {
        const json& alters = description["alters"];
        bool ok = alters.is_array();
        for (size_t k = 0; ok && k < alters.size(); ++k)
        {
            uint32_t id = 0;
            ok = ReadU32(alters[k], id);
            // The id is added even when ReadU32 has just failed, but ok then ends the loop and the
            // input is refused, so the stray 0 goes no further.
            input.alteredOutputs.push_back(id);
        }
        if (!ok)
        {
            error = where + ": \"alters\" must list output ids";
            return false;
        }
    }
    return true;
}
} // namespace ProceduralAssetsCpp

void RegisterProceduralAssetClasses()
{
    RegisterProceduralMaterialsModuleClasses();
}

// Reads outputs before inputs, so an error in an output is reported first. Messages count list
// entries from 1 ("output #1") but parameters from 0. No object is created until the bytes have
// passed the read-back, so the early returns have nothing to destroy.
Object* CreateGeneratedPackage(const nlohmann::json& description, std::string& error)
{
    using namespace ProceduralAssetsCpp;
    if (!description.is_object())
    {
        error = "a generated package must be an object with \"outputs\" and \"inputs\"";
        return nullptr;
    }
    if (!CheckKeys(description, {"outputs", "inputs"}, "the generated package", error))
        return nullptr;
    ProceduralKit::Package package;
    const json* outputs = description.contains("outputs") ? &description["outputs"] : nullptr;
    // At least one output is required, while "inputs" may be missing or empty.
    if (outputs == nullptr || !outputs->is_array() || outputs->empty())
    {
        error = "a generated package needs a non-empty \"outputs\" list";
        return nullptr;
    }
    for (size_t i = 0; i < outputs->size(); ++i)
    {
        package.outputs.emplace_back();
        if (!ReadOutput((*outputs)[i], package.outputs.back(), "output #" + std::to_string(i + 1), error))
            return nullptr;
    }
    if (description.contains("inputs"))
    {
        const json& inputs = description["inputs"];
        if (!inputs.is_array())
        {
            error = "\"inputs\" must be a list";
            return nullptr;
        }
        for (size_t i = 0; i < inputs.size(); ++i)
        {
            package.inputs.emplace_back();
            if (!ReadInput(inputs[i], package.inputs.back(), "input #" + std::to_string(i + 1), error))
                return nullptr;
        }
    }
    std::vector<uint8_t> bytes = ProceduralKit::WritePackage(package);
    // The package read back is thrown away; what counts is whether the kit accepts the bytes. This
    // catches what the readers above cannot see one entry at a time, such as two outputs sharing
    // id 1.
    ProceduralKit::Package check;
    if (!ProceduralKit::ReadPackage(bytes.data(), bytes.size(), check))
    {
        error = "the generated package is not consistent (ids must be unique, a blend's sources listed before it, "
                "parameters must name inputs of the package)";
        return nullptr;
    }
    // The cast relies on the class id passed to CreateObjectOfClass being SubstanceArchive's own.
    auto* archive = static_cast<SubstanceArchive*>(
        Object::CreateObjectOfClass(SubstanceArchive::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
    archive->Reset();
    // The bytes are moved, so they must not be used after this line; the read-back has to come
    // before it.
    archive->SetPackageData(std::move(bytes));
    return archive;
}

const ClassDefaults* DataFolderBuilder::GetGeneratedPackageDefaults(const nlohmann::json& description,
                                                                    std::string& error)
{
    // The dumped text is the identity of the package. The JSON library keeps object keys sorted,
    // so the order in which they were written makes no difference, but 1 and 1.0 dump differently
    // and give separate entries.
    const std::string key = "SubstanceArchive (generated " + description.dump() + ")";
    auto found = m_Classes.find(key);
    if (found != m_Classes.end())
        return found->second.get();
    return KeepObjectDefaults(key, CreateGeneratedPackage(description, error), "SubstanceArchive", error);
}
} // namespace DataBuilder
