/*
 * Checks that particles are taken from pools, placed and sized correctly, ended on time and let go
 * by the body that carries them. The fixture gives the game world manager and its brush a template
 * for the paint, fire and sticked kinds, and the tests request particles through InitParticle or
 * through a movable body. A particle stays busy until its animation ends or it is finished, after
 * which a later request can get the same object back. Animation time passes only where a test
 * steps the clock, the sprite pump and UpdateLogic itself.
 */
#include <gtest/gtest.h>

#include "Game/Base/GameLookup.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/SpriteKit/PackedSprite.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Tests/GameTestWorld.h"
#include "ScriptAPI/Transform.h"

using GameTesting::GameWorld;
using OrvexEngine::Quaternion;
using OrvexEngine::TextAnchor;
using OrvexEngine::Vector3;
using ParticleType = QZ_LogicParticle::ParticleType;
using ScriptRuntime::Ref;

namespace ParticleTestsDetail
{
class QZ_ParticleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ref<QZ_GameWorldManager> w = world.world;
        world.NoPrecreatedParticles();
        // Set after NoPrecreatedParticles so that this count stands; the pool test expects exactly
        // 20 paint particles from it.
        w->preCreatedPaintParticles = 20;
        world.brush->paintParticle = Prefab<QZ_LogicParticlePaint>("paint particle");
        w->fireParticlePrefab = Prefab<QZ_LogicParticleFire>("fire particle");
        w->stickedStartParticlePrefab = Prefab<QZ_LogicParticleSticked>("sticked particle");
    }
    // The pools' particles are roots the world did not make: they go with the test.
    void TearDown() override
    {
        // The world is still there at this point, because Google Test calls TearDown before it
        // destroys the fixture's members.
        Ref<QZ_GameWorldManager> w = world.world;
        // A kind may have no pool or no list yet, and an entry may already be destroyed, so each
        // is tested first. The whole game object is destroyed, which takes the sprite and the
        // other components with it.
        for (ParticleType type : {ParticleType::Paint, ParticleType::Fire, ParticleType::Sticked})
            if (const QZ_GameWorldManager::ParticleList* pool = w->PoolOf(type); pool && *pool)
                for (int32_t i = 0; i < (*pool)->Count(); i++)
                    if (Game::Alive((**pool)[i]))
                        OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>((**pool)[i]->get_gameObject()));
    }

    // A particle template of 10 x 20 units whose animation lasts 0.5 s (5 frames at 10 per second).
    template <class T>
    Ref<OrvexEngine::Object> Prefab(const std::string& name)
    {
        Ref<OrvexEngine::GameObject> go = world.Make(name);
        // This name has to match the animation given to the sprite below, since the particle asks
        // for its animation by name.
        world.Add<T>(go)->particleAnimation = GameTesting::Text("Burst");
        world.Add<QZ_GraphicsSprite>(go);
        Ref<PackedSprite> sprite = world.Add<PackedSprite>(go);
        sprite->width = 10.0f;
        sprite->height = 20.0f;
        sprite->animations = ScriptRuntime::ArrayRef<Ref<UVAnimation>>::New(1);
        sprite->animations[0] = SpriteKitTesting::SpriteKitScene::MakeAnimation("Burst", atlas.cells, 10.0f);
        return Ref<OrvexEngine::Object>(go);
    }
    Ref<QZ_LogicParticle> Paint(Vector3 at = Vector3(0.0f, 0.0f, 0.0f), TextAnchor anchor = TextAnchor::MiddleCenter,
                                float scale = 1.0f)
    {
        // No animation is passed, so the particle keeps the name it already has. The result comes
        // from the pool and may be an object that an earlier caller finished.
        return ScriptRuntime::As<QZ_LogicParticle>(
            world.world->InitParticle(ParticleType::Paint, anchor, at, Quaternion::get_identity(), scale));
    }

    // The frames outlive the world's particles.
    SpriteKitTesting::SpriteKitScene kit;
    // Built with kit, which therefore has to be declared above it. The five cells give the
    // template's animation its 0.5 s.
    SpriteKitTesting::TestAtlas atlas =
        kit.MakeAtlas(std::vector<OrvexEngine::Color>(5, OrvexEngine::Color(1, 1, 1, 1)));
    GameWorld world;
};
} // namespace ParticleTestsDetail
using namespace ParticleTestsDetail;

TEST_F(QZ_ParticleTest, PoolsAreFilledOnceAndGrowByOneBeyondTheirCount)
{
    Ref<QZ_GameWorldManager> w = world.world;
    w->InitializeLevelParticles();
    ASSERT_EQ(20, w->paintParticles->Count());
    // This number counts busy particles and not the size of the pool: 0 after filling, 21 after 21
    // requests.
    EXPECT_EQ(0, w->GetNumberOfPaintParticles()) << "pre-created particles are left free";
    EXPECT_TRUE(w->audioManager->isPlayFxEnabled);
    // Nothing is updated or finished between the requests, so all 20 stay busy and the next
    // request finds none free.
    std::vector<Ref<QZ_LogicParticle>> taken;
    for (int i = 0; i < 20; i++)
        taken.push_back(Paint());
    EXPECT_EQ(20, w->paintParticles->Count()) << "a free particle was not reused";
    Ref<QZ_LogicParticle> extra = Paint();
    EXPECT_EQ(21, w->paintParticles->Count()) << "the 21st paint particle";
    EXPECT_EQ(21, w->GetNumberOfPaintParticles());
    EXPECT_TRUE(extra->IsPersistent()) << "a pooled particle goes with the level";

    w->InitializeLevelParticles();
    EXPECT_EQ(21, w->paintParticles->Count()) << "pools were filled again at the next level";
    w->FinishAllParticles();
    EXPECT_EQ(0, w->GetNumberOfPaintParticles());
    EXPECT_EQ((*w->paintParticles)[0], Paint()) << "the oldest free particle is reused first";
}

TEST_F(QZ_ParticleTest, AnchorsShiftByHalfTheSizeAndScalesAreClamped)
{
    const Vector3 at(100.0f, 50.0f, -2.0f);
    // Half of 10 by 20 is 5 across and 10 up or down. The particle shifts toward the side the
    // anchor names, so UpperLeft turns (100, 50) into (95, 60), while z stays as it is.
    const struct
    {
        TextAnchor anchor;
        Vector3 expected;
    } anchors[] = {
        {TextAnchor::UpperLeft, Vector3(95.0f, 60.0f, -2.0f)},
        {TextAnchor::UpperCenter, Vector3(100.0f, 60.0f, -2.0f)},
        {TextAnchor::UpperRight, Vector3(105.0f, 60.0f, -2.0f)},
        {TextAnchor::MiddleLeft, Vector3(95.0f, 50.0f, -2.0f)},
        {TextAnchor::MiddleCenter, at},
        {TextAnchor::MiddleRight, Vector3(105.0f, 50.0f, -2.0f)},
        {TextAnchor::LowerLeft, Vector3(95.0f, 40.0f, -2.0f)},
        {TextAnchor::LowerCenter, Vector3(100.0f, 40.0f, -2.0f)},
        {TextAnchor::LowerRight, Vector3(105.0f, 40.0f, -2.0f)},
    };
    for (const auto& a : anchors)
    {
        Ref<QZ_LogicParticle> particle = Paint(at, a.anchor);
        EXPECT_EQ(a.expected, particle->get_transform()->get_position()) << "anchor " << int(a.anchor);
        // Frees the particle for the next anchor, whose position must be worked out from the
        // requested point again and not from the shifted one.
        particle->FinishParticle();
    }

    // A limit of 0 means no limit: a request of 3 stays 3 when both are 0 but becomes 2 under a
    // maximum of 2, and 0.2 is raised to a minimum of 0.5.
    const struct
    {
        float maxScale, minScale, requested, drawn;
    } scales[] = {
        {2.0f, 0.0f, 3.0f, 2.0f}, {0.0f, 0.5f, 0.2f, 0.5f}, {0.0f, 0.0f, 3.0f, 3.0f}, {2.0f, 0.5f, 1.5f, 1.5f}};
    for (const auto& s : scales)
    {
        // Taken and freed just to get hold of the object, because the limits have to be set before
        // the request that applies them. The assertion below makes sure the same object came back.
        Ref<QZ_LogicParticle> particle = Paint();
        particle->FinishParticle();
        particle->maxScale = s.maxScale;
        particle->minScale = s.minScale;
        ASSERT_EQ(particle, Paint(Vector3(0.0f, 0.0f, 0.0f), TextAnchor::MiddleCenter, s.requested));
        Ref<PackedSprite> sprite = particle->GetComponent<PackedSprite>();
        // The size is reckoned from the template and not from the last drawn size: after a pass
        // drawn 40 high, the next one at 0.5 must give 10.
        EXPECT_FLOAT_EQ(20.0f * s.drawn, sprite->height) << "requested " << s.requested;
        EXPECT_FLOAT_EQ(10.0f * s.drawn, sprite->width) << "the aspect was lost";
        particle->FinishParticle();
    }
}

TEST_F(QZ_ParticleTest, ARequestWithoutAnAnimationKeepsThePreviousOne)
{
    Ref<QZ_GameWorldManager> w = world.world;
    // The template has no animation called Splash; what counts here is the name the particle keeps
    // for the next request.
    Ref<QZ_LogicParticle> particle = ScriptRuntime::As<QZ_LogicParticle>(
        w->InitParticle(ParticleType::Paint, TextAnchor::MiddleCenter, Vector3(0.0f, 0.0f, 0.0f),
                        Quaternion::get_identity(), 1.0f, GameTesting::Text("Splash"), false));
    particle->FinishParticle();
    ASSERT_EQ(particle, Paint());
    EXPECT_EQ("Splash", Game::Utf8(particle->particleAnimation));
    EXPECT_EQ(QZ_Logic::LogicState::PerformingAnimation, particle->GetCurrentState());
    EXPECT_EQ(nullptr, w->InitParticle(ParticleType(42), TextAnchor::MiddleCenter, Vector3(0.0f, 0.0f, 0.0f),
                                       Quaternion::get_identity(), 1.0f))
        << "a type outside the list made a particle";
}

TEST_F(QZ_ParticleTest, AParticleEndsWithItsAnimationAndAFireParticleCanBeCutShort)
{
    GameTesting::TestClock clock;
    Ref<QZ_LogicParticle> particle = Paint();
    Ref<QZ_GraphicsSprite> sprite = particle->GetComponent<QZ_GraphicsSprite>();
    EXPECT_EQ("Burst", Game::Utf8(sprite->GetCurrentAnimation())) << "the particle does not play its animation";
    particle->UpdateLogic();
    EXPECT_TRUE(particle->IsActive());
    // 0.4 s lies within the 0.5 s animation; the further 0.2 s below bring the total to 0.6 s,
    // past its end.
    clock.Frame(0.4);
    // The pump runs before UpdateLogic so that the sprite's animation has moved on by the time the
    // particle looks at it.
    SpriteAnimationPump::Instance().LateUpdate();
    particle->UpdateLogic();
    particle->UpdateLogic();
    EXPECT_TRUE(particle->IsActive()) << "a particle ended before its animation";
    clock.Frame(0.2);
    SpriteAnimationPump::Instance().LateUpdate();
    particle->UpdateLogic(); // the animation is done: Disactivated next step
    particle->UpdateLogic();
    EXPECT_FALSE(particle->IsActive()) << "a particle whose animation ended stayed busy";

    Ref<QZ_ParticleItem> fire = world.world->InitParticle(ParticleType::Fire, TextAnchor::MiddleCenter,
                                                          Vector3(0.0f, 0.0f, 0.0f), Quaternion::get_identity(), 1.0f);
    EXPECT_EQ(QZ_Logic::LogicState::PerformingAnimationStart, fire->GetCurrentState());
    // Takes effect at once, with no update in between, whereas the ending by animation above
    // needed two updates.
    fire->FinishParticle();
    EXPECT_EQ(QZ_Logic::LogicState::Disactivated, fire->GetCurrentState());
    fire->UpdateLogic();
    EXPECT_EQ(QZ_Logic::LogicState::Disactivated, fire->GetCurrentState()) << "a cut fire started again";
}

TEST_F(QZ_ParticleTest, ABodyCarriesItsFireFanAndItsSideParticleAsTheirKindsAndLetsThemGo)
{
    Ref<QZ_PhysicsMovable> body = world.MakeWith<QZ_PhysicsMovable>("burning box");
    body->numberOfFireParticles = 3;
    PhysicsTesting::PrepareBody(*body, Vector3(100.0f, 50.0f, 0.0f), 20.0f, 20.0f);
    body->spawnParticles = true;

    body->AttachFireParticle();
    ASSERT_EQ(3, body->fireParticleList->Count());
    for (int32_t i = 0; i < 3; i++)
    {
        Ref<QZ_LogicParticleFire> fire = ScriptRuntime::As<QZ_LogicParticleFire>((*body->fireParticleList)[i]);
        ASSERT_TRUE(Game::Alive(fire)) << "fire particle " << i << " is not of the fire kind";
        EXPECT_EQ(QZ_Logic::LogicState::PerformingAnimationStart, fire->GetCurrentState());
    }
    body->AttachFireParticle();
    EXPECT_EQ(3, body->fireParticleList->Count()) << "a burning body lit a second fan";
    // With false the particles are only told to play their ending and stay in the list; with true,
    // further down, they are cut off and the list is emptied.
    body->UnattachFireParticle(false);
    for (int32_t i = 0; i < 3; i++)
        EXPECT_TRUE(
            ScriptRuntime::As<QZ_LogicParticleFire>((*body->fireParticleList)[i])->finishParticlePerformingAnimation)
            << "fire particle " << i << " was not told to play its end";
    // Copied out first, because the cut empties the list and the particles' states are still to be
    // checked.
    std::vector<Ref<QZ_ParticleItem>> fan;
    for (int32_t i = 0; i < 3; i++)
        fan.push_back((*body->fireParticleList)[i]);
    body->UnattachFireParticle(true);
    EXPECT_EQ(0, body->fireParticleList->Count());
    for (const Ref<QZ_ParticleItem>& fire : fan)
        EXPECT_EQ(QZ_Logic::LogicState::Disactivated, fire->GetCurrentState()) << "a cut fire burns on";

    body->AttachStickedParticle(Direction::Roof);
    // Kept in a local because the body drops its own reference when the particle is cut off.
    Ref<QZ_LogicParticleSticked> sticked = ScriptRuntime::As<QZ_LogicParticleSticked>(body->stickedParticle);
    ASSERT_TRUE(Game::Alive(sticked)) << "the side particle is not of the sticked kind";
    body->UnattachStickedParticle(true);
    EXPECT_EQ(nullptr, body->stickedParticle);
    EXPECT_EQ(QZ_Logic::LogicState::Disactivated, sticked->GetCurrentState());
}
