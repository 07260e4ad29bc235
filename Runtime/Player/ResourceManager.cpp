/*
 * Serves two kinds of lookup by name. ResourceManager answers path queries from a multimap and
 * walks a dependency array by binary search, so that array must stay sorted by object id. The
 * built-in side is one process-wide table. A start-up callback creates it empty,
 * InitializeBuiltinResourceManager fills it from a constant list and sorts it, and GetResource
 * then searches it and turns the stored instance id into an object. A lookup made before the fill
 * finds no row.
 */
#include "Runtime/Player/ResourceManager.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Process/InitAndCleanupCallbacks.h"
#include "Runtime/Serialize/PersistentManager.h"

IMPLEMENT_CLASS(ResourceManager)
IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

namespace
{
// Changes only the bytes 'A' to 'Z', so "Icons/Sword" becomes "icons/sword" whatever the locale,
// and the bytes of a multi-byte UTF-8 character pass through untouched.
std::string ToLowerAscii(const std::string& text)
{
    std::string lowered(text);
    for (char& c : lowered)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return lowered;
}

// Looks at the object's id alone, so a search key needs no dependency list. Sorting, inserting and
// searching must all use this same order.
bool DependencyLess(const ResourceManager_Dependency& a, const ResourceManager_Dependency& b)
{
    return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
}
} // namespace

ResourceManager::ResourceManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

ResourceManager::~ResourceManager() = default;

ResourceManager::range ResourceManager::GetPathRange(const std::string& path) const
{
    // Without a match both iterators are equal, which callers see as an empty range.
    return m_Container.equal_range(ToLowerAscii(path));
}

void ResourceManager::AddResource(const std::string& path, Object* object)
{
    // The key is stored exactly as given, while GetPathRange lower-cases its query, so the caller
    // has to pass the path in lower case. An existing pair with the same path is kept and the new
    // one goes behind it.
    m_Container.insert(std::make_pair(path, PPtr<Object>(object)));
}

void ResourceManager::AddDependency(const ResourceManager_Dependency& dependency)
{
    // After any equal ones, as the stable sort after reading would place it.
    DependencyContainer::iterator at =
        std::upper_bound(m_DependentAssets.begin(), m_DependentAssets.end(), dependency, DependencyLess);
    // With ids 3, 5, 5, 9 a new 5 goes in just before the 9. The insertion moves later entries and
    // may reallocate the array, so pointers obtained from FindDependency do not survive it.
    m_DependentAssets.insert(at, dependency);
}

void ResourceManager::SortDependentAssets()
{
    // Stable, so entries that share an object keep their stored order.
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), DependencyLess);
}

// Binary search over the sorted array. When several entries share an object, the first one in
// array order is the one found. The pointer refers into m_DependentAssets and is not owned by the
// caller.
const ResourceManager_Dependency* ResourceManager::FindDependency(int instanceID) const
{
    ResourceManager_Dependency key;
    key.m_Object.SetInstanceID(instanceID);
    DependencyContainer::const_iterator it =
        std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), key, DependencyLess);
    // The lower bound is only the first id that is not smaller: searching 5 among 3 and 9 lands on
    // 9, so the id itself must be compared as well.
    if (it == m_DependentAssets.end() || it->m_Object.GetInstanceID() != instanceID)
        return nullptr;
    return &*it;
}

// The asset passed in is a starting point and is not itself loaded, unless a dependency refers
// back to it. If A needs B and C, and B needs A, the load calls are B, A, C. An asset named by
// several entries is passed to the load function each time; only the walk into its own list
// happens once.
void ResourceManager::PreloadDependencies(int instanceID, ObjectLoadFunction load)
{
    // Depth first in the stored order, as a recursive walk would go, but on an
    // explicit stack: content decides how deep the chains are.
    struct Frame
    {
        // Points into m_DependentAssets, so the load function must not cause that array to change
        // during the walk.
        const ResourceManager_Dependency* entry;
        // Index of the dependency to handle when this frame is on top again.
        size_t next;
    };
    std::unordered_set<int> visited;
    std::vector<Frame> stack;

    auto visit = [&](int id)
    {
        // Ends cycles: an asset whose list was already started is not pushed again. Ids without an
        // entry have nothing to walk and are never marked.
        if (visited.count(id) != 0)
            return;
        const ResourceManager_Dependency* entry = FindDependency(id);
        if (entry == nullptr)
            return;
        visited.insert(id);
        stack.push_back(Frame{entry, 0});
    };

    visit(instanceID);
    while (!stack.empty())
    {
        // This reference is valid only until visit pushes a frame, because the vector may then
        // reallocate. For that reason the id is copied out first and top is not used after the
        // call.
        Frame& top = stack.back();
        if (top.next >= top.entry->m_Dependencies.size())
        {
            stack.pop_back();
            continue;
        }
        // The index advances before the walk descends, so the frame resumes with the following
        // dependency. Each dependency is loaded before the ones it needs itself.
        const int dependencyID = top.entry->m_Dependencies[top.next++].GetInstanceID();
        load(dependencyID);
        visit(dependencyID);
    }
}

ResourceManager* GetResourceManagerPtr()
{
    // The cast is unchecked and relies on this slot holding nothing but a ResourceManager.
    return static_cast<ResourceManager*>(GetGameManager(kResourceManager));
}

ResourceManager& GetResourceManager()
{
    // Requires a filled slot; callers that may run without a manager use the pointer form.
    return *GetResourceManagerPtr();
}

void RegisterResourceManagerClass()
{
    // The test makes repeated calls harmless, as the callbacks are registered only while the class
    // has none.
    if (!ClassCallbacksRegistered(ClassID(ResourceManager)))
        RegisterClassCallbacks(ClassID(ResourceManager), ResourceManager::RegisterClass, nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Built-in resources

const char* const kBuiltinResourcePath = "Library/orvex default resources";

namespace
{
// The class is kept as text and turned into an id when the table is filled. The name pointers are
// copied into the table as they are, so they must be string literals or live equally long.
struct BuiltinResourceRow
{
    int localIdentifier;
    const char* name;
    const char* className;
};

// The objects of the built-in resources file. The identifiers bind whatever
// file is shipped; several names occur with more than one class.
const BuiltinResourceRow kBuiltinResources[] = {
    {17, "Internal-ErrorShader.shader", "Shader"},
    {60, "Shadow-ScreenBlur.shader", "Shader"},
    {61, "Camera-DepthTexture.shader", "Shader"},
    {62, "Camera-DepthNormalTexture.shader", "Shader"},
    {63, "Internal-PrePassLighting.shader", "Shader"},
    {64, "Internal-PrePassCollectShadows.shader", "Shader"},
    {65, "Internal-CombineDepthNormals.shader", "Shader"},
    {66, "Internal-BlitCopy.shader", "Shader"},
    {67, "Shadow-ScreenBlurRotated.shader", "Shader"},
    {68, "Internal-Clear.shader", "Shader"},
    {102, "Internal-Flare.shader", "Shader"},
    {105, "Internal-Halo.shader", "Shader"},
    {10001, "Soft.psd", "Texture2D"},
    {9000, "Internal-GUITextureClip.shader", "Shader"},
    {9001, "Internal-GUITextureClipText.shader", "Shader"},
    {9002, "Internal-GUITexture.shader", "Shader"},
    {9003, "Internal-GUITextureBlit.shader", "Shader"},
    {10100, "Arial.ttf", "Material"},
    {10101, "Font.shader", "Shader"},
    {10102, "Arial.ttf", "Font"},
    {10103, "Arial.ttf", "Texture2D"},
    {10202, "Cube.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10210, "Quad.fbx", "Mesh"},
    {10211, "icosphere.fbx", "Mesh"},
    {10212, "icosahedron.fbx", "Mesh"},
    {10213, "pyramid.fbx", "Mesh"},
    {10200, "Sphere.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10411, "WarningSign.psd", "Texture2D"},
    {10753, "Sprites-Default.shader", "Shader"},
    // The terrain engine's shaders and the lit "Diffuse" they fall back to,
    // under the names the terrain asks for (a terrain from data draws without
    // a game naming them in its graphics settings), and the flat-coloured
    // lit surface.
    {10730, "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Shader"},
    {10731, "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Shader"},
    {10732, "Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "Shader"},
    {10733, "Hidden/TerrainEngine/Details/Vertexlit", "Shader"},
    {10734, "Hidden/TerrainEngine/Details/WavingDoublePass", "Shader"},
    {10735, "Hidden/TerrainEngine/BillboardTree", "Shader"},
    {10736, "Diffuse", "Shader"},
    {10737, "Lit/FlatDiffuse", "Shader"},
    {10754, "Sprites-Default.mat", "Material"},
    {11000, "GameSkin/GameSkin.guiskin", "MonoBehaviour"},
    {11001, "GameSkin/box.png", "Texture2D"},
    {11002, "GameSkin/button active.png", "Texture2D"},
    {11003, "GameSkin/button hover.png", "Texture2D"},
    {11004, "GameSkin/button on hover.png", "Texture2D"},
    {11005, "GameSkin/button on.png", "Texture2D"},
    {11006, "GameSkin/button.png", "Texture2D"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D"},
    {11011, "GameSkin/slider thumb.png", "Texture2D"},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D"},
    {11013, "GameSkin/toggle active.png", "Texture2D"},
    {11014, "GameSkin/toggle hover.png", "Texture2D"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D"},
    {11016, "GameSkin/toggle on.png", "Texture2D"},
    {11017, "GameSkin/toggle on active.png", "Texture2D"},
    {11018, "GameSkin/toggle.png", "Texture2D"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
    {11021, "GameSkin/verticalslider.png", "Texture2D"},
    {11022, "GameSkin/window on.png", "Texture2D"},
    {11023, "GameSkin/window.png", "Texture2D"},
    {11024, "GameSkin/textfield.png", "Texture2D"},
    {11025, "GameSkin/textfield on.png", "Texture2D"},
    {11026, "GameSkin/textfield hover.png", "Texture2D"},
    {11998, "DeveloperConsole", "MonoScript"},
    {11999, "UserAuthorizationDialog", "MonoScript"},
    {12000, "Terrain", "MonoScript"},
    {12001, "GUISkin", "MonoScript"},
};

// Byte-wise name order (string_view compares as unsigned char), then class id.
bool ResourceLess(const BuiltinResourceManager::Resource& a, const BuiltinResourceManager::Resource& b)
{
    // Upper-case letters sort before lower-case ones, so "Sphere.fbx" comes ahead of
    // "icosphere.fbx".
    const int order = std::string_view(a.name).compare(b.name);
    if (order != 0)
        return order < 0;
    // Separates rows that share a name, such as the Material, Font and Texture2D called
    // "Arial.ttf".
    return a.classID < b.classID;
}

// The persistent manager maps the library path to the shipped file; it
// compares paths after ASCII lower-casing.
int PersistentManagerInstanceID(const std::string& path, int localIdentifier)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->GetInstanceIDForPath(path, localIdentifier) : 0;
}

BuiltinResourceManager* gBuiltinResourceManager = nullptr;
// Kept apart from the pointer because the table exists for a while before it is filled. Creation
// and destruction both reset it, so a restarted engine fills its new table again.
bool gBuiltinResourcesInitialized = false;

// The constructor runs during static initialisation, which puts both callbacks on the list without
// any function having to be called for it.
struct BuiltinResourceManagerRegistration
{
    BuiltinResourceManagerRegistration()
    {
        RegisterInitAndCleanupCallbacks(CreateBuiltinResourceManager, DestroyBuiltinResourceManager, 0);
    }
} gBuiltinResourceManagerRegistration;
} // namespace

BuiltinResourceManager::BuiltinResourceManager() = default;

void BuiltinResourceManager::InitializeResources(InstanceIDSource source)
{
    m_ResourcePath = kBuiltinResourcePath;
    // Starting from an empty vector lets a repeated fill replace the rows instead of doubling
    // them.
    m_Resources.clear();
    m_Resources.reserve(sizeof(kBuiltinResources) / sizeof(kBuiltinResources[0]));
    for (const BuiltinResourceRow& row : kBuiltinResources)
    {
        Resource resource;
        resource.name = row.name;
        // The class names are resolved here, so the classes have to be registered before the fill.
        resource.classID = Object::StringToClassID(row.className);
        resource.localIdentifier = row.localIdentifier;
        // With a null source the rows still exist and can be found, but each carries instance id
        // 0.
        resource.instanceID = source != nullptr ? source(m_ResourcePath, row.localIdentifier) : 0;
        m_Resources.push_back(resource);
    }
    // GetResource searches with the same comparison, so it depends on this sort.
    std::stable_sort(m_Resources.begin(), m_Resources.end(), ResourceLess);
}

// The class must equal the one in the row: asking for a base class of the listed one finds
// nothing. A missing row gives null silently, whereas a row whose object fails to load is
// reported.
Object* BuiltinResourceManager::GetResource(int classID, const std::string& name)
{
    // Only the name and class take part in the comparison. The key borrows the caller's text for
    // the length of this call.
    Resource key{name.c_str(), classID, 0, 0};
    std::vector<Resource>::const_iterator it =
        std::lower_bound(m_Resources.begin(), m_Resources.end(), key, ResourceLess);
    // Names may hold a zero byte; such a name is in no row, and the view of
    // the key stops at it, so compare the full texts.
    if (it == m_Resources.end() || it->classID != classID || std::string_view(it->name) != std::string_view(name))
        return nullptr;

    Object* object = DereferenceInstanceID(it->instanceID);
    // The typed overload casts the result without checking it, so an object of another class must
    // not get through here.
    if (object != nullptr && object->IsDerivedFrom(classID))
        return object;

    ErrorString("The resource " + name + " could not be loaded from the resource file!");
    return nullptr;
}

BuiltinResourceManager* GetBuiltinResourceManagerPtr()
{
    return gBuiltinResourceManager;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    return *gBuiltinResourceManager;
}

void CreateBuiltinResourceManager()
{
    // A second call keeps the existing table but still clears the flag below, so the next
    // initialisation fills it anew.
    if (gBuiltinResourceManager == nullptr)
        gBuiltinResourceManager = ORVEX_NEW(BuiltinResourceManager, kMemResource);
    gBuiltinResourcesInitialized = false;
}

void DestroyBuiltinResourceManager()
{
    ORVEX_DELETE(gBuiltinResourceManager, kMemResource);
    gBuiltinResourceManager = nullptr;
    gBuiltinResourcesInitialized = false;
}

void InitializeBuiltinResourceManager(BuiltinResourceManager::InstanceIDSource source)
{
    // Returning without a table leaves the flag unset, so a call made after creation can still do
    // the fill. Once filled, the source of a later call is ignored.
    if (gBuiltinResourceManager == nullptr || gBuiltinResourcesInitialized)
        return;
    gBuiltinResourceManager->InitializeResources(source);
    gBuiltinResourcesInitialized = true;
}

void InitializeBuiltinResourceManager()
{
    InitializeBuiltinResourceManager(&PersistentManagerInstanceID);
}
