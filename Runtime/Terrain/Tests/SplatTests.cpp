// The texture layers at run time: alpha maps made for missing entries, the
// weights read back from them, the base map blended from the layers in fixed
// point, and the pass materials made from the built-in terrain shaders or a
// template material.

#include <fstream>
#include <map>
#include <sstream>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Terrain/SplatMaterialSet.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

#ifndef ORVEX_BUILTIN_CONTENT
// A relative path, so unless the build defines its own, the tests must run from the directory that
// holds Content.
#define ORVEX_BUILTIN_CONTENT "Content/Builtin"
#endif

using namespace TerrainTests;

namespace SplatTestsCpp
{
// Takes the place of a real GPU program, so shader text with program blocks can be loaded without
// a graphics driver. It reports the GLSL implementation type, and applying it does nothing.
class StandInProgram : public GpuProgram
{
public:
    StandInProgram() { m_ImplType = kGpuProgramImplGLSL; }
    void ApplyGpuProgram(const GpuProgramParamTable&, const uint8_t*) override {}
};

// Ignores the source text and leaves the output struct untouched, so any program "compiles". Each
// call returns a fresh object and keeps no pointer to it.
GpuProgram* MakeStandInProgram(const std::string&, CreateGpuProgramOutput&)
{
    return new StandInProgram();
}

// Returns the whole file with its bytes unchanged. A file that can't be opened gives an empty
// string rather than an error, so callers have to check for that themselves.
std::string ReadBuiltin(const std::string& file)
{
    std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Materials are asked for their properties by index, not by name. This turns a name such as
// "_Control" into that index.
int ID(const char* name)
{
    return FastPropertyName(name).index;
}
} // namespace SplatTestsCpp

using namespace SplatTestsCpp;

class SplatTest : public TerrainTest
{
protected:
    // The device and the program factory are set before any shader text is loaded, because loading
    // may create programs. The mapper gets its instance ID before it is tracked and put in its
    // slot.
    void SetUp() override
    {
        TerrainTest::SetUp();
        InitializeManagerSlotClassIDs();
        SetGfxDevice(&m_Device);
        SetGlslGpuProgramFactory(&MakeStandInProgram);
        Tintforge::Initialize();
        m_Mapper = static_cast<ScriptMapper*>(ScriptMapper::Produce(kMemDefault, kCreateObjectDefault));
        Object::AssignNewInstanceID(m_Mapper);
        Track(*m_Mapper);
        SetGameManager(kScriptMapper, m_Mapper);
    }
    // The base teardown runs first, while the device, factory and mapper slot are still set for
    // whatever the tracked objects need as they go. The globals are cleared afterwards, since
    // m_Device dies with the fixture and must not stay reachable.
    void TearDown() override
    {
        TerrainTest::TearDown();
        SetGameManager(kScriptMapper, nullptr);
        SetGlslGpuProgramFactory(nullptr);
        SetGfxDevice(nullptr);
    }

    // Loads a shader from text and makes it findable in the mapper. The name it is added under
    // comes from the text itself, so SetScriptText has to come before GetShaderName.
    Shader* LoadShader(const std::string& text)
    {
        Shader* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
        Object::AssignNewInstanceID(shader);
        Track(*shader);
        shader->SetScriptText(text);
        m_Mapper->AddShader(*shader, shader->GetShaderName());
        return shader;
    }
    // Loads both splat passes from disk into the mapper. A test that wants the mapper to stay
    // without them must not call this.
    void LoadTerrainShaders()
    {
        for (const char* file : {"TerrainSplat-FirstPass.shader", "TerrainSplat-AddPass.shader"})
        {
            const std::string text = ReadBuiltin(file);
            // A fatal assertion in a helper returns only from the helper: the calling test is
            // marked failed but still runs on.
            ASSERT_FALSE(text.empty()) << file;
            LoadShader(text);
        }
    }
    // A readable RGBA32 texture of one colour (or the given pixels, row by row).
    Texture2D& NewTexture(int width, int height, const std::vector<ColorRGBA32>& pixels, bool mipMaps = false)
    {
        auto& texture = static_cast<Texture2D&>(
            Track(*Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault)));
        texture.Reset();
        texture.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        EXPECT_TRUE(texture.InitTexture(width, height, kTexFormatRGBA32, mipMaps ? kTextureInitMipMap : 0, 1));
        // A single pixel is repeated over the whole texture. Otherwise the list must hold width *
        // height entries, row by row, because its length is not checked.
        for (int i = 0; i < width * height; ++i)
            std::memcpy(texture.GetRawImageData() + 4 * i, &pixels[size_t(pixels.size() == 1 ? 0 : i)], 4);
        // Done after the pixels are written, since the smaller levels are computed from the first
        // one.
        if (mipMaps)
            texture.RebuildMipMap();
        return texture;
    }
    // A terrain of 33 x 33 samples, 32 units a side, with `layers` layers.
    TerrainData& FlatTerrain(int layers)
    {
        // 33 samples make 32 intervals of one unit, which gives the 32 units a side. Every height
        // is 0, and a tile size of 32 x 32 lets each layer's texture cover the terrain exactly
        // once unless a test changes it.
        TerrainData& data = NewTerrain();
        Heightmap& map = data.GetHeightmap();
        map.m_Width = map.m_Height = 33;
        map.m_Levels = 1;
        map.m_Scale = Vector3f(1, 10, 1);
        map.m_Heights.assign(33 * 33, 0);
        // Comes after the heights are assigned, because the patches are derived from them.
        map.RecomputeAllPatches();
        data.GetSplatDatabase().m_Splats.resize(size_t(layers));
        for (SplatPrototype& splat : data.GetSplatDatabase().m_Splats)
            splat.tileSize = Vector2f(32, 32);
        return data;
    }
    // Copies the base map's first level out, four bytes a pixel. Without a base map it records a
    // failure and returns an empty list, so a caller's loop over the pixels simply does nothing.
    std::vector<ColorRGBA32> Basemap(TerrainData& data)
    {
        Texture2D* basemap = data.GetSplatDatabase().GetBasemap();
        EXPECT_NE(nullptr, basemap);
        if (basemap == nullptr)
            return {};
        std::vector<ColorRGBA32> out(size_t(basemap->GetDataWidth() * basemap->GetDataHeight()));
        std::memcpy(static_cast<void*>(out.data()), basemap->GetRawImageData(), out.size() * 4);
        return out;
    }

    RecordingGfxDevice m_Device{kGfxRendererOpenGLES30};
    ScriptMapper* m_Mapper = nullptr;
};

// Five layers at four to a map need two alpha maps. The first exists and the second is a reference
// to an ID that no object has, so only the second should be replaced.
TEST_F(SplatTest, MissingAlphaMapsAreMadeAtLoadWithAllWeightOnTheFirstLayer)
{
    TerrainData& data = FlatTerrain(5);
    SplatDatabase& splats = data.GetSplatDatabase();
    splats.m_AlphamapResolution = 8;
    Texture2D& kept = NewTexture(8, 8, {ColorRGBA32(1, 2, 3, 4)});
    splats.m_AlphaTextures = {PPtr<Texture2D>(&kept), PPtr<Texture2D>::FromInstanceID(987654)};

    // In this awake mode even the dangling reference must survive, ID and all.
    splats.CreateMissingAlphamaps(3);
    EXPECT_EQ(987654, splats.m_AlphaTextures[1].GetInstanceID()) << "a thread-prepared asset is left as it is";

    // The same call in the mode used for objects made from code fills the gap. The existing first
    // map keeps its identity, as the pointer comparison below shows.
    splats.CreateMissingAlphamaps(kInstantiateOrCreateFromCodeAwakeFromLoad);
    ASSERT_EQ(2u, splats.m_AlphaTextures.size());
    EXPECT_EQ(&kept, splats.GetAlphaTexture(0));
    Texture2D* made = splats.GetAlphaTexture(1);
    ASSERT_NE(nullptr, made);
    // The database made this texture, not NewTexture, so the test has to track it itself.
    Track(*made);
    // Names count from one while the list counts from zero: index 1 gives "SplatAlpha 2".
    EXPECT_EQ("SplatAlpha 2", std::string(made->GetName()));
    EXPECT_EQ(8, made->GetDataWidth());
    EXPECT_EQ(kTexFormatARGB32, made->GetTextureFormat());
    EXPECT_TRUE(made->HasMipMap());
    EXPECT_EQ(int(kTextureWrapClamp), made->GetWrapMode());
    EXPECT_TRUE(splats.IsBasemapDirty());
    std::vector<uint8_t> weights;
    splats.GetSplatAlphas(weights);
    // The weights are interleaved by pixel: layer n of pixel p is at p * 5 + n, and 8 x 8 pixels
    // with 5 layers make 320 bytes.
    ASSERT_EQ(size_t(5 * 64), weights.size());
    for (size_t p = 0; p < 64; ++p)
    {
        // Layers 0 to 3 come from the red, green, blue and alpha of the first map, and layer 4
        // from the red of the second. A made map that isn't the first starts at zero, so it adds
        // no weight to what was already painted.
        EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 0}), std::vector<uint8_t>(&weights[p * 5], &weights[p * 5 + 5]))
            << "pixel " << p << ": the second map is empty";
    }

    // A first map made from nothing weighs the first layer fully.
    TerrainData& fresh = FlatTerrain(2);
    fresh.GetSplatDatabase().m_AlphamapResolution = 4;
    fresh.GetSplatDatabase().CreateMissingAlphamaps(0);
    ASSERT_NE(nullptr, fresh.GetSplatDatabase().GetAlphaTexture(0));
    Track(*fresh.GetSplatDatabase().GetAlphaTexture(0));
    fresh.GetSplatDatabase().GetSplatAlphas(weights);
    // The vector still held 320 bytes from the first terrain, so a size of 16 x 2 = 32 also shows
    // that the call resizes what it is given.
    EXPECT_EQ(std::vector<uint8_t>(16 * 2, 0).size(), weights.size());
    for (size_t p = 0; p < 16; ++p)
        EXPECT_EQ(255, weights[2 * p]) << p;
    EXPECT_EQ("SplatAlpha 1", std::string(fresh.GetSplatDatabase().GetAlphaTexture(0)->GetName()));
}

// The stored resolution of 8 fits neither map. Reading the weights is expected to correct the
// stored value as well as return usable data.
TEST_F(SplatTest, WeightsOfMismatchedAlphaMapsAreRepairedOrZero)
{
    TerrainData& data = FlatTerrain(8);
    SplatDatabase& splats = data.GetSplatDatabase();
    splats.m_AlphamapResolution = 8;
    // The first map sets the resolution (with a warning); the second, of
    // another size, counts zero.
    Texture2D& first = NewTexture(4, 4, {ColorRGBA32(10, 20, 30, 40)});
    // Layers 4 to 7 live in this map. It is not stretched to fit: its 50 to 80 must not turn up
    // anywhere in the result.
    Texture2D& second = NewTexture(2, 2, {ColorRGBA32(50, 60, 70, 80)});
    splats.m_AlphaTextures = {PPtr<Texture2D>(&first), PPtr<Texture2D>(&second)};
    std::vector<uint8_t> weights;
    splats.GetSplatAlphas(weights);
    // The getter has written the first map's size back into the database, so the weights are 4 x 4
    // pixels of 8 layers, 128 bytes.
    EXPECT_EQ(4, splats.m_AlphamapResolution);
    ASSERT_EQ(size_t(8 * 16), weights.size());
    for (size_t p = 0; p < 16; ++p)
        EXPECT_EQ((std::vector<uint8_t>{10, 20, 30, 40, 0, 0, 0, 0}),
                  std::vector<uint8_t>(&weights[p * 8], &weights[p * 8 + 8]));
}

TEST_F(SplatTest, BaseMapBlendsLayersByWeightAndClampsEachChannel)
{
    // In the first case red is 200 * 128 >> 8 = 100 and green is 100 * 127 >> 8 = 49. The shift
    // divides by 256 and not 255, so full white at full weight gives 255 * 255 >> 8 = 254. In the
    // third case two such shares add up to 508, which is clamped to 255.
    const struct
    {
        ColorRGBA32 colour0, colour1;
        uint8_t weight0, weight1;
        // Alpha is 0 in every blended result, even where both layers have an alpha of 255.
        ColorRGBA32 expected;
    } cases[] = {
        // (c * w) >> 8 per channel, summed.
        {{200, 0, 0, 255}, {0, 100, 0, 255}, 128, 127, {100, 49, 0, 0}},
        {{255, 255, 255, 255}, {0, 0, 0, 0}, 255, 0, {254, 254, 254, 0}},
        // Sums past 255 stay in their channel: red does not carry into green.
        {{255, 0, 255, 255}, {255, 0, 255, 255}, 255, 255, {255, 0, 255, 0}},
        {{255, 255, 255, 255}, {255, 255, 255, 255}, 200, 200, {255, 255, 255, 0}},
        {{0, 0, 0, 255}, {0, 0, 0, 255}, 255, 255, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        TerrainData& data = FlatTerrain(2);
        SplatDatabase& splats = data.GetSplatDatabase();
        splats.m_AlphamapResolution = 4;
        // Twice the alpha map's resolution. Layers and weights are uniform here, so the resampling
        // can't affect the colours and only the arithmetic is tested.
        splats.m_BaseMapResolution = 8;
        splats.m_Splats[0].texture = &NewTexture(2, 2, {c.colour0});
        splats.m_Splats[1].texture = &NewTexture(2, 2, {c.colour1});
        splats.m_AlphaTextures = {PPtr<Texture2D>(&NewTexture(4, 4, {ColorRGBA32(c.weight0, c.weight1, 0, 0)}))};
        // Passing false blends the pixels without the upload. The dirty flag is cleared all the
        // same.
        splats.RecalculateBasemap(false);
        EXPECT_FALSE(splats.IsBasemapDirty());
        const std::vector<ColorRGBA32> pixels = Basemap(data);
        ASSERT_EQ(64u, pixels.size());
        // A fatal check, so a wrong blend stops at its first pixel instead of reporting all 64.
        for (const ColorRGBA32& p : pixels)
            ASSERT_EQ(c.expected, p) << int(p.r) << " " << int(p.g) << " " << int(p.b) << " " << int(p.a);
        EXPECT_EQ(0, splats.GetBasemap()->GetInstanceID()) << "not registered without the upload";
    }
}

// The layer varies only along x and the weight only along y, so a swapped axis or a wrong step in
// either walk shows up as a wrong quadrant.
TEST_F(SplatTest, BaseMapWalksEachLayerByItsTilingAndWeightsByTheAlphaMap)
{
    TerrainData& data = FlatTerrain(1);
    SplatDatabase& splats = data.GetSplatDatabase();
    splats.m_AlphamapResolution = 2;
    splats.m_BaseMapResolution = 4;
    // A 2 x 1 texture, black then white, over the whole terrain: each texel
    // covers two base-map columns.
    splats.m_Splats[0].texture = &NewTexture(2, 1, {ColorRGBA32(0, 0, 0, 255), ColorRGBA32(255, 255, 255, 255)});
    // Full weight in the alpha map's first row, none in its second.
    splats.m_AlphaTextures = {PPtr<Texture2D>(&NewTexture(
        2, 2,
        {ColorRGBA32(255, 0, 0, 0), ColorRGBA32(255, 0, 0, 0), ColorRGBA32(0, 0, 0, 0), ColorRGBA32(0, 0, 0, 0)}))};
    splats.RecalculateBasemap(true);
    const std::vector<ColorRGBA32> pixels = Basemap(data);
    ASSERT_EQ(16u, pixels.size());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Columns 2 and 3 fall on the white texel, and rows 0 and 1 on the alpha map's first
            // row. Only that quarter is lit, at 255 * 255 >> 8 = 254.
            const uint8_t expected = (y < 2 && x >= 2) ? 254 : 0;
            EXPECT_EQ(expected, pixels[size_t(y * 4 + x)].r) << x << "," << y;
        }
    EXPECT_NE(0, splats.GetBasemap()->GetInstanceID()) << "the upload registers the base map";
    EXPECT_EQ(kHideAndDontSave, splats.GetBasemap()->GetHideFlags());

    // No layers: white; a layer without a texture counts as white.
    TerrainData& none = FlatTerrain(0);
    none.GetSplatDatabase().m_BaseMapResolution = 4;
    none.GetSplatDatabase().RecalculateBasemap(false);
    // This white has an alpha of 255, unlike a blended base map, whose alpha is 0.
    for (const ColorRGBA32& p : Basemap(none))
        EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), p);
    TerrainData& missing = FlatTerrain(1);
    missing.GetSplatDatabase().m_AlphamapResolution = 2;
    missing.GetSplatDatabase().m_BaseMapResolution = 2;
    missing.GetSplatDatabase().m_AlphaTextures = {PPtr<Texture2D>(&NewTexture(2, 2, {ColorRGBA32(128, 0, 0, 0)}))};
    missing.GetSplatDatabase().RecalculateBasemap(false);
    // White at a weight of 128 gives 255 * 128 >> 8 = 127.
    for (const ColorRGBA32& p : Basemap(missing))
        EXPECT_EQ(ColorRGBA32(127, 127, 127, 0), p);
}

// Zero, negative and huge sizes are each set for both the base map and the alpha map. The outcome
// must be no base map and no weights, not an allocation of that size.
TEST_F(SplatTest, DamagedResolutionsAreRefusedWithoutTouchingMemory)
{
    for (int resolution : {0, -4, 100000})
    {
        TerrainData& data = FlatTerrain(1);
        data.GetSplatDatabase().m_BaseMapResolution = resolution;
        data.GetSplatDatabase().m_AlphamapResolution = resolution;
        data.GetSplatDatabase().RecalculateBasemap(true);
        EXPECT_EQ(nullptr, data.GetSplatDatabase().GetBasemap()) << resolution;
        // Filled beforehand, so that an empty vector afterwards proves the call cleared it and did
        // not merely return early.
        std::vector<uint8_t> weights(3, 1);
        data.GetSplatDatabase().GetSplatAlphas(weights);
        EXPECT_TRUE(weights.empty()) << resolution;
    }
}

// Six layers need two passes: layers 0 to 3 in the first, and 4 and 5 in the second with two
// channels left over.
TEST_F(SplatTest, PassMaterialsTakeFourLayersEachFromTheTerrainShaders)
{
    LoadTerrainShaders();
    // The base-map material's shader.
    LoadShader("Shader \"Diffuse\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
               "SubShader { Pass { SetTexture [_MainTex] { combine texture } } } }");
    TerrainData& data = FlatTerrain(6);
    SplatDatabase& splats = data.GetSplatDatabase();
    splats.m_AlphamapResolution = 4;
    splats.m_BaseMapResolution = 4;
    std::vector<Texture2D*> layers;
    for (int i = 0; i < 6; ++i)
    {
        // Each layer gets its own texture object, so the checks below can tell by pointer which
        // layer landed in which slot.
        layers.push_back(&NewTexture(1, 1, {ColorRGBA32(uint8_t(i), 0, 0, 255)}));
        splats.m_Splats[size_t(i)].texture = layers.back();
        splats.m_Splats[size_t(i)].tileSize = Vector2f(8, 16);
        // The expected offset is the tile offset divided by the tile size: 4 / 8 and 8 / 16, so
        // 0.5 on both axes. The terrain's 32 units cancel out.
        splats.m_Splats[size_t(i)].tileOffset = Vector2f(4, 8);
    }
    splats.CreateMissingAlphamaps(0);
    for (size_t k = 0; k < 2; ++k)
        Track(*splats.GetAlphaTexture(int(k)));
    // Has to follow the layers and the alpha maps, since the blend reads both. The materials made
    // below are checked against this base map.
    splats.RecalculateBasemapIfDirty();

    // The set is given the terrain data's instance ID, not a pointer to it.
    SplatMaterialSet set(data.GetInstanceID());
    int passes = 0;
    Material* const* materials = set.GetSplatMaterials(nullptr, passes);
    ASSERT_EQ(2, passes);
    EXPECT_EQ("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", materials[0]->GetShader()->GetShaderName());
    EXPECT_EQ("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", materials[1]->GetShader()->GetShaderName());
    // Each pass one queue after its shader's: Geometry-100 + 0, Geometry-99 + 1.
    EXPECT_EQ(1900, materials[0]->GetCustomRenderQueue());
    // Geometry is queue 2000, so this is 2000 - 99 + 1. The add pass has to draw after the first
    // pass, as it adds to what that one has drawn.
    EXPECT_EQ(1902, materials[1]->GetCustomRenderQueue());
    EXPECT_EQ(kHideAndDontSave, materials[0]->GetHideFlags());
    for (int pass = 0; pass < 2; ++pass)
    {
        Material& m = *materials[pass];
        // Each pass has its own control map, but all passes share the one base map.
        EXPECT_EQ(splats.GetAlphaTexture(pass), m.GetTexture(ID("_Control"))) << pass;
        EXPECT_EQ(splats.GetBasemap(), m.GetTexture(ID("_MainTex"))) << pass;
        for (int channel = 0; channel < 4; ++channel)
        {
            const std::string name = "_Splat" + std::to_string(channel);
            // Pass 1, channel 2 gives layer 6, which does not exist: its slot must be empty, not
            // filled with a layer of the first pass.
            const int layer = pass * 4 + channel;
            EXPECT_EQ(layer < 6 ? layers[size_t(layer)] : nullptr, m.GetTexture(ID(name.c_str()))) << layer;
            if (layer < 6)
            {
                // 32 units tiled by 8 x 16: scale (4, 2), offset (4 / 32 x 4, 8 / 32 x 2).
                EXPECT_EQ(Vector2f(0.5f, 0.5f), m.GetTextureOffset(ID(name.c_str()))) << layer;
            }
        }
    }
    // Kept from frame to frame.
    int again = 0;
    // Asking again with the same template must hand back the same material object, not an equal
    // copy.
    EXPECT_EQ(materials[0], set.GetSplatMaterials(nullptr, again)[0]);
    Material* basemap = set.GetSplatBaseMaterial(nullptr);
    ASSERT_NE(nullptr, basemap);
    EXPECT_EQ(splats.GetBasemap(), basemap->GetTexture(ID("_MainTex")));
    EXPECT_EQ(basemap, set.GetSplatBaseMaterial(nullptr));
}

namespace SplatTestsCpp
{
// The built-in resources as a player holds them: by name, not in the mapper.
std::map<std::string, Shader*>& BuiltinShaders()
{
    static std::map<std::string, Shader*> shaders;
    return shaders;
}
// An unknown name gives null, which stands for "no such built-in shader".
Shader* FromBuiltins(const char* name)
{
    auto found = BuiltinShaders().find(name);
    return found != BuiltinShaders().end() ? found->second : nullptr;
}
} // namespace SplatTestsCpp

// The same request is made twice, first with no shader to be found anywhere and then with the
// built-in source in place. The mapper stays empty of terrain shaders throughout, so a success can
// only come from the source.
TEST_F(SplatTest, WithoutGraphicsSettingsTheBuiltInShadersServeAndWhatIsMissingIsNamed)
{
    using namespace SplatTestsCpp;
    LogRecorder log;
    TerrainData& data = FlatTerrain(1);
    {
        SplatMaterialSet set(data.GetInstanceID());
        int passes = 0;
        Material* const* materials = set.GetSplatMaterials(nullptr, passes);
        ASSERT_EQ(1, passes);
        // The material is still made, and the pass count stays 1, so callers get a usable array
        // even when the shader is missing.
        EXPECT_EQ(nullptr, materials[0]->GetShader());
        EXPECT_EQ(1, log.Count("Unable to find shaders used for the terrain engine. Please include "
                               "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass and "
                               "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass shaders in Graphics settings."))
            << log.Last();
    }
    // LoadShader is not used here because it would add the shaders to the mapper, and the lookup
    // under test would never be reached.
    for (const char* file : {"TerrainSplat-FirstPass.shader", "TerrainSplat-AddPass.shader"})
    {
        Shader* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
        Object::AssignNewInstanceID(shader);
        Track(*shader);
        shader->SetScriptText(ReadBuiltin(file));
        BuiltinShaders()[shader->GetShaderName()] = shader;
    }
    SetBuiltinShaderSource(&FromBuiltins);
    // Forgets the message from the first half, so that the check for an empty log covers only the
    // second set.
    log.Clear();
    // A new set is needed, because a set keeps the materials it has made from call to call.
    SplatMaterialSet set(data.GetInstanceID());
    int passes = 0;
    Material* const* materials = set.GetSplatMaterials(nullptr, passes);
    // Reset before the assertions: a fatal one returns from the test at once and would leave the
    // global source and the map set for later tests.
    SetBuiltinShaderSource(nullptr);
    BuiltinShaders().clear();
    ASSERT_EQ(1, passes);
    ASSERT_NE(nullptr, materials[0]->GetShader());
    EXPECT_EQ("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", materials[0]->GetShader()->GetShaderName());
    EXPECT_TRUE(log.Empty()) << log.Last();
}

// The number of passes depends on the shader as well as on the layers: the same six layers take
// two passes with the terrain shaders and one with a custom shader.
TEST_F(SplatTest, ATemplateOfAnotherLayerCountGivesOnePassAndChangingItRemakesTheMaterials)
{
    LoadTerrainShaders();
    TerrainData& data = FlatTerrain(6);
    SplatMaterialSet set(data.GetInstanceID());
    int passes = 0;
    Material* const first = set.GetSplatMaterials(nullptr, passes)[0];
    // The ID is noted while the material is alive. Once it is destroyed the pointer can't be used,
    // but looking up the ID can still show that the object is gone.
    const int firstID = first->GetInstanceID();
    EXPECT_EQ(2, passes);

    Shader* custom = LoadShader("Shader \"Custom/Ground\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} "
                                "_Color (\"Tint\", Color) = (1, 1, 1, 1) } SubShader { Pass { } } }");
    Material& templateMaterial = static_cast<Material&>(Track(*Material::CreateMaterial(custom, 0)));
    // Set before the template is handed over, because its values are copied into the pass material
    // when that is made.
    templateMaterial.SetColor(ID("_Color"), ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    Material* const* materials = set.GetSplatMaterials(&templateMaterial, passes);
    EXPECT_EQ(1, passes) << "a shader without four layers a pass draws once";
    EXPECT_EQ(nullptr, FindObjectByInstanceID(firstID)) << "the old materials are destroyed";
    EXPECT_EQ(custom, materials[0]->GetShader());
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 1), materials[0]->GetColor(ID("_Color")))
        << "the template's values are copied";

    // With no layers at all there is still one pass.
    TerrainData& bare = FlatTerrain(0);
    SplatMaterialSet bareSet(bare.GetInstanceID());
    bareSet.GetSplatMaterials(nullptr, passes);
    // Dividing zero layers by four would give no pass at all, so the count has a floor of one and
    // the ground is still drawn.
    EXPECT_EQ(1, passes);
}
