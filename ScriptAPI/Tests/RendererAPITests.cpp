/*
 * Drives the script-side renderer and mesh filter wrappers against native components and checks
 * that both views agree. Tests build native objects with the fixture's helpers, reach them from
 * the script side through WrapperOf or a HitFlash behaviour, and compare native state with what
 * the wrappers report. The fixture remembers instance IDs and destroys those objects in reverse
 * order, so an object that comes into being because a property was read has to be passed to
 * Tracked or Track too. Script exceptions are flattened to text, which lets a test compare class
 * and message at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Camera/ObjectBounds.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace RendererAPITestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptMaterial = OrvexEngine::Material;
using ScriptMesh = OrvexEngine::Mesh;
using ScriptMeshFilter = OrvexEngine::MeshFilter;
using ScriptRenderer = OrvexEngine::Renderer;
using ScriptSkinnedMeshRenderer = OrvexEngine::SkinnedMeshRenderer;

namespace RendererTesting
{
// What a hit effect does: tints its own renderer's material, hides the
// renderer and swaps the mesh of its filter.
class HitFlash : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(HitFlash, OrvexEngine::MonoBehaviour)
public:
    // Reads get_material, not get_sharedMaterial: that read gives the renderer its own instance,
    // so the tint lands on the copy and the shared material keeps its colour. Needs a renderer on
    // the same game object. The instance is returned so that the caller can compare it and have it
    // cleaned up.
    SR::Ref<ScriptMaterial> Flash(Color color)
    {
        SR::Ref<ScriptRenderer> renderer = GetComponent<ScriptRenderer>();
        SR::Ref<ScriptMaterial> material = renderer->get_material();
        material->set_color(color);
        renderer->set_castShadows(false);
        return material;
    }
    void Hide() { GetComponent<ScriptRenderer>()->set_enabled(false); }
    // Goes through get_mesh, which copies the shared mesh on the first call and hands back that
    // same copy afterwards.
    SR::Ref<ScriptMesh> OwnMesh() { return GetComponent<ScriptMeshFilter>()->get_mesh(); }
};
} // namespace RendererTesting

ORVEX_SCRIPT_CLASS(RendererTesting::HitFlash, "Assembly-CSharp.dll", "", "ScriptAPIHitFlash") {}

namespace
{
// The single pass takes its colour from _Color, the property that the tests read and write by name
// on the native side and through set_color on the script side.
const char kRendererAPITestsTintShader[] = R"(Shader "Test/RendererTint" {
Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
SubShader { Pass { Color [_Color] } }
})";

// Gives "Class: message" for a script exception and "no exception" when the call returns normally.
// With an empty message the text ends in a colon and a space, which the destroyed-receiver test
// counts on. A C++ exception of another type is not caught here and ends the test.
std::string RendererAPITestsScriptExceptionOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const SR::ScriptException& e)
    {
        return e.GetException()->GetClass().GetFullName() + ": " + e.GetException()->GetMessage();
    }
    return "no exception";
}

// Fetches the script object that stands for a native object, creating it if there is none, and
// narrows it to T. Repeated calls for one native object give the same script object, so tests may
// compare references by pointer. The skinned renderer test checks the result for null to see that
// the wrapper has the right class.
template <class T>
SR::Ref<T> WrapperOf(::Object* native)
{
    return SR::As<T>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(native)));
}

// Holds the native objects of one test by instance ID instead of by pointer, so an object that is
// already gone at teardown is simply not found.
class RendererAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        // Has to be read before the switch on the next line, or TearDown would restore play mode
        // instead of the mode that was set before the test.
        m_WasPlaying = IsPlayMode();
        SetPlayMode(true);
        // Tracked before anything else, so it is destroyed last: the materials built on this
        // shader are gone by then.
        m_Shader = static_cast<::Shader*>(Track(Shader::Produce(kMemShader, kCreateObjectDefault)));
        m_Shader->SetScriptText(kRendererAPITestsTintShader);
    }
    void TearDown() override
    {
        // Walks from the newest object to the oldest. After tracking the shader, "enemy", its
        // material and the copy, the order is copy, material, game object, shader. The ID is
        // looked up again for each entry, so an object destroyed earlier or recorded twice causes
        // no second destruction.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (::Object* object = FindObjectByInstanceID(*it))
            {
                if (GameObject* go = dynamic_pptr_cast<GameObject>(object))
                    DestroyObjectWithChecks(go);
                else
                    DestroyObjectWithChecks(object);
            }
        Renderer::UpdateQueuedRenderers();
        SetPlayMode(m_WasPlaying);
    }

    ::Object* Track(::Object* object)
    {
        // ID 0 means the object has none yet. Recording 0 would leave TearDown with nothing to
        // look up, so an ID is assigned first.
        if (object->GetInstanceID() == 0)
            ::Object::AssignNewInstanceID(object);
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }
    // Builds a tracked game object with a transform, a mesh filter and one more component, a
    // MeshRenderer unless the caller names another. The closing nullptr ends the variable-length
    // list of component names and must stay last.
    GameObject& NewGameObject(const char* name, const char* component = "MeshRenderer")
    {
        GameObject& go = CreateGameObject(name, "Transform", "MeshFilter", component, nullptr);
        Track(&go);
        return go;
    }
    // Uses the shader made in SetUp. The name matters to the tests, because the name of a copy is
    // derived from it: "Enemy" gives "Enemy (Instance)".
    Orvex::Material& NewMaterial(const char* name)
    {
        Orvex::Material& material = *Orvex::Material::CreateMaterial(m_Shader, 0);
        material.SetName(name);
        Track(&material);
        return material;
    }
    ::Mesh& NewMesh(const char* name, int vertices)
    {
        ::Mesh& mesh = *static_cast<::Mesh*>(
            Track(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault)));
        mesh.Reset();
        mesh.SetName(name);
        std::vector<Vector3f> points;
        // Points advance along x and alternate in y: four vertices are (0,0,0), (1,1,0), (2,0,0)
        // and (3,1,0). The box is then x 0 to 3 and y 0 to 1, with centre (1.5, 0.5) and extents
        // (1.5, 0.5). The expected values of the bounds tests are worked out from this pattern.
        for (int i = 0; i < vertices; ++i)
            points.push_back(Vector3f(float(i), float(i % 2), 0.0f));
        mesh.SetVertices(points.data(), uint32_t(points.size()));
        return mesh;
    }
    // Creates a native MonoBehaviour, gives it the class of Script, attaches it and returns its
    // script instance. The class is set before the instance is read, since the static cast is only
    // valid if that instance really is a Script. The behaviour is not tracked by itself; it
    // belongs to the tracked game object.
    template <class Script>
    SR::Ref<Script> AddScript(GameObject& go)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->SetScriptClass(&Script::StaticClass());
        go.AddComponentInternal(behaviour);
        return SR::Ref<Script>(static_cast<Script*>(behaviour->GetInstance()));
    }
    // Instances made while reading `material(s)` are cleaned up too.
    SR::Ref<ScriptMaterial> Tracked(SR::Ref<ScriptMaterial> material)
    {
        // A null reference, or a wrapper without a native object, is returned as it came and adds
        // nothing to the list.
        if (material && material->GetNativeObject() != nullptr)
            Track(material->GetNativeObject());
        return material;
    }

    bool m_WasPlaying = false;
    ::Shader* m_Shader = nullptr;
    // Instance IDs in the order of tracking. Keep an object behind whatever it depends on, because
    // destruction starts at the back.
    std::vector<int> m_Objects;
};
} // namespace

// Follows one material through the copying rule: get_material replaces a material that is not the
// renderer's own with a copy, and returns the material unchanged once the slot holds the
// renderer's own copy.
TEST_F(RendererAPITest, ABehaviourTintsItsOwnCopyOfTheSharedMaterial)
{
    GameObject& go = NewGameObject("enemy");
    Orvex::Material& shared = NewMaterial("Enemy");
    // Starts white so that green tells the two materials apart after a red tint: 1 on the shared
    // one, 0 on the copy.
    shared.SetColor(FastPropertyName("_Color").index, ColorRGBAf(1, 1, 1, 1));
    MeshRenderer& renderer = *go.QueryComponent<MeshRenderer>();
    renderer.SetMaterialCount(1);
    renderer.SetMaterialInstanceID(shared.GetInstanceID(), 0);
    SR::Ref<RendererTesting::HitFlash> flash = AddScript<RendererTesting::HitFlash>(go);

    SR::Ref<ScriptMaterial> instance = Tracked(flash->Flash(Color(1, 0, 0, 1)));
    ASSERT_TRUE(instance);
    EXPECT_EQ("Enemy (Instance)", SR::ToUtf8(instance->get_name()));
    EXPECT_NE(&shared, instance->GetNativeObject());
    EXPECT_FLOAT_EQ(1.0f, shared.GetColor(FastPropertyName("_Color").index).g) << "the shared material was tinted";
    EXPECT_FLOAT_EQ(0.0f, instance->get_color().g);
    // The copy has also taken over slot 0 of the native renderer; returning it without storing it
    // would make the next read copy again.
    EXPECT_EQ(instance->GetInstanceID(), renderer.GetMaterialInstanceID(0));
    EXPECT_FALSE(renderer.GetCastShadows());

    // Read again: the same copy, no new one.
    SR::Ref<ScriptRenderer> script = WrapperOf<ScriptRenderer>(&renderer);
    EXPECT_EQ(instance.Get(), script->get_material().Get());
    EXPECT_EQ(instance.Get(), script->get_sharedMaterial().Get());
    // Assigning the renderer's own copy back through the shared setter must not make it count as
    // foreign.
    script->set_sharedMaterial(instance);
    EXPECT_EQ(instance.Get(), script->get_material().Get()) << "its own copy was copied again";

    // Another renderer's copy set here is copied once more.
    GameObject& other = NewGameObject("other");
    SR::Ref<ScriptRenderer> otherRenderer = WrapperOf<ScriptRenderer>(other.QueryComponent<MeshRenderer>());
    otherRenderer->set_material(instance);
    SR::Ref<ScriptMaterial> second = Tracked(otherRenderer->get_material());
    EXPECT_NE(instance.Get(), second.Get());
    // The suffix is added per copy, so the name records the chain: "Enemy", "Enemy (Instance)" for
    // the first renderer, then a second suffix because that instance belongs to the first renderer
    // and not to this one.
    EXPECT_EQ("Enemy (Instance) (Instance)", SR::ToUtf8(second->get_name()));

    // The behaviour finds the renderer through its game object, while the checks use the native
    // component and a wrapper fetched separately. All of them must see one enabled flag, and that
    // flag also decides ShouldBeInScene.
    flash->Hide();
    EXPECT_FALSE(renderer.GetEnabled());
    EXPECT_FALSE(renderer.ShouldBeInScene());
    EXPECT_FALSE(script->get_enabled());
    script->set_enabled(true);
    EXPECT_TRUE(renderer.ShouldBeInScene());
}

// The shared getters only report, while get_material fills slot 0, so the shared getters have to
// be checked first. The native count goes from 0 to 1, and a later shared read returns the new
// copy.
TEST_F(RendererAPITest, ARendererWithoutMaterialsGetsACopyOfTheDefaultMaterial)
{
    GameObject& go = NewGameObject("bare");
    MeshRenderer& renderer = *go.QueryComponent<MeshRenderer>();
    SR::Ref<ScriptRenderer> script = WrapperOf<ScriptRenderer>(&renderer);
    EXPECT_FALSE(script->get_sharedMaterial());
    EXPECT_EQ(0u, script->get_sharedMaterials().Length());

    SR::Ref<ScriptMaterial> material = Tracked(script->get_material());
    ASSERT_TRUE(material);
    EXPECT_EQ(std::string(Orvex::Material::GetDefaultMaterial()->GetName()) + " (Instance)",
              SR::ToUtf8(material->get_name()));
    EXPECT_EQ(1, renderer.GetMaterialCount());
    EXPECT_EQ(material.Get(), script->get_sharedMaterial().Get());
}

TEST_F(RendererAPITest, MaterialArraysCopyEveryEntryAndKeepTheirLength)
{
    GameObject& go = NewGameObject("many");
    MeshRenderer& renderer = *go.QueryComponent<MeshRenderer>();
    SR::Ref<ScriptRenderer> script = WrapperOf<ScriptRenderer>(&renderer);
    // Element 1 is left null on purpose, which gives the array a hole: [A, null, C].
    auto materials = SR::ArrayRef<SR::Ref<ScriptMaterial>>::New(3);
    materials[0] = WrapperOf<ScriptMaterial>(&NewMaterial("A"));
    materials[2] = WrapperOf<ScriptMaterial>(&NewMaterial("C"));
    // The elements are stored as given. No copies are made on assignment, which the identity
    // checks on slots 0 and 2 confirm.
    script->set_materials(materials);
    ASSERT_EQ(3, renderer.GetMaterialCount());
    auto shared = script->get_sharedMaterials();
    ASSERT_EQ(3u, shared.Length());
    EXPECT_EQ(materials[0].Get(), shared[0].Get());
    EXPECT_FALSE(shared[1]) << "a null element must empty its slot";
    EXPECT_EQ(materials[2].Get(), shared[2].Get());

    // Setting material 0 keeps the longer array.
    script->set_sharedMaterial(materials[2]);
    // The slots now read [C, null, C]: one entry changed and the length stayed at 3.
    EXPECT_EQ(3, renderer.GetMaterialCount());
    EXPECT_EQ(materials[2].Get(), script->get_sharedMaterials()[0].Get());
    // Null empties slot 0 without removing it, leaving [null, null, C] for the read of all
    // materials below.
    script->set_material(nullptr);
    EXPECT_FALSE(script->get_sharedMaterial());

    // Reading the whole array makes a copy for each slot. The two empty slots get copies of the
    // default material and the last one becomes "C (Instance)". The copies are also written back,
    // so the shared getter returns the same three objects afterwards.
    auto instances = script->get_materials();
    ASSERT_EQ(3u, instances.Length());
    for (size_t i = 0; i < 3; ++i)
        Tracked(instances[i]);
    const std::string defaultCopy = std::string(Orvex::Material::GetDefaultMaterial()->GetName()) + " (Instance)";
    EXPECT_EQ(defaultCopy, SR::ToUtf8(instances[0]->get_name()));
    EXPECT_EQ(defaultCopy, SR::ToUtf8(instances[1]->get_name()));
    EXPECT_EQ("C (Instance)", SR::ToUtf8(instances[2]->get_name()));
    auto after = script->get_sharedMaterials();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(instances[i].Get(), after[i].Get()) << i;

    EXPECT_EQ("System.NullReferenceException: material array is null",
              RendererAPITestsScriptExceptionOf([&] { script->set_materials(nullptr); }));
    // The null array is refused before the slots are touched, so all three remain. An array of
    // length 0, by contrast, is valid and clears the renderer.
    EXPECT_EQ(3, renderer.GetMaterialCount());
    script->set_materials(SR::ArrayRef<SR::Ref<ScriptMaterial>>::New(0));
    EXPECT_EQ(0, renderer.GetMaterialCount());
}

TEST_F(RendererAPITest, BoundsInAndOutOfTheScene)
{
    GameObject& go = NewGameObject("box");
    ::Mesh& mesh = NewMesh("Box", 4); // x 0..3, y 0..1
    go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<::Mesh>(&mesh));
    go.GetTransform().SetPosition(Vector3f(10, 0, 0));
    go.GetTransform().SetLocalScale(Vector3f(2, 2, 2));
    MeshRenderer& renderer = *go.QueryComponent<MeshRenderer>();
    SR::Ref<ScriptRenderer> script = WrapperOf<ScriptRenderer>(&renderer);

    // The box is the mesh box scaled by 2 and moved by 10 along x: centre x is 1.5 * 2 + 10 = 13,
    // centre y is 0.5 * 2 = 1, and the extents are 3 and 1. The second pass has the renderer
    // disabled and expects the same numbers, so bounds may not depend on the renderer being in the
    // scene.
    for (bool enabled : {true, false})
    {
        script->set_enabled(enabled);
        const OrvexEngine::Bounds bounds = script->get_bounds();
        EXPECT_FLOAT_EQ(13.0f, bounds.m_Center.x) << enabled;
        EXPECT_FLOAT_EQ(1.0f, bounds.m_Center.y) << enabled;
        EXPECT_FLOAT_EQ(3.0f, bounds.m_Extents.x) << enabled;
        EXPECT_FLOAT_EQ(1.0f, bounds.m_Extents.y) << enabled;
    }
    // An empty pointer takes the mesh away. The centre then reads 0 on x, not the object's
    // position of 10.
    go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<::Mesh>());
    const OrvexEngine::Bounds none = script->get_bounds();
    EXPECT_FLOAT_EQ(0.0f, none.m_Center.x);
    EXPECT_FLOAT_EQ(0.0f, none.m_Extents.x);

    renderer.SetSortingLayerID(0);
    // A negative order checks that the sign survives the way from the native field to the script
    // getter.
    renderer.SetSortingOrder(-3);
    EXPECT_EQ(0, script->get_sortingLayerID());
    EXPECT_EQ(-3, script->get_sortingOrder());
    script->set_receiveShadows(false);
    EXPECT_FALSE(renderer.GetReceiveShadows());
}

// One rule gives an object's box: a collider fitted to the object, the
// object's local and world boxes and the script's Renderer.bounds agree, for
// a turned and scaled object (the local box is the mesh's own, not inflated
// by the turn).
TEST_F(RendererAPITest, AColliderAndTheRendererBoundsFollowTheObjectsOneBox)
{
    GameObject& go = NewGameObject("crate");
    ::Mesh& mesh = NewMesh("Box", 4); // x 0..3, y 0..1
    go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<::Mesh>(&mesh));
    go.GetTransform().SetPosition(Vector3f(10, 0, 0));
    // The angle is in radians: 0.5235988 is pi / 6, or 30 degrees about z.
    go.GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f::zAxis, 0.5235988f));
    go.GetTransform().SetLocalScale(Vector3f(2, 2, 2));

    AABB local, world;
    // The local box shows neither position, turn nor scale: x 0 to 3 and y 0 to 1 give centre
    // (1.5, 0.5) and extents of the same values.
    ASSERT_TRUE(CalculateLocalAABB(go, local));
    ASSERT_TRUE(CalculateWorldAABB(go, world));
    EXPECT_NEAR(1.5f, local.m_Center.x, 1e-4f);
    EXPECT_NEAR(0.5f, local.m_Center.y, 1e-4f);
    EXPECT_NEAR(1.5f, local.m_Extent.x, 1e-4f);
    EXPECT_NEAR(0.5f, local.m_Extent.y, 1e-4f);

    // The collider is fitted while it is being added, so the mesh must already be on the filter.
    // Its size is a full edge length and the box holds half lengths, hence the factor 2 below: 2 *
    // 1.5 = 3 and 2 * 0.5 = 1.
    Component* added = AddComponent(go, ClassID(BoxCollider), nullptr);
    ASSERT_NE(nullptr, added);
    auto& collider = static_cast<BoxCollider&>(*added);
    Track(&collider);
    EXPECT_NEAR(local.m_Center.x, collider.GetCenter().x, 1e-4f);
    EXPECT_NEAR(local.m_Center.y, collider.GetCenter().y, 1e-4f);
    EXPECT_NEAR(2.0f * local.m_Extent.x, collider.GetSize().x, 1e-4f);
    EXPECT_NEAR(2.0f * local.m_Extent.y, collider.GetSize().y, 1e-4f);

    SR::Ref<ScriptRenderer> script = WrapperOf<ScriptRenderer>(go.QueryComponent<MeshRenderer>());
    // Compared with the world box computed above and not with fixed numbers, because the point is
    // that both follow the same rule.
    const OrvexEngine::Bounds bounds = script->get_bounds();
    EXPECT_NEAR(world.m_Center.x, bounds.m_Center.x, 1e-4f);
    EXPECT_NEAR(world.m_Center.y, bounds.m_Center.y, 1e-4f);
    EXPECT_NEAR(world.m_Extent.x, bounds.m_Extents.x, 1e-4f);
    EXPECT_NEAR(world.m_Extent.y, bounds.m_Extents.y, 1e-4f);
}

// Meshes are copied on first read much like materials, but the name gets " Instance" without
// brackets: "Quad" becomes "Quad Instance".
TEST_F(RendererAPITest, AFilterCopiesItsMeshOnceAndHandsTheCopyOn)
{
    GameObject& go = NewGameObject("quad");
    ::Mesh& shared = NewMesh("Quad", 4);
    MeshFilter& filter = *go.QueryComponent<MeshFilter>();
    filter.SetSharedMesh(PPtr<::Mesh>(&shared));
    SR::Ref<RendererTesting::HitFlash> script = AddScript<RendererTesting::HitFlash>(go);
    SR::Ref<ScriptMeshFilter> scriptFilter = WrapperOf<ScriptMeshFilter>(&filter);
    EXPECT_EQ(static_cast<SR::Object*>(GetOrCreateScriptingWrapper(&shared)), scriptFilter->get_sharedMesh().Get());

    SR::Ref<ScriptMesh> own = script->OwnMesh();
    ASSERT_TRUE(own);
    // The read created this mesh, so the fixture does not know of it until it is tracked here.
    Track(own->GetNativeObject());
    EXPECT_NE(&shared, own->GetNativeObject());
    EXPECT_EQ("Quad Instance", SR::ToUtf8(own->get_name()));
    EXPECT_EQ(4u, own->get_vertices().Length());
    EXPECT_EQ(own.Get(), script->OwnMesh().Get()) << "the copy was copied again";
    // The renderer on the same game object has to receive the copy as well, or changes to the
    // filter's mesh would not reach what the renderer uses.
    EXPECT_EQ(own->GetNativeObject(), go.QueryComponent<MeshRenderer>()->GetSharedMesh().Resolve());
    EXPECT_EQ(4u, shared.GetVertexCount());

    // A filter without a mesh gets an empty one named after its game object.
    GameObject& empty = NewGameObject("Empty");
    SR::Ref<ScriptMeshFilter> emptyFilter = WrapperOf<ScriptMeshFilter>(empty.QueryComponent<MeshFilter>());
    EXPECT_FALSE(emptyFilter->get_sharedMesh());
    // With nothing to copy, the getter makes a mesh and stores it in the filter, so the following
    // shared read returns that mesh and no longer null.
    SR::Ref<ScriptMesh> made = emptyFilter->get_mesh();
    ASSERT_TRUE(made);
    Track(made->GetNativeObject());
    EXPECT_EQ("Empty", SR::ToUtf8(made->get_name()));
    EXPECT_EQ(made.Get(), emptyFilter->get_sharedMesh().Get());

    emptyFilter->set_mesh(nullptr);
    EXPECT_FALSE(emptyFilter->get_sharedMesh());
    // Clearing the filter is passed on to the renderer too, just as the copy was.
    EXPECT_EQ(nullptr, empty.QueryComponent<MeshRenderer>()->GetSharedMesh().Resolve());
}

TEST_F(RendererAPITest, ASkinnedRendererTakesItsMeshAndBones)
{
    // Built without NewGameObject, which would add a MeshFilter; a skinned renderer holds its mesh
    // itself.
    GameObject& go = CreateGameObject("skin", "Transform", "SkinnedMeshRenderer", nullptr);
    Track(&go);
    GameObject& boneA = NewGameObject("a");
    GameObject& boneB = NewGameObject("b");
    auto& native = *go.QueryComponent<SkinnedMeshRenderer>();
    SR::Ref<ScriptSkinnedMeshRenderer> skinned = WrapperOf<ScriptSkinnedMeshRenderer>(&native);
    ASSERT_TRUE(skinned) << "a skinned mesh renderer must get its own script class";

    ::Mesh& mesh = NewMesh("Body", 3);
    skinned->set_sharedMesh(WrapperOf<ScriptMesh>(&mesh));
    EXPECT_EQ(&mesh, native.GetMesh());
    // The setter has to refresh the cached mesh together with the mesh reference, or the two would
    // disagree.
    EXPECT_EQ(&mesh, native.GetCachedMesh());
    EXPECT_EQ(static_cast<SR::Object*>(GetOrCreateScriptingWrapper(&mesh)), skinned->get_sharedMesh().Get());

    // Element 1 stays null. The native list must keep all three places, [a, none, b] with ID 0 in
    // the middle: dropping the gap would move b from index 2 to index 1.
    auto bones = SR::ArrayRef<SR::Ref<OrvexEngine::Transform>>::New(3);
    bones[0] = WrapperOf<OrvexEngine::Transform>(&boneA.GetTransform());
    bones[2] = WrapperOf<OrvexEngine::Transform>(&boneB.GetTransform());
    skinned->set_bones(bones);
    ASSERT_EQ(3u, native.GetBones().size());
    EXPECT_EQ(boneA.GetTransform().GetInstanceID(), native.GetBones()[0].GetInstanceID());
    EXPECT_EQ(0, native.GetBones()[1].GetInstanceID());
    EXPECT_EQ(boneB.GetTransform().GetInstanceID(), native.GetBones()[2].GetInstanceID());

    // The renderer part is shared with the other renderers.
    skinned->set_enabled(false);
    EXPECT_FALSE(native.GetEnabled());
    skinned->set_sharedMesh(nullptr);
    EXPECT_EQ(nullptr, native.GetMesh());
}

TEST_F(RendererAPITest, NullAndDestroyedReceiversRaiseNullReference)
{
    GameObject& go = NewGameObject("gone");
    SR::Ref<ScriptRenderer> renderer = WrapperOf<ScriptRenderer>(go.QueryComponent<MeshRenderer>());
    SR::Ref<ScriptMeshFilter> filter = WrapperOf<ScriptMeshFilter>(go.QueryComponent<MeshFilter>());
    // Only the native components are destroyed. The two script references stay non-null, and each
    // call on them below must notice that nothing is behind them any more.
    OrvexEngine::Object::DestroyImmediate(renderer);
    OrvexEngine::Object::DestroyImmediate(filter);
    const std::string nullReference = "System.NullReferenceException: ";
    // Two calls also pass a null argument. The receiver has to be checked first: a live renderer
    // answers set_materials(nullptr) with "material array is null", whereas here the message must
    // be empty.
    const std::function<void()> calls[] = {
        [&] { renderer->get_enabled(); }, [&] { renderer->get_material(); }, [&] { renderer->set_materials(nullptr); },
        [&] { renderer->get_bounds(); },  [&] { filter->get_mesh(); },       [&] { filter->set_sharedMesh(nullptr); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(nullReference, RendererAPITestsScriptExceptionOf(call));
}
} // namespace RendererAPITestsCpp
