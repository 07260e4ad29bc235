#pragma once

// What the kit's drivers share (internal to the kit): the cooked-mesh format,
// a four-character tag, the format version, the cooking flags, the vertices
// (three floats each), three 32-bit indices per triangle and the tag again;
// error reports; copies of joint descriptors of any kind.

#include <cstdint>
#include <memory>
#include <vector>

#include "Host/PhysicsKit/PhysicsKit.h"

namespace PhysicsKit
{
enum CookedKind : uint32_t
{
    kCookedConvex = 0x4D585643,   // "CVXM"
    kCookedTriangle = 0x4D495254, // "TRIM"
    kCookedCloth = 0x48544C43,    // "CLTH"
};

constexpr uint32_t kCookedFormatVersion = 1;

struct CookedMesh
{
    CookedKind kind = kCookedConvex;
    uint32_t flags = 0;
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
};

// False, reporting through the cooking output stream, when the stream holds
// no mesh of that kind or a damaged one (a count past the bytes, an index past
// the vertices).
bool ReadCookedMesh(const Stream& stream, CookedKind kind, CookedMesh& out);

// The output stream handed to InitCooking (null before).
UserOutputStream* GetCookingOutputStream();
void ReportKitError(UserOutputStream* stream, int code, const char* message);

// A copy of a descriptor of its own kind.
std::unique_ptr<JointDesc> CloneJointDesc(const JointDesc& desc);
// Copies into a descriptor of the same kind; false (nothing copied) otherwise.
bool CopyJointDesc(const JointDesc& from, JointDesc& to);
} // namespace PhysicsKit
