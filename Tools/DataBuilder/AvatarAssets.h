#pragma once

// Avatars a description asks for by their bones instead of giving the
// compiled avatar tree:
//
//   { "class": "Avatar", "name": "Robot.Avatar", "generated": { "humanoid": [
//       { "path": "Hips", "position": [0, 1, 0], "bone": "Hips" },
//       { "path": "Hips/Spine", "position": [0, 0.2, 0], "bone": "Spine" }, ... ] } }
//
// Each entry is a transform below the animator's game object ("path", names
// joined by '/', its parent listed before it), its rest position relative to
// the parent, and optionally the human bone it plays (the 24 names of
// kinetra::BoneName: "Hips", "LeftUpperLeg", ..., "Jaw"). The builder makes
// the avatar's skeleton and rest pose from them (node ids are the CRC-32 of
// the paths) and the human that maps the named bones; the human's scale is
// the hips' height. A humanoid needs at least the hips, the spine, the head
// and both legs' and arms' three bones, and has at most 1024 entries.

#include <string>

#include <nlohmann/json.hpp>

class Object;

namespace DataBuilder
{
// A new avatar, or null with the reason. The caller destroys it.
Object* CreateGeneratedAvatar(const nlohmann::json& description, std::string& error);
} // namespace DataBuilder
