#include "Game/Physics/QZ_Quad.h"

#include "Game/Core/GameRegistration.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

QZ_Quad QZ_Quad::Make(Vector3 centre, float w, float h)
{
    QZ_Quad q;
    q.center = centre;
    q.width = w;
    q.height = h;
    q.top = centre.y + h * 0.5f;
    q.bottom = centre.y - h * 0.5f;
    q.left = centre.x - w * 0.5f;
    q.right = centre.x + w * 0.5f;
    return q;
}

bool QZ_Quad::IsPointInsideQuad(Vector3 point) const
{
    return point.x >= left && point.x <= right && point.y >= bottom && point.y <= top;
}

bool QZ_Quad::IsPointInsideQuad(Vector3 point, Vector3 d) const
{
    return point.x >= left + d.x && point.x <= right + d.x && point.y >= bottom + d.y && point.y <= top + d.y;
}

bool QZ_Quad::IsPointInsideQuad(Vector2 point, Vector2 d, Vector2& relativeHitPosition) const
{
    relativeHitPosition = Vector2((point.x - (left + d.x)) / width, (point.y - (bottom + d.y)) / height);
    return point.x >= left + d.x && point.x <= right + d.x && point.y >= bottom + d.y && point.y <= top + d.y;
}

bool QZ_Quad::Overlaps(const QZ_Quad& other, float bordersX, float bordersY) const
{
    return !(left - bordersX > other.right || right + bordersX < other.left || bottom - bordersY > other.top ||
             top + bordersY < other.bottom);
}

ORVEX_SCRIPT_CLASS(QZ_Quad, GameRegistration::kModule, "", "QZ_Quad")
{
    using namespace GameRegistration;
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Serializable);
    c.Field("center", &QZ_Quad::center);
    c.Field("width", &QZ_Quad::width);
    c.Field("height", &QZ_Quad::height);
    c.Field("top", &QZ_Quad::top);
    c.Field("bottom", &QZ_Quad::bottom);
    c.Field("left", &QZ_Quad::left);
    c.Field("right", &QZ_Quad::right);
    c.Method<&QZ_Quad::Construct>(".ctor");
    c.Method<static_cast<bool (QZ_Quad::*)(Vector3) const>(&QZ_Quad::IsPointInsideQuad)>("IsPointInsideQuad");
    c.Method<static_cast<bool (QZ_Quad::*)(Vector3, Vector3) const>(&QZ_Quad::IsPointInsideQuad)>("IsPointInsideQuad");
    c.Method<static_cast<bool (QZ_Quad::*)(Vector2, Vector2, Vector2&) const>(&QZ_Quad::IsPointInsideQuad)>(
        "IsPointInsideQuad");
    c.Method<&QZ_Quad::Overlaps>("Overlaps");
}
