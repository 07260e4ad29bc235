/*
 * Keeps the kit's driver-independent parts: the choice of driver, rotation conversions, descriptor
 * checks, joint descriptor copies and the cooked-mesh format. CreatePhysicsSDK compares the
 * version and then hands over to the current driver, which is Bullet until SetDriver stores
 * another. InitCooking has to run before any Cook call; each of those validates its input
 * completely before WriteCooked stores a byte. ReadCookedMesh takes the same sequence back in and
 * checks it again, since a stream may be damaged. The driver, the cooking output stream and the
 * ready flag are process-wide atomics, shared by all callers.
 */
#include "Host/PhysicsKit/PhysicsKit.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "Host/PhysicsKit/KitSupport.h"

namespace PhysicsKit
{
namespace
{
// Null stands for "none chosen", which GetDriver turns into Bullet. Only the address is kept, so a
// driver given to SetDriver has to outlive its use.
std::atomic<const Driver*> gDriver{nullptr};
// Borrowed, never deleted here: the caller keeps the stream alive until CloseCooking or another
// InitCooking replaces it.
std::atomic<UserOutputStream*> gCookingOutput{nullptr};
std::atomic<bool> gCookingReady{false};
// Bound on both counts when reading, 4194304. It also keeps triangleCount * 3 within 32 bits: at
// most 12582912 indices.
constexpr uint32_t kMaxCookedCount = 1u << 22;

bool Finite(float v)
{
    return std::isfinite(v);
}

bool FiniteVec(const Vec3& v)
{
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}

// Checks finiteness alone: a scaled or skewed matrix passes, as nothing here tests that the rows
// form a rotation.
bool FinitePose(const Pose& p)
{
    for (const auto& row : p.M.m)
        for (float v : row)
            if (!Finite(v))
                return false;
    return FiniteVec(p.t);
}

// NaN and infinity fail along with zero and negative values.
bool PositiveFinite(float v)
{
    return Finite(v) && v > 0.0f;
}

// Ignores its arguments and reports nothing, so a caller of the null driver learns of it only by
// the null result.
SDK* CreateNoSDK(UserAllocator*, UserOutputStream*, const SDKDesc&)
{
    return nullptr;
}

const Driver kNullDriver = {"null", &CreateNoSDK};

// The stride is widened to size_t before the multiplication, so large meshes don't wrap at 32 bits
// where size_t is wider. The result is read as floats directly, so the points need float
// alignment.
const float* PointAt(const void* points, uint32_t stride, uint32_t index)
{
    return reinterpret_cast<const float*>(static_cast<const uint8_t*>(points) + size_t(stride) * index);
}

// Finds one corner's index and widens it to 32 bits. With a stride of 12 and 32-bit indices,
// triangle 2, corner 1 lies at byte 2 * 12 + 4 = 28; with a stride of 6 and 16-bit indices, at 2 *
// 6 + 2 = 14.
uint32_t IndexAt(const void* triangles, uint32_t stride, uint32_t triangle, int corner, bool sixteenBit)
{
    const uint8_t* base = static_cast<const uint8_t*>(triangles) + size_t(stride) * triangle;
    if (sixteenBit)
    {
        uint16_t v;
        // Copied bytewise because a caller's stride may leave the index unaligned.
        std::memcpy(&v, base + corner * 2, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, base + corner * 4, 4);
    return v;
}

// Writes tag, version, flags, vertices and (when given) indices. The caller
// has checked the counts and the values.
bool WriteCooked(Stream& stream, CookedKind kind, uint32_t flags, uint32_t numVertices, const void* points,
                 uint32_t pointStride, uint32_t numTriangles, const void* triangles, uint32_t triangleStride,
                 bool sixteenBit, bool flip)
{
    // This order is the format: ReadCookedMesh reads the same fields in the same sequence, so a
    // change here needs one there and a new kCookedFormatVersion. The flags go in unchanged, even
    // the 16-bit and flip bits, although the indices below are stored as 32 bits and already
    // flipped.
    stream.storeDword(kind).storeDword(kCookedFormatVersion).storeDword(flags).storeDword(numVertices);
    for (uint32_t i = 0; i < numVertices; ++i)
    {
        const float* p = PointAt(points, pointStride, i);
        stream.storeFloat(p[0]).storeFloat(p[1]).storeFloat(p[2]);
    }
    // Written even when zero, as for a convex mesh. A convex mesh of 8 points thus takes 4 header
    // values, 24 floats, this count and the closing tag: 30 values.
    stream.storeDword(numTriangles);
    for (uint32_t t = 0; t < numTriangles; ++t)
    {
        const uint32_t a = IndexAt(triangles, triangleStride, t, 0, sixteenBit);
        uint32_t b = IndexAt(triangles, triangleStride, t, 1, sixteenBit);
        uint32_t c = IndexAt(triangles, triangleStride, t, 2, sixteenBit);
        // Exchanging two corners reverses the winding, (0, 1, 2) to (0, 2, 1), and so turns the
        // face normal around.
        if (flip)
            std::swap(b, c);
        stream.storeDword(a).storeDword(b).storeDword(c);
    }
    // The tag again: a stream cut short reads zeros here.
    stream.storeDword(kind);
    return true;
}

// Reports the first problem and stops. The caller's text in what covers only missing points or a
// bad stride; a non-finite vertex has its own message.
bool CheckPoints(const void* points, uint32_t count, uint32_t stride, const char* what)
{
    // 12 bytes are the three floats of one point; a smaller stride would make neighbouring points
    // overlap.
    if (count == 0 || points == nullptr || stride < 12)
    {
        ReportKitError(gCookingOutput.load(), kErrorInvalidParameter, what);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const float* p = PointAt(points, stride, i);
        if (!Finite(p[0]) || !Finite(p[1]) || !Finite(p[2]))
        {
            ReportKitError(gCookingOutput.load(), kErrorInvalidParameter, "cooking: a vertex is not finite");
            return false;
        }
    }
    return true;
}

// Requires points that already passed CheckPoints, as numVertices is the bound for each index. A
// triangle that names one vertex twice is accepted.
bool CheckTriangles(const void* triangles, uint32_t count, uint32_t stride, uint32_t numVertices, bool sixteenBit)
{
    const uint32_t indexSize = sixteenBit ? 2 : 4;
    // The smallest stride is three packed indices: 6 bytes for 16-bit ones, 12 for 32-bit ones.
    if (count == 0 || triangles == nullptr || stride < 3 * indexSize)
    {
        ReportKitError(gCookingOutput.load(), kErrorInvalidParameter, "cooking: no triangles");
        return false;
    }
    for (uint32_t t = 0; t < count; ++t)
        for (int corner = 0; corner < 3; ++corner)
            if (IndexAt(triangles, stride, t, corner, sixteenBit) >= numVertices)
            {
                ReportKitError(gCookingOutput.load(), kErrorInvalidParameter,
                               "cooking: a triangle index is past the vertices");
                return false;
            }
    return true;
}

// Gate of the Cook functions. Before the first InitCooking and after CloseCooking the output
// stream is null, so the refusal shows only in the false result.
bool CookingReady()
{
    if (gCookingReady.load())
        return true;
    ReportKitError(gCookingOutput.load(), kErrorInvalidOperation, "cooking: InitCooking has not been called");
    return false;
}
} // namespace

// Expects a unit quaternion; other lengths don't give a rotation in general. The matrix acts on
// column vectors: a quarter turn about z, (0, 0, 0.7071, 0.7071), gives m[1][0] = 1 and m[0][1] =
// -1, taking x to y.
Mat33 MatFromQuat(const Quat& q)
{
    Mat33 r;
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    r.m[0][0] = 1 - 2 * (y * y + z * z);
    r.m[0][1] = 2 * (x * y - w * z);
    r.m[0][2] = 2 * (x * z + w * y);
    r.m[1][0] = 2 * (x * y + w * z);
    r.m[1][1] = 1 - 2 * (x * x + z * z);
    r.m[1][2] = 2 * (y * z - w * x);
    r.m[2][0] = 2 * (x * z - w * y);
    r.m[2][1] = 2 * (y * z + w * x);
    r.m[2][2] = 1 - 2 * (x * x + y * y);
    return r;
}

// Inverse of MatFromQuat up to sign, since q and -q are the same rotation. Each branch takes the
// root for a component known to be large and divides by it, which keeps the divisor s well away
// from zero.
Quat QuatFromMat(const Mat33& a)
{
    const auto& m = a.m;
    Quat q;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    // For a rotation the trace is 4w² - 1, so a positive one means |w| > 0.5 and s = 4w > 2.
    // Identity: trace 3, s = 4, w = 1.
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m[2][1] - m[1][2]) / s;
        q.y = (m[0][2] - m[2][0]) / s;
        q.z = (m[1][0] - m[0][1]) / s;
    }
    else if (m[0][0] > m[1][1] && m[0][0] > m[2][2])
    {
        // Here x is the largest of the three vector components. A half turn about x has the
        // diagonal (1, -1, -1): trace -1, s = 4, x = 1 and w = 0, where the first branch would
        // have divided by zero.
        const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
        q.w = (m[2][1] - m[1][2]) / s;
        q.x = 0.25f * s;
        q.y = (m[0][1] + m[1][0]) / s;
        q.z = (m[0][2] + m[2][0]) / s;
    }
    else if (m[1][1] > m[2][2])
    {
        const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
        q.w = (m[0][2] - m[2][0]) / s;
        q.x = (m[0][1] + m[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (m[1][2] + m[2][1]) / s;
    }
    else
    {
        const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
        q.w = (m[1][0] - m[0][1]) / s;
        q.x = (m[0][2] + m[2][0]) / s;
        q.y = (m[1][2] + m[2][1]) / s;
        q.z = 0.25f * s;
    }
    // Takes out rounding and slight drift in the input matrix; the test below avoids dividing by a
    // zero length.
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length > 0.0f)
    {
        q.x /= length;
        q.y /= length;
        q.z /= length;
        q.w /= length;
    }
    return q;
}

// Tests the fields common to all types, then only those the type uses, so leftovers in other
// fields don't matter.
bool ShapeDesc::isValid() const
{
    // Density, mass and skin width need only be finite, because the descriptor's defaults of -1
    // for mass and skin width must pass.
    if (!FinitePose(localPose) || !Finite(density) || !Finite(mass) || !Finite(skinWidth))
        return false;
    switch (type)
    {
    case kShapeBox:
        // A half extent of zero is accepted, so a flat box is valid.
        return FiniteVec(dimensions) && dimensions.x >= 0.0f && dimensions.y >= 0.0f && dimensions.z >= 0.0f;
    case kShapeSphere:
        return PositiveFinite(radius);
    case kShapeCapsule:
        return PositiveFinite(radius) && Finite(height) && height >= 0.0f;
    case kShapeWheel:
        return PositiveFinite(radius) && Finite(suspensionTravel) && suspensionTravel >= 0.0f &&
               Finite(inverseWheelMass) && inverseWheelMass > 0.0f;
    case kShapeConvex:
        return convexMesh != nullptr;
    case kShapeMesh:
        return triangleMesh != nullptr;
    case kShapeHeightField:
        return heightField != nullptr && Finite(heightScale) && Finite(rowScale) && Finite(columnScale);
    case kShapePlane:
        return true;
    }
    // Reached only by a type value outside the enum.
    return false;
}

// The body descriptor's contents aren't examined, only its presence.
bool ActorDesc::isValid() const
{
    if (!FinitePose(globalPose))
        return false;
    for (const ShapeDesc* shape : shapes)
        if (shape == nullptr || !shape->isValid())
            return false;
    // A static actor holds at least one shape.
    return body != nullptr || !shapes.empty();
}

bool MaterialDesc::isValid() const
{
    // The combine mode tests rely on the enum running without gaps from kCombineAverage to
    // kCombineMax. Friction has no upper bound and static may be below dynamic; restitution stays
    // within 0 to 1.
    return Finite(dynamicFriction) && dynamicFriction >= 0.0f && Finite(staticFriction) && staticFriction >= 0.0f &&
           Finite(restitution) && restitution >= 0.0f && restitution <= 1.0f && Finite(dynamicFrictionV) &&
           dynamicFrictionV >= 0.0f && Finite(staticFrictionV) && staticFrictionV >= 0.0f &&
           FiniteVec(dirOfAnisotropy) && frictionCombineMode >= kCombineAverage && frictionCombineMode <= kCombineMax &&
           restitutionCombineMode >= kCombineAverage && restitutionCombineMode <= kCombineMax;
}

// Runs the shared checks first, then those of the kind named by type. The casts trust that tag, so
// it has to match the object's real class.
bool JointDesc::isValid() const
{
    // One null actor is the world and is fine; two would join the world to itself. The next test
    // then catches one actor given twice.
    if (actor[0] == nullptr && actor[1] == nullptr)
        return false;
    if (actor[0] == actor[1])
        return false;
    for (int i = 0; i < 2; ++i)
        if (!FiniteVec(localAnchor[i]) || !FiniteVec(localAxis[i]) || !FiniteVec(localNormal[i]))
            return false;
    // Written as a negated comparison so that NaN is refused too; kMaxFloat, the default, passes.
    if (!(maxForce > 0.0f) || !(maxTorque > 0.0f))
        return false;
    switch (type)
    {
    case kJointRevolute:
    {
        const auto& d = static_cast<const RevoluteJointDesc&>(*this);
        auto limitOk = [](const JointLimitDesc& l)
        { return Finite(l.value) && l.restitution >= 0.0f && l.restitution <= 1.0f && l.hardness >= 0.0f; };
        return limitOk(d.limitLow) && limitOk(d.limitHigh) && d.motor.maxForce >= 0.0f && d.spring.spring >= 0.0f &&
               d.spring.damper >= 0.0f && Finite(d.spring.targetValue);
    }
    case kJointDistance:
    {
        const auto& d = static_cast<const DistanceJointDesc&>(*this);
        // The order of the two distances counts only when both limits are enabled: with just the
        // maximum on, a minimum of 5 and a maximum of 2 pass.
        return d.minDistance >= 0.0f && d.maxDistance >= 0.0f && d.spring.spring >= 0.0f && d.spring.damper >= 0.0f &&
               (!(d.flags & kDistanceMaxEnabled) || !(d.flags & kDistanceMinEnabled) || d.minDistance <= d.maxDistance);
    }
    case kJointD6:
    {
        const auto& d = static_cast<const D6JointDesc&>(*this);
        auto softOk = [](const SoftLimitDesc& l) {
            return Finite(l.value) && l.restitution >= 0.0f && l.restitution <= 1.0f && l.spring >= 0.0f &&
                   l.damping >= 0.0f;
        };
        return softOk(d.linearLimit) && softOk(d.swing1Limit) && softOk(d.swing2Limit) && softOk(d.twistLimit.low) &&
               softOk(d.twistLimit.high);
    }
    }
    return false;
}

// The plain range comparisons also refuse NaN, since any comparison with it is false. Of the
// output buffers only the one for positions is required.
bool ClothDesc::isValid() const
{
    return clothMesh != nullptr && PositiveFinite(thickness) && PositiveFinite(density) && bendingStiffness >= 0.0f &&
           bendingStiffness <= 1.0f && stretchingStiffness > 0.0f && stretchingStiffness <= 1.0f &&
           dampingCoefficient >= 0.0f && dampingCoefficient <= 1.0f && friction >= 0.0f && friction <= 1.0f &&
           pressure >= 0.0f && tearFactor > 1.0f && attachmentTearFactor >= 1.0f && solverIterations >= 1 &&
           meshData.verticesPosBegin != nullptr && meshData.maxVertices > 0;
}

// A default descriptor fails, its radius and height being 0. Unlike a capsule shape, the height
// must be above zero.
bool CapsuleControllerDesc::isValid() const
{
    // The position is in doubles and is tested with std::isfinite directly: Finite takes a float,
    // so a large but finite double would be narrowed first.
    return PositiveFinite(radius) && Finite(height) && height > 0.0f && Finite(skinWidth) && skinWidth >= 0.0f &&
           Finite(stepOffset) && stepOffset >= 0.0f && std::isfinite(position[0]) && std::isfinite(position[1]) &&
           std::isfinite(position[2]);
}

// Null comes either from a version mismatch, which is reported to the stream given, or from the
// driver itself.
SDK* CreatePhysicsSDK(uint32_t sdkVersion, UserAllocator* allocator, UserOutputStream* outputStream,
                      const SDKDesc& desc)
{
    if (sdkVersion != kSDKVersion)
    {
        ReportKitError(outputStream, kErrorInvalidParameter, "the SDK version asked for is not this kit's");
        return nullptr;
    }
    return GetDriver().createSDK(allocator, outputStream, desc);
}

const Driver& GetNullDriver()
{
    return kNullDriver;
}

// Affects later CreatePhysicsSDK calls only; SDKs already made aren't touched.
void SetDriver(const Driver& driver)
{
    gDriver.store(&driver);
}

const Driver& GetDriver()
{
    const Driver* driver = gDriver.load();
    return driver != nullptr ? *driver : GetBulletDriver();
}

// A null stream drops the message, so callers needn't test for one.
void ReportKitError(UserOutputStream* stream, int code, const char* message)
{
    if (stream != nullptr)
        stream->reportError(code, message, "", 0);
}

UserOutputStream* GetCookingOutputStream()
{
    return gCookingOutput.load();
}

bool InitCooking(UserAllocator*, UserOutputStream* outputStream)
{
    // Stored before the ready flag, so a thread that sees cooking as ready also sees this stream.
    gCookingOutput.store(outputStream);
    gCookingReady.store(true);
    return true;
}

void CloseCooking()
{
    // Reverse order of InitCooking: new Cook calls are turned away before the stream goes.
    gCookingReady.store(false);
    gCookingOutput.store(nullptr);
}

// Stores points only; triangles in the descriptor are ignored and a triangle count of 0 is
// written.
bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream)
{
    if (!CookingReady() || !CheckPoints(desc.points, desc.numVertices, desc.pointStrideBytes, "cooking: no vertices"))
        return false;
    // The hull is found when the mesh is made; the cooked form keeps the points.
    if ((desc.flags & kConvexComputeConvex) == 0 && desc.numVertices < 4)
    {
        ReportKitError(gCookingOutput.load(), kErrorInvalidParameter, "cooking: a convex mesh needs 4 vertices");
        return false;
    }
    return WriteCooked(stream, kCookedConvex, desc.flags, desc.numVertices, desc.points, desc.pointStrideBytes, 0,
                       nullptr, 0, false, false);
}

// Of the descriptor, only points, triangles and flags reach the stream; material indices and
// height field settings don't.
bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream)
{
    const bool sixteenBit = (desc.flags & kMesh16BitIndices) != 0;
    if (!CookingReady() || !CheckPoints(desc.points, desc.numVertices, desc.pointStrideBytes, "cooking: no vertices") ||
        !CheckTriangles(desc.triangles, desc.numTriangles, desc.triangleStrideBytes, desc.numVertices, sixteenBit))
        return false;
    return WriteCooked(stream, kCookedTriangle, desc.flags, desc.numVertices, desc.points, desc.pointStrideBytes,
                       desc.numTriangles, desc.triangles, desc.triangleStrideBytes, sixteenBit,
                       (desc.flags & kMeshFlipNormals) != 0);
}

bool CookClothMesh(const ClothMeshDesc& desc, Stream& stream)
{
    const bool sixteenBit = (desc.flags & kClothMesh16BitIndices) != 0;
    // Tested ahead of CookingReady, so an oversized cloth is refused for its size even when
    // cooking isn't initialised.
    if (sixteenBit && desc.numVertices > 65535)
    {
        ReportKitError(gCookingOutput.load(), kErrorInvalidParameter,
                       "cooking: a cloth of 16-bit indices holds at most 65535 vertices");
        return false;
    }
    if (!CookingReady() || !CheckPoints(desc.points, desc.numVertices, desc.pointStrideBytes, "cooking: no vertices") ||
        !CheckTriangles(desc.triangles, desc.numTriangles, desc.triangleStrideBytes, desc.numVertices, sixteenBit))
        return false;
    return WriteCooked(stream, kCookedCloth, desc.flags, desc.numVertices, desc.points, desc.pointStrideBytes,
                       desc.numTriangles, desc.triangles, desc.triangleStrideBytes, sixteenBit, false);
}

// Copies through the concrete type, as copying by the base would cut off the limits, motors and
// drives. Actor and userData pointers are copied as pointers, so both descriptors refer to the
// same objects. An unknown type gives null.
std::unique_ptr<JointDesc> CloneJointDesc(const JointDesc& desc)
{
    switch (desc.type)
    {
    case kJointRevolute:
        return std::make_unique<RevoluteJointDesc>(static_cast<const RevoluteJointDesc&>(desc));
    case kJointDistance:
        return std::make_unique<DistanceJointDesc>(static_cast<const DistanceJointDesc&>(desc));
    case kJointD6:
        return std::make_unique<D6JointDesc>(static_cast<const D6JointDesc&>(desc));
    }
    return nullptr;
}

bool CopyJointDesc(const JointDesc& from, JointDesc& to)
{
    // Without this the casts below would write past the end of a smaller descriptor.
    if (from.type != to.type)
        return false;
    switch (from.type)
    {
    case kJointRevolute:
        static_cast<RevoluteJointDesc&>(to) = static_cast<const RevoluteJointDesc&>(from);
        return true;
    case kJointDistance:
        static_cast<DistanceJointDesc&>(to) = static_cast<const DistanceJointDesc&>(from);
        return true;
    case kJointD6:
        static_cast<D6JointDesc&>(to) = static_cast<const D6JointDesc&>(from);
        return true;
    }
    return false;
}

// Works without InitCooking, but then has no stream to report to. On failure the stream stays
// partly read and out may be partly filled, so out is usable only after true.
bool ReadCookedMesh(const Stream& stream, CookedKind kind, CookedMesh& out)
{
    UserOutputStream* errors = gCookingOutput.load();
    // The version is read only when the tag matched.
    if (stream.readDword() != kind || stream.readDword() != kCookedFormatVersion)
    {
        ReportKitError(errors, kErrorInvalidParameter, "the stream holds no cooked mesh of this kind");
        return false;
    }
    out.kind = kind;
    out.flags = stream.readDword();
    const uint32_t vertexCount = stream.readDword();
    // Reads past the end give zeros, so a damaged count is bounded here and
    // the end tag tells a cut stream.
    if (vertexCount == 0 || vertexCount > kMaxCookedCount)
    {
        ReportKitError(errors, kErrorInvalidParameter, "a cooked mesh has an impossible vertex count");
        return false;
    }
    out.vertices.clear();
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        Vec3 v;
        v.x = stream.readFloat();
        v.y = stream.readFloat();
        v.z = stream.readFloat();
        if (!FiniteVec(v))
        {
            ReportKitError(errors, kErrorInvalidParameter, "a cooked mesh holds a vertex that is not finite");
            return false;
        }
        out.vertices.push_back(v);
    }
    const uint32_t triangleCount = stream.readDword();
    // Zero triangles are normal for a convex mesh, whose cooked form has none, but an error for
    // the other kinds.
    if (triangleCount > kMaxCookedCount || (kind != kCookedConvex && triangleCount == 0))
    {
        ReportKitError(errors, kErrorInvalidParameter, "a cooked mesh has an impossible triangle count");
        return false;
    }
    out.indices.clear();
    for (uint32_t i = 0; i < triangleCount * 3; ++i)
    {
        const uint32_t index = stream.readDword();
        if (index >= vertexCount)
        {
            ReportKitError(errors, kErrorInvalidParameter, "a cooked mesh holds an index past its vertices");
            return false;
        }
        out.indices.push_back(index);
    }
    // The earlier tests can't find every cut: missing vertices read as (0, 0, 0), which is finite,
    // and missing indices as 0, which is always below vertexCount. Only the tag, never zero, shows
    // that the data was all there.
    if (stream.readDword() != kind)
    {
        ReportKitError(errors, kErrorInvalidParameter, "a cooked mesh is cut short");
        return false;
    }
    return true;
}
} // namespace PhysicsKit
