#pragma once

// Where a new particle is born relative to its emitter and which way it
// starts to move: a sphere, hemisphere, cone, box or mesh in shape space,
// which opens towards +z.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Particles/ParticleRandom.h"

#include <cstddef>
#include <cstdint>

struct ParticleStorage;

struct ShapeMeshVertex
{
    Vector3f position = Vector3f::zero;
    Vector3f normal = Vector3f::zAxis;
    ColorRGBA32 color{255, 255, 255, 255};
};

struct ShapeMeshTriangle
{
    float area = 0.0f;
    uint16_t index[3] = {};
};

struct ShapeModule
{
    enum Type : int32_t
    {
        kSphere = 0,
        kSphereSurface = 1,
        kHemisphere = 2,
        kHemisphereSurface = 3,
        kConeBase = 4,
        kBox = 5,
        kMesh = 6,
        kConeBaseEdge = 7,
        kConeVolume = 8,
        kConeSurface = 9,
    };
    enum MeshPlacement : int32_t
    {
        kVertex = 0,
        kEdge = 1,
        kTriangle = 2,
    };

    uint8_t enabled = 0;
    int32_t type = kConeBase;
    float radius = 1.0f;
    // Half-angle in degrees.
    float angle = 25.0f;
    float length = 5.0f;
    float boxX = 1.0f, boxY = 1.0f, boxZ = 1.0f;
    int32_t meshPlacement = kVertex;
    // The emission mesh, prepared: set through SetMesh.
    uint8_t hasMesh = 0;
    DynamicArray<ShapeMeshVertex> vertices;
    DynamicArray<ShapeMeshTriangle> triangles;
    float totalArea = 0.0f;
    uint8_t randomizeDirection = 0;
    XorShiftRandom random{0u};

    static const char* GetTypeString() { return "ShapeModule"; }
    // The prepared mesh is not stored: it is rebuilt from the mesh.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.Transfer(meshPlacement, "meshPlacement");
        transfer.Transfer(randomizeDirection, "randomizeDirection");
        transfer.Align();
        transfer.Transfer(random, "random");
    }

    // Takes the mesh's vertices and triangles (indices into vertices; those
    // out of range are dropped) and works out the triangle areas.
    void SetMesh(const ShapeMeshVertex* meshVertices, size_t vertexCount, const uint16_t* indices,
                 size_t triangleCount);
    void ClearMesh();

    // Places and directs particles first.. of the storage, all new; frame is
    // the emission matrix the start values used, scale the world scale.
    void Emit(const Matrix4x4f& frame, const Vector3f& scale, ParticleStorage& storage, size_t first);
    void PlaceParticle(const Matrix4x4f& frame, const Vector3f& scale, ParticleStorage& storage, size_t i,
                       Vector3f offset, Vector3f direction, bool randomize);
    void SampleMeshTriangle(bool edgesOnly, Vector3f& position, Vector3f& normal, ColorRGBA32& color);
    // The box holding every emission point and every point reached by
    // travelling minTravel..maxTravel along a start direction.
    void CalculateProceduralBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Vector3f& scale, float minTravel,
                                   float maxTravel) const;

private:
    float NextU() { return random.Next01(); }
    Vector3f DiscPoint();
    // A point of the unit disc, or of its rim.
    Vector3f BasePoint(bool onEdge);
};
