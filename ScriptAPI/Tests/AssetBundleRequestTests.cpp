/*
 * Checks two script-side bundle requests against native objects built by hand: one looks up an
 * asset by path and type, the other hands out the bundle of a create operation. No bundle file is
 * read; the tests fill m_Container or m_AssetBundle themselves and compare the native pointer
 * behind the script object they get back. The fixture's SetUp has to run first, because each test
 * makes native objects and wrappers.
 */
#include <gtest/gtest.h>

#include "Runtime/Mono/ScriptingWrappers.h"
#include "ScriptAPI/AssetBundle.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/TextAsset.h"

namespace AssetBundleRequestTestsCpp
{

namespace SR = ScriptRuntime;
using ScriptAPITesting::NewObject;

namespace
{
// Reports itself done from the start, so m_AssetBundle alone makes the difference between the null
// result and the bundle.
class FinishedBundleCreation final : public AssetBundleCreateOperation
{
public:
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }
};

template <class T>
SR::Ref<T> AssetBundleRequestTestsScriptOf(::Object* native)
{
    return SR::As<T>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(native)));
}

class ScriptAssetBundleRequestTest : public ::testing::Test
{
protected:
    void SetUp() override { ScriptAPITesting::InitializeEngineForScriptAPI(); }
};
} // namespace

TEST_F(ScriptAssetBundleRequestTest, RequestAssetLoadsFromItsBundleAndNeedsOne)
{
    AssetBundle& bundle = NewObject<AssetBundle>();
    TextAsset& text = NewObject<TextAsset>();
    AssetBundle::AssetInfo info;
    info.asset = &text;
    // The key is lower case while the request asks for "Level/Intro", so the lookup has to ignore
    // case to pass.
    bundle.m_Container.emplace("level/intro", info);

    SR::Ref<OrvexEngine::AssetBundleRequest> request = SR::New<OrvexEngine::AssetBundleRequest>();
    request->m_Path = SR::String::FromUtf8("Level/Intro");
    request->m_Type = SR::Cast<SR::TypeObject>(OrvexEngine::TextAsset::StaticClass().GetTypeObject());
    EXPECT_THROW(request->get_asset(), SR::ScriptException) << "a request without bundle did not raise";

    request->m_AssetBundle = AssetBundleRequestTestsScriptOf<OrvexEngine::AssetBundle>(&bundle);
    SR::Ref<OrvexEngine::Object> asset = request->get_asset();
    EXPECT_EQ(&text, asset ? asset->GetNativeObject() : nullptr) << "the bundle's asset of the name was not returned";
}

TEST_F(ScriptAssetBundleRequestTest, CreateRequestGivesTheBundleAndClearsTheCheckFlag)
{
    auto* operation = new FinishedBundleCreation();
    operation->Retain(); // the test looks at it after the handle let go
    SR::Ref<OrvexEngine::AssetBundleCreateRequest> request = OrvexEngine::AssetBundleCreateRequest::Wrap(operation);
    EXPECT_FALSE(request->get_assetBundle()) << "a bundle appeared before the operation made one";

    AssetBundle& bundle = NewObject<AssetBundle>();
    operation->m_AssetBundle = &bundle;
    SR::Ref<OrvexEngine::AssetBundle> script = request->get_assetBundle();
    ASSERT_TRUE(script);
    EXPECT_EQ(&bundle, script->GetNativeObject());

    EXPECT_TRUE(operation->m_EnableCompatibilityChecks);
    request->DisableCompatibilityChecks();
    EXPECT_FALSE(operation->m_EnableCompatibilityChecks) << "the flag was not cleared";

    // Dropping the handle gives back its reference. The count of 1 that remains is the test's own,
    // which the last Release returns.
    request = nullptr;
    EXPECT_EQ(1, operation->GetRefCount()) << "the handle kept its reference";
    operation->Release();
}
} // namespace AssetBundleRequestTestsCpp
