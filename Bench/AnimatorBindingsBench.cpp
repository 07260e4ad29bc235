// Binding an Animator's clips to a scene and writing its evaluated values.
//   AnimatorBindClipSetCold   a 500-curve clip set (100 positions, 200 script
//                             float fields) built and bound to a 200-transform
//                             hierarchy, the field tables dropped first
//   AnimatorBindClipSetWarm   the same with the field tables built
//   LegacyBindSameCurves      the same 500 curves bound by path and field
//                             name through the legacy component's binder
//                             (type trees cached): the text-keyed way
//   AnimatorApplyFloatValues  10 000 bound script floats (ten on each of 1000
//                             behaviours) written per frame through their
//                             records, targets told once per run
//   DirectFloatWrites         the same fields written through stored
//                             addresses, compared and told the same way
// Per-curve and per-value counters give the ratios.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Bench/BenchSupport.h"
#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorValueBindings.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/LegacyAnimationBinding.h"
#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Kinetra/AnimationSet.h"
#include "Runtime/Kinetra/ChainedAllocator.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Serialization/ScriptFieldSerialization.h"
#include "ScriptAPI/MonoBehaviour.h"

namespace
{
// The script class that the benchmarks here bind to or write. The bind benchmarks use f0 alone,
// the two write benchmarks all ten floats.
class BenchAnimated : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BenchAnimated, OrvexEngine::MonoBehaviour)
public:
    float f0, f1, f2, f3, f4, f5, f6, f7, f8, f9;
};
} // namespace

ORVEX_SCRIPT_CLASS(BenchAnimated, "Assembly-CSharp.dll", "", "BenchAnimated")
{
    // Bindings find the fields by these names: FieldBinding hashes them and the legacy keys hold
    // them as text. A name changed here must change there and in kScriptFields too.
    c.Field("f0", &BenchAnimated::f0);
    c.Field("f1", &BenchAnimated::f1);
    c.Field("f2", &BenchAnimated::f2);
    c.Field("f3", &BenchAnimated::f3);
    c.Field("f4", &BenchAnimated::f4);
    c.Field("f5", &BenchAnimated::f5);
    c.Field("f6", &BenchAnimated::f6);
    c.Field("f7", &BenchAnimated::f7);
    c.Field("f8", &BenchAnimated::f8);
    c.Field("f9", &BenchAnimated::f9);
}

namespace
{
constexpr int kBindTransforms = 200;
constexpr int kPositionBindings = 100;
constexpr int kScaleFieldBindings = 200;
// A position counts as three curves and a float field as one: 100 * 3 + 200 = 500.
constexpr int kBindCurves = kPositionBindings * 3 + kScaleFieldBindings;
constexpr int kApplyTransforms = 1000;
constexpr int kFieldsPerTransform = 10;
constexpr int kAppliedValues = kApplyTransforms * kFieldsPerTransform;
// The mode in which DirectFloatWrites tells an owner that its fields were written.
constexpr AwakeFromLoadMode kWrittenAwake = AwakeFromLoadMode(16);

// Hashes child paths as well as field names. The children sit right under the root, so a path is
// just the child's name.
uint32_t PathHash(const std::string& text)
{
    return ComputeCRC32(text);
}

std::string ChildName(int i)
{
    // Appended rather than "t" + ...: GCC 12 misreads that form under -O3 (-Wrestrict).
    std::string name = "t";
    name += std::to_string(i);
    return name;
}

// A flat hierarchy: a root with `count` children named t0, t1, ..., each with a BenchAnimated behaviour.
struct BenchHierarchy
{
    GameObject* root = nullptr;
    std::vector<Transform*> children;
    std::vector<MonoBehaviour*> behaviours;
    MonoScript* script = nullptr;

    explicit BenchHierarchy(int count)
    {
        EnsureScriptBehaviourClasses();
        // Binding reads behaviours' type trees, whose command lists go with their script caches as at start-up.
        SetScriptCommandCacheDestroyFunction(&DestroyScriptCommandCache);
        script = static_cast<MonoScript*>(
            Object::CreateObjectOfClass(ClassID(MonoScript), 0, kMemBaseObject, kCreateObjectDefault));
        script->InitFromClass(&BenchAnimated::StaticClass());
        script->Rebuild(&BenchAnimated::StaticClass());
        root = &CreateGameObject("root", "Transform", nullptr);
        for (int i = 0; i < count; ++i)
        {
            GameObject& child = CreateGameObject(ChildName(i).c_str(), "Transform", nullptr);
            child.GetTransform().SetParent(root->GetTransformPtr());
            children.push_back(&child.GetTransform());
            MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
                Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
            // The class is set before the behaviour joins the object, so it is not attached
            // without a script class.
            behaviour->SetScriptClass(&BenchAnimated::StaticClass());
            child.AddComponentInternal(behaviour);
            behaviours.push_back(behaviour);
        }
    }
    ~BenchHierarchy()
    {
        // The hierarchy goes first and the script after it, as the behaviours are of the script's
        // class.
        DestroyObjectWithChecks(root);
        DestroyObjectWithChecks(script);
    }
    BenchHierarchy(const BenchHierarchy&) = delete;
    BenchHierarchy& operator=(const BenchHierarchy&) = delete;
};

// Names one script float by hashes instead of text. The script argument is the instance ID of the
// MonoScript, and 114 is the class ID that the legacy keys also use for script fields.
GenericBinding FieldBinding(int child, const char* field, int script)
{
    GenericBinding binding;
    binding.path = PathHash(ChildName(child));
    binding.attribute = PathHash(field);
    binding.classID = 114;
    binding.script = script;
    return binding;
}

// The controller constant, a clip holding the generic bindings, and the set over it.
struct BenchClipSet
{
    // Owns the controller and the clip data. The clip only points at that data, so the destructor
    // body destroys the clip before this member is freed.
    kinetra::memory::ChainedAllocator blocks{4096};
    kinetra::ControllerConstant* controller = nullptr;
    AnimationClip* clip = nullptr;

    explicit BenchClipSet(const std::vector<GenericBinding>& bindings, uint32_t sampled)
    {
        RegisterAnimationModuleClasses();
        // Left as NewRecord makes it, with no state machines or parameters added, so the curves to
        // bind come from the clip.
        controller = kinetra::memory::NewRecord<kinetra::ControllerConstant>(blocks);
        clip = static_cast<AnimationClip*>(
            Object::CreateObjectOfClass(ClassID(AnimationClip), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetMuscleClipSize(1024);
        kinetra::Clip* data = kinetra::memory::NewRecord<kinetra::Clip>(blocks);
        // Counts floats, not bindings: the bind benchmarks pass 500 for 300 bindings, since a
        // position takes three. The number has to fit the binding list. No samples are stored, as
        // nothing here evaluates the clip.
        data->m_StreamedClip.curveCount = sampled;
        clip->GetOrCreateMuscleClip()->m_Clip.Set(data);
        for (const GenericBinding& binding : bindings)
            clip->GetBindingConstant().genericBindings.push_back(binding);
    }
    ~BenchClipSet() { DestroyObjectWithChecks(clip); }
    BenchClipSet(const BenchClipSet&) = delete;
    BenchClipSet& operator=(const BenchClipSet&) = delete;
};

std::vector<GenericBinding> BindBenchBindings(int script)
{
    std::vector<GenericBinding> bindings;
    for (int i = 0; i < kPositionBindings; ++i)
    {
        GenericBinding position;
        // Takes every second child, t0 to t198, so half of the 200 transforms have both a position
        // and a field bound and the others just a field.
        position.path = PathHash(ChildName(i * 2));
        // Attribute 1 with class 4 is the counterpart of m_LocalPosition with class 4 in the
        // legacy keys.
        position.attribute = 1;
        position.classID = 4;
        bindings.push_back(position);
    }
    for (int i = 0; i < kScaleFieldBindings; ++i)
        bindings.push_back(FieldBinding(i, "f0", script));
    return bindings;
}

void BindOnce(BenchClipSet& source, BenchHierarchy& scene, kinetra::memory::Allocator& allocator)
{
    // The value bindings are built over the set, so the set is created first and destroyed last.
    // Both teardowns are part of the measured time.
    ClipSetBindings* set = CreateClipSetBindings(source.controller, {PPtr<AnimationClip>(source.clip)}, allocator);
    AnimatorValueBindings* bound =
        CreateAnimatorValueBindings(*set, scene.root->GetTransform(), nullptr, source.controller, false, allocator);
    benchmark::DoNotOptimize(bound->floats);
    DestroyAnimatorValueBindings(bound, allocator);
    DestroyClipSetBindings(set, allocator);
}

void BindClipSet(benchmark::State& state, bool cold)
{
    BenchHierarchy scene(kBindTransforms);
    BenchClipSet source(BindBenchBindings(scene.script->GetInstanceID()), kBindCurves);
    kinetra::memory::KinetraAllocator allocator;
    for (auto _ : state)
    {
        // Runs inside the timed loop, so each cold bind starts without the tables, and the cost of
        // dropping them is counted as well.
        if (cold)
            ResetGenericBindingTables();
        BindOnce(source, scene, allocator);
    }
    state.counters["per_curve"] = benchmark::Counter(
        double(kBindCurves), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void AnimatorBindClipSetCold(benchmark::State& state)
{
    BindClipSet(state, true);
}

void AnimatorBindClipSetWarm(benchmark::State& state)
{
    BindClipSet(state, false);
}

void LegacyBindSameCurves(benchmark::State& state)
{
    BenchHierarchy scene(kBindTransforms);
    // Paths, keys and hashes are prepared before the loop, so the timing covers filling the set
    // and binding.
    std::vector<std::string> paths;
    for (int i = 0; i < kBindTransforms; ++i)
        paths.push_back(ChildName(i));
    std::vector<CurveBindingKey> keys;
    auto key = [&](const std::string& path, const char* attribute, int classID, int script)
    {
        CurveBindingKey k;
        k.path = path;
        k.attribute = attribute;
        k.classID = classID;
        k.script = script;
        // Comes after the path and the attribute are set, as it is computed from both.
        k.hash = CurveBindingKey::ComputeHash(k.path, k.attribute);
        keys.push_back(k);
    };
    for (int i = 0; i < kPositionBindings; ++i)
        key(paths[size_t(i * 2)], "m_LocalPosition", 4, 0);
    for (int i = 0; i < kScaleFieldBindings; ++i)
        key(paths[size_t(i)], "f0", 114, scene.script->GetInstanceID());
    DynamicArray<BoundCurveTarget> targets;
    std::vector<Transform*> roots;
    uint32_t flags = 0;
    for (auto _ : state)
    {
        // Built anew each time, as BindOnce does with its clip set. It takes 300 keys, a whole
        // position being one key, yet the time is divided by 500 curves so that the results
        // compare.
        CurveBindingSet set;
        for (const CurveBindingKey& k : keys)
            set.Insert(k);
        BindLegacyCurves(LegacyTypeTreeCache::Get(), set, scene.root->GetTransform(), targets, roots, flags);
        benchmark::DoNotOptimize(targets.data());
    }
    state.counters["per_curve"] = benchmark::Counter(
        double(kBindCurves), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const char* const kScriptFields[kFieldsPerTransform] = {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"};

std::vector<GenericBinding> ApplyBenchBindings(int script)
{
    std::vector<GenericBinding> bindings;
    // The ten fields of a behaviour follow each other, so the owner changes once per ten bindings,
    // the same order in which DirectFloatWrites lists its targets.
    for (int i = 0; i < kApplyTransforms; ++i)
        for (const char* field : kScriptFields)
            bindings.push_back(FieldBinding(i, field, script));
    return bindings;
}

void AnimatorApplyFloatValues(benchmark::State& state)
{
    BenchHierarchy scene(kApplyTransforms);
    BenchClipSet source(ApplyBenchBindings(scene.script->GetInstanceID()), kAppliedValues);
    kinetra::memory::KinetraAllocator allocator;
    ClipSetBindings* set = CreateClipSetBindings(source.controller, {PPtr<AnimationClip>(source.clip)}, allocator);
    AnimatorValueBindings* bound =
        CreateAnimatorValueBindings(*set, scene.root->GetTransform(), nullptr, source.controller, false, allocator);
    // The loop below fills this array itself, so no clip is sampled and the timing covers the fill
    // and the writes to the targets.
    kinetra::ValueArray& values = *bound->evaluation->values;
    float* floats = values.m_FloatValues.Get();
    float frame = 0.0f;
    for (auto _ : state)
    {
        // A new number each frame makes the values differ from those written before. Unchanged
        // values would be skipped, leaving little but comparisons to time.
        frame += 1.0f;
        for (uint32_t i = 0; i < values.m_FloatCount; ++i)
            floats[i] = frame;
        ApplyFloatValues(*bound, values);
    }
    // Uses the number of floats really bound rather than kAppliedValues, and reads it before the
    // bindings that lead to the array are destroyed.
    state.counters["per_value"] = benchmark::Counter(
        double(values.m_FloatCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    DestroyAnimatorValueBindings(bound, allocator);
    DestroyClipSetBindings(set, allocator);
}

void DirectFloatWrites(benchmark::State& state)
{
    BenchHierarchy scene(kApplyTransforms);
    struct Target
    {
        float* address;
        Object* owner;
    };
    std::vector<Target> targets;
    for (MonoBehaviour* behaviour : scene.behaviours)
    {
        // The floats live in the script instance, but the object to tell about a write is the
        // behaviour, so a target records both.
        BenchAnimated& fields = *static_cast<BenchAnimated*>(behaviour->GetInstance());
        for (float* field : {&fields.f0, &fields.f1, &fields.f2, &fields.f3, &fields.f4, &fields.f5, &fields.f6,
                             &fields.f7, &fields.f8, &fields.f9})
            targets.push_back({field, behaviour});
    }
    std::vector<float> floats(targets.size());
    float frame = 0.0f;
    for (auto _ : state)
    {
        frame += 1.0f;
        // Repeats the fill that AnimatorApplyFloatValues times, so that both loops carry the same
        // extra cost.
        for (float& value : floats)
            value = frame;
        Object* last = nullptr;
        for (size_t i = 0; i < targets.size(); ++i)
        {
            // Compares bits, not numbers: a NaN matches itself and 0.0 differs from -0.0. A
            // skipped value leaves last alone, so an owner without changes is not told.
            if (std::memcmp(targets[i].address, &floats[i], sizeof(float)) == 0)
                continue;
            std::memcpy(targets[i].address, &floats[i], sizeof(float));
            // An owner is told when the next one begins, after all its fields are written. At
            // index 10 the owner changes and the first behaviour is told, so 10,000 writes lead to
            // 1000 calls.
            if (targets[i].owner != last)
            {
                if (last != nullptr)
                    last->AwakeAfterLoad(kWrittenAwake);
                last = targets[i].owner;
            }
        }
        // No further owner follows to end the last run, so it is closed here. The pointer is null
        // when no value changed.
        if (last != nullptr)
            last->AwakeAfterLoad(kWrittenAwake);
    }
    state.counters["per_value"] = benchmark::Counter(
        double(targets.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(AnimatorBindClipSetCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(AnimatorBindClipSetWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(LegacyBindSameCurves)->Unit(benchmark::kMicrosecond);
BENCHMARK(AnimatorApplyFloatValues)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectFloatWrites)->Unit(benchmark::kMicrosecond);
