/*
 * Draws hand-placed particles through the real render loop and reads single pixels back to check
 * position, size, colour, sorting and blending. The shared fixture builds the camera and material
 * and holds the drawing checks as methods. Two derived fixtures run the same checks on an ES 2 and
 * an ES 3 device, so both must give the same picture. Particles are written straight into storage
 * and not simulated, which keeps the expected pixels computable by hand.
 */
#include "Runtime/Camera/Tests/GLES2CameraFixture.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/Particles/LegacyParticles.h"
#include "Runtime/Particles/Tests/ParticleTestSupport.h"

#include <fstream>
#include <sstream>

// Particle systems made in code, drawn by the render loop on a real ES
// context under an orthographic camera of one world unit per pixel (world
// x = pixel x - 64, world y = pixel y - 64) over a black background, with
// the built-in alpha-blended particle shader on a white texture.
namespace ParticleFrameGLContextTests
{
using namespace CameraTests;

// A file that can't be opened gives an empty string, not an error, which is why SetUp asserts that
// the text is not empty.
std::string ReadParticleShader(const char* file)
{
    std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ParticleFrameTest : public GLES2CameraTest
{
protected:
    void SetUp() override
    {
        RegisterParticleModuleClasses();
        GLES2CameraTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the set-up would go on without a working context.
        if (HasFatalFailure())
            return;
        // A half height of 64 over 128 pixels gives one unit per pixel. The camera sits at z =
        // -10, so a particle at z = 5 is farther away than one at z = 0.
        Camera& camera = NewCamera(Vector3f(0, 0, -10), 64.0f);
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        const std::string text = ReadParticleShader("Particle-AlphaBlended.shader");
        ASSERT_FALSE(text.empty());
        Shader& shader = NewShader(text.c_str());
        m_Material = Orvex::Material::CreateMaterial(&shader, 0);
        Track(*m_Material);
        // Plain white, so the colours read back come from the particles and not from the texture.
        m_Material->SetTexture(FastPropertyName("_MainTex").index, &NewFlatTexture(ColorRGBAf(1, 1, 1, 1)));
    }

    // A world-space system with a renderer drawing with the material.
    std::pair<ParticleSystem*, ParticleSystemRenderer*> NewSystem(const char* name)
    {
        GameObject& go = NewGameObject(name);
        ParticleSystem* system =
            static_cast<ParticleSystem*>(AddComponent(go, ParticleSystem::kClassIDStatic, nullptr));
        auto* renderer =
            static_cast<ParticleSystemRenderer*>(AddComponent(go, ParticleSystemRenderer::kClassIDStatic, nullptr));
        EXPECT_NE(system, nullptr);
        EXPECT_NE(renderer, nullptr);
        // Particle positions are then world positions, and the tests can place them by pixel.
        system->settings.simulateInLocalSpace = 0;
        renderer->SetMaterialCount(1);
        renderer->SetMaterialInstanceID(m_Material->GetInstanceID(), 0);
        // Bounds are given by hand, wide enough for the whole view, since no simulation step is
        // run here to work them out.
        renderer->SetRendererBounds(Vector3f::zero, Vector3f(100, 100, 100));
        return {system, renderer};
    }

    static void AddParticle(ParticleSystem& system, const Vector3f& position, float size, const ColorRGBA32& colour)
    {
        // The particle is appended first, then its size and colour are overwritten through back(),
        // so both lines rely on the new particle being the last in the store.
        ParticleTestSupport::AddMovingParticle(system.particles, position, Vector3f::zero, 1.0f, 2.0f);
        system.particles.size.back() = size;
        system.particles.color.back() = colour;
    }

    static void DrawFrame()
    {
        // Pending renderer changes are processed before the cameras render, so the systems set up
        // just above are drawn in their present state.
        Renderer::UpdateQueuedRenderers();
        GetRenderManager().RenderCameras();
    }

    // The pixel whose centre is at world (x, y).
    RGB At(float x, float y) { return ReadPixel(int(x + 64.0f), int(y + 64.0f)); }

    // Squares of known colour and size; a half-transparent one blends over
    // black; with depth sorting the far one is drawn first though it comes
    // second in the store; a huge one is clamped to half the viewport.
    void DrawsSquaresOfTheirSizeAndColour()
    {
        auto [squares, squaresRenderer] = NewSystem("squares");
        // Centres lie on .5 because pixel centres do. This square covers x from -40.5 to -20.5, so
        // the probe 9 to the right is inside and the one 11 to the right is outside.
        AddParticle(*squares, Vector3f(-30.5f, -20.5f, 0), 20.0f, ColorRGBA32(255, 0, 0, 255));
        AddParticle(*squares, Vector3f(30.5f, -20.5f, 0), 16.0f, ColorRGBA32(0, 255, 0, 128));
        // White at alpha 128 over opaque blue gives 128 red, 128 green and 128 + 127 = 255 blue.
        // Drawn in store order, the blue square would cover the white one and the centre would be
        // plain blue. Being 12 wide against 6, the blue still shows 4 pixels from the centre.
        AddParticle(*squares, Vector3f(0.5f, 30.5f, 0), 6.0f, ColorRGBA32(255, 255, 255, 128));
        AddParticle(*squares, Vector3f(0.5f, 30.5f, 5), 12.0f, ColorRGBA32(0, 0, 255, 255));
        squaresRenderer->sortMode = kParticleSortByDepth;

        auto [huge, hugeRenderer] = NewSystem("huge");
        AddParticle(*huge, Vector3f(-40.0f, 40.0f, 0), 500.0f, ColorRGBA32(255, 255, 0, 255));
        // A quarter of the 128-pixel viewport is 32, so the square reaches 16 to each side of its
        // centre: the probes at 15 find it and those at 17 do not. Unclamped, a size of 500 would
        // cover the whole frame, the other probes included.
        hugeRenderer->maxParticleSize = 0.25f;
        DrawFrame();

        EXPECT_RGB_NEAR((RGB{255, 0, 0}), At(-30.5f, -20.5f), "red centre");
        EXPECT_RGB_NEAR((RGB{255, 0, 0}), At(-30.5f + 9, -20.5f - 9), "red, just inside its corner");
        EXPECT_RGB_NEAR((RGB{0, 0, 0}), At(-30.5f + 11, -20.5f), "right of red");
        EXPECT_RGB_NEAR((RGB{0, 0, 0}), At(-30.5f, -20.5f + 11), "above red");
        EXPECT_RGB_NEAR((RGB{0, 128, 0}), At(30.5f, -20.5f), "half-transparent green over black");
        EXPECT_RGB_NEAR((RGB{0, 128, 0}), At(30.5f - 7, -20.5f + 7), "green, just inside its corner");
        EXPECT_RGB_NEAR((RGB{0, 0, 0}), At(30.5f - 9, -20.5f), "left of green");
        EXPECT_RGB_NEAR((RGB{128, 128, 255}), At(0.5f, 30.5f), "the near white drawn over the far blue");
        EXPECT_RGB_NEAR((RGB{0, 0, 255}), At(0.5f + 4, 30.5f), "blue around the white");
        // Half of 128 pixels times 0.25: a square of 32 around (-40, 40).
        EXPECT_RGB_NEAR((RGB{255, 255, 0}), At(-40.5f + 15, 40.5f - 15), "inside the clamped square");
        EXPECT_RGB_NEAR((RGB{0, 0, 0}), At(-40.5f + 17, 40.5f), "right of the clamped square");
        EXPECT_RGB_NEAR((RGB{0, 0, 0}), At(-40.5f, 40.5f - 17), "below the clamped square");
    }

    // 6 000 one-pixel particles, more than one chunk holds: rows 0..49 of
    // 120 columns, the last rows drawn by the second chunk.
    void DrawsASystemLargerThanOneChunk()
    {
        auto [grid, gridRenderer] = NewSystem("grid");
        (void)gridRenderer;
        for (int i = 0; i < 6000; ++i)
        {
            const int row = i / 120, column = i % 120;
            // The colour encodes column and row, so a particle that is missing or misplaced shows
            // up as a wrong colour. The largest values, 119 * 2 = 238 and 49 * 5 = 245, still fit
            // in a byte.
            AddParticle(*grid, Vector3f(-59.5f + float(column), -49.5f + float(row), 0), 1.0f,
                        ColorRGBA32(uint8_t(column * 2), uint8_t(row * 5), 200, 255));
        }
        DrawFrame();
        // The first particle, the end of the first row, two neighbours in row 44 (columns 52 and
        // 53), and the last particle of all.
        for (int i : {0, 119, 5332, 5333, 5999})
        {
            const int row = i / 120, column = i % 120;
            EXPECT_RGB_NEAR((RGB{column * 2, row * 5, 200}), At(-59.5f + float(column), -49.5f + float(row)),
                            "particle " << i);
        }
        EXPECT_RGB_NEAR((RGB{0, 0, 0}), At(-59.5f, 0.5f + 1), "above the last row");
    }

    // Legacy particles: an emitter's own particles drawn by the legacy
    // renderer beside it, in world space and in the space of an emitter moved
    // 20 to the right.
    void DrawsLegacyParticlesWhereTheyAre()
    {
        auto newEmitter = [&](const char* name, bool worldSpace)
        {
            GameObject& go = NewGameObject(name);
            auto* emitter = static_cast<EllipsoidParticleEmitter*>(
                AddComponent(go, EllipsoidParticleEmitter::kClassIDStatic, nullptr));
            auto* renderer =
                static_cast<LegacyParticleRenderer*>(AddComponent(go, LegacyParticleRenderer::kClassIDStatic, nullptr));
            EXPECT_NE(emitter, nullptr);
            EXPECT_NE(renderer, nullptr);
            emitter->useWorldSpace = worldSpace ? 1 : 0;
            // Emission is off, so the emitter holds just the particles that the test pushes.
            emitter->emit = 0;
            renderer->SetMaterialCount(1);
            renderer->SetMaterialInstanceID(m_Material->GetInstanceID(), 0);
            return std::pair{emitter, renderer};
        };
        auto add = [](LegacyParticleEmitter& emitter, const Vector3f& position, float size, const ColorRGBA32& colour)
        {
            LegacyParticle particle;
            particle.position = position;
            particle.size = size;
            // Energy equal to startEnergy marks a particle at the very start of its life.
            particle.energy = particle.startEnergy = 1.0f;
            particle.color = colour;
            emitter.particles.push_back(particle);
        };
        // Fills in by hand the bounds and the space flag that the renderer takes from the
        // emitter's context. It is called after the emitter has been moved, since the transform is
        // passed along with them.
        auto fitBounds = [](LegacyParticleEmitter& emitter, LegacyParticleRenderer& renderer)
        {
            emitter.context.boundsMin = Vector3f(-60, -60, -1);
            emitter.context.boundsMax = Vector3f(60, 60, 1);
            emitter.context.useWorldSpace = emitter.useWorldSpace;
            renderer.UpdateParticleBounds(emitter.context, emitter.GetTransform());
        };
        auto [world, worldRenderer] = newEmitter("legacy world", true);
        add(*world, Vector3f(-30.5f, -20.5f, 0), 20.0f, ColorRGBA32(255, 0, 0, 255));
        add(*world, Vector3f(30.5f, -20.5f, 0), 16.0f, ColorRGBA32(0, 255, 0, 128));
        fitBounds(*world, *worldRenderer);
        auto [local, localRenderer] = newEmitter("legacy local", false);
        local->GetTransform().SetPosition(Vector3f(20, 0, 0));
        // Local x = -19.5 plus the emitter's 20 puts the square at world x = 0.5. The last two
        // checks look at both places, so ignoring the transform fails twice.
        add(*local, Vector3f(-19.5f, 30.5f, 0), 10.0f, ColorRGBA32(0, 0, 255, 255));
        fitBounds(*local, *localRenderer);
        DrawFrame();

        EXPECT_RGB_NEAR((RGB{255, 0, 0}), At(-30.5f, -20.5f), "red centre");
        EXPECT_RGB_NEAR((RGB{255, 0, 0}), At(-30.5f + 9, -20.5f - 9), "red, just inside its corner");
        EXPECT_RGB_NEAR((RGB{0, 0, 0}), At(-30.5f + 11, -20.5f), "right of red");
        EXPECT_RGB_NEAR((RGB{0, 128, 0}), At(30.5f, -20.5f), "half-transparent green over black");
        EXPECT_RGB_NEAR((RGB{0, 0, 255}), At(0.5f, 30.5f), "the local particle moved with its emitter");
        EXPECT_RGB_NEAR((RGB{0, 0, 0}), At(-19.5f, 30.5f), "nothing where the local particle would be unmoved");
    }

    // Set in SetUp and shared by the new and the legacy renderers, which refer to it by instance
    // ID.
    Orvex::Material* m_Material = nullptr;
};

// Adds nothing: it gives the ES 2 tests their own suite name and keeps the base fixture's device.
class GLES2ParticleFrame : public ParticleFrameTest
{
};

// Both overrides belong together: the version asks for an ES 3 context, and the device made on it
// must be the ES 3 one.
class GLES3ParticleFrame : public ParticleFrameTest
{
protected:
    int APIVersion() const override { return 3; }
    GfxDeviceGLES20* MakeDevice(const GLFunctions& gl) override { return new GfxDeviceGLES30(gl); }
};

TEST_F(GLES2ParticleFrame, BillboardsShowTheirColourSizeSortingAndSizeLimit)
{
    DrawsSquaresOfTheirSizeAndColour();
}

TEST_F(GLES2ParticleFrame, ASystemOfSixThousandParticlesIsDrawnWhole)
{
    DrawsASystemLargerThanOneChunk();
}

TEST_F(GLES2ParticleFrame, LegacyParticlesAreDrawnWhereTheirEmitterKeepsThem)
{
    DrawsLegacyParticlesWhereTheyAre();
}

// From here on the same checks run again with the same expected pixels, this time through the ES 3
// device.
TEST_F(GLES3ParticleFrame, BillboardsShowTheirColourSizeSortingAndSizeLimit)
{
    DrawsSquaresOfTheirSizeAndColour();
}

TEST_F(GLES3ParticleFrame, ASystemOfSixThousandParticlesIsDrawnWhole)
{
    DrawsASystemLargerThanOneChunk();
}

TEST_F(GLES3ParticleFrame, LegacyParticlesAreDrawnWhereTheirEmitterKeepsThem)
{
    DrawsLegacyParticlesWhereTheyAre();
}
} // namespace ParticleFrameGLContextTests
