/*
 * Holds the elements on the HUD in a list ordered by priority and in a table by name, and carries
 * touches and focus to them. AddFoundHudElement and RemoveHudElement change the list and the table
 * together, and hasToSortHudElements puts off the sort until order matters. For input,
 * PrepareForNextRead clears the last read and drops dead elements, SearchClick turns screen points
 * into HUD points and offers them by priority, UpdateActivations steps the press flags, and
 * ApplyHudElementEffects lets the elements act on them. Initialize creates the containers; adding
 * an element before that does nothing.
 */
#include "Game/Hud/QZ_HudManager.h"

#include <algorithm>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameTrace.h"
#include "Game/Widgets/QZ_HudElement.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/EngineValueTypes.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

QZ_HudManager::~QZ_HudManager() = default;

void QZ_HudManager::ScriptConstructor()
{
    hudZposition = 10.0f;
    DefaultHideElapsedTime = 0.15f;
    // Initialize passes defaultHudMode to SetHudMode, so the selected mode given here lasts only
    // until then.
    defaultHudMode = HudMode::Accelerometer;
    selectedHudMode = HudMode::TwoFingers;
    iPadHudFactor = 0.3f;
    mLastDirection = THudDirections::Up;
}

void QZ_HudManager::Initialize()
{
    QZ_Manager::Initialize();
    hudCamera = Game::FindObject<QZ_GameCamera>();
    ComputeHudSize();
    hudElements = ScriptRuntime::New<ElementList>();
    hudElementsDictionary = ScriptRuntime::New<ElementTable>();
    blockHud = false;
    // The table is new and empty at this point, so this stores the mode and re-adds no control.
    SetHudMode(defaultHudMode);
    mCurrentHudElement = nullptr;
    DeactivateNavigation = false;
    GameTrace::Record("hud.Initialize");
}

// The HUD is half a unit larger than the game area each way, and the half size is taken from the
// enlarged one: a game of 20 by 15 gives 20.5 by 15.5 and a half of 10.25 by 7.75.
void QZ_HudManager::ComputeHudSize()
{
    QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
    const Vector2 game = configuration.GetGameSize();
    hudSize = Vector2(game.x + 0.5f, game.y + 0.5f);
    basicHudSize = configuration.GetBasicGameSize();
    halfHudSize = hudSize * 0.5f;
}

// ---- Geometry ----------------------------------------------------------------------------------

void QZ_HudManager::UpdateResolution()
{
    // The sizes come first, so that elements recalculating their transforms read the new ones.
    // Elements off the HUD are included if they are initialised.
    ComputeHudSize();
    for (const Ref<QZ_HudElement>& element : Game::FindObjects<QZ_HudElement>())
        if (element->isInitialized)
            element->RecalculateTransforms();
    GameTrace::Record("hud.UpdateResolution");
}

void QZ_HudManager::InitializeLevel()
{
    // Two passes: the scene's elements are initialised first, then those on the HUD are told of
    // the level. An Initialize may put its element on the HUD, so the second pass reads the list
    // afterwards.
    for (const Ref<QZ_HudElement>& element : Game::FindObjects<QZ_HudElement>())
        if (!element->isInitialized)
            element->Initialize();
    if (hudElements)
        for (int32_t i = 0; i < hudElements->Count(); i++)
            if (Game::Alive((*hudElements)[i]))
                (*hudElements)[i]->OnInitializeLevel();
    GameTrace::Record("hud.InitializeLevel");
}

void QZ_HudManager::Reset()
{
    SortHudElements();
    hasToSortHudElements = false;
    PrepareForNextRead();
    // Runs after dead elements have been dropped. The test goes by object name, not by identity,
    // so an element sharing its name with one on the HUD is left enabled.
    for (const Ref<QZ_HudElement>& element : Game::FindObjects<QZ_HudElement>())
        if (!HasHudElement(element->get_gameObject()->get_name()))
        {
            element->isAddedToHudManager = false;
            element->set_enabled(false);
        }
    // Takes the slider and the jump button off and adds them again where present, which also
    // resets them.
    SetHudMode(selectedHudMode);
    mKeyboardMovement = false;
    mLastFocus = Game::Text("");
}

// The camera component is looked up once and kept for as long as hudCamera is the same live object
// and the kept component is alive.
Ref<OrvexEngine::Camera> QZ_HudManager::GetHudCamera()
{
    const OrvexEngine::Object* const owner = hudCamera.Get();
    if (owner == keptComponentCamera.Get() && Game::Alive(owner) && Game::Alive(keptCamera.Get()))
        return keptCamera;
    // A missing camera is asked every time: it fails as it always did.
    Ref<OrvexEngine::Camera> camera = hudCamera->get_gameObject()->GetComponent<OrvexEngine::Camera>();
    keptComponentCamera = hudCamera;
    keptCamera = camera;
    return camera;
}

// Returns a reference to the kept field, so a later call after a change of camera alters what an
// earlier caller sees; copy the Ref to hold on to it.
const Ref<OrvexEngine::Transform>& QZ_HudManager::GetHudCameraTransform() const
{
    if (hudCamera.Get() == keptTransformCamera.Get() && Game::Alive(hudCamera))
        return keptCameraTransform;
    // A dead or missing camera is asked every time: it fails as it always did.
    Ref<OrvexEngine::Transform> transform = hudCamera->get_transform();
    keptTransformCamera = hudCamera;
    keptCameraTransform = transform;
    return keptCameraTransform;
}

QZ_HudManager::QZ_Device QZ_HudManager::GetDevice()
{
    return hudCamera->GetDevice();
}

// Both directions put the game area in the middle of the visible area: half
// of the border difference lies on each side. (Subtracting the whole
// difference one way and adding half of it back the other would land touches
// and paint half a border away from the finger.)
float QZ_HudManager::ScreenToHudClickX(float x)
{
    QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
    const float W = float(OrvexEngine::Screen::get_width());
    const float H = float(OrvexEngine::Screen::get_height());
    const float o = GetHudCamera()->get_orthographicSize();
    const float border = configuration.GetGamePlusBordersSize().x - configuration.GetGameSize().x;
    return std::clamp(x * (W / H) * (2.0f * o) / W - border * 0.5f, 0.0f, hudSize.x);
}

// The same for height, where twice the orthographic size spans the screen: with 500 pixels, a size
// of 5, a visible height of 10 and a game height of 8, pixel 250 gives 5 - 1 = 4.
float QZ_HudManager::ScreenToHudClickY(float y)
{
    QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
    const float H = float(OrvexEngine::Screen::get_height());
    const float o = GetHudCamera()->get_orthographicSize();
    const float border = configuration.GetGamePlusBordersSize().y - configuration.GetGameSize().y;
    return std::clamp(y * (2.0f * o) / H - border * 0.5f, 0.0f, hudSize.y);
}

// The way back, without a clamp: with a visible width of 20, a game width of 16 and 1000 pixels, 8
// gives (2 + 8) / 20 * 1000 = 500. It scales by the configured visible size instead of the
// camera's, so the two must agree for a round trip to return the same pixel.
float QZ_HudManager::HudToScreenClickX(float h)
{
    QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
    const Vector2 visible = configuration.GetGamePlusBordersSize();
    const float border = visible.x - configuration.GetGameSize().x;
    return (border * 0.5f + h) / visible.x * float(OrvexEngine::Screen::get_width());
}

float QZ_HudManager::HudToScreenClickY(float h)
{
    QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
    const Vector2 visible = configuration.GetGamePlusBordersSize();
    const float border = visible.y - configuration.GetGameSize().y;
    return (border * 0.5f + h) / visible.y * float(OrvexEngine::Screen::get_height());
}

// ---- Elements on the HUD -----------------------------------------------------------------------

void QZ_HudManager::AddHudElement(Ref<String> name)
{
    if (!hudElements || HasHudElement(name))
        return;
    AddFoundHudElement(name, OrvexEngine::GameObject::Find(name));
}

// For callers that already hold the object: it saves the search by name, but the name is still the
// key.
void QZ_HudManager::AddHudElementFound(const Ref<String>& name, const Ref<OrvexEngine::GameObject>& found)
{
    if (!hudElements || HasHudElement(name))
        return;
    AddFoundHudElement(name, found);
}

// Brings an element onto the HUD: initialise if needed, give it the control mode, run its hook,
// list it, then reset and sync it. An object without an element is passed over in silence, while a
// missing one is logged.
void QZ_HudManager::AddFoundHudElement(const Ref<String>& name, const Ref<OrvexEngine::GameObject>& go)
{
    if (!Game::Alive(go))
    {
        OrvexEngine::Debug::LogWarning(
            Game::Text("AddHudElement: no active game object is named \"" + Game::Utf8(name) + "\""));
        return;
    }
    Ref<QZ_HudElement> element = go->GetComponent<QZ_HudElement>();
    if (!element)
        return;
    if (!element->isInitialized)
        element->Initialize();
    if (!element->isInitialized)
        return; // it lacks a part of its own and has said so
    if (HasHudElement(name))
        return; // its initialisation put it on the HUD
    element->SetHudMode(selectedHudMode);
    // The hook may add further elements, as the loading screen does with its stars and ball. They
    // are listed before this one, and the later sort puts the order right.
    element->OnAddedToHudManager();
    element->isAddedToHudManager = true;
    element->set_enabled(true);
    hudElements->Add(element);
    hudElementsDictionary->Add(name, element);
    hasToSortHudElements = true;
    // Reset and sync come last, when the element is already flagged, enabled and found by name.
    element->Reset();
    element->DoSync();
    GameTrace::Record("hud.AddHudElement ", Game::Utf8(name));
}

// An element already on the HUD is just moved. The initial transform is recalculated after both
// writes, so that it is worked out from the new placement.
void QZ_HudManager::ShowElementAt(const Ref<String>& name, OrvexEngine::Vector3 position, OrvexEngine::Vector3 scale)
{
    AddHudElement(name);
    Ref<QZ_HudElement> element = GetHudElement(name);
    Ref<OrvexEngine::Transform> transform = element->get_transform();
    transform->set_position(position);
    transform->set_localScale(scale);
    element->RecalculateInitialTransform();
}

// Takes an element off the list and the table. A dead one leaves both as well, but gets no hook
// and no sync; an unknown or null name does nothing.
void QZ_HudManager::RemoveHudElement(Ref<String> name)
{
    Ref<QZ_HudElement> element = GetHudElement(name);
    if (!element)
        return;
    if (Game::Alive(element))
    {
        // The hook may remove other elements, which shifts the list, so it has to run before the
        // index search below.
        element->OnRemovedFromHudManager();
        element->DoSync();
    }
    element->isAddedToHudManager = false;
    for (int32_t i = 0; i < hudElements->Count(); i++)
        if ((*hudElements)[i] == element)
        {
            hudElements->RemoveAt(i);
            break;
        }
    hudElementsDictionary->Remove(name);
    hasToSortHudElements = true;
    GameTrace::Record("hud.RemoveHudElement ", Game::Utf8(name));
}

// False for a null name or before Initialize. A dead element still counts until PrepareForNextRead
// drops it.
bool QZ_HudManager::HasHudElement(Ref<String> element)
{
    return hudElementsDictionary && element && hudElementsDictionary->ContainsKey(element);
}

// Gives null when the name is unknown; what it does give may be dead, so callers test with
// Game::Alive before using it.
Ref<QZ_HudElement> QZ_HudManager::GetHudElement(Ref<String> element)
{
    Ref<QZ_HudElement> found;
    if (hudElementsDictionary && element)
        hudElementsDictionary->TryGetValue(element, found);
    return found;
}

void QZ_HudManager::SortHudElements()
{
    if (!hudElements)
        return;
    std::vector<Ref<QZ_HudElement>> order;
    order.reserve(size_t(hudElements->Count()));
    for (int32_t i = 0; i < hudElements->Count(); i++)
        order.push_back((*hudElements)[i]);
    // Sorted upwards, then reversed, so the highest priority comes first and gets the first chance
    // at a touch: 1, 3, 2 becomes 3, 2, 1. std::sort is not stable, so the order among equal
    // priorities is not fixed and must not be relied on.
    std::sort(order.begin(), order.end(),
              [](const Ref<QZ_HudElement>& a, const Ref<QZ_HudElement>& b) { return a->priority < b->priority; });
    std::reverse(order.begin(), order.end());
    for (size_t i = 0; i < order.size(); i++)
        (*hudElements)[int32_t(i)] = order[i];
}

// Adding and removing only set the flag, so several changes between two uses of the order cost one
// sort.
void QZ_HudManager::SortWhenNeeded()
{
    if (!hasToSortHudElements)
        return;
    SortHudElements();
    hasToSortHudElements = false;
}

// Switches the renderers off and nothing else: the elements stay listed, and their own state and
// touch flags do not change.
void QZ_HudManager::ForceHideAllHud()
{
    for (int32_t i = 0; hudElements && i < hudElements->Count(); i++)
        if (Game::Alive((*hudElements)[i]))
            if (Ref<OrvexEngine::Renderer> r =
                    ScriptRuntime::As<OrvexEngine::Renderer>((*hudElements)[i]->get_renderer()))
                r->set_enabled(false);
}

void QZ_HudManager::ForceShowAllHud()
{
    for (int32_t i = 0; hudElements && i < hudElements->Count(); i++)
        if (Game::Alive((*hudElements)[i]))
            if (Ref<OrvexEngine::Renderer> r =
                    ScriptRuntime::As<OrvexEngine::Renderer>((*hudElements)[i]->get_renderer()))
                r->set_enabled(true);
}

namespace
{
// Moves an object and its descendants to a layer, but stops at one on the fixed layer, whose whole
// subtree is then left alone. A negative layer number stands for a name that was not found: a
// negative fixed layer stops nothing, and a negative target changes no object.
void HudManagerPutTreeOnLayer(const Ref<OrvexEngine::Transform>& t, int32_t fixed, int32_t layer)
{
    Ref<OrvexEngine::GameObject> go = t->get_gameObject();
    if (fixed >= 0 && go->get_layer() == fixed)
        return;
    if (layer >= 0)
        go->set_layer(layer);
    for (int32_t i = 0; i < t->get_childCount(); i++)
        HudManagerPutTreeOnLayer(t->GetChild(i), fixed, layer);
}
} // namespace

void QZ_HudManager::SetToHudGamepadLayer(Ref<OrvexEngine::GameObject> h)
{
    HudManagerPutTreeOnLayer(h->get_transform(),
                             OrvexEngine::LayerMask::NameToLayer(Game::Text(GameTexts::kLayerHudFixed)),
                             OrvexEngine::LayerMask::NameToLayer(Game::Text(GameTexts::kLayerHudGamepad)));
}

void QZ_HudManager::SetToHudTVLayer(Ref<OrvexEngine::GameObject> h)
{
    HudManagerPutTreeOnLayer(h->get_transform(),
                             OrvexEngine::LayerMask::NameToLayer(Game::Text(GameTexts::kLayerHudFixed)),
                             OrvexEngine::LayerMask::NameToLayer(Game::Text(GameTexts::kLayerHudTV)));
}

// ---- Touches and the read cycle --------------------------------------------------------------

namespace
{
// The element at `index` is dead: it leaves the list and every name it has.
[[gnu::noinline]] void DropDeadElement(QZ_HudManager& hud, int32_t index)
{
    const Ref<QZ_HudElement> element = (*hud.hudElements)[index]; // held past its removal
    hud.hudElements->RemoveAt(index);
    // The names are gathered first, because removing from the table while walking its entries
    // would upset the walk. An element may stand under more than one name.
    std::vector<Ref<String>> names;
    for (const auto& entry : hud.hudElementsDictionary->Entries())
        if (entry.second == element)
            names.push_back(entry.first);
    for (const Ref<String>& name : names)
        hud.hudElementsDictionary->Remove(name);
}
} // namespace

void QZ_HudManager::PrepareForNextRead()
{
    // An element whose object went with its level leaves the HUD here.
    for (int32_t i = 0; hudElements && i < hudElements->Count();)
    {
        // A live element's reset sets its own flags only: the list stays as
        // it is up to the next dead one.
        const ElementList& list = *hudElements;
        for (const int32_t count = list.Count(); i < count; i++)
        {
            QZ_HudElement* element = list._items[size_t(i)].Get();
            if (!Game::Alive(element))
                break;
            element->PrepareForNextRead();
        }
        if (i < list.Count())
            DropDeadElement(*this, i);
    }
    numClickElementsThisFrame = 0;
}

// Offers a point to the elements from the highest priority down and stops at the first that takes
// it. With act false nothing is clicked or locked, and touched is written before the test, so
// after a miss it names the last element tried; go by the return value. With act true it is
// written on a hit only.
bool QZ_HudManager::SearchClick(float x, float y, int32_t clickId, bool act, Ref<QZ_HudElement>& touched)
{
    if (blockHud || !hudElements)
        return false;
    const float hx = ScreenToHudClickX(x);
    const float hy = ScreenToHudClickY(y);
    // Elements added since the last sort sit at the end of the list, so without this a low one
    // could take the touch from a higher one.
    SortWhenNeeded();
    for (int32_t i = 0; i < hudElements->Count(); i++)
    {
        Ref<QZ_HudElement> element = (*hudElements)[i];
        if (!Game::Alive(element) || !element->canControl || !element->isTouchable || element->untouchableTemp)
            continue;
        if (!act)
        {
            touched = element;
            if (element->CheckIfItWouldClick(hx, hy, clickId))
                return true;
            continue;
        }
        if (!element->DoClick(hx, hy, clickId))
            continue;
        touched = element;
        if (element->locksFingerWhenTouched)
        {
            // The lock records which finger holds the element, beside the flag itself.
            element->locked = true;
            element->lockedTouchId = clickId;
        }
        return true;
    }
    return false;
}

bool QZ_HudManager::DoClick(float x, float y, int32_t clickId, Ref<QZ_HudElement>& hudElementTouched)
{
    return SearchClick(x, y, clickId, true, hudElementTouched);
}

bool QZ_HudManager::CheckIfItWouldClick(float x, float y, int32_t clickId, Ref<QZ_HudElement>& hudElementTouched)
{
    return SearchClick(x, y, clickId, false, hudElementTouched);
}

// The input holds elements as HUD items: the element it passes in is the one
// the search starts from, and the one the search leaves is handed back.
namespace HudManagerItems
{
Ref<QZ_HudElement> ElementOf(const Ref<QZ_HudItem>& item)
{
    // The cast gives null for an item that is not a QZ_HudElement.
    return ScriptRuntime::As<QZ_HudElement>(Ref<ScriptRuntime::Object>(item.Get()));
}
} // namespace HudManagerItems

using HudManagerItems::ElementOf;

bool QZ_HudManager::DoClick(float x, float y, int32_t clickId, Ref<QZ_HudItem>& touched)
{
    // The incoming item is carried through the search, so a miss hands the same element back
    // instead of clearing it.
    Ref<QZ_HudElement> element = ElementOf(touched);
    const bool hit = SearchClick(x, y, clickId, true, element);
    touched = element;
    return hit;
}

bool QZ_HudManager::CheckIfItWouldClick(float x, float y, int32_t clickId, Ref<QZ_HudItem>& touched)
{
    Ref<QZ_HudElement> element = ElementOf(touched);
    const bool hit = SearchClick(x, y, clickId, false, element);
    touched = element;
    return hit;
}

Ref<QZ_HudItem> QZ_HudManager::GetHudItem(Ref<String> element)
{
    return GetHudElement(element);
}

void QZ_HudManager::SetFocusItem(Ref<QZ_HudItem> aHudElement)
{
    SetFocus(ElementOf(aHudElement));
}

// Clicks the given element directly: no position, no block test and no look at canControl or
// isTouchable. The focus navigation uses this.
bool QZ_HudManager::DoClick(int32_t clickId, Ref<QZ_HudElement> hudElementToClick)
{
    return hudElementToClick->DoClick(clickId);
}

void QZ_HudManager::UpdateActivations()
{
    if (!hudElements)
        return;
    // An element's step sets its own press flags only: the list is read once.
    const ElementList& list = *hudElements;
    const int32_t count = list.Count();
    for (int32_t i = 0; i < count; i++)
        if (QZ_HudElement* element = list._items[size_t(i)].Get(); Game::Alive(element))
            element->UpdateActivations();
}

void QZ_HudManager::ApplyHudElementEffects()
{
    if (!hudElements)
        return;
    // Counted in a pass of its own, so that an effect asking for the number sees the full count
    // and not the part reached so far.
    numClickElementsThisFrame = 0;
    const ElementList& list = *hudElements; // counting changes nothing
    for (int32_t i = 0, count = list.Count(); i < count; i++)
    {
        const QZ_HudElement* element = list._items[size_t(i)].Get();
        if (Game::Alive(element) && element->my_enabled && element->isActivated)
            numClickElementsThisFrame++;
    }
    // Indexed afresh at each step: an effect may add or remove elements.
    for (int32_t i = 0; i < hudElements->Count(); i++)
    {
        // The Ref keeps the element alive through its own effect, even if that takes it off the
        // list.
        Ref<QZ_HudElement> element = (*hudElements)[i];
        if (Game::Alive(element))
            element->ApplyHudElementEffects();
    }
    // Effects may have added or removed elements, so the order is put right before the next use.
    SortWhenNeeded();
}

// ---- Control mode ------------------------------------------------------------------------------

void QZ_HudManager::SetHudMode(HudMode mode)
{
    // Must be stored before the loop, since adding a control hands it selectedHudMode.
    selectedHudMode = mode;
    for (const char* control : {GameTexts::kHudSlider, GameTexts::kHudJump})
    {
        Ref<String> name = Game::Text(control);
        if (!HasHudElement(name))
            continue;
        // Removing and adding again sends the control through its HUD hooks, the new mode and a
        // reset. Controls not on the HUD are not brought in.
        RemoveHudElement(name);
        AddHudElement(name);
    }
}

// ---- Focus navigation --------------------------------------------------------------------------

THudDirections QZ_HudManager::GetInverseMovement() const
{
    switch (mLastDirection)
    {
    case THudDirections::Up:
        return THudDirections::Down;
    case THudDirections::Down:
        return THudDirections::Up;
    case THudDirections::Left:
        return THudDirections::Right;
    // Takes Right, and whatever else the value may be.
    default:
        return THudDirections::Left;
    }
}

// Also true with no live element in focus. The neighbour is tested for being set, not for being
// alive.
bool QZ_HudManager::IsHudElementUpNull() const
{
    return !Game::Alive(mCurrentHudElement) || !mCurrentHudElement->mUpHudElement;
}

// Reading can use up the press: with true passed, the first call returns true and clears the flag,
// and the next returns false. With false passed the flag stays for other readers.
bool QZ_HudManager::GetKeyboardPressed(bool resetKeyboardPressed)
{
    if (!mKeyboardMovement)
        return false;
    mKeyboardMovement = !resetKeyboardPressed;
    return true;
}

// Works as a switch for elements that take over the navigation. If the focused element's click
// returns true, nothing more happens. If it returns false, navigation is turned off, the element
// is told and its selected mesh is forced on; the next call finds the flag set, turns navigation
// back on and lets the mesh go, without a click.
void QZ_HudManager::ActivateFocusedElement()
{
    if (!Game::Alive(mCurrentHudElement))
        return;
    if (DeactivateNavigation)
    {
        DeactivateNavigation = false;
        mCurrentHudElement->OnActivateNavigation();
        mCurrentHudElement->ForceSelectedClickMesh(false);
    }
    else if (!DoClick(2, mCurrentHudElement))
    {
        DeactivateNavigation = true;
        mCurrentHudElement->OnDeactivateNavigation();
        mCurrentHudElement->ForceSelectedClickMesh(true);
    }
}

ORVEX_SCRIPT_CLASS(QZ_HudManager, GameRegistration::kModule, "", "QZ_HudManager")
{
    using namespace GameRegistration;
    using T = QZ_HudManager;
    c.Constructor(&T::ScriptConstructor);
    c.Field("hudElements", &T::hudElements, kRuntime);
    c.Field("hudElementsDictionary", &T::hudElementsDictionary, kRuntime);
    c.Field("hudZposition", &T::hudZposition, kLevelData);
    c.Field("hudCamera", &T::hudCamera, kRuntime);
    c.Field("hudSize", &T::hudSize, kRuntime);
    c.Field("halfHudSize", &T::halfHudSize, kRuntime);
    c.Field("basicHudSize", &T::basicHudSize, kRuntime);
    c.Field("numClickElementsThisFrame", &T::numClickElementsThisFrame, kRuntime);
    c.Field("DefaultHideElapsedTime", &T::DefaultHideElapsedTime, kLevelData);
    c.Field("tochesReleasedThisFrame", &T::tochesReleasedThisFrame, kLevelData);
    c.Field("defaultHudMode", &T::defaultHudMode, kLevelData);
    c.Field("selectedHudMode", &T::selectedHudMode, kRuntime);
    c.Field("iPadHudFactor", &T::iPadHudFactor, kLevelData);
    c.Field("hasToSortHudElements", &T::hasToSortHudElements, kRuntime);
    c.Field("blockHud", &T::blockHud, kRuntime);
    c.Field("mCurrentHudElement", &T::mCurrentHudElement, kRuntime);
    c.Field("DeactivateNavigation", &T::DeactivateNavigation, kRuntime);
    c.Field("mLastDirection", &T::mLastDirection, kRuntime);
    c.Field("mKeyboardMovement", &T::mKeyboardMovement, kRuntime);
    c.Field("mLastFocus", &T::mLastFocus, kRuntime);
    c.Method<&T::UpdateResolution>("UpdateResolution");
    c.Method<&T::InitializeLevel>("InitializeLevel");
    c.Method<&T::Reset>("Reset");
    c.Method<&T::GetHudCamera>("GetHudCamera");
    c.Method<&T::GetDevice>("GetDevice");
    c.Method<&T::ScreenToHudClickX>("ScreenToHudClickX");
    c.Method<&T::ScreenToHudClickY>("ScreenToHudClickY");
    c.Method<&T::HudToScreenClickX>("HudToScreenClickX");
    c.Method<&T::HudToScreenClickY>("HudToScreenClickY");
    c.Method<&T::AddHudElement>("AddHudElement");
    c.Method<&T::RemoveHudElement>("RemoveHudElement");
    c.Method<&T::HasHudElement>("HasHudElement");
    c.Method<&T::GetHudElement>("GetHudElement");
    c.Method<&T::SortHudElements>("SortHudElements");
    c.Method<&T::ForceHideAllHud>("ForceHideAllHud");
    c.Method<&T::ForceShowAllHud>("ForceShowAllHud");
    c.Method<&T::ClearAllHudElements>("ClearAllHudElements");
    c.Method<&T::SetToHudGamepadLayer>("SetToHudGamepadLayer");
    c.Method<&T::SetToHudTVLayer>("SetToHudTVLayer");
    c.Method<&T::PrepareForNextRead>("PrepareForNextRead");
    c.Method<&T::UpdateActivations>("UpdateActivations");
    c.Method<&T::ApplyHudElementEffects>("ApplyHudElementEffects");
    c.Method<&T::SetHudBlocked>("SetHudBlocked");
    c.Method<&T::GetNumberOfClickedElements>("GetNumberOfClickedElements");
    c.Method<&T::SetHudMode>("SetHudMode");
    c.Method<&T::GetHudMode>("GetHudMode");
    // SetFocus takes a name or an element; the casts pick each overload, and both go under one
    // script name.
    c.Method<static_cast<void (T::*)(Ref<String>)>(&T::SetFocus)>("SetFocus");
    c.Method<static_cast<void (T::*)(Ref<QZ_HudElement>)>(&T::SetFocus)>("SetFocus");
    c.Method<&T::MoveFocus>("MoveFocus");
    c.Method<&T::SetSelected>("SetSelected");
    c.Method<&T::GetFocusElement>("GetFocusElement");
    c.Method<&T::GetLastFocus>("GetLastFocus");
    c.Method<&T::GetLastDirectionMove>("GetLastDirectionMove");
    c.Method<&T::GetInverseMovement>("GetInverseMovement");
    c.Method<&T::IsHudElementUpNull>("IsHudElementUpNull");
    c.Method<&T::SetKeyboardPressed>("SetKeyboardPressed");
    c.Method<&T::GetKeyboardPressed>("GetKeyboardPressed");
    c.Method<&T::InvalidateKeyboardPressed>("InvalidateKeyboardPressed");
    c.Method<&T::InvalidateDeactivateNavigation>("InvalidateDeactivateNavigation");
    c.Method<&T::ActivateFocusedElement>("ActivateFocusedElement");
}
