/*
 * Runs a HUD bar that turns while the black brush is selected, can pulse in size and, in the
 * counter subclass, shows by its height how much painting is left. QZ_HudColorBar holds the
 * rotation and the pulse, the latter stepped by HudPulse::Step. ColorBarminInfo reduces one
 * colour's touched and untouched quads to sizes and UV rectangles; QZ_HudColorBarCounter keeps one
 * per colour and builds its own cropped quad from them. SetTextureCounter leads through
 * SetRemainingPainting to UpdateRemainingPainting, and draws nothing until Initialize has filled
 * the dictionary and the bar is in the HUD manager.
 */
#include "Game/Hud/QZ_HudColorBar.h"

#include <algorithm>
#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Hud/QZ_HudColor.h"
#include "Game/Hud/QZ_HudPalette.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace
{
// One full turn in radians, the unit of currentRotation.
constexpr float kColorBarTwoPi = 6.2831855f;
}

QZ_HudColorBar::~QZ_HudColorBar() = default;

void QZ_HudColorBar::ScriptConstructor()
{
    // In radians per second: at 4.5 a full turn takes about 1.4 seconds.
    rotationSpeed = 4.5f;
    elapsedTime = 0.25f;
    fixedScale = true;
}

// Neither lookup is checked here, because each later use tests Game::Alive. Without a brush
// manager the bar does not turn; without a palette it does not pulse, and Update switches its
// renderer off.
void QZ_HudColorBar::Initialize()
{
    hudPalette = Game::FindObject<QZ_HudPalette>();
    brushManager = Game::FindObject<QZ_BrushManager>();
    Enable();
    QZ_HudHideByMoving::Initialize();
}

// The order matters: the dimensions are measured after the mesh is swapped, so that they describe
// the new one, and the quad is recalculated once dimensions and position are both set.
void QZ_HudColorBar::SetTextureMesh(Ref<OrvexEngine::Mesh> textureMesh)
{
    if (Ref<OrvexEngine::MeshFilter> filter = GetComponent<OrvexEngine::MeshFilter>())
        filter->set_sharedMesh(textureMesh);
    meshDimensions = CalculateMeshDimensions();
    relativeElementPosition = Vector3(0.0f, 0.0f, 0.0f);
    RecalculateHudQuad();
}

void QZ_HudColorBar::ResetRotation()
{
    // SetRotation continues from this stored angle, so clearing it makes the next turn start from
    // upright.
    currentRotation = 0.0f;
    get_transform()->RotateAround(Vector3(0.0f, 0.0f, 1.0f), 0.0f);
}

// The base call comes first because RotateAround adds the whole accumulated angle, not just this
// frame's step, to the orientation the base leaves.
void QZ_HudColorBar::SetRotation()
{
    QZ_HudElement::SetRotation();
    // Any colour other than black, or no live brush manager, drops the angle at once instead of
    // finishing the turn.
    if (!Game::Alive(brushManager) || brushManager->GetSelectedBrushTerrainColor() != TerrainColor::Black)
    {
        currentRotation = 0.0f;
        return;
    }
    const float step = rotationSpeed * OrvexEngine::Time::get_deltaTime();
    if (brushManager->IsRemovingPaintings())
    {
        // The turn under way is completed; the bar then stops upright.
        if (currentRotation != 0.0f)
        {
            // At 6.2 a step of 0.1 passes 6.283, so the angle becomes exactly 0, and the test
            // above then keeps the bar still.
            currentRotation += step;
            if (currentRotation >= kColorBarTwoPi)
                currentRotation = 0.0f;
        }
    }
    else
    {
        currentRotation += step;
        // The remainder is kept here so the speed stays even across the wrap: 6.3 becomes about
        // 0.017. One subtraction is enough as long as a step is shorter than a full turn.
        if (currentRotation >= kColorBarTwoPi)
            currentRotation -= kColorBarTwoPi;
    }
    get_transform()->RotateAround(Vector3(0.0f, 0.0f, 1.0f), currentRotation);
}

// Calling this during a pulse changes its strength and speed but keeps its phase.
void QZ_HudColorBar::SetAutoScaling(float factor, float speed)
{
    if (!autoScaling)
    {
        targetAutoScalingScale = 1.0f;
        currentAutoScalingScale = 0.0f;
    }
    autoScaling = true;
    autoScalingFactor = factor;
    autoScalingSpeed = speed;
}

// UpdateScale writes nothing once the flag is clear, so the normal size has to be put back here,
// or the bar would stay at the size the pulse had reached.
void QZ_HudColorBar::DisableAutoScaling()
{
    if (autoScaling && Game::Alive(hudPalette))
    {
        const float s = hudPalette->normalScale;
        get_transform()->set_localScale(Vector3(s, s, s));
    }
    autoScaling = false;
}

// With normalScale 1 and factor 0.2 the scale runs between 1 and 1.2. Unlike in QZ_HudColor, no
// separate current scale enters the product.
void QZ_HudColorBar::UpdateScale()
{
    if (!autoScaling || !Game::Alive(hudPalette))
        return;
    HudPulse::Step(currentAutoScalingScale, targetAutoScalingScale, autoScalingSpeed,
                   OrvexEngine::Time::get_deltaTime());
    const float s = hudPalette->normalScale + currentAutoScalingScale * autoScalingFactor;
    get_transform()->set_localScale(Vector3(s, s, s));
}

void QZ_HudColorBar::Update()
{
    if (isAddedToHudManager)
        UpdateScale();
    if (!Game::Alive(hudPalette) || !hudPalette->isAddedToHudManager)
        SetRendererEnabled(false);
}

// A bar in the HUD manager comes out of a reset as enabled or disabled as it went in; one outside
// it ends up disabled.
void QZ_HudColorBar::Reset()
{
    autoScaling = false;
    if (isAddedToHudManager)
    {
        // Taken before the base Reset, which may change my_enabled. Going back through Enable or
        // Disable also sets the renderer to match.
        const bool enabled = my_enabled;
        ResetRotation();
        QZ_HudHideByMoving::Reset();
        if (enabled)
            Enable();
        else
            Disable();
        return;
    }
    QZ_HudHideByMoving::Reset();
    Disable();
}

void QZ_HudColorBar::OnRemovedFromHudManager()
{
    SetRendererEnabled(false);
    QZ_HudHideByMoving::OnRemovedFromHudManager();
}

void QZ_HudColorBar::Enable()
{
    SetRendererEnabled(true);
    QZ_HudHideByMoving::Enable();
}

void QZ_HudColorBar::Disable()
{
    SetRendererEnabled(false);
    QZ_HudHideByMoving::Disable();
}

// ---- The counter's templates -------------------------------------------------------------------

bool ColorBarminInfo::InitializeMeshAndInfo(Ref<OrvexEngine::Mesh> touchedMesh, Ref<OrvexEngine::Mesh> untouchedMesh)
{
    // A false return, here or from the length test below, leaves the fields untouched.
    if (!Game::Alive(touchedMesh) || !Game::Alive(untouchedMesh))
        return false;
    const ScriptRuntime::ArrayRef<Vector2> touched = touchedMesh->get_uv();
    const ScriptRuntime::ArrayRef<Vector2> untouched = untouchedMesh->get_uv();
    const ScriptRuntime::ArrayRef<Vector3> vertices = touchedMesh->get_vertices();
    // These are the smallest lengths that cover the indices read below: UVs 0 and 1, vertices 0 to
    // 2.
    if (!touched || touched.Length() < 2 || !untouched || untouched.Length() < 2 || !vertices || vertices.Length() < 3)
        return false;
    // UV 0 must be the top left corner and UV 1 the bottom right, since the minimums are taken
    // from them without sorting. With (0.25, 1) and (0.5, 0.5), the rectangle starts at (0.25,
    // 0.5) and is 0.25 wide and 0.5 high.
    minCoordUt = touched[0].x;
    texCoordsWidtht = std::fabs(touched[1].x - touched[0].x);
    minCoordVt = touched[1].y;
    texCoordsHeightt = std::fabs(touched[0].y - touched[1].y);
    minCoordUu = untouched[0].x;
    texCoordsWidthu = std::fabs(untouched[1].x - untouched[0].x);
    minCoordVu = untouched[1].y;
    texCoordsHeightu = std::fabs(untouched[0].y - untouched[1].y);
    // The size comes from the touched mesh alone and serves both looks. Vertices 0 and 1 must lie
    // the full height apart, 1 and 2 the full width.
    meshWidth = std::fabs(vertices[1].x - vertices[2].x);
    // Half the size to each side centres the quad on its origin, wherever the template's vertices
    // lie: a width of 2 runs from -1 to 1.
    minVertexX = -0.5f * meshWidth;
    meshHeight = std::fabs(vertices[1].y - vertices[0].y);
    minVertexY = -0.5f * meshHeight;
    return true;
}

// ---- The counter -------------------------------------------------------------------------------

QZ_HudColorBarCounter::~QZ_HudColorBarCounter() = default;

void QZ_HudColorBarCounter::ScriptConstructor()
{
    eraserPositionOffsetX = 6.25f;
    eraserPositionOffsetY = 6.25f;
}

// Prepares the mesh, the lists, the templates and the saved offsets before the base Initialize,
// since the first drawing at the end needs them all.
void QZ_HudColorBarCounter::Initialize()
{
    m = GetComponent<OrvexEngine::MeshFilter>();
    if (!m)
    {
        ReportMissingPart("mesh filter for its counter mesh");
        return;
    }
    // The counter gets a mesh of its own because UpdateRemainingPainting rewrites the shared mesh
    // in place; otherwise it would change the one the filter came with, for every other user of
    // it.
    m->set_sharedMesh(OrvexEngine::Mesh::New());
    verticesList = ScriptRuntime::New<ScriptRuntime::List<Vector3>>();
    uvList = ScriptRuntime::New<ScriptRuntime::List<Vector2>>();
    triangleList = ScriptRuntime::New<ScriptRuntime::List<int32_t>>();
    colorMeshes = ScriptRuntime::New<ScriptRuntime::Dictionary<TerrainColor, Ref<ColorBarminInfo>>>();
    // Pairs each colour with its two level-assigned meshes; the members are references, so no Ref
    // is copied.
    const struct
    {
        TerrainColor color;
        const Ref<OrvexEngine::Mesh>& touched;
        const Ref<OrvexEngine::Mesh>& untouched;
    } templates[6] = {
        {TerrainColor::Red, redTextureTouched, redTextureUntouched},
        {TerrainColor::Blue, blueTextureTouched, blueTextureUntouched},
        {TerrainColor::Green, greenTextureTouched, greenTextureUntouched},
        {TerrainColor::Yellow, yellowTextureTouched, yellowTextureUntouched},
        {TerrainColor::Black, blackTextureTouched, blackTextureUntouched},
        {TerrainColor::Brown, brownTextureTouched, brownTextureUntouched},
    };
    for (const auto& t : templates)
    {
        Ref<ColorBarminInfo> info = ScriptRuntime::New<ColorBarminInfo>();
        // One unusable template ends the setup before the base Initialize is called.
        if (!info->InitializeMeshAndInfo(t.touched, t.untouched))
        {
            ReportMissingPart("quad template meshes for colour " + std::to_string(int32_t(t.color)));
            return;
        }
        colorMeshes->Add(t.color, info);
    }
    // Saved before the first drawing, because UpdateRemainingPainting overwrites positionOffsetX
    // and positionOffsetY and works from these copies each time.
    defaultPositionOffsetY = positionOffsetY;
    defaultPositionOffsetX = positionOffsetX;
    QZ_HudColorBar::Initialize();
    // Asks for a full bar at first; SetRemainingPainting ignores the request while the bar is not
    // in the HUD manager.
    if (isInitialized && Game::Alive(hudPalette))
        SetRemainingPainting(hudPalette->choosenColor, 1.0f);
}

// Outside the HUD manager, before setup or for a colour without a template, the present mesh
// simply stays.
void QZ_HudColorBarCounter::SetRemainingPainting(TerrainColor color, float percRemainingPainting)
{
    if (!isAddedToHudManager || !colorMeshes)
        return;
    Ref<ColorBarminInfo> info;
    if (!colorMeshes->TryGetValue(color, info) || !info)
        return;
    // The two calls differ only in the UV rectangle; the quad's geometry is the same for both
    // looks.
    if (isTouchedMeshActive)
        UpdateRemainingPainting(color, info->minVertexX, info->minVertexY, info->meshHeight, info->meshWidth,
                                info->minCoordUt, info->minCoordVt, info->texCoordsHeightt, info->texCoordsWidtht,
                                percRemainingPainting);
    else
        UpdateRemainingPainting(color, info->minVertexX, info->minVertexY, info->meshHeight, info->meshWidth,
                                info->minCoordUu, info->minCoordVu, info->texCoordsHeightu, info->texCoordsWidthu,
                                percRemainingPainting);
}

// Rebuilds the quad with its lower edge fixed and its top at the fraction p of the full height,
// then adjusts the element's offsets and dimensions to suit.
void QZ_HudColorBarCounter::UpdateRemainingPainting(TerrainColor color, float X, float Y, float H, float W, float U,
                                                    float V, float TH, float TW, float percRemainingPainting)
{
    if (!Game::Alive(hudPalette))
        return;
    // Out-of-range input is clamped, so 1.2 draws a full bar. At 0 the top corners fall on the
    // bottom ones and the quad has no area.
    const float p = std::clamp(percRemainingPainting, 0.0f, 1.0f);
    verticesList->Clear();
    uvList->Clear();
    triangleList->Clear();
    verticesList->Add(Vector3(X, Y, 0.0f));
    verticesList->Add(Vector3(X + W, Y, 0.0f));
    // Height and V are cut by the same fraction, so the picture is cropped and not squashed. With
    // Y -1, H 2 and p 0.25 the top lies at -0.5; with V 0.5 and TH 0.5 its V is 0.625.
    verticesList->Add(Vector3(X + W, Y + H * p, 0.0f));
    verticesList->Add(Vector3(X, Y + H * p, 0.0f));
    uvList->Add(Vector2(U, V));
    uvList->Add(Vector2(U + TW, V));
    uvList->Add(Vector2(U + TW, V + TH * p));
    uvList->Add(Vector2(U, V + TH * p));
    // Corners run bottom left, bottom right, top right, top left. The two triangles share the
    // diagonal from 1 to 3 and wind the same way, so both face the same side.
    for (int32_t index : {0, 1, 3, 2, 3, 1})
        triangleList->Add(index);
    auto vertices = ScriptRuntime::ArrayRef<Vector3>::New(4);
    auto uv = ScriptRuntime::ArrayRef<Vector2>::New(4);
    auto triangles = ScriptRuntime::ArrayRef<int32_t>::New(6);
    for (int32_t i = 0; i < 4; i++)
    {
        vertices[size_t(i)] = (*verticesList)[i];
        uv[size_t(i)] = (*uvList)[i];
    }
    for (int32_t i = 0; i < 6; i++)
        triangles[size_t(i)] = (*triangleList)[i];
    Ref<OrvexEngine::Mesh> mesh = m->get_sharedMesh();
    // Vertices go in before the triangles that index them, as the new mesh starts out empty.
    mesh->set_vertices(vertices);
    mesh->set_uv(uv);
    mesh->set_triangles(triangles);
    mesh->Optimize();
    mesh->RecalculateBounds();
    // The lift added below is 0 for a full bar and 0.75 for H 2 and p 0.25. Starting from a stored
    // base instead of the current offset keeps repeated updates from adding up.
    float base = defaultPositionOffsetY;
    if (color == TerrainColor::Black)
    {
        positionOffsetX = eraserPositionOffsetX;
        base = eraserPositionOffsetY;
    }
    else
        positionOffsetX = defaultPositionOffsetX;
    // The bar grows from its bottom edge.
    positionOffsetY = base + (1.0f - p) * H * 0.5f;
    // Measured again because the cropped quad has a new height.
    meshDimensions = CalculateMeshDimensions();
}

// Black always counts as full, as does any colour when there is no brush manager. Otherwise the
// manager is asked without being told the colour, so the answer is its current figure, whatever
// colour was passed.
float QZ_HudColorBarCounter::GetRemainingPerc(TerrainColor color)
{
    if (color == TerrainColor::Black || !Game::Alive(brushManager))
        return 1.0f;
    return brushManager->GetRemainingPaintingPercentage();
}

// forceUpdate is for a change of colour or amount while the touch state stays the same, which
// would otherwise be skipped.
void QZ_HudColorBarCounter::SetTextureCounter(TerrainColor color, bool touched, bool forceUpdate)
{
    if (touched == isTouchedMeshActive && !forceUpdate)
        return;
    // Must be set before the call below, which reads it to pick the UV rectangle. It is kept even
    // if that call draws nothing, so a later call with the same state redraws only with
    // forceUpdate.
    isTouchedMeshActive = touched;
    SetRemainingPainting(color, GetRemainingPerc(color));
}

ORVEX_SCRIPT_CLASS(QZ_HudColorBar, GameRegistration::kModule, "", "QZ_HudColorBar")
{
    using namespace GameRegistration;
    using T = QZ_HudColorBar;
    c.Constructor(&T::ScriptConstructor);
    c.Field("brushManager", &T::brushManager, kRuntime);
    c.Field("hudPalette", &T::hudPalette, kRuntime);
    c.Field("rotationSpeed", &T::rotationSpeed, kLevelData);
    c.Field("currentRotation", &T::currentRotation, kRuntime);
    c.Field("targetAutoScalingScale", &T::targetAutoScalingScale, kRuntime);
    c.Field("currentAutoScalingScale", &T::currentAutoScalingScale, kRuntime);
    c.Field("autoScaling", &T::autoScaling, kRuntime);
    c.Field("autoScalingFactor", &T::autoScalingFactor, kRuntime);
    c.Field("autoScalingSpeed", &T::autoScalingSpeed, kRuntime);
    c.Field("scaleBeforeAutoScaling", &T::scaleBeforeAutoScaling, kLevelData);
    c.Method<&T::SetTextureMesh>("SetTextureMesh", kVirtual);
    c.Method<&T::ResetRotation>("ResetRotation");
    c.Method<&T::SetAutoScaling>("SetAutoScaling");
    c.Method<&T::DisableAutoScaling>("DisableAutoScaling");
    c.Method<&T::UpdateScale>("UpdateScale");
}

ORVEX_SCRIPT_CLASS(ColorBarminInfo, GameRegistration::kModule, "", "ColorBarminInfo")
{
    using namespace GameRegistration;
    using T = ColorBarminInfo;
    c.Field("minVertexX", &T::minVertexX, kRuntime);
    c.Field("minVertexY", &T::minVertexY, kRuntime);
    c.Field("meshHeight", &T::meshHeight, kRuntime);
    c.Field("meshWidth", &T::meshWidth, kRuntime);
    // A final t marks values from the touched mesh and a final u those from the untouched one; the
    // four fields above serve both.
    c.Field("minCoordUt", &T::minCoordUt, kRuntime);
    c.Field("minCoordVt", &T::minCoordVt, kRuntime);
    c.Field("texCoordsHeightt", &T::texCoordsHeightt, kRuntime);
    c.Field("texCoordsWidtht", &T::texCoordsWidtht, kRuntime);
    c.Field("minCoordUu", &T::minCoordUu, kRuntime);
    c.Field("minCoordVu", &T::minCoordVu, kRuntime);
    c.Field("texCoordsHeightu", &T::texCoordsHeightu, kRuntime);
    c.Field("texCoordsWidthu", &T::texCoordsWidthu, kRuntime);
    c.Method<&T::InitializeMeshAndInfo>("InitializeMeshAndInfo");
}

ORVEX_SCRIPT_CLASS(QZ_HudColorBarCounter, GameRegistration::kModule, "", "QZ_HudColorBarCounter")
{
    using namespace GameRegistration;
    using T = QZ_HudColorBarCounter;
    c.Constructor(&T::ScriptConstructor);
    // These three lists are working space, created in Initialize and refilled by each
    // UpdateRemainingPainting.
    c.Field("verticesList", &T::verticesList, kRuntime);
    c.Field("uvList", &T::uvList, kRuntime);
    c.Field("triangleList", &T::triangleList, kRuntime);
    c.Field("m", &T::m, kRuntime);
    c.Field("redTextureTouched", &T::redTextureTouched, kLevelData);
    c.Field("blueTextureTouched", &T::blueTextureTouched, kLevelData);
    c.Field("greenTextureTouched", &T::greenTextureTouched, kLevelData);
    c.Field("blackTextureTouched", &T::blackTextureTouched, kLevelData);
    c.Field("brownTextureTouched", &T::brownTextureTouched, kLevelData);
    c.Field("yellowTextureTouched", &T::yellowTextureTouched, kLevelData);
    c.Field("redTextureUntouched", &T::redTextureUntouched, kLevelData);
    c.Field("blueTextureUntouched", &T::blueTextureUntouched, kLevelData);
    c.Field("greenTextureUntouched", &T::greenTextureUntouched, kLevelData);
    c.Field("blackTextureUntouched", &T::blackTextureUntouched, kLevelData);
    c.Field("brownTextureUntouched", &T::brownTextureUntouched, kLevelData);
    c.Field("yellowTextureUntouched", &T::yellowTextureUntouched, kLevelData);
    c.Field("isTouchedMeshActive", &T::isTouchedMeshActive, kRuntime);
    c.Field("noMorePaintingsTexture", &T::noMorePaintingsTexture, kLevelData);
    c.Field("eraserPositionOffsetY", &T::eraserPositionOffsetY, kLevelData);
    c.Field("defaultPositionOffsetY", &T::defaultPositionOffsetY, kRuntime);
    c.Field("eraserPositionOffsetX", &T::eraserPositionOffsetX, kLevelData);
    c.Field("defaultPositionOffsetX", &T::defaultPositionOffsetX, kRuntime);
    c.Field("colorMeshes", &T::colorMeshes, kRuntime);
    c.Method<&T::SetRemainingPainting>("SetRemainingPainting");
    c.Method<&T::UpdateRemainingPainting>("UpdateRemainingPainting");
    c.Method<&T::GetRemainingPerc>("GetRemainingPerc");
    c.Method<&T::SetTextureCounter>("SetTextureCounter");
}
