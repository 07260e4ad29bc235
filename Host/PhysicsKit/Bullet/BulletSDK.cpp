/*
 * Ties the kit's interface to Bullet: a driver entry creates a BtSDK, which owns scenes, cooked
 * meshes, height fields, skeletons and controller managers and hands out plain pointers to them.
 * Creating one also installs process-wide contact hooks, which find materials and layers through
 * the user pointers of the shapes in a contact. Scenes borrow a collision configuration and
 * dispatcher from the SDK and may give them back on destruction, so an SDK must outlive its
 * scenes. A create call returns null on input it refuses, and the matching release call destroys
 * the object at once.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "Host/PhysicsKit/Bullet/BulletKit.h"

namespace PhysicsKit::Bullet
{
namespace BulletSDKCpp
{
BtShape* ShapeOfWrapper(const btCollisionObjectWrapper* wrapper)
{
    // A wrapper without a parent holds its object's own shape, whose collider
    // the object's tag names (a shared box names none itself).
    if (wrapper->m_parent == nullptr)
        if (const auto* tag = static_cast<const ObjectTag*>(wrapper->getCollisionObject()->getUserPointer()))
            return tag->collider;
    // A compound's child names its own shape; a concave shape's triangle
    // carries no user pointer: its parent does.
    for (const btCollisionObjectWrapper* w = wrapper; w != nullptr; w = w->m_parent)
        if (void* user = w->getCollisionShape()->getUserPointer())
            return static_cast<BtShape*>(user);
    // Reached for an object's own shape without a tagged collider, or when no shape up the chain
    // has a user pointer. The result is null for an object with no tag, so callers must check it.
    const auto* tag = static_cast<const ObjectTag*>(wrapper->getCollisionObject()->getUserPointer());
    return tag != nullptr ? tag->collider : nullptr;
}

// For 0.2 and 0.6 the modes give 0.2 (min), 0.12 (multiply) and 0.6 (max); any other mode gives
// the average, 0.4.
btScalar Combine(int mode, btScalar a, btScalar b)
{
    switch (mode)
    {
    case kCombineMin:
        return std::min(a, b);
    case kCombineMultiply:
        return a * b;
    case kCombineMax:
        return std::max(a, b);
    default:
        return (a + b) * btScalar(0.5);
    }
}

// Friction and bounce of a contact from the two shapes' materials: the mode
// of higher rank of the two decides how they combine.
bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                      const btCollisionObjectWrapper* wrapper1, int, int)
{
    BtShape* a = ShapeOfWrapper(wrapper0);
    BtShape* b = ShapeOfWrapper(wrapper1);
    // Without both shapes the point keeps the friction and restitution Bullet had already worked
    // out for it.
    if (a == nullptr || b == nullptr)
        return false;
    // Material indices count per scene, so each shape's index is looked up in its own scene, and
    // equal indices mean one material only when the scenes match too.
    const MaterialDesc& ma = a->scene->MaterialOf(a->material);
    // Most contacts are between shapes of one material: one look-up.
    const MaterialDesc& mb =
        b->material == a->material && b->scene == a->scene ? ma : b->scene->MaterialOf(b->material);
    // One material with the flag is enough to remove friction from the pair, whatever the other's
    // values or combine mode.
    const bool noFriction = ((ma.flags | mb.flags) & kMaterialDisableFriction) != 0;
    point.m_combinedFriction = noFriction ? btScalar(0)
                                          : Combine(std::max(ma.frictionCombineMode, mb.frictionCombineMode),
                                                    ma.dynamicFriction, mb.dynamicFriction);
    point.m_combinedRestitution =
        Combine(std::max(ma.restitutionCombineMode, mb.restitutionCombineMode), ma.restitution, mb.restitution);
    return true;
}

// Child shapes of compound actors meet only when their layers collide.
bool ChildShapesMayMeet(const btCollisionShape* shape0, const btCollisionShape* shape1)
{
    const auto* a = static_cast<const BtShape*>(shape0->getUserPointer());
    const auto* b = static_cast<const BtShape*>(shape1->getUserPointer());
    // A child without a kit shape has no layer to ask about, so the pair goes through.
    if (a == nullptr || b == nullptr)
        return true;
    return a->actor->scene->ShapesMayCollide(*a, *b);
}

// Bullet's hooks are process-wide: set once, and they read only the data of
// the shapes they are handed (each shape knows its scene).
void InstallGlobalHooks()
{
    static std::once_flag once;
    // With several SDKs created at once, one thread sets the hooks and the others wait here until
    // they are set.
    std::call_once(once,
                   []
                   {
                       gContactAddedCallback = &CombineMaterials;
                       gCompoundChildShapePairCallback = &ChildShapesMayMeet;
                       gCompoundCompoundChildShapePairCallback = &ChildShapesMayMeet;
                       // The kit's wake counter: a body at rest this long sleeps.
                       gDeactivationTime = btScalar(0.4);
                   });
}

SDK* CreateBulletSDK(UserAllocator* allocator, UserOutputStream* outputStream, const SDKDesc&)
{
    // The hooks come before the SDK exists, so no scene of it can step without them.
    InstallGlobalHooks();
    return new BtSDK(allocator, outputStream);
}

const Driver kBulletDriver = {"bullet", &CreateBulletSDK};

// Handles may be of a type unrelated to T, so plain addresses are compared: a handle must have the
// same address as the owned object. One that isn't in the list erases nothing.
template <class T, class H>
void EraseOwned(std::vector<std::unique_ptr<T>>& list, H* handle)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::unique_ptr<T>& item)
                              { return static_cast<const void*>(item.get()) == static_cast<const void*>(handle); }),
               list.end());
}

// The library's own aligned allocation takes a cleared block from calloc and
// then clears it again: megabytes for a collision configuration's pools. This
// is the same block, the same bytes and the same layout (the block's start
// just before the aligned address), cleared once; either one's free suits the
// other's blocks.
void* ClearedAlignedAlloc(size_t size, int alignment)
{
    // Room for the stored pointer and for the worst rounding. With 8-byte pointers and an
    // alignment of 16 that is 23 bytes: a block at 0x1000 gives 0x1008 after the pointer's room,
    // rounded up to 0x1010. The alignment must be a power of two.
    const size_t slack = sizeof(void*) + size_t(alignment - 1);
    auto* real = static_cast<char*>(std::calloc(size + slack, 1));
    if (real == nullptr)
        return nullptr;
    char* aligned = btAlignPointer(real + sizeof(void*), size_t(alignment));
    reinterpret_cast<void**>(aligned)[-1] = real;
    return aligned;
}

// Takes null, or an address with its block's start stored just before it; the aligned address
// itself is not one that free knows.
void ClearedAlignedFree(void* aligned)
{
    if (aligned != nullptr)
        std::free(static_cast<void**>(aligned)[-1]);
}
} // namespace BulletSDKCpp

using namespace BulletSDKCpp;

BtSDK::BtSDK(UserAllocator* userAllocator, UserOutputStream* outputStream)
    : allocator(userAllocator),
      output(outputStream)
{
    std::fill(std::begin(parameters), std::end(parameters), 0.0f);
    parameters[kParamSkinWidth] = 0.025f;
    // The sleep defaults are held squared; a scene takes their roots at each simulate call, here
    // 0.15 and 0.14.
    parameters[kParamDefaultSleepLinVelSquared] = 0.15f * 0.15f;
    parameters[kParamDefaultSleepAngVelSquared] = 0.14f * 0.14f;
    // Negative by the kit's convention: a scene negates it, so Bullet gets a restitution threshold
    // of 2.
    parameters[kParamBounceThreshold] = -2.0f;
    parameters[kParamMaxAngularVelocity] = 7.0f;
    parameters[73] = 0.01f;
    parameters[98] = 1.0f;
    btAlignedAllocSetCustomAligned(&BulletSDKCpp::ClearedAlignedAlloc, &BulletSDKCpp::ClearedAlignedFree);
}

BtSDK::~BtSDK()
{
    for (ControllerManager* manager : controllerManagers)
        DeleteControllerManager(manager);
    controllerManagers.clear();
    // Cleared here, not left to member destruction, because a scene's destructor calls
    // KeepCollision and so needs this SDK's spare still alive.
    scenes.clear();
}

bool BtSDK::setParameter(int parameter, float value)
{
    // Index 0 is refused as well, and getParameter answers 0 for it. Scenes read their parameters
    // as they step, so an accepted change shows at the next simulate call.
    if (parameter <= 0 || parameter >= kParamCount || !std::isfinite(value))
    {
        Report(kErrorInvalidParameter, "setParameter: no such parameter, or a value that is not finite");
        return false;
    }
    parameters[parameter] = value;
    return true;
}

float BtSDK::getParameter(int parameter) const
{
    return parameter > 0 && parameter < kParamCount ? parameters[parameter] : 0.0f;
}

Scene* BtSDK::createScene(const SceneDesc& sceneDesc)
{
    scenes.push_back(std::make_unique<BtScene>(*this, sceneDesc));
    return scenes.back().get();
}

void BtSDK::releaseScene(Scene& scene)
{
    // The scene's destructor may call KeepCollision during this erase; that touches the spare
    // alone, not the list being changed.
    EraseOwned(scenes, &scene);
}

BtSDK::Collision BtSDK::TakeCollision(bool fewContacts)
{
    Collision taken;
    if (fewContacts)
    {
        btDefaultCollisionConstructionInfo info;
        // Small pools make a small scene cheap to create; beyond sixteen entries Bullet allocates
        // singly from the heap.
        info.m_defaultMaxPersistentManifoldPoolSize = 16;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 16;
        taken.configuration = std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>(info);
    }
    else if (spareCollision.configuration)
        taken = std::move(spareCollision);
    else
        taken.configuration = std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>();
    // A spare may come without its dispatcher. The dispatcher points at its configuration, so the
    // two are always handed over as a pair.
    if (!taken.dispatcher)
        taken.dispatcher = std::make_unique<btCollisionDispatcher>(taken.configuration.get());
    return taken;
}

// One spare at most is kept: when two scenes close in a row, the second's replaces the first's.
// Scenes made for few contacts don't return theirs, so a spare has full-size pools.
void BtSDK::KeepCollision(Collision collision)
{
    // A dispatcher that still holds a manifold is not a fresh one's equal.
    if (collision.dispatcher && collision.dispatcher->getNumManifolds() != 0)
        collision.dispatcher.reset();
    // A spare already kept goes, its dispatcher before its configuration.
    spareCollision.dispatcher.reset();
    spareCollision.configuration.reset();
    spareCollision = std::move(collision);
}

ConvexMesh* BtSDK::createConvexMesh(const Stream& stream)
{
    CookedMesh cooked;
    if (!ReadCookedMesh(stream, kCookedConvex, cooked))
        return nullptr;
    // The hull of the points: what the cooking's compute-convex flag asks.
    btConvexHullShape hull;
    for (const Vec3& v : cooked.vertices)
        hull.addPoint(ToBt(v), false);
    // The points were added without updating the box, so it is computed once here for them all.
    hull.recalcLocalAabb();
    btShapeHull reduced(&hull);
    reduced.buildHull(0);
    auto mesh = std::make_unique<BtConvexMesh>();
    // Fewer than four vertices enclose no volume; the cooked points are then kept as they are.
    if (reduced.numVertices() >= 4)
        mesh->points.assign(reduced.getVertexPointer(), reduced.getVertexPointer() + reduced.numVertices());
    else
        for (const Vec3& v : cooked.vertices)
            mesh->points.push_back(ToBt(v));
    convexMeshes.push_back(std::move(mesh));
    return reinterpret_cast<ConvexMesh*>(convexMeshes.back().get());
}

void BtSDK::releaseConvexMesh(ConvexMesh& mesh)
{
    EraseOwned(convexMeshes, &mesh);
}

TriangleMesh* BtSDK::createTriangleMesh(const Stream& stream)
{
    CookedMesh cooked;
    if (!ReadCookedMesh(stream, kCookedTriangle, cooked))
        return nullptr;
    auto mesh = std::make_unique<BtTriangleMesh>();
    for (const Vec3& v : cooked.vertices)
        mesh->vertices.push_back(ToBt(v));
    mesh->indices.assign(cooked.indices.begin(), cooked.indices.end());
    // The array points into the mesh's own vectors, which must not grow from here on. Moving the
    // owning pointer into the list leaves them in place. Thirty-six indices make 12 triangles.
    mesh->array = std::make_unique<btTriangleIndexVertexArray>(
        int(mesh->indices.size() / 3), mesh->indices.data(), int(3 * sizeof(int)), int(mesh->vertices.size()),
        reinterpret_cast<btScalar*>(mesh->vertices.data()), int(sizeof(btVector3)));
    mesh->shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true, true);
    triangleMeshes.push_back(std::move(mesh));
    return reinterpret_cast<TriangleMesh*>(triangleMeshes.back().get());
}

void BtSDK::releaseTriangleMesh(TriangleMesh& mesh)
{
    EraseOwned(triangleMeshes, &mesh);
}

HeightField* BtSDK::createHeightField(const HeightFieldDesc& fieldDesc)
{
    // Two by two is the least that forms a cell. The product is taken in 64 bits so it can't wrap:
    // 4096 by 4096 is just accepted, and the 32-bit loop below then can't overflow.
    if (fieldDesc.nbRows < 2 || fieldDesc.nbColumns < 2 || fieldDesc.samples == nullptr || fieldDesc.sampleStride < 4 ||
        uint64_t(fieldDesc.nbRows) * fieldDesc.nbColumns > (1u << 24))
    {
        Report(kErrorInvalidParameter, "createHeightField: too few rows or columns, or no samples");
        return nullptr;
    }
    auto field = std::make_unique<BtHeightField>();
    field->rows = fieldDesc.nbRows;
    field->columns = fieldDesc.nbColumns;
    const auto* bytes = static_cast<const uint8_t*>(fieldDesc.samples);
    for (uint32_t i = 0; i < fieldDesc.nbRows * fieldDesc.nbColumns; ++i)
    {
        const uint8_t* sample = bytes + size_t(i) * fieldDesc.sampleStride;
        // Built byte by byte, low byte first, so samples need no alignment: 0x34, 0x12 gives 4660,
        // and 0xFF, 0xFF gives -1.
        const int16_t height = int16_t(uint16_t(sample[0]) | uint16_t(sample[1]) << 8);
        field->heights.push_back(float(height));
        // The top bit is masked off, so 0x7F and 0xFF both mark a hole. A hole's height still
        // counts in the minimum and maximum.
        field->holes.push_back((sample[2] & 0x7F) == 127 ? 1 : 0);
    }
    const auto [lo, hi] = std::minmax_element(field->heights.begin(), field->heights.end());
    field->minHeight = *lo;
    field->maxHeight = *hi;
    heightFields.push_back(std::move(field));
    return reinterpret_cast<HeightField*>(heightFields.back().get());
}

void BtSDK::releaseHeightField(HeightField& field)
{
    EraseOwned(heightFields, &field);
}

ClothMesh* BtSDK::createClothMesh(const Stream& stream)
{
    CookedMesh cooked;
    if (!ReadCookedMesh(stream, kCookedCloth, cooked))
        return nullptr;
    auto mesh = std::make_unique<BtClothMesh>();
    for (const Vec3& v : cooked.vertices)
        mesh->vertices.push_back(ToBt(v));
    mesh->indices = std::move(cooked.indices);
    mesh->flags = cooked.flags;
    clothMeshes.push_back(std::move(mesh));
    return reinterpret_cast<ClothMesh*>(clothMeshes.back().get());
}

void BtSDK::releaseClothMesh(ClothMesh& mesh)
{
    EraseOwned(clothMeshes, &mesh);
}

CCDSkeleton* BtSDK::createCCDSkeleton(const SimpleTriangleMesh& mesh)
{
    // A stride under 12 bytes can't hold the three floats read for each point.
    if (mesh.numVertices == 0 || mesh.points == nullptr || mesh.pointStrideBytes < 12)
    {
        Report(kErrorInvalidParameter, "createCCDSkeleton: no points");
        return nullptr;
    }
    auto skeleton = std::make_unique<BtCCDSkeleton>();
    btScalar inner = BT_LARGE_FLOAT;
    for (uint32_t i = 0; i < mesh.numVertices; ++i)
    {
        const float* p = reinterpret_cast<const float*>(static_cast<const uint8_t*>(mesh.points) +
                                                        size_t(mesh.pointStrideBytes) * i);
        skeleton->points.emplace_back(p[0], p[1], p[2]);
        // The smallest distance of a point from the mesh's origin: points (3, 4, 0) and (0, 0, 2)
        // give 2. Triangles play no part.
        inner = std::min(inner, skeleton->points.back().length());
    }
    skeleton->innerRadius = inner;
    skeletons.push_back(std::move(skeleton));
    return reinterpret_cast<CCDSkeleton*>(skeletons.back().get());
}

void BtSDK::releaseCCDSkeleton(CCDSkeleton& skeleton)
{
    EraseOwned(skeletons, &skeleton);
}

ControllerManager* BtSDK::createControllerManager(UserAllocator*)
{
    controllerManagers.push_back(NewControllerManager(*this));
    return controllerManagers.back();
}

void BtSDK::releaseControllerManager(ControllerManager& manager)
{
    // Taken off the list before deletion, so the SDK's destructor won't delete it a second time.
    controllerManagers.erase(std::remove(controllerManagers.begin(), controllerManagers.end(), &manager),
                             controllerManagers.end());
    DeleteControllerManager(&manager);
}
} // namespace PhysicsKit::Bullet

namespace PhysicsKit
{
const Driver& GetBulletDriver()
{
    return Bullet::BulletSDKCpp::kBulletDriver;
}
} // namespace PhysicsKit
