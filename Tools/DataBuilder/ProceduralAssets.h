#pragma once

// Procedural packages a description gives as their graph instead of their
// bytes:
//
//   { "class": "SubstanceArchive", "name": "Stone", "generated": {
//       "outputs": [
//         { "id": 1, "generator": "constant", "parameters": [ { "input": 20, "component": 0 }, ... ] },
//         { "id": 2, "generator": "checker", "parameters": [ 1, 1, 1, 1, 0, 0, 0, 1, 4 ] },
//         { "id": 3, "generator": "blend", "sourceA": 1, "sourceB": 2, "parameters": [ { "input": 21 } ] }
//       ],
//       "inputs": [
//         { "identifier": 20, "type": 3, "name": "tint", "default": [ 0.2, 0.4, 0.6, 1 ],
//           "minimum": 0, "maximum": 1, "alters": [ 1, 3 ] }
//       ] } }
//
// Generators: "constant", "gradient", "checker", "noise", "blend", each with
// the kit's parameter count; a parameter is a number or an input's component
// ("component" defaults to 0). The package must be one the kit reads back.
// Materials (ProceduralMaterial) and textures (ProceduralTexture) are
// described by their fields like any other object.

#include <string>

#include <nlohmann/json.hpp>

class Object;

namespace DataBuilder
{
// Registers the procedural package, material and texture classes, which the
// player's start-up leaves to their module.
void RegisterProceduralAssetClasses();

// A new package object of the described graph, or null (with the reason,
// naming the output or input at fault). The caller destroys it.
Object* CreateGeneratedPackage(const nlohmann::json& description, std::string& error);
} // namespace DataBuilder
