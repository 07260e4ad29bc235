/*
 * Checks how curves of a legacy clip find what they drive. CurveBindingSet gives each distinct
 * curve key a dense index, ResolveLegacyProperty turns a class id and an attribute text into a
 * location and a kind word, and WriteLegacyFloatValue writes a float through that pair. Most tests
 * call the fixture's Resolve, then compare the pair with the real field or put it in a
 * BoundCurveTarget and write. The location is an address for fields but a slot number for
 * materials, so it can't be read without the kind. The last test follows the same path from a
 * playing Animation down to a moved transform.
 */
#include "Runtime/Animation/Tests/AnimationTestSupport.h"

#include "Runtime/Animation/LegacyAnimationBinding.h"
#include "Runtime/Animation/Tests/AnimationTestScripts.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

using namespace AnimationTests;

// Pins ComputeHash to exact values. The hash of the path, the hash of the attribute and 4 are
// joined by exclusive or: "a" hashes to 0x61 and "ab" to 0x672, and 0x61 ^ 0x672 ^ 4 is 0x617. A
// result of 0 or 1 is replaced by 2, as the last two rows show.
TEST(CurveBindingKey, HashesAreElfHashesOfPathAndAttributeAroundFour)
{
    struct Case
    {
        const char* path;
        const char* attribute;
        uint32_t hash;
    };
    const Case cases[] = {
        {"", "", 0x4u},
        {"a", "ab", 0x617u},
        {"Door/Lid", "m_LocalPosition", 0x3bcf82eu},
        {"abcdefghijkl", "", 0xaa67ba8u}, // the top nibble folds back in
        {"\xe9t\xe9", "x", 0xfff2fa5u},   // bytes count as signed
        {"", "\x04", 0x2u},               // would be 0
        {"", "\x05", 0x2u},               // would be 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurveBindingKey::ComputeHash(c.path, c.attribute), c.hash) << c.path << " / " << c.attribute;
}

TEST(CurveBindingSet, KeysGetDenseIndicesInFirstInsertionOrder)
{
    // Builds a complete key. The hash covers path and attribute alone, so keys that differ just in
    // class or script have the same hash, and the set has to compare those fields to tell them
    // apart.
    auto key = [](std::string_view path, std::string_view attribute, int classID, int script)
    {
        CurveBindingKey k;
        k.path = path;
        k.attribute = attribute;
        k.classID = classID;
        k.script = script;
        k.hash = CurveBindingKey::ComputeHash(path, attribute);
        return k;
    };
    CurveBindingSet set;
    EXPECT_EQ(set.GetBucketCount(), 4096u);
    EXPECT_EQ(set.Insert(key("a", "m_LocalPosition", 4, 0)), 0);
    EXPECT_EQ(set.Insert(key("a", "glow", 114, 10)), 1);
    EXPECT_EQ(set.Insert(key("a", "glow", 114, 12)), 2) << "the same attribute of another script is another curve";
    EXPECT_EQ(set.Insert(key("a", "m_LocalPosition", 4, 0)), 0) << "curves of one property share an index";
    // Same path and attribute as index 0 but class 5 instead of 4, so this is a fourth key and the
    // loop below starts at 4.
    EXPECT_EQ(set.Insert(key("a", "m_LocalPosition", 5, 0)), 3);
    // Far past the first table: indices stay those of first insertion.
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i)
        names.push_back("child" + std::to_string(i));
    // Four keys are already in, so child i must get 4 + i. ASSERT stops at the first wrong index,
    // since the thousands after it would be wrong too.
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(set.Insert(key(names[size_t(i)], "m_LocalScale", 4, 0)), 4 + i);
    EXPECT_GE(set.GetBucketCount(), 2u * 5004u) << "the table grows before it is half full";
    // Old keys inserted again after the growth still report their first index: child17 has 4 + 17
    // = 21.
    EXPECT_EQ(set.Insert(key("child17", "m_LocalScale", 4, 0)), 21);
    EXPECT_EQ(set.Insert(key("a", "glow", 114, 10)), 1);
    int seen = 0;
    // The walk must meet each stored key once; the repeated inserts above added none.
    set.ForEach([&](const CurveBindingKey&, int) { ++seen; });
    EXPECT_EQ(seen, set.GetKeyCount());
}

// Resolve goes through the one LegacyTypeTreeCache, so a tree cached for one object can still be
// there when the next is resolved. The test on the two renderer classes relies on this.
class AnimationBinding : public AnimationSceneTest
{
protected:
    // Returns whether the attribute binds. The tests read location and kind just after a true
    // result.
    bool Resolve(int classID, Object& target, const char* attribute, void*& location, uint32_t& kind)
    {
        return ResolveLegacyProperty(LegacyTypeTreeCache::Get(), classID, target, attribute, location, kind);
    }
    // Adds the component by T's own class id, which is what makes the cast to T valid.
    template <class T>
    T& Add(GameObject& go)
    {
        std::string error;
        return *static_cast<T*>(AddComponent(go, T::kClassIDStatic, &error));
    }
};

// An attribute is an optional slot in brackets, a property name and an optional component. The
// slot is 0 when left out; scale takes components 0 and 1, offset takes 2 and 3. A slot alone, as
// in [1], names no property and doesn't bind.
TEST_F(AnimationBinding, MaterialAttributesFollowTheSlotNameComponentGrammar)
{
    GameObject& go = NewGameObject("tinted");
    Renderer& renderer = Add<MeshRenderer>(go);
    struct Case
    {
        const char* attribute;
        bool binds;
        uint32_t kind;
        intptr_t slot;
        uint32_t component;
        const char* property;
    };
    const Case cases[] = {
        {"_Color.a", true, kBindMaterialVectorComponent, 0, 3, "_Color"},
        {"[1]._Color.g", true, kBindMaterialVectorComponent, 1, 1, "_Color"},
        {"[12]._Glow", true, kBindMaterialFloat, 12, 0, "_Glow"},
        {"_MainTex.offset.y", true, kBindMaterialScaleOffsetComponent, 0, 3, "_MainTex"},
        {"_MainTex.offset.x", true, kBindMaterialScaleOffsetComponent, 0, 2, "_MainTex"},
        {"_MainTex.scale.x", true, kBindMaterialScaleOffsetComponent, 0, 0, "_MainTex"},
        {"_MainTex.scale.y", true, kBindMaterialScaleOffsetComponent, 0, 1, "_MainTex"},
        {"_Shininess", true, kBindMaterialFloat, 0, 0, "_Shininess"},
        {"_Color.r", true, kBindMaterialVectorComponent, 0, 0, "_Color"},
        {"_Color.green", true, kBindMaterialVectorComponent, 0, 1, "_Color"},
        {"_Color.rgb", false, 0, 0, 0, ""},
        {"_Color.q", false, 0, 0, 0, ""},
        {"[1]", false, 0, 0, 0, ""},
        // A built-in name's id does not fit the 24 bits of the kind word: it would name another property.
        {"_LightColor0.r", false, 0, 0, 0, ""},
    };
    for (const Case& c : cases)
    {
        // Both start at zero in each row, so no result carries over from the row before.
        void* location = nullptr;
        uint32_t kind = 0;
        ASSERT_EQ(Resolve(21, renderer, c.attribute, location, kind), c.binds) << c.attribute;
        if (!c.binds)
            continue;
        // The kind word packs three values: bits 0 to 3 hold the kind, bits 4 to 27 the index of
        // the property name, bits 28 to 31 the component. For [1]._Color.g the top four bits are 1
        // and the middle 24 are the index of _Color.
        EXPECT_EQ(kind & 0xFu, c.kind) << c.attribute;
        // For materials the location is the slot number stored as a pointer value, not an address:
        // [12]._Glow gives 12.
        EXPECT_EQ(reinterpret_cast<intptr_t>(location), c.slot) << c.attribute;
        EXPECT_EQ(kind >> 28, c.component) << c.attribute;
        EXPECT_EQ(int((kind >> 4) & 0xFFFFFFu), FastPropertyName(c.property).index) << c.attribute;
    }
}

TEST_F(AnimationBinding, KnownNamesAndFieldPathsResolveToTheirTargets)
{
    GameObject& go = NewGameObject("known");
    Transform& transform = go.GetTransform();
    void* location = nullptr;
    uint32_t kind = 0;
    ASSERT_TRUE(Resolve(4, transform, "m_LocalPosition", location, kind));
    EXPECT_EQ(kind, kBindLocalPosition);
    // GetLocalPosition returns a reference to the transform's own member, so the addresses can be
    // compared.
    EXPECT_EQ(location, &transform.GetLocalPosition());
    ASSERT_TRUE(Resolve(4, transform, "m_LocalRotation", location, kind));
    EXPECT_EQ(kind, kBindLocalRotation);
    ASSERT_TRUE(Resolve(4, transform, "m_LocalPosition.x", location, kind))
        << "a component of the position is no built-in name: it binds as a float field";
    EXPECT_EQ(kind, kBindFloatField);
    EXPECT_EQ(location, &transform.GetLocalPosition().x);
    EXPECT_FALSE(Resolve(4, transform, "m_LocalPosition.q", location, kind));

    ASSERT_TRUE(Resolve(1, go, "m_IsActive", location, kind));
    // The target joins the resolved pair with the object that owns it. A float written to a
    // boolean counts as true when its magnitude is above 0.001, so 0.0005 switches the object off
    // and -0.5 switches it on again.
    BoundCurveTarget active{go.GetInstanceID(), location, kind, &go, 0};
    EXPECT_TRUE(WriteLegacyFloatValue(active, 0.0005f));
    EXPECT_FALSE(go.IsSelfActive()) << "0.0005 is not above the threshold of 0.001";
    EXPECT_TRUE(WriteLegacyFloatValue(active, -0.5f));
    EXPECT_TRUE(go.IsSelfActive()) << "below -0.001 counts as true";
}

TEST_F(AnimationBinding, ScriptFieldsBindAtTheirOffsetsInTheScriptObject)
{
    GameObject& go = NewGameObject("scripted");
    MonoBehaviour& behaviour = AddScript(go, BoundFields::StaticClass());
    // Script fields live in the object that GetInstance returns, so their locations must point
    // into it, while the target below still names the MonoBehaviour as the owner.
    auto* fields = static_cast<BoundFields*>(behaviour.GetInstance());
    void* location = nullptr;
    uint32_t kind = 0;
    ASSERT_TRUE(Resolve(114, behaviour, "glow", location, kind));
    EXPECT_EQ(kind, kBindFloatField);
    EXPECT_EQ(location, &fields->glow);
    ASSERT_TRUE(Resolve(114, behaviour, "lit", location, kind));
    EXPECT_EQ(kind, kBindBoolField);
    EXPECT_EQ(location, &fields->lit);
    BoundCurveTarget lit{behaviour.GetInstanceID(), location, kind, &behaviour, 0};
    WriteLegacyFloatValue(lit, 0.002f);
    EXPECT_TRUE(fields->lit);
    EXPECT_FALSE(Resolve(114, behaviour, "count", location, kind)) << "an int field is not bindable";
    ASSERT_TRUE(Resolve(114, behaviour, "m_Enabled", location, kind)) << "a byte flagged as boolean binds";
    EXPECT_EQ(kind, kBindBoolField);
    EXPECT_FALSE(Resolve(114, behaviour, "missing", location, kind));
}

TEST_F(AnimationBinding, AFieldOfOneRendererClassNeverBindsInsideAnother)
{
    // Both bind under the renderer class id 25; the skinned renderer's own
    // field lies past the end of a mesh renderer.
    Renderer& skinned = Add<SkinnedMeshRenderer>(NewGameObject("skinned"));
    Renderer& plain = Add<MeshRenderer>(NewGameObject("plain"));
    void* location = nullptr;
    uint32_t kind = 0;
    // The skinned renderer must go first: a tree with m_AABB can then already be cached under id
    // 25 when the mesh renderer asks for the same field.
    ASSERT_TRUE(Resolve(25, skinned, "m_AABB.m_Center.x", location, kind));
    EXPECT_FALSE(Resolve(25, plain, "m_AABB.m_Center.x", location, kind))
        << "the mesh renderer has no such field: a tree of the skinned renderer must not be used for it";
    ASSERT_TRUE(Resolve(25, plain, "m_Enabled", location, kind));
    // The bound is the size of the mesh renderer itself, so an offset taken from the other class's
    // layout could show here.
    EXPECT_LT(static_cast<char*>(location), reinterpret_cast<char*>(&plain) + sizeof(MeshRenderer));
}

TEST_F(AnimationBinding, BlendShapeWeightsBindByTheExactChannelName)
{
    GameObject& go = NewGameObject("face");
    SkinnedMeshRenderer& renderer = Add<SkinnedMeshRenderer>(go);
    Mesh& mesh =
        static_cast<Mesh&>(Track(*Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault)));
    // A small mesh with one shape: three vertices, one delta that moves vertex 1 by 1 along z, and
    // one channel of a single frame whose full weight is 100.
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.SetVertices(positions, 3);
    BlendShapeData& shapes = mesh.GetWritableBlendShapeData();
    BlendShapeVertex delta;
    delta.vertex = Vector3f(0, 0, 1);
    delta.index = 1;
    shapes.vertices.push_back(delta);
    shapes.shapes.push_back(MeshBlendShape{0, 1, true, false});
    MeshBlendShapeChannel channel;
    channel.name.Assign("Smile", kMemDynamicArray);
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100.0f);
    // The shapes were edited through a writable reference, so the mesh is told of the change
    // before the renderer takes it.
    mesh.SetBlendShapesChanged();
    renderer.SetMesh(&mesh);
    void* location = nullptr;
    uint32_t kind = 0;
    ASSERT_TRUE(Resolve(137, renderer, "blendShape.Smile", location, kind));
    EXPECT_EQ(kind, uint32_t(kBindBlendShapeWeight));
    // Smile is channel 0, so the 40 written here must come back as weight 0. The lower-case name
    // below finds no channel, as case counts.
    EXPECT_TRUE(WriteLegacyFloatValue(BoundCurveTarget{renderer.GetInstanceID(), location, kind, &renderer, 0}, 40.0f));
    EXPECT_FLOAT_EQ(renderer.GetBlendShapeWeight(0), 40.0f);
    EXPECT_FALSE(Resolve(137, renderer, "blendShape.smile", location, kind));
}

TEST_F(AnimationBinding, MaterialWritesPastTheRenderersSlotsWriteNothing)
{
    Renderer& renderer = Add<MeshRenderer>(NewGameObject("two slots"));
    renderer.SetMaterialCount(2);
    void* location = nullptr;
    uint32_t kind = 0;
    // Resolving doesn't look at the slot count: [3] binds on a renderer with two slots, and the
    // range check is left to the write, which returns false.
    ASSERT_TRUE(Resolve(21, renderer, "[3]._Color.r", location, kind));
    EXPECT_FALSE(WriteLegacyFloatValue(BoundCurveTarget{renderer.GetInstanceID(), location, kind, &renderer, 0}, 1));
    ASSERT_TRUE(Resolve(21, renderer, "_Color.r", location, kind));
    EXPECT_FALSE(WriteLegacyFloatValue(BoundCurveTarget{renderer.GetInstanceID(), location, kind, &renderer, 0}, 1))
        << "an empty slot writes nothing either";
}

TEST_F(AnimationBinding, BindingAComponentFindsTargetsAndTheTopmostAnimatedTransforms)
{
    GameObject& root = NewGameObject("root");
    GameObject& arm = NewGameObject("arm", &root);
    GameObject& hand = NewGameObject("hand", &arm);
    AnimationClip& clip = LineClip("wave", 0, 1, 0, 1, "arm");
    // This curve has no keys, yet it still gets a target and still sets the scale flag.
    Vector3Curve handCurve;
    handCurve.path = "arm/hand";
    clip.GetScaleCurves().push_back(std::move(handCurve));
    FloatCurve missing;
    missing.path = "leg";
    missing.classID = 4;
    missing.attribute = "m_LocalPosition.y";
    clip.GetFloatCurves().push_back(std::move(missing));
    // Two lists were changed after the clip was made, so it is awakened again before a component
    // plays it.
    clip.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Animation& animation = AddAnimation(root, {&clip});
    animation.Play("wave", 0);
    UpdateAt(animation, 0.25);
    // Read after the update, in the order position, scale, float: the arm's position, the hand's
    // scale and the leg's missing transform.
    const DynamicArray<BoundCurveTarget>& targets = animation.GetBoundCurves();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].GetKind(), uint32_t(kBindLocalPosition));
    EXPECT_EQ(targets[0].targetObject, static_cast<Object*>(&arm.GetTransform()));
    EXPECT_EQ(targets[1].GetKind(), uint32_t(kBindLocalScale));
    EXPECT_EQ(targets[2].GetKind(), uint32_t(kBindNone)) << "a path that names no transform stays unbound";
    EXPECT_EQ(animation.GetAnimatedRoots(), std::vector<Transform*>{&arm.GetTransform()})
        << "the hand below the animated arm is told through the arm";
    EXPECT_EQ(animation.GetTransformCurveFlags(), uint32_t(kAnimatesPosition | kAnimatesScale));
    // A quarter second along the line from 0 to 1 puts x at 0.25, which shows that the bound
    // target is really written to.
    EXPECT_FLOAT_EQ(arm.GetTransform().GetLocalPosition().x, 0.25f);
    (void)hand;
}
