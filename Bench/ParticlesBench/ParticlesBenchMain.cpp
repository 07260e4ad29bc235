// Benchmarks of the particle systems, in a process of their own:
//
//   BM_ParticleSimulationFrame    20 systems of 5 000 particles (emitted at
//                                 2 500 a second, living 2 s) with the colour,
//                                 size, velocity and rotation over lifetime
//                                 modules, one 1/60 s frame each iteration on
//                                 a scheduler of 2 workers. The colour and size
//                                 modules act when particles are drawn, so the
//                                 frame's work is emission, velocity, rotation,
//                                 integration, ageing and killing.
//   BM_ParticleSoaBaselineFrame   the baseline: the same particle counts in
//                                 plain structure-of-arrays loops, one job a
//                                 system on the same scheduler, that integrate,
//                                 age, kill (swap with the last) and emit the
//                                 same numbers.
//   BM_GLES2ParticleBillboards    50 000 four-pixel billboards of one system
//                                 under an orthographic camera at 1280x720 on
//                                 a real ES 2.0 context (Mesa's software
//                                 driver): cull, draw (quads built on the CPU
//                                 each frame), the driver finishing the frame.
//   BM_GLES2PrebuiltQuadMeshes    the baseline: the same quads as pre-built
//                                 meshes (four of 12 500 quads: indices are 16
//                                 bits) with the same material.
//
// ns_per_particle_step and frames_per_second are counters. Compare medians of
// interleaved repetitions:
//   orvex_particles_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
// Each benchmark destroys what it made.

#include "Bench/GLESDeviceBenchContext.h"
#include "Host/EAGL/GLESHost.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RegisterCameraClasses.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/ModuleSlot.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Particles/ParticleHost.h"
#include "Runtime/Particles/ParticleModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kSystems = 20;
constexpr int kParticlesPerSystem = 5000;
constexpr float kLifetime = 2.0f;
// 5 000 particles over 2 s give 2 500 a second. At that rate births balance deaths just at the
// particle limit.
constexpr float kRate = kParticlesPerSystem / kLifetime;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kBillboards = 50000;
// 50 000 billboards in 250 columns fill 200 rows.
constexpr int kColumns = 250;
// Four corners a quad make 50 000 vertices, which 16-bit indices can still address; twice as many
// quads would not fit. It must divide kBillboards evenly, because the mesh loop always builds full
// meshes.
constexpr int kQuadsPerMesh = 12500;

// Answers the particle code with fixed values, so a frame's work does not depend on a running game
// or on real time.
class BenchParticleHost : public IParticleHost
{
public:
    float GetDeltaTime() override { return kFrame; }
    float GetFixedDeltaTime() override { return 0.02f; }
    float GetTime() override { return 0.0f; }
    int32_t GetParticleRaycastBudget() override { return 0; }
    // The same pull as in the plain-array baseline, so both integrate the same acceleration.
    bool GetGravity(Vector3f& out) override
    {
        out = Vector3f(0, -9.81f, 0);
        return true;
    }
    // No scheduler is offered here, because RunFrame passes its own to the update.
    JobScheduler* GetJobScheduler() override { return nullptr; }
};

// The GL context at 1280x720 and the engine's classes, made once.
struct ParticlesBenchEngine
{
    // Comes first, so the context exists, or its error text is set, before the constructor's body
    // runs.
    GLESDeviceBenchContext<GfxDeviceGLES20> context{2, kWidth, kHeight};
    BenchParticleHost host;
    // Held by pointer so that registration can wait until the classes are set up. It is declared
    // after host and so is destroyed before it.
    std::unique_ptr<ScopedModuleRegistration<IParticleHost>> hostRegistration;

    ParticlesBenchEngine()
    {
        // The order matters: classes are registered first, then initialised together, and the
        // message tables are built from them last.
        CreatePersistentManager();
        RegisterNativeClasses();
        RegisterShaderClasses();
        RegisterTextureClassCallbacks();
        RegisterCameraClassCallbacks();
        RegisterParticleModuleClasses();
        Object::InitializeAllClasses();
        CreateMessageHandlerTable();
        Object::CallInitializeClass();
        BuildClassMessageTables();
        hostRegistration = std::make_unique<ScopedModuleRegistration<IParticleHost>>(host);
        // Without a GL context the setup stops here. The simulation can still run on what is
        // ready, while the drawing benchmarks test the same error and skip.
        if (!context.error.empty())
            return;
        Tintforge::Initialize();
        RenderManager::InitializeClass();
        CreateSceneCullingState();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kWidth, kHeight));
    }
};

// The first benchmark to call this pays for the setup, outside its timed loop. A process that runs
// only the plain-array baseline never makes the engine.
ParticlesBenchEngine& Engine()
{
    static ParticlesBenchEngine engine;
    return engine;
}

// low at age 0 rising to high at age 1.
void Ramp(ParticleCurve& curve, float low, float high)
{
    // Both slopes equal the rise over the one unit of time between the keys, which turns the cubic
    // between them into a straight line. From 1 to 0.2 the slope is -0.8 and the value halfway is
    // 0.6.
    const Keyframe keys[] = {Keyframe(0.0f, low, high - low, high - low), Keyframe(1.0f, high, high - low, high - low)};
    curve.maxCurve.Assign(keys, keys + 2);
    curve.mode = kParticleCurveCurve;
    curve.scale = 1.0f;
    // Comes last because the polynomials are worked out from the keys set above.
    curve.UpdatePolynomials();
}

// Makes one playing system. Its game object is added to objects, and the caller destroys it after
// taking the system off the playing list.
ParticleSystem& MakeBenchSystem(std::vector<GameObject*>& objects, int index)
{
    GameObject& go = CreateGameObject("particles", "Transform", nullptr);
    objects.push_back(&go);
    auto& system = *static_cast<ParticleSystem*>(AddComponent(go, ParticleSystem::kClassIDStatic, nullptr));
    go.GetTransform().SetPosition(Vector3f(float(index), 0, 0));
    // Each system has its own fixed seed, so systems differ from one another but repeat from run
    // to run.
    system.startValues.random = XorShiftRandom(uint32_t(1 + index));
    system.startValues.maxParticles = kParticlesPerSystem;
    // The lifetime is a constant curve of 1 times a scale of kLifetime, so each particle lives 2
    // s.
    ParticleCurve::SetConstantCurve(system.startValues.startLifetime.maxCurve,
                                    system.startValues.startLifetime.maxPolynomial, 1.0f);
    system.startValues.startLifetime.mode = kParticleCurveConstant;
    system.startValues.startLifetime.scale = kLifetime;
    system.startValues.startLifetime.UpdatePolynomials();
    system.emission.enabled = 1;
    // The rate is set through the scale alone; the curve it multiplies stays as the component made
    // it.
    system.emission.rate.scale = kRate;
    system.shape.enabled = 1;
    system.velocityOverLifetime.enabled = 1;
    Ramp(system.velocityOverLifetime.curves.x, -1.0f, 1.0f);
    Ramp(system.velocityOverLifetime.curves.y, 0.0f, 2.0f);
    Ramp(system.velocityOverLifetime.curves.z, 1.0f, -1.0f);
    system.rotationOverLifetime.enabled = 1;
    Ramp(system.rotationOverLifetime.curve, 0.0f, 3.0f);
    system.sizeOverLifetime.enabled = 1;
    Ramp(system.sizeOverLifetime.curve, 1.0f, 0.2f);
    system.colorOverLifetime.enabled = 1;
    // RunFrame names no systems, so a system takes part in its updates only through this list.
    ParticleSystem::AddToPlayingList(system);
    system.state.emissionStopped = 0;
    return system;
}

// The three calls belong together and in this order: start the jobs, wait for them, then finish on
// the calling thread. The particle counts are read only after the last one.
void RunFrame(JobScheduler& scheduler)
{
    ParticleSystem::BeginUpdateAll(&scheduler, kFrame, 0);
    ParticleSystem::CompleteUpdateJobs();
    ParticleSystem::EndUpdateAll();
}

// The frames' wall time over the particles stepped (one step a frame).
template <class Frame>
void TimeParticleFrames(benchmark::State& state, const Frame& frame, const std::function<size_t()>& count)
{
    // The frames are timed here as well as by the library, because the per-particle counter needs
    // the seconds as a number.
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::ClobberMemory();
    }
    // Counted once, after the last frame, so the figure holds only if the count is steady. The
    // callers warm up first for that reason.
    const size_t particles = count();
    state.counters["particles"] = double(particles);
    // For example, 2 s over 1 000 frames of 100 000 particles is 20 ns for each particle and step.
    // The test avoids dividing by zero.
    if (state.iterations() > 0 && particles > 0)
        state.counters["ns_per_particle_step"] = seconds * 1e9 / double(state.iterations()) / double(particles);
}

void BM_ParticleSimulationFrame(benchmark::State& state)
{
    // The classes and the particle host must exist before the first game object is made, so the
    // engine is fetched first although it is not used by name.
    ParticlesBenchEngine& engine = Engine();
    (void)engine;
    JobScheduler scheduler(2, JobScheduler::kDefaultGroupCount, -1);
    std::vector<GameObject*> objects;
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < kSystems; ++i)
        systems.push_back(&MakeBenchSystem(objects, i));
    // Two lifetimes: every system at its steady 5 000.
    for (int frame = 0; frame < int(2.0f * kLifetime / kFrame); ++frame)
        RunFrame(scheduler);
    // About 240 warm-up frames have run by now, so births and deaths balance and each timed frame
    // does similar work.
    TimeParticleFrames(
        state, [&] { RunFrame(scheduler); },
        [&]
        {
            size_t particles = 0;
            for (ParticleSystem* system : systems)
                particles += system->particles.Count();
            return particles;
        });
    // Systems leave the list before their objects are destroyed, so no later update can reach a
    // destroyed system.
    for (ParticleSystem* system : systems)
        ParticleSystem::RemoveFromPlayingList(*system);
    for (GameObject* go : objects)
        DestroyObjectWithChecks(go);
}
BENCHMARK(BM_ParticleSimulationFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One system's particles as plain arrays.
struct SoaParticles
{
    // Index i is the same particle in all four arrays, so each birth and death must change all of
    // them together.
    std::vector<Vector3f> position, velocity;
    std::vector<float> rotation, lifetime;
    // The fraction of a particle left over from the last step's births.
    float carry = 0.0f;
    uint32_t seed = 1;

    void Emit(size_t count)
    {
        // Births beyond the limit are dropped, not put off, as Step has already taken them out of
        // carry.
        for (size_t k = 0; k < count && position.size() < size_t(kParticlesPerSystem); ++k)
        {
            // Unsigned arithmetic wraps, so the sequence is well defined and depends only on the
            // starting seed.
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits fit a float exactly, which gives a spread from -0.5 up to but not
            // including 0.5.
            const float spread = float(seed >> 8) / float(1u << 24) - 0.5f;
            position.push_back(Vector3f::zero);
            velocity.push_back(Vector3f(spread, 5.0f, -spread));
            rotation.push_back(0.0f);
            lifetime.push_back(kLifetime);
        }
    }
    void Step(float dt)
    {
        const Vector3f gravity(0, -9.81f * dt, 0);
        // The index moves on only for a particle that survives, because a death puts another
        // particle in its place.
        for (size_t i = 0; i < position.size();)
        {
            lifetime[i] -= dt;
            if (lifetime[i] < 0.0f)
            {
                // The last particle fills the gap and has not been aged yet in this step, so the
                // same index is visited again. If the dead particle is itself the last one, it is
                // copied onto itself and removed, and the loop ends.
                const size_t last = position.size() - 1;
                position[i] = position[last], velocity[i] = velocity[last];
                rotation[i] = rotation[last], lifetime[i] = lifetime[last];
                position.pop_back(), velocity.pop_back(), rotation.pop_back(), lifetime.pop_back();
                continue;
            }
            // Velocity is updated before position, so the particle moves with its new velocity.
            velocity[i] += gravity;
            position[i] += velocity[i] * dt;
            rotation[i] += 3.0f * dt;
            ++i;
        }
        // 2 500 a second over 1/60 s is about 41.67 births. The first step makes 41 and keeps
        // 0.67; the second has about 42.33 and makes 42. Without the carry the fractions would be
        // lost and the count would settle too low.
        carry += kRate * dt;
        const size_t born = size_t(carry);
        carry -= float(born);
        // Births come after ageing, so a new particle keeps its full lifetime until the next step.
        Emit(born);
    }
};

// Each job gets a different system and touches nothing else that changes, so the jobs need no
// lock.
void* SoaJob(void* data)
{
    static_cast<SoaParticles*>(data)->Step(kFrame);
    return nullptr;
}

void RunSoaFrame(JobScheduler& scheduler, std::vector<SoaParticles>& systems)
{
    // The group is opened for kSystems jobs, so systems must hold exactly that many.
    const int group = scheduler.BeginGroup(kSystems);
    for (SoaParticles& system : systems)
        scheduler.SubmitJob(group, &SoaJob, &system, nullptr);
    // The jobs hold pointers into systems, so the vector must not change until this returns.
    scheduler.WaitForGroup(group);
}

void BM_ParticleSoaBaselineFrame(benchmark::State& state)
{
    // Two workers, as in the particle system benchmark, so the two figures differ by the work and
    // not by the threads.
    JobScheduler scheduler(2, JobScheduler::kDefaultGroupCount, -1);
    std::vector<SoaParticles> systems(kSystems);
    // Seeds 1 to 20 give each system its own spread of velocities.
    for (int i = 0; i < kSystems; ++i)
        systems[size_t(i)].seed = uint32_t(i + 1);
    for (int frame = 0; frame < int(2.0f * kLifetime / kFrame); ++frame)
        RunSoaFrame(scheduler, systems);
    TimeParticleFrames(
        state, [&] { RunSoaFrame(scheduler, systems); },
        [&]
        {
            size_t particles = 0;
            for (const SoaParticles& system : systems)
                particles += system.position.size();
            return particles;
        });
}
BENCHMARK(BM_ParticleSoaBaselineFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The camera (one world unit per pixel), the built-in particle shader on a
// white texture.
struct BillboardScene
{
    GameObject* camera = nullptr;
    Shader* shader = nullptr;
    Texture2D* texture = nullptr;
    Orvex::Material* material = nullptr;
    std::vector<GameObject*> objects;
    std::vector<Mesh*> meshes;

    BillboardScene()
    {
        camera = &CreateGameObject("camera", "Transform", "Camera", nullptr);
        // Ten units back from the plane z = 0, where the billboards lie.
        camera->GetTransform().SetPosition(Vector3f(0, 0, -10));
        Camera& c = *camera->QueryComponent<Camera>();
        c.SetOrthographic(true);
        // The orthographic size is half the view's height: 360 units up and 360 down over 720
        // pixels.
        c.SetOrthographicSize(kHeight / 2.0f);
        c.SetClearFlags(kCameraClearSolidColor);
        std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/Particle-AlphaBlended.shader", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
        // Made through Produce, the shader is given its instance id by hand, before its text is
        // set and the material is made from it.
        Object::AssignNewInstanceID(shader);
        shader->SetScriptText(text.str());
        texture = static_cast<Texture2D*>(
            Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
        // White texels add no colour of their own, so the picture's colours come from the
        // billboards.
        texture->InitTexture(2, 2, kTexFormatRGBA32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                texture->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, 1));
        texture->Apply(false, false);
        material = Orvex::Material::CreateMaterial(shader, 0);
        material->SetTexture(FastPropertyName("_MainTex").index, texture);
    }
    ~BillboardScene()
    {
        // What uses something is destroyed before what it uses: renderers first, then meshes,
        // material, texture and shader. The queued renderers are brought up to date in between,
        // once their objects are gone.
        for (GameObject* go : objects)
            DestroyObjectWithChecks(go);
        DestroyObjectWithChecks(camera);
        Renderer::UpdateQueuedRenderers();
        for (Mesh* mesh : meshes)
            DestroyObjectWithChecks(mesh);
        DestroyObjectWithChecks(material);
        DestroyObjectWithChecks(texture);
        DestroyObjectWithChecks(shader);
    }
    // Billboard i's centre: a 250 x 200 grid over the view.
    static Vector3f Place(int i)
    {
        // Billboard 0 is centred at (-637, -357), so its 4-unit square starts one unit inside the
        // view's corner. Billboard 251 is in column 1 of row 1, at (-632, -353.5). The last column
        // is at 608 and the last row at 339.5, so all of them stay in view. Columns have a gap of
        // one unit, while rows overlap by half a unit.
        return Vector3f(-kWidth / 2.0f + 3.0f + float(i % kColumns) * 5.0f,
                        -kHeight / 2.0f + 3.0f + float(i / kColumns) * 3.5f, 0.0f);
    }
    // Red wraps every 256 billboards and green changes every 16, so billboard 300 has red 44 and
    // green 18. The alpha of 200 makes them partly transparent, so blending has work to do.
    static ColorRGBA32 Colour(int i) { return ColorRGBA32(uint8_t(i), uint8_t(i >> 4), 200, 200); }
    void SetMaterial(Renderer& renderer) const
    {
        // The slot must exist before a material can be put in it.
        renderer.SetMaterialCount(1);
        renderer.SetMaterialInstanceID(material->GetInstanceID(), 0);
    }
};

// One frame; returns its draw calls.
int RenderBillboardFrame(ParticlesBenchEngine& engine, Camera& camera)
{
    // Changes waiting on renderers are applied before culling, so that culling sees the current
    // ones.
    Renderer::UpdateQueuedRenderers();
    engine.context.device->BeginFrame();
    // The statistics start from zero each frame, so the returned number is this frame's draw calls
    // alone.
    engine.context.device->ResetFrameStats();
    engine.context.device->BeginFrameStats();
    CullResults results;
    camera.Cull(results);
    camera.Render(results, kRenderFlagSetRenderTarget);
    engine.context.device->EndFrameStats();
    const int calls = engine.context.device->GetFrameStats().drawCalls;
    // Waits for the driver to finish, so its drawing falls within the measured frame and does not
    // spill into the next.
    engine.context.device->FinishRendering();
    engine.context.device->EndFrame();
    GetSceneCullingState().NotifyBecameInvisible();
    return calls;
}

void RunBillboardFrames(benchmark::State& state, ParticlesBenchEngine& engine, BillboardScene& scene)
{
    Camera& camera = *scene.camera->QueryComponent<Camera>();
    // One frame is drawn untimed, so work done only on first use does not count.
    RenderBillboardFrame(engine, camera);
    int64_t calls = 0;
    for (auto _ : state)
        calls += RenderBillboardFrame(engine, camera);
    if (state.iterations() > 0)
        state.counters["draw_calls_per_frame"] = double(calls) / double(state.iterations());
    // The library multiplies the 1 by the iterations and divides by the time: 100 frames in 2 s
    // give 50.
    state.counters["frames_per_second"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_GLES2ParticleBillboards(benchmark::State& state)
{
    ParticlesBenchEngine& engine = Engine();
    if (!engine.context.error.empty())
    {
        state.SkipWithError(engine.context.error.c_str());
        return;
    }
    // Made only after the context check, because it creates a shader and a texture.
    BillboardScene scene;
    GameObject& go = CreateGameObject("billboards", "Transform", nullptr);
    scene.objects.push_back(&go);
    auto& system = *static_cast<ParticleSystem*>(AddComponent(go, ParticleSystem::kClassIDStatic, nullptr));
    auto& renderer =
        *static_cast<ParticleSystemRenderer*>(AddComponent(go, ParticleSystemRenderer::kClassIDStatic, nullptr));
    // Particles are kept in world space, so the positions from Place are used as they are.
    system.settings.simulateInLocalSpace = 0;
    ParticleStorage& store = system.particles;
    store.Resize(kBillboards);
    // The particles are written straight into the storage. The system is never put on the playing
    // list and no update runs, so they neither move nor age and each frame draws the same picture.
    for (int i = 0; i < kBillboards; ++i)
    {
        store.position[i] = BillboardScene::Place(i);
        store.velocity[i] = store.animatedVelocity[i] = Vector3f::zero;
        store.rotation[i] = 0.0f;
        // Four units are four pixels here, the same square as the corners at -2 and 2 in the mesh
        // baseline.
        store.size[i] = 4.0f;
        store.color[i] = BillboardScene::Colour(i);
        store.randomSeed[i] = uint32_t(i + 1);
        // The remaining lifetime equals the starting one, so each particle stays at age 0.
        store.lifetime[i] = store.startLifetime[i] = 1.0f;
    }
    scene.SetMaterial(renderer);
    // Set by hand to cover the whole view, as no simulation runs here to work out bounds that
    // culling could use.
    renderer.SetRendererBounds(Vector3f::zero, Vector3f(kWidth, kHeight, 1));
    RunBillboardFrames(state, engine, scene);
}
BENCHMARK(BM_GLES2ParticleBillboards)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GLES2PrebuiltQuadMeshes(benchmark::State& state)
{
    ParticlesBenchEngine& engine = Engine();
    if (!engine.context.error.empty())
    {
        state.SkipWithError(engine.context.error.c_str());
        return;
    }
    BillboardScene scene;
    for (int first = 0; first < kBillboards; first += kQuadsPerMesh)
    {
        std::vector<Vector3f> positions;
        std::vector<Vector2f> uv;
        std::vector<ColorRGBAf> colours;
        std::vector<int32_t> indices;
        for (int i = first; i < first + kQuadsPerMesh; ++i)
        {
            const Vector3f c = BillboardScene::Place(i);
            // The number of the quad's first vertex, counted within this mesh, so each mesh starts
            // again at 0.
            const int32_t base = int32_t(positions.size());
            for (const Vector2f& corner : {Vector2f(-2, -2), Vector2f(2, -2), Vector2f(2, 2), Vector2f(-2, 2)})
            {
                positions.push_back(c + Vector3f(corner.x, corner.y, 0));
                // The sign of the corner picks the texture edge: -2 gives 0 and 2 gives 1.
                uv.push_back(Vector2f(corner.x > 0 ? 1.0f : 0.0f, corner.y > 0 ? 1.0f : 0.0f));
                // The colour goes through the same bytes as the particle's, so both benchmarks
                // draw equal colours.
                const ColorRGBA32 k = BillboardScene::Colour(i);
                colours.push_back(ColorRGBAf(k.r / 255.0f, k.g / 255.0f, k.b / 255.0f, k.a / 255.0f));
            }
            // Two triangles share the diagonal from corner 0 to corner 2, and both run clockwise
            // with x to the right and y up. The third quad has base 8 and gives 8, 10, 9 and 8,
            // 11, 10.
            for (int32_t v : {0, 2, 1, 0, 3, 2})
                indices.push_back(base + v);
        }
        Mesh* mesh =
            static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // Vertices go in first: the other arrays have one entry for each of them, and the indices
        // refer to them.
        mesh->SetVertices(positions.data(), uint32_t(positions.size()));
        mesh->SetUv(0, uv.data(), uint32_t(uv.size()));
        mesh->SetColors(colours.data(), uint32_t(colours.size()));
        mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
        // Done once the vertices are in, since the bounds come from them and culling relies on the
        // bounds.
        mesh->RecalculateBounds();
        // The scene destroys the mesh itself, after the game object that shows it.
        scene.meshes.push_back(mesh);
        GameObject& go = CreateGameObject("quads", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        scene.objects.push_back(&go);
        go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        scene.SetMaterial(*go.QueryComponent<MeshRenderer>());
    }
    RunBillboardFrames(state, engine, scene);
}
BENCHMARK(BM_GLES2PrebuiltQuadMeshes)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
