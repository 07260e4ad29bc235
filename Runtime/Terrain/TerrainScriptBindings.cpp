/*
 * Implements the native side of the script Terrain class. A script holds an integer handle,
 * obtained from Terrain_Construct and given up in Terrain_Cleanup; nearly every call between them
 * resolves it through the terrain manager and forwards to the TerrainInstance found. Assets cross
 * the border as script objects and are stored as instance ids. The table at the end binds each
 * function to its script name, and LinkTerrainScriptBindings gives the class registration
 * something to refer to in this file.
 */
#include "Runtime/Terrain/TerrainScriptBindings.h"

#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Mono/Facade/ScriptingFacade.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"

namespace TerrainScriptBindingsCpp
{
// Null both when no manager is installed and when the installed one is of another type, so callers
// test a single condition.
TerrainManager* Manager()
{
    return dynamic_cast<TerrainManager*>(GetITerrainManager());
}

// Resolved anew on each call and never cached, so a handle whose instance is gone raises a script
// exception and no old pointer is used.
TerrainInstance& Self(intptr_t handle)
{
    return ResolveTerrainHandleOrRaise(handle);
}

// Maps a null script object to id 0, which is how setters clear a reference.
int InstanceIDOf(ScriptingObjectPtr object)
{
    return object != nullptr ? ScriptingObjectGetInstanceID(object) : 0;
}

ScriptingObjectRef WrapperOf(Object* object)
{
    return ScriptingObjectRef(object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr);
}

// The script Terrain component on the instance's game object, or null.
ScriptingObjectPtr ScriptTerrainOf(const TerrainInstance* instance)
{
    GameObject* go = instance != nullptr ? instance->GetGameObject() : nullptr;
    if (go == nullptr)
        return nullptr;
    // A class that cannot be found means no component can match, so the search is skipped and null
    // returned.
    const ScriptingClassPtr terrainClass = GetScriptingClass("OrvexEngine.dll", "OrvexEngine", "Terrain");
    if (terrainClass == nullptr)
        return nullptr;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Component& component = go->GetComponentAtIndex(i);
        // The cast below is valid only for script components, so everything else on the game
        // object is passed over first.
        if (!component.IsDerivedFrom(ClassID(MonoBehaviour)))
            continue;
        auto& behaviour = static_cast<MonoBehaviour&>(component);
        // Compares for the exact class: a script class derived from Terrain is not found.
        if (behaviour.GetClass() == terrainClass)
            return behaviour.GetInstance();
    }
    return nullptr;
}

// ---- Settings ----------------------------------------------------------------

ScriptingObjectRef Terrain_Internal_GetTerrainData(intptr_t handle)
{
    // A terrain without data gives a null script reference, not an exception.
    return WrapperOf(Self(handle).GetTerrainData());
}
void Terrain_Internal_SetTerrainData(intptr_t handle, ScriptingObjectPtr data)
{
    Self(handle).SetTerrainDataInstanceID(InstanceIDOf(data));
}
ScriptingObjectRef Terrain_Internal_GetMaterialTemplate(intptr_t handle)
{
    // The instance stores only an id, so the material is looked up on each read, and an id that
    // resolves to nothing reads as null.
    return WrapperOf(PPtr<Orvex::Material>::FromInstanceID(Self(handle).materialTemplate).Resolve());
}
void Terrain_Internal_SetMaterialTemplate(intptr_t handle, ScriptingObjectPtr material)
{
    Self(handle).materialTemplate = InstanceIDOf(material);
}

// Each use defines a getter and a setter that read and write the field directly, with no clamping
// and no notice to the instance. TERRAIN_FIELD(TreeDistance, float, treeDistance) gives
// Terrain_Internal_GetTreeDistance and Terrain_Internal_SetTreeDistance. Type is also the type
// passed to and from the script, so it must match the script declaration.
#define TERRAIN_FIELD(Name, Type, field)                                                                               \
    Type Terrain_Internal_Get##Name(intptr_t handle)                                                                   \
    {                                                                                                                  \
        return Self(handle).field;                                                                                     \
    }                                                                                                                  \
    void Terrain_Internal_Set##Name(intptr_t handle, Type value)                                                       \
    {                                                                                                                  \
        Self(handle).field = value;                                                                                    \
    }
TERRAIN_FIELD(TreeDistance, float, treeDistance)
TERRAIN_FIELD(TreeBillboardDistance, float, treeBillboardDistance)
TERRAIN_FIELD(TreeCrossFadeLength, float, treeCrossFadeLength)
TERRAIN_FIELD(TreeMaximumFullLODCount, int32_t, treeMaximumFullLODCount)
TERRAIN_FIELD(DetailObjectDistance, float, detailObjectDistance)
TERRAIN_FIELD(HeightmapPixelError, float, heightmapPixelError)
TERRAIN_FIELD(HeightmapMaximumLOD, int32_t, heightmapMaximumLOD)
TERRAIN_FIELD(BasemapDistance, float, basemapDistance)
TERRAIN_FIELD(CastShadows, bool, castShadows)
TERRAIN_FIELD(DrawTreesAndFoliage, bool, drawTreesAndFoliage)
TERRAIN_FIELD(CollectDetailPatches, bool, collectDetailPatches)
#undef TERRAIN_FIELD

float Terrain_Internal_GetDetailObjectDensity(intptr_t handle)
{
    return Self(handle).GetDetailObjectDensity();
}
// Goes through the instance's own setter, unlike the fields above, so whatever that method does
// with the value also applies to scripts. The lightmap index and size work the same way.
void Terrain_Internal_SetDetailObjectDensity(intptr_t handle, float value)
{
    Self(handle).SetDetailObjectDensity(value);
}
int32_t Terrain_Internal_GetLightmapIndex(intptr_t handle)
{
    return Self(handle).GetLightmapIndex();
}
void Terrain_Internal_SetLightmapIndex(intptr_t handle, int32_t value)
{
    Self(handle).SetLightmapIndex(value);
}
int32_t Terrain_Internal_GetLightmapSize(intptr_t handle)
{
    return Self(handle).GetLightmapSize();
}
void Terrain_Internal_SetLightmapSize(intptr_t handle, int32_t value)
{
    Self(handle).SetLightmapSize(value);
}
// Plain field access again, but written out because the script names lack the Internal_ prefix
// that TERRAIN_FIELD adds.
int32_t Terrain_GetEditorRenderFlags(intptr_t handle)
{
    return Self(handle).editorRenderFlags;
}
void Terrain_SetEditorRenderFlags(intptr_t handle, int32_t value)
{
    Self(handle).editorRenderFlags = value;
}

// ---- Other calls ---------------------------------------------------------------

bool TerrainData_HasUser(ScriptingObjectPtr self, ScriptingObjectPtr user)
{
    // Only self is fetched with the variant that throws; the result for user is handed on to
    // HasUser as it is.
    auto* data = static_cast<TerrainData*>(GetNativeObjectOfClassOrThrow(self, ClassID(TerrainData)));
    return data->HasUser(static_cast<GameObject*>(GetNativeObjectOfClass(user, kNativeGameObjectClassID)));
}

intptr_t Terrain_Construct(ScriptingObjectPtr self)
{
    auto* behaviour = static_cast<MonoBehaviour*>(GetNativeMonoBehaviourOrThrow(self));
    TerrainManager* manager = Manager();
    // The line after this uses the manager, so the raise must not return.
    if (manager == nullptr)
        RaiseNativeObjectMissing();
    // The script keeps this value and passes it to every later call; it stays in use until
    // Terrain_Cleanup destroys the instance.
    return intptr_t(manager->CreateInstance(behaviour->GetGameObjectPtr()));
}

void Terrain_MakeSureObjectIsAlive(ScriptingObjectPtr self)
{
    GetNativeObjectOfClass(self, kNativeMonoBehaviourClassID);
}

void Terrain_Cleanup(intptr_t handle)
{
    // Does not go through Self: a handle of 0 or a missing manager is ignored, so cleaning up a
    // terrain that was never constructed, or after the manager is gone, raises nothing.
    if (handle == 0)
        return;
    if (TerrainManager* manager = Manager())
        manager->DestroyInstance(TerrainManager::Handle(handle));
}

// The struct arrives by pointer, so it is checked for null before it is read. The script object
// comes first in the signature but is not needed, as the handle already names the instance.
float Terrain_INTERNAL_CALL_Internal_SampleHeight(ScriptingObjectPtr, intptr_t handle, const Vector3f* position)
{
    return Self(handle).SampleHeight(*ScriptingCheckNotNull(position));
}

void Terrain_Internal_ApplyDelayedHeightmapModification(intptr_t handle)
{
    Self(handle).ApplyDelayedHeightmapModification();
}

void Terrain_INTERNAL_CALL_Internal_AddTreeInstance(ScriptingObjectPtr, intptr_t handle, const TreeInstance* tree)
{
    Self(handle).AddTreeInstance(*ScriptingCheckNotNull(tree));
}

// The order here is left, top, right, bottom, while TerrainPatchRenderer::SetNeighbors takes top,
// right, bottom, left. All are integers, so the compiler would not notice a swap.
void Terrain_Internal_SetNeighbors(intptr_t handle, intptr_t left, intptr_t top, intptr_t right, intptr_t bottom)
{
    // Must come first: it raises when there is no manager, which is why the lambda can use the
    // pointer without a test.
    TerrainInstance& self = Self(handle);
    TerrainManager* manager = Manager();
    // A handle of 0 stands for no neighbour on that side and becomes null; it is not an error as
    // it would be for the terrain itself.
    auto resolve = [manager](intptr_t h)
    { return h != 0 ? manager->ResolveInstance(TerrainManager::Handle(h)) : nullptr; };
    self.SetNeighbors(resolve(left), resolve(top), resolve(right), resolve(bottom));
}

Vector3f Terrain_Internal_GetPosition(intptr_t handle)
{
    return Self(handle).GetPosition();
}

void Terrain_Internal_Flush(intptr_t handle)
{
    Self(handle).Flush();
}

void Terrain_INTERNAL_CALL_Internal_RemoveTrees(ScriptingObjectPtr, intptr_t handle, const Vector2f* position,
                                                float radius, int32_t prototypeIndex)
{
    Self(handle).RemoveTrees(*ScriptingCheckNotNull(position), radius, prototypeIndex);
}

void Terrain_Internal_OnTerrainChanged(intptr_t handle, int32_t flags)
{
    Self(handle).OnTerrainChanged(flags);
}

void Terrain_Internal_OnEnable(intptr_t handle)
{
    TerrainInstance& self = Self(handle);
    self.OnEnable();
    // Self has already raised if there was no manager, so the result needs no check. The instance
    // is enabled before the manager lists it and makes it active.
    Manager()->AddTerrainAndSetActive(&self);
}

void Terrain_Internal_OnDisable(intptr_t handle)
{
    TerrainInstance& self = Self(handle);
    // Undoes the enabling in reverse: the terrain leaves the manager's list before it is disabled,
    // so the list does not hold a disabled one, and the flush comes last.
    Manager()->RemoveTerrain(&self);
    self.OnDisable();
    self.Flush();
}

ScriptingObjectRef Terrain_get_activeTerrain()
{
    TerrainManager* manager = Manager();
    // Null in three cases: no manager, no active terrain, or no script Terrain component on its
    // game object.
    return ScriptingObjectRef(manager != nullptr ? ScriptTerrainOf(manager->GetActiveTerrain()) : nullptr);
}

ScriptingArrayRef Terrain_get_activeTerrains()
{
    TerrainManager* manager = Manager();
    // Copied first: looking components up must not see the list change.
    const std::vector<TerrainInstance*> terrains =
        manager != nullptr ? manager->GetActiveTerrains() : std::vector<TerrainInstance*>();
    const ScriptingClassPtr terrainClass = GetScriptingClass("OrvexEngine.dll", "OrvexEngine", "Terrain");
    // The typed array cannot be made without the class, so this raises even when no terrain is
    // active, whereas ScriptTerrainOf just returns null.
    if (terrainClass == nullptr)
        RaiseNullReferenceExceptionFormat("The Terrain script class is not loaded");
    // Has one slot per active terrain, in the manager's order. A terrain without a script
    // component leaves a null entry, so the length still matches the list.
    ScriptingArrayRef array = ScriptingArrayNew(terrainClass, terrains.size());
    for (size_t i = 0; i < terrains.size(); ++i)
        ScriptingArraySetRef(array.Get(), i, ScriptTerrainOf(terrains[i]));
    return array;
}
} // namespace TerrainScriptBindingsCpp

using namespace TerrainScriptBindingsCpp;

TerrainInstance& ResolveTerrainHandleOrRaise(intptr_t handle)
{
    TerrainManager* manager = Manager();
    TerrainInstance* instance =
        manager != nullptr && handle != 0 ? manager->ResolveInstance(TerrainManager::Handle(handle)) : nullptr;
    // One exception covers a missing manager, a handle of 0 and a handle that no longer resolves.
    // The dereference below relies on the raise not returning.
    if (instance == nullptr)
        RaiseNativeObjectMissing();
    return *instance;
}

// Empty on purpose: a call to it makes the linker take this object file out of a static library,
// and the table below with it.
void LinkTerrainScriptBindings() {}

// Builds both names from the same two words: (Terrain, Flush) would bind
// "OrvexEngine.Terrain::Flush" to Terrain_Flush. A misspelt entry therefore fails to compile
// unless a function of that name exists.
#define TERRAIN_CALL(klass, name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine." #klass "::" #name, klass##_##name)
TERRAIN_CALL(Terrain, Internal_GetTerrainData);
TERRAIN_CALL(Terrain, Internal_SetTerrainData);
// The functions made by TERRAIN_FIELD are not bound by that macro; a new field also needs its Get
// and Set lines here.
TERRAIN_CALL(Terrain, Internal_GetTreeDistance);
TERRAIN_CALL(Terrain, Internal_SetTreeDistance);
TERRAIN_CALL(Terrain, Internal_GetTreeBillboardDistance);
TERRAIN_CALL(Terrain, Internal_SetTreeBillboardDistance);
TERRAIN_CALL(Terrain, Internal_GetTreeCrossFadeLength);
TERRAIN_CALL(Terrain, Internal_SetTreeCrossFadeLength);
TERRAIN_CALL(Terrain, Internal_GetTreeMaximumFullLODCount);
TERRAIN_CALL(Terrain, Internal_SetTreeMaximumFullLODCount);
TERRAIN_CALL(Terrain, Internal_GetDetailObjectDistance);
TERRAIN_CALL(Terrain, Internal_SetDetailObjectDistance);
TERRAIN_CALL(Terrain, Internal_GetDetailObjectDensity);
TERRAIN_CALL(Terrain, Internal_SetDetailObjectDensity);
TERRAIN_CALL(Terrain, Internal_GetHeightmapPixelError);
TERRAIN_CALL(Terrain, Internal_SetHeightmapPixelError);
TERRAIN_CALL(Terrain, Internal_GetHeightmapMaximumLOD);
TERRAIN_CALL(Terrain, Internal_SetHeightmapMaximumLOD);
TERRAIN_CALL(Terrain, Internal_GetBasemapDistance);
TERRAIN_CALL(Terrain, Internal_SetBasemapDistance);
TERRAIN_CALL(Terrain, Internal_GetLightmapIndex);
TERRAIN_CALL(Terrain, Internal_SetLightmapIndex);
TERRAIN_CALL(Terrain, Internal_GetLightmapSize);
TERRAIN_CALL(Terrain, Internal_SetLightmapSize);
TERRAIN_CALL(Terrain, Internal_GetCastShadows);
TERRAIN_CALL(Terrain, Internal_SetCastShadows);
TERRAIN_CALL(Terrain, Internal_GetMaterialTemplate);
TERRAIN_CALL(Terrain, Internal_SetMaterialTemplate);
TERRAIN_CALL(Terrain, Internal_GetDrawTreesAndFoliage);
TERRAIN_CALL(Terrain, Internal_SetDrawTreesAndFoliage);
TERRAIN_CALL(Terrain, Internal_GetCollectDetailPatches);
TERRAIN_CALL(Terrain, Internal_SetCollectDetailPatches);
TERRAIN_CALL(Terrain, GetEditorRenderFlags);
TERRAIN_CALL(Terrain, SetEditorRenderFlags);
// The one entry for another script class, so its function carries the TerrainData_ prefix.
TERRAIN_CALL(TerrainData, HasUser);
TERRAIN_CALL(Terrain, Construct);
TERRAIN_CALL(Terrain, MakeSureObjectIsAlive);
TERRAIN_CALL(Terrain, Cleanup);
// The INTERNAL_CALL_ part belongs to the script-side name too, so it has to be kept in both
// places.
TERRAIN_CALL(Terrain, INTERNAL_CALL_Internal_SampleHeight);
TERRAIN_CALL(Terrain, Internal_ApplyDelayedHeightmapModification);
TERRAIN_CALL(Terrain, INTERNAL_CALL_Internal_AddTreeInstance);
TERRAIN_CALL(Terrain, Internal_SetNeighbors);
TERRAIN_CALL(Terrain, Internal_GetPosition);
TERRAIN_CALL(Terrain, Internal_Flush);
TERRAIN_CALL(Terrain, INTERNAL_CALL_Internal_RemoveTrees);
TERRAIN_CALL(Terrain, Internal_OnTerrainChanged);
TERRAIN_CALL(Terrain, Internal_OnEnable);
TERRAIN_CALL(Terrain, Internal_OnDisable);
TERRAIN_CALL(Terrain, get_activeTerrain);
TERRAIN_CALL(Terrain, get_activeTerrains);
#undef TERRAIN_CALL
