#pragma once

// The object that describes an asset bundle: the names its assets were added
// under (lower case), each with the objects that must be loaded before it
// (its preload range, a slice of m_PreloadTable).
//
// The bundle is loaded by the persistent manager like any other object. The
// asset-to-type matching is the caller's (the script binding matches script
// classes), so this class knows nothing of the script runtime.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class FileStream;

// A multimap is written like a map (count, then pairs in order); reading
// inserts every pair, so duplicate keys survive in file order.
template <class K, class V, class C, class A>
struct SerializeTraits<std::multimap<K, V, C, A>>
{
    static const char* GetTypeString() { return "map"; }
    static constexpr size_t kMinStreamSize = 4;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer(std::multimap<K, V, C, A>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleMap(data);
    }
};

class AssetBundle : public NamedObject
{
    REGISTER_DERIVED_CLASS(AssetBundle, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    struct AssetInfo
    {
        int32_t preloadIndex = 0;
        int32_t preloadSize = 0;
        PPtr<Object> asset;

        static const char* GetTypeString() { return "AssetInfo"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(preloadIndex, "preloadIndex");
            transfer.Transfer(preloadSize, "preloadSize");
            transfer.Transfer(asset, "asset");
        }
    };

    struct AssetBundleScriptInfo
    {
        std::string className;
        std::string nameSpace;
        std::string assemblyName;
        uint32_t hash = 0;

        static const char* GetTypeString() { return "AssetBundleScriptInfo"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The string transfer pads to 4 after the characters.
            transfer.Transfer(className, "className", 1);
            transfer.Transfer(nameSpace, "nameSpace", 1);
            transfer.Transfer(assemblyName, "assemblyName", 1);
            transfer.Transfer(hash, "hash");
        }
    };

    // Byte-wise key order; equal keys keep their insertion (file) order.
    typedef std::multimap<std::string, AssetInfo> Container;

    // Decides whether an entry's resolved asset is what the caller asked for:
    // the object to hand out (the asset itself, or one of its components), or
    // null to go on with the next entry.
    typedef std::function<Object*(Object& asset)> AssetMatch;

    AssetBundle(MemLabelId label, ObjectCreationMode mode);
    ~AssetBundle() override;

    // The unused-asset collection must not keep a bundle's content alive.
    bool SkipReferencesInAssetGC() override { return true; }

    // Lowers the name's ASCII letters, then walks the entries of that name in
    // order: an entry whose asset does not resolve is skipped; the first match
    // loads that entry's preload range and is appended. With firstOnly the
    // search stops there.
    void FindAssets(const std::string& name, const AssetMatch& match, std::vector<Object*>& out, bool firstOnly);
    // The first match of FindAssets, or null.
    Object* FindAsset(const std::string& name, const AssetMatch& match);
    // Resolves (loading when needed) every preload-table entry of the range;
    // indices outside the table are skipped.
    void LoadPreloadRange(const AssetInfo& entry);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(3);
        transfer.Transfer(m_PreloadTable, "m_PreloadTable");
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_MainAsset, "m_MainAsset");
        transfer.Transfer(m_ScriptCompatibility, "m_ScriptCompatibility");
        transfer.Transfer(m_ClassCompatibility, "m_ClassCompatibility");
        transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
    }

    std::vector<PPtr<Object>> m_PreloadTable;
    Container m_Container;
    AssetInfo m_MainAsset;
    std::vector<AssetBundleScriptInfo> m_ScriptCompatibility;
    std::vector<std::pair<int32_t, uint32_t>> m_ClassCompatibility;
    uint32_t m_RuntimeCompatibility = 1;

    // Keeps a counted reference to the stream the bundle's file lives in;
    // release runs once, when the bundle is destroyed.
    void SetStreamReference(FileStream* stream, void (*release)(FileStream*));

private:
    FileStream* m_Stream = nullptr;
    void (*m_ReleaseStream)(FileStream*) = nullptr;
};

// ASCII letters lowered, other bytes kept.
std::string AssetBundleLowerName(const std::string& name);

// Hands the class to the class registry (NamedObject first when needed).
void RegisterAssetBundleClassCallbacks();
