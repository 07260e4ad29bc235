/*
 * Simulates cloth on top of Bullet's soft bodies. Building turns a triangle mesh into particles,
 * links and faces in world space. On each step, forces are added beforehand; afterwards particles
 * are pulled back to their skin, overstretched links may tear, and the results go to the caller's
 * buffers. The descriptor holds the settings: setters change it and then push it whole into the
 * body. Until the build succeeds there is no soft body, and the setters only record values.
 * Tearing adds particles, so counts and indices taken before a step may be out of date after it.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "Host/PhysicsKit/Bullet/BulletKit.h"

namespace PhysicsKit::Bullet
{
namespace BulletClothCpp
{
// Copies three floats out with memcpy, so the caller's buffer needs no particular alignment and
// the stride may be any byte count. The components are read as float even where btScalar is
// double. Returning `out` lets a call be passed straight to push_back.
const btVector3& ReadVector(const void* buffer, uint32_t stride, size_t index, btVector3& out)
{
    float v[3];
    std::memcpy(v, static_cast<const uint8_t*>(buffer) + size_t(stride) * index, sizeof(v));
    out = btVector3(v[0], v[1], v[2]);
    return out;
}

void WriteVector(void* buffer, uint32_t stride, size_t index, const btVector3& v)
{
    const float values[3] = {float(v.x()), float(v.y()), float(v.z())};
    std::memcpy(static_cast<uint8_t*>(buffer) + size_t(stride) * index, values, sizeof(values));
}

// In sixteen-bit mode the cast keeps only the low 16 bits, so values have to stay below 65536 to
// survive the trip.
void WriteIndex(void* buffer, uint32_t stride, size_t index, uint32_t value, bool sixteenBit)
{
    uint8_t* at = static_cast<uint8_t*>(buffer) + size_t(stride) * index;
    if (sixteenBit)
    {
        const uint16_t v = uint16_t(value);
        std::memcpy(at, &v, 2);
    }
    else
        std::memcpy(at, &value, 4);
}

// Whether a point lies in a shape, or within `margin` of it.
bool ShapeHolds(const BtShape& shape, const btVector3& point, btScalar margin)
{
    // The point is brought into the shape's own frame, so the tests below can treat the shape as
    // centred and axis-aligned whatever its pose.
    const btVector3 local = shape.WorldTransform().invXform(point);
    const ShapeDesc& d = shape.desc;
    switch (d.type)
    {
    case kShapeBox:
        return std::fabs(local.x()) <= d.dimensions.x + margin && std::fabs(local.y()) <= d.dimensions.y + margin &&
               std::fabs(local.z()) <= d.dimensions.z + margin;
    case kShapeSphere:
        return local.length() <= d.radius + margin;
    case kShapeCapsule:
    {
        const btScalar half = d.height * btScalar(0.5);
        // The capsule's axis is local y. Clamping finds the closest point on its inner segment:
        // with height 2 and radius 0.5, a point at y 1.3 is measured from y 1, and its distance of
        // 0.3 is inside.
        const btVector3 nearest(0, std::clamp(local.y(), -half, half), 0);
        return (local - nearest).length() <= d.radius + margin;
    }
    // Other types use their world bounding box, which is coarser than the shape, so this test
    // takes the world-space `point` instead of `local`.
    default:
    {
        Bounds3 bounds;
        shape.getWorldBounds(bounds);
        return point.x() >= bounds.min.x - margin && point.x() <= bounds.max.x + margin &&
               point.y() >= bounds.min.y - margin && point.y() <= bounds.max.y + margin &&
               point.z() >= bounds.min.z - margin && point.z() <= bounds.max.z + margin;
    }
    }
}

// Relies on m_nodes being one contiguous array: `node` must point into it, and the pointer goes
// stale once the array grows, while the index stays good.
int NodeIndex(const btSoftBody& soft, const btSoftBody::Node* node)
{
    return int(node - &soft.m_nodes[0]);
}
} // namespace BulletClothCpp

using namespace BulletClothCpp;

BtCloth::BtCloth(BtScene& owner, const ClothDesc& description)
    : scene(&owner),
      desc(description)
{
    userData = description.userData;
}

BtCloth::~BtCloth()
{
    if (soft != nullptr && !sleeping)
        scene->world->removeSoftBody(soft.get());
}

Scene& BtCloth::getScene() const
{
    return *scene;
}

// Returns false and leaves `soft` null when the mesh has no vertices or not even one triangle. The
// global pose is baked into the particles here, so all later positions are in world space.
bool BtCloth::Build()
{
    const BtClothMesh& mesh = *ClothData(desc.clothMesh);
    const size_t count = mesh.vertices.size();
    if (count == 0 || mesh.indices.size() < 3)
        return false;
    const btTransform pose = ToBt(desc.globalPose);
    std::vector<btVector3> positions;
    for (const btVector3& v : mesh.vertices)
        positions.push_back(pose * v);
    // Each particle carries a third of the mass of the triangles around it.
    std::vector<btScalar> masses(count, 0);
    // With density 0.5, a triangle of area 3 adds 0.5 * 3 / 3 = 0.5 to each corner; a particle
    // shared by several triangles sums their shares. Leftover indices that don't fill a triangle
    // are ignored.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        const btScalar area = (positions[b] - positions[a]).cross(positions[c] - positions[a]).length() * btScalar(0.5);
        for (uint32_t i : {a, b, c})
            masses[i] += desc.density * area / 3;
    }
    // Bullet takes a mass of zero as a fixed particle, so a vertex with no triangle, or with only
    // degenerate ones, would hang in place without this floor.
    for (btScalar& m : masses)
        m = std::max(m, btScalar(1e-4));
    soft = std::make_unique<btSoftBody>(&scene->world->getWorldInfo(), int(count), positions.data(), masses.data());
    std::set<std::pair<uint32_t, uint32_t>> edges;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    {
        const uint32_t v[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        for (int e = 0; e < 3; ++e)
        {
            // Ordering the ends makes an edge shared by two triangles compare equal in the set, so
            // it gets one link. Triangles 0,1,2 and 2,1,3 give five links, not six.
            const uint32_t a = std::min(v[e], v[(e + 1) % 3]), b = std::max(v[e], v[(e + 1) % 3]);
            if (edges.insert({a, b}).second)
                soft->appendLink(int(a), int(b));
        }
        soft->appendFace(int(v[0]), int(v[1]), int(v[2]));
    }
    restPositions = positions;
    // Each original particle is its own parent; Tear appends an entry for every copy, keeping this
    // list as long as m_nodes.
    parents.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        parents[i] = i;
    ApplyMaterial();
    // The character controller's ray and sweep callbacks skip objects whose user pointer is null,
    // so controllers pass through cloth.
    soft->setUserPointer(nullptr);
    scene->world->addSoftBody(soft.get());
    soft->updateNormals();
    WriteMeshData();
    return true;
}

// Rewrites every derived setting from `desc`, so it can be called again after any change. A
// feature whose flag is clear gets zero, while its value stays in `desc` for when the flag
// returns.
void BtCloth::ApplyMaterial()
{
    if (soft == nullptr)
        return;
    btSoftBody::Material* material = soft->m_materials[0];
    // Stiffness is held between 0.01 and 1, so a request of 0 still leaves the links slightly
    // stiff.
    material->m_kLST = std::clamp(btScalar(desc.stretchingStiffness), btScalar(0.01), btScalar(1));
    material->m_kAST = (desc.flags & kClothBending) ? btScalar(desc.bendingStiffness) : btScalar(0);
    soft->m_cfg.kDP = (desc.flags & kClothDamping) ? btScalar(desc.dampingCoefficient) : btScalar(0);
    soft->m_cfg.kDF = desc.friction;
    soft->m_cfg.kPR = (desc.flags & kClothPressure) ? btScalar(desc.pressure) : btScalar(0);
    soft->m_cfg.piterations = int(std::max<uint32_t>(desc.solverIterations, 1));
    soft->m_cfg.collisions = (desc.flags & kClothDisableCollision) ? 0 : int(btSoftBody::fCollision::Default);
    // Contacts with static and kinematic colliders as firm as with bodies:
    // Bullet's default (0.1) lets a resting cloth sink into what it lies on.
    soft->m_cfg.kKHR = 1;
    soft->getCollisionShape()->setMargin(std::max(desc.thickness, 1e-3f));
}

void BtCloth::setThickness(float value)
{
    desc.thickness = value;
    ApplyMaterial();
}

void BtCloth::setBendingStiffness(float value)
{
    desc.bendingStiffness = value;
    ApplyMaterial();
}

void BtCloth::setStretchingStiffness(float value)
{
    desc.stretchingStiffness = value;
    ApplyMaterial();
}

void BtCloth::setDampingCoefficient(float value)
{
    desc.dampingCoefficient = value;
    ApplyMaterial();
}

void BtCloth::setFriction(float value)
{
    desc.friction = value;
    ApplyMaterial();
}

void BtCloth::setPressure(float value)
{
    desc.pressure = value;
    ApplyMaterial();
}

// Sleeping and static both count as still. The body enters or leaves the world only when that
// combined state changes, so making a sleeping cloth static doesn't remove it a second time.
void BtCloth::setFlags(uint32_t flags)
{
    const bool wasStill = sleeping || (desc.flags & kClothStatic) != 0;
    desc.flags = flags;
    ApplyMaterial();
    const bool still = sleeping || (desc.flags & kClothStatic) != 0;
    if (soft == nullptr || wasStill == still)
        return;
    if (still)
        scene->world->removeSoftBody(soft.get());
    else
        scene->world->addSoftBody(soft.get());
}

void BtCloth::putToSleep()
{
    if (sleeping || soft == nullptr)
        return;
    const bool wasStill = (desc.flags & kClothStatic) != 0;
    sleeping = true;
    if (!wasStill)
        scene->world->removeSoftBody(soft.get());
}

// The counter and the step count are reset even when the cloth is already awake. A static cloth
// stops sleeping but isn't put back into the world.
void BtCloth::wakeUp(float counter)
{
    wakeCounter = counter;
    sleepySteps = 0;
    if (!sleeping || soft == nullptr)
        return;
    sleeping = false;
    if ((desc.flags & kClothStatic) == 0)
        scene->world->addSoftBody(soft.get());
}

bool BtCloth::isSleeping() const
{
    return sleeping;
}

// Tests every particle at its current position, with the cloth's thickness as tolerance, so the
// cloth must be in place before the call.
void BtCloth::attachToShape(const Shape& shape, uint32_t attachmentFlags)
{
    if (soft == nullptr)
        return;
    const auto& kitShape = static_cast<const BtShape&>(shape);
    BtActor& actor = *kitShape.actor;
    for (int i = 0; i < soft->m_nodes.size(); ++i)
    {
        if (!ShapeHolds(kitShape, soft->m_nodes[i].m_x, desc.thickness))
            continue;
        // A simulated body gets an anchor, with collision between it and this cloth turned off.
        // For any other actor the particle is given zero mass, which fixes it; BeforeStep then
        // skips it too.
        if (actor.IsSimulated())
            soft->appendAnchor(i, actor.body.get(), true,
                               (attachmentFlags & kClothAttachmentTwoway) ? btScalar(1) : btScalar(0));
        else
            soft->setMass(i, 0);
    }
}

// Needs one position for each current particle, including those added by tearing. Position and
// previous position are set together and the velocity cleared, so the jump isn't taken for motion.
void BtCloth::setPositions(const void* buffer, uint32_t byteStride)
{
    if (soft == nullptr || buffer == nullptr)
        return;
    for (int i = 0; i < soft->m_nodes.size(); ++i)
    {
        btVector3 p;
        ReadVector(buffer, byteStride, size_t(i), p);
        soft->m_nodes[i].m_x = soft->m_nodes[i].m_q = p;
        soft->m_nodes[i].m_v.setZero();
    }
}

// A null buffer just empties the list, which switches off the skin limit in AfterStep.
void BtCloth::setConstrainPositions(const void* buffer, uint32_t byteStride)
{
    constrainPositions.clear();
    for (uint32_t i = 0; i < getNumberOfParticles() && buffer != nullptr; ++i)
    {
        btVector3 p;
        constrainPositions.push_back(ReadVector(buffer, byteStride, i, p));
    }
}

void BtCloth::setConstrainNormals(const void* buffer, uint32_t byteStride)
{
    constrainNormals.clear();
    for (uint32_t i = 0; i < getNumberOfParticles() && buffer != nullptr; ++i)
    {
        btVector3 n;
        constrainNormals.push_back(ReadVector(buffer, byteStride, i, n));
    }
}

// Takes four floats per particle. AfterStep reads the first as the allowed distance, so particle 2
// finds its own at index 8.
void BtCloth::setConstrainCoefficients(const void* buffer, uint32_t byteStride)
{
    coefficients.clear();
    for (uint32_t i = 0; i < getNumberOfParticles() && buffer != nullptr; ++i)
    {
        float c[4];
        std::memcpy(c, static_cast<const uint8_t*>(buffer) + size_t(byteStride) * i, sizeof(c));
        coefficients.insert(coefficients.end(), c, c + 4);
    }
}

void BtCloth::BeforeStep(btScalar)
{
    if (soft == nullptr || sleeping || (desc.flags & kClothStatic) != 0)
        return;
    // The world already applies gravity, so a cloth without the gravity flag gets the opposite
    // acceleration: with scene gravity -10 on y, it receives +10.
    const btVector3 acceleration =
        ToBt(desc.externalAcceleration) - ((desc.flags & kClothGravity) ? btVector3(0, 0, 0) : ToBt(scene->gravity));
    for (int i = 0; i < soft->m_nodes.size(); ++i)
    {
        btSoftBody::Node& node = soft->m_nodes[i];
        // m_im is the inverse mass, so dividing by it gives mass times acceleration: 10 / 2 is a
        // force of 5 for a mass of 0.5. Fixed particles have zero here and must be skipped.
        if (node.m_im > 0)
            node.m_f += acceleration / node.m_im;
    }
}

// The order matters: the skin limit settles positions before Tear measures links, and normals are
// recomputed before the buffers are written. Both lists must match the particle count, so a tear
// suspends the limit until lists of the new size are set.
void BtCloth::AfterStep()
{
    if (soft == nullptr)
        return;
    // A skinned cloth stays within each particle's distance of its skin.
    if (constrainPositions.size() == size_t(soft->m_nodes.size()) &&
        coefficients.size() == 4 * size_t(soft->m_nodes.size()))
        for (int i = 0; i < soft->m_nodes.size(); ++i)
        {
            btSoftBody::Node& node = soft->m_nodes[i];
            const btVector3& skin = constrainPositions[size_t(i)];
            // A negative distance counts as zero, which pins the particle to its skin. With a
            // reach of 0.2, a particle 0.5 away is moved back along the same line to 0.2 and
            // stopped.
            const btScalar reach = std::max(btScalar(0), btScalar(coefficients[4 * size_t(i)]));
            const btVector3 away = node.m_x - skin;
            if (away.length() > reach)
            {
                node.m_x = skin + (reach > 0 ? away.normalized() * reach : btVector3(0, 0, 0));
                node.m_v.setZero();
            }
        }
    if ((desc.flags & kClothTearable) && (ClothData(desc.clothMesh)->flags & kClothMeshTearable))
        Tear();
    soft->updateNormals();
    WriteMeshData();
}

// Splits one particle in two and drops the overstretched link, so the cloth opens gradually over
// several steps. Nothing tears once the particle count reaches maxVertices, as the output buffer
// couldn't hold the copy.
void BtCloth::Tear()
{
    const btScalar limit = desc.tearFactor;
    const uint32_t room = desc.meshData.maxVertices;
    // One tear a step: the most stretched link past the limit.
    int worst = -1;
    btScalar worstRatio = limit;
    for (int i = 0; i < soft->m_links.size(); ++i)
    {
        const btSoftBody::Link& link = soft->m_links[i];
        if (!(link.m_rl > 0))
            continue;
        // Compares current length with rest length. With a tear factor of 1.5 and a rest length of
        // 0.1, a link 0.16 long has ratio 1.6 and qualifies; one at 0.14 doesn't.
        const btScalar ratio = (link.m_n[0]->m_x - link.m_n[1]->m_x).length() / link.m_rl;
        if (ratio > worstRatio)
        {
            worstRatio = ratio;
            worst = i;
        }
    }
    if (worst < 0 || uint32_t(soft->m_nodes.size()) >= room)
        return;
    // Indices are kept instead of pointers, because appendNode below may move the node array.
    const int a = NodeIndex(*soft, soft->m_links[worst].m_n[0]);
    const int b = NodeIndex(*soft, soft->m_links[worst].m_n[1]);
    // The first face along the torn link takes a copy of one of its ends.
    int face = -1;
    for (int f = 0; f < soft->m_faces.size() && face < 0; ++f)
    {
        int found = 0;
        for (btSoftBody::Node* node : soft->m_faces[f].m_n)
            found += NodeIndex(*soft, node) == a || NodeIndex(*soft, node) == b;
        if (found == 2)
            face = f;
    }
    // Halving keeps the total mass: 0.4 becomes 0.2 and 0.2. A fixed particle reports zero, so its
    // copy is fixed as well.
    const btScalar mass = soft->getMass(b) * btScalar(0.5);
    const btVector3 position = soft->m_nodes[b].m_x;
    soft->setMass(b, mass);
    soft->appendNode(position, mass);
    const int copy = soft->m_nodes.size() - 1;
    soft->m_nodes[copy].m_v = soft->m_nodes[b].m_v;
    parents.push_back(uint32_t(b));
    // Swapping with the last link makes removal cheap but changes the order, so `worst` no longer
    // names the torn link afterwards.
    soft->m_links.swap(worst, soft->m_links.size() - 1);
    soft->m_links.pop_back();
    if (face >= 0)
    {
        int third = -1;
        // If link 1-2 tears and the new particle is 9, face 1,2,3 becomes 1,9,3 and a link 3-9
        // ties the copy in. Other faces keep particle 2, which opens the gap. The reference to the
        // pointer is what lets the face be edited in place.
        for (btSoftBody::Node*& node : soft->m_faces[face].m_n)
        {
            const int index = NodeIndex(*soft, node);
            if (index == b)
                node = &soft->m_nodes[copy];
            else if (index != a)
                third = index;
        }
        if (third >= 0)
            soft->appendLink(third, copy);
    }
}

// Null output pointers are skipped and limits cap what is written, so a caller may ask for just
// some of the data. Requires `soft` to exist.
void BtCloth::WriteMeshData()
{
    const MeshData& data = desc.meshData;
    const uint32_t count = uint32_t(soft->m_nodes.size());
    const uint32_t written = std::min(count, data.maxVertices);
    for (uint32_t i = 0; i < written; ++i)
    {
        if (data.verticesPosBegin != nullptr)
            WriteVector(data.verticesPosBegin, data.verticesPosByteStride, i, soft->m_nodes[int(i)].m_x);
        if (data.verticesNormalBegin != nullptr)
            WriteVector(data.verticesNormalBegin, data.verticesNormalByteStride, i, soft->m_nodes[int(i)].m_n);
    }
    if (data.numVerticesPtr != nullptr)
        *data.numVerticesPtr = written;
    const bool sixteenBit = (data.flags & kMeshData16BitIndices) != 0;
    uint32_t indices = 0;
    for (int f = 0; f < soft->m_faces.size(); ++f)
        for (btSoftBody::Node* node : soft->m_faces[f].m_n)
        {
            if (indices < data.maxIndices && data.indicesBegin != nullptr)
                WriteIndex(data.indicesBegin, data.indicesByteStride, indices, uint32_t(NodeIndex(*soft, node)),
                           sixteenBit);
            // Counts past the limit too; the reported number is capped afterwards. Two faces with
            // maxIndices 4 count to 6, write 4 and report 4.
            indices++;
        }
    if (data.numIndicesPtr != nullptr)
        *data.numIndicesPtr = std::min(indices, data.maxIndices);
    // Parent indices share the sixteen-bit flag with the face indices, and their count is reported
    // only when there is a parent buffer.
    if (data.parentIndicesBegin != nullptr)
    {
        const uint32_t parentCount = std::min(uint32_t(parents.size()), data.maxParentIndices);
        for (uint32_t i = 0; i < parentCount; ++i)
            WriteIndex(data.parentIndicesBegin, data.parentIndicesByteStride, i, parents[i], sixteenBit);
        if (data.numParentIndicesPtr != nullptr)
            *data.numParentIndicesPtr = parentCount;
    }
}
} // namespace PhysicsKit::Bullet
