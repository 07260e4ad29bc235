/*
 * Turns a JSON description of managers, levels and shared assets into the serialized files a
 * player loads. Default objects are made once per class or script class, written out and decoded
 * into value trees; a build copies such a tree for an object and lays the description's fields
 * over it. The order is fixed: collect the objects and give out local ids, choose script defaults,
 * apply fields, check player rules, add preload lists, then resolve references and encode.
 * References stay names until that last step, when ids and files are settled. Problems gather in
 * one error list, which the build tests between stages, so one run can report many of them.
 */
#include "Tools/DataBuilder/DataBuilder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <strings.h>

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/ScriptComponentRules.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Serialization/ScriptFieldSerialization.h"
#include "Runtime/Mono/Serialization/ScriptFieldSerializationInstall.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/GraphicsSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/DataBuilder/AnimationAssets.h"
#include "Tools/DataBuilder/AudioAssets.h"
#include "Tools/DataBuilder/AvatarAssets.h"
#include "Tools/DataBuilder/GameObjectTrees.h"
#include "Tools/DataBuilder/NearestNames.h"
#include "Tools/DataBuilder/ProceduralAssets.h"
#include "Tools/DataBuilder/ShaderAssets.h"
#include "Tools/DataBuilder/TerrainAssets.h"
#include "Tools/DataBuilder/TextureRules.h"

using nlohmann::json;

namespace DataBuilder
{
// ---------------------------------------------------------------------------
// Engine set-up and names

void InitializeDataBuilderClasses()
{
    // One set-up serves the whole process: the flag is raised before the work starts, so a later
    // builder returns at once. The order below matters, because classes have to be registered
    // before they are initialized, and the scripting start at the end creates a manager object by
    // its class id.
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    // Every class the player registers, so every class it loads can be described.
    RegisterAllEngineClasses();
    // Packages are described for the procedural tests and tools; the player has no system for them.
    RegisterProceduralAssetClasses();
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    Object::CallInitializeClass();
    BuildClassMessageTables();
    StartDataBuilderScripting();
}

// Starts the script runtime and makes sure a script manager exists, because looking up a
// behaviour's class goes through the manager's assemblies. A manager that is already running is
// reused as it is; otherwise one is created here and left alive, since it serves as the running
// manager from then on.
void StartDataBuilderScripting()
{
    if (!InitScriptingRuntime("", {}))
        return;
    MonoManager* manager = GetMonoManagerIfPresent();
    if (manager == nullptr)
    {
        // Every script module linked into the program, the engine's first: the
        // script manager takes its first assembly as the engine assembly.
        std::vector<std::string> names;
        for (const ScriptRuntime::Module* module : ScriptRuntime::Registry::GetModules())
        {
            // The core library is left out of the manager's assembly list; the error texts leave
            // it out in the same way when they name this builder's script assemblies.
            if (module == &ScriptRuntime::Registry::CoreLibrary())
                continue;
            // With linked modules in the order core library, Game.dll, OrvexEngine.dll the list
            // becomes OrvexEngine.dll, Game.dll: the engine's module is put in front wherever it
            // is met, and the others keep their order.
            if (module->GetName() == "OrvexEngine.dll")
                names.insert(names.begin(), module->GetName());
            else
                names.push_back(module->GetName());
        }
        manager = static_cast<MonoManager*>(
            Object::CreateObjectOfClass(ClassID(MonoManager), 0, kMemScriptManager, kCreateObjectDefault));
        // The names have to be set before AwakeAfterLoad, and the images the manager holds
        // afterwards are what the field serialization below is installed with.
        manager->SetAssemblyNames(names);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    InstallScriptFieldSerialization(manager->GetCommonClasses(), manager->GetAssemblyImages());
}

// Level 0 shares "mainData" with the global managers, so the numbers in the other names lag by
// one: level 1 is "level0" and level 2 is "level1".
std::string LevelFileName(int levelIndex)
{
    return levelIndex == 0 ? std::string("mainData") : "level" + std::to_string(levelIndex - 1);
}

// Unlike the level names, this number is the level index itself: level 1 is stored in "level0" and
// its shared assets in "sharedassets1.assets".
std::string SharedAssetsFileName(int levelIndex)
{
    return "sharedassets" + std::to_string(levelIndex) + ".assets";
}

namespace
{
// Default objects are written with every reference null: a run-time id has no
// place in a file.
class NullReferenceConverter : public FileReferenceConverter
{
public:
    // File id 0 with path id 0 is the null reference in a file. Both directions answer null, so
    // nothing about the objects alive in this process reaches the default bytes.
    void InstanceIDToFileReference(int, FileIdentifierPair& out) override { out = FileIdentifierPair{0, 0}; }
    void FileReferenceToInstanceID(const FileIdentifierPair&, int& out) override { out = 0; }
};

// Appends the JSON text of the value, stopping once the text is past the
// limit: a value may be huge or nested thousands of levels deep, and an error
// quotes only its start.
void AppendShortened(std::string& out, const json& value, size_t limit)
{
    // Checked on entry as well as in the loop below, so once the text is past the limit the
    // recursion adds no further values, only the closing brackets of the containers it is leaving.
    if (out.size() > limit)
        return;
    if (value.is_binary())
    {
        // Binary values can be whole font files or texel blocks; their size tells a reader more
        // than their content would.
        out += "<" + std::to_string(value.get_binary().size()) + " bytes>";
        return;
    }
    if (value.is_array() || value.is_object())
    {
        out += value.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it)
        {
            if (!first)
                out += ',';
            first = false;
            // The replace handler puts a substitute character in place of invalid UTF-8. With the
            // default handler dump would throw, and quoting a bad value in an error would itself
            // fail.
            if (value.is_object())
                out += json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace) + ':';
            AppendShortened(out, it.value(), limit);
        }
        out += value.is_array() ? ']' : '}';
        return;
    }
    out += value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string Shorten(const json& value)
{
    const size_t kShown = 60;
    std::string text;
    AppendShortened(text, value, kShown);
    // A text of exactly 60 characters is kept whole. One of 61 is cut to its first 57 plus three
    // dots, which makes 60 again.
    if (text.size() > kShown)
        text = text.substr(0, kShown - 3) + "...";
    return text;
}

std::string FieldNames(const Value& value)
{
    std::string names;
    for (const Value& child : value.children)
        names += (names.empty() ? "" : ", ") + child.node->m_Name;
    return names.empty() ? "none" : names;
}

// A JSON integer that fits 32 bits (an unsigned 2^64 - 1 is not -1).
bool ReadInt32(const json& value, int32_t& out)
{
    if (!value.is_number_integer())
        return false;
    // The JSON library stores a parsed number without a minus sign as unsigned, and reading a
    // large one as int64_t would wrap. It is therefore compared in its own type first: 2147483647
    // passes, 2147483648 is refused.
    if (value.is_number_unsigned())
    {
        if (value.get<uint64_t>() > uint64_t(INT32_MAX))
            return false;
        out = int32_t(value.get<uint64_t>());
        return true;
    }
    const int64_t wide = value.get<int64_t>();
    if (wide < INT32_MIN || wide > INT32_MAX)
        return false;
    out = int32_t(wide);
    return true;
}

// A file named by a reference is looked for inside the data folder (or is a
// built-in resource file): no absolute path, no step out through "..".
bool IsFolderRelativePath(const std::string& path)
{
    if (path.empty() || path[0] == '/' || path.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // Walks the path one segment at a time and compares whole segments, so "a/../b" and "a/.." are
    // refused while "a..b" and "..a" pass. The bound includes path.size() so that the segment
    // after a trailing slash is looked at too, which is then empty.
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// The span of an integer type, with the ends in different types so that one struct covers both a
// 64-bit minimum and a 64-bit unsigned maximum. A value has to be compared with max as unsigned
// and with min as signed.
struct IntegerRange
{
    bool isSigned;
    int64_t min;
    uint64_t max;
};

IntegerRange RangeOf(const TypeTree& node)
{
    const std::string& type = node.m_Type;
    const int bits = node.m_ByteSize * 8;
    // A char may be written either as a signed or as an unsigned byte, so both spans are accepted:
    // -1 and 255 are both allowed and store the same bits.
    if (type == "char")
        return IntegerRange{true, -128, 255};
    const bool isUnsigned = type.rfind("UInt", 0) == 0 || type.rfind("unsigned", 0) == 0;
    // A 64-bit type is handled apart because shifting a 64-bit value by 64 is undefined in C++. A
    // two-byte unsigned type gives (1 << 16) - 1 = 65535, and a two-byte signed type, further
    // down, gives -32768 to 32767.
    if (isUnsigned)
        return IntegerRange{false, 0, bits == 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t(1) << bits) - 1};
    if (bits == 64)
        return IntegerRange{true, std::numeric_limits<int64_t>::min(), uint64_t(std::numeric_limits<int64_t>::max())};
    return IntegerRange{true, -(int64_t(1) << (bits - 1)), (uint64_t(1) << (bits - 1)) - 1};
}

// A reference field of a script names its class by simple name. A script
// behaviour fits when its script class (or a base) has that name; other objects
// when their native class derives from the native class of that name.
bool FitsScriptField(const ClassDefaults& target, const std::string& fieldClass)
{
    // Walking up the parents lets an object of a derived script class stand in a field declared
    // with a base class. The comparison uses the simple name, because that is all the field's type
    // carries.
    for (const ScriptRuntime::Class* klass = target.scriptClass; klass != nullptr; klass = klass->GetParent())
        if (klass->GetName() == fieldClass)
            return true;
    const int nativeID = Object::StringToClassID(fieldClass);
    if (nativeID >= 0)
        return Object::IsDerivedFromClassID(target.classID, nativeID);
    // Not a native class: only a script of that class fits; other objects are
    // left to the reader when nothing tells them apart here.
    return target.scriptClass == nullptr && !Object::IsDerivedFromClassID(target.classID, ClassID(MonoBehaviour));
}

// A map's element: a pair whose key is text.
bool IsTextKeyedPair(const TypeTree& element)
{
    return element.m_Children.size() == 2 && element.m_Children[0]->m_Name == "first" &&
           element.m_Children[1]->m_Name == "second" && KindOfNode(*element.m_Children[0]) == ValueKind::kString;
}
} // namespace

// ---------------------------------------------------------------------------
// Bookkeeping

struct DataFolderBuilder::ObjectEntry
{
    std::string fileName;
    bool inScene = false; // scene objects load only with their level, under fresh ids
    std::string name;
    std::string where; // "mainData: object 'Ship' (GameObject)"
    const ClassDefaults* defaults = nullptr;
    // Zero means that no id has been given yet. CollectFile refuses zero as an explicit id and
    // replaces it with a free one before it returns successfully.
    int localID = 0;
    const json* fields = nullptr;
    Value value;
    // Its script's class was not found: its script fields are not known.
    bool scriptUnresolved = false;
};

struct DataFolderBuilder::FileEntry
{
    std::string name;
    // Entries are held by pointer because the name map keeps raw pointers to them. Growing this
    // vector, or inserting the preload list at its front, moves the owning pointers and leaves the
    // entries where they are.
    std::vector<std::unique_ptr<ObjectEntry>> objects;
    std::vector<std::string> externals;     // file id i + 1 names externals[i]
    std::map<std::string, int> externalIDs; // path -> file id
};

DataFolderBuilder::DataFolderBuilder()
{
    InitializeDataBuilderClasses();
}

DataFolderBuilder::~DataFolderBuilder() = default;

// Records a problem and returns, leaving the caller to go on or stop. A build with a recorded
// error fails, so values left half applied after an error are not written to disk.
void DataFolderBuilder::Error(const std::string& where, const std::string& message)
{
    m_Errors.push_back(where + ": " + message);
}

namespace
{
// The default object of a manager class must not take the running manager's
// slot: creating one claims the slot and deleting it empties the slot.
class ManagerSlotsGuard
{
public:
    // Takes a picture of all manager slots. The guard has to be declared before the temporary
    // object is created, and the object deleted before the guard goes out of scope, or the
    // deletion would empty a slot that had just been restored.
    ManagerSlotsGuard()
    {
        for (int slot = 0; slot < kManagerCount; slot++)
            m_Saved[slot] = GetGameManagerRaw(slot);
    }
    ~ManagerSlotsGuard()
    {
        for (int slot = 0; slot < kManagerCount; slot++)
            if (GetGameManagerRaw(slot) != m_Saved[slot])
                SetGameManager(slot, m_Saved[slot]);
    }

private:
    Object* m_Saved[kManagerCount];
};
} // namespace

// Describes a live object in the three forms the builder needs: its type tree, its bytes, and the
// bytes decoded against that tree. Tree and bytes come from the same object under the same flags,
// so they agree on layout. The caller keeps ownership of the object and deletes it.
std::unique_ptr<ClassDefaults> DataFolderBuilder::MakeClassDefaults(Object& object, const std::string& className,
                                                                    std::string& error)
{
    auto defaults = std::make_unique<ClassDefaults>();
    defaults->classID = object.GetClassID();
    defaults->className = className;
    GenerateTypeTree(object, defaults->typeTree, kSerializeForFile);
    std::vector<uint8_t>& bytes = defaults->defaultBytes;
    {
        // The inner block finishes the write and lets go of the writer and its sink before the
        // bytes are decoded. CompleteWriting has to come first, as the cursor writes through a
        // cache.
        StreamedBinaryWrite writer;
        NullReferenceConverter nulls;
        writer.SetReferenceConverter(&nulls);
        CacheWriteCursor& cursor = writer.Init(kSerializeForFile);
        MemoryCacheWriter sink(bytes);
        cursor.InitWrite(sink);
        object.TransferWrite(writer);
        cursor.CompleteWriting();
    }
    std::string decodeError;
    // Decoding doubles as a check that the class's write code and its type tree match. A mismatch
    // is reported as an error of the class, since fields placed by that tree would land on the
    // wrong bytes.
    if (!DecodeValue(defaults->typeTree, bytes.data(), bytes.size(), defaults->defaults, decodeError))
    {
        error = "class '" + className + "' writes data its type tree does not describe (" + decodeError + ")";
        return nullptr;
    }
    return defaults;
}

// Takes over the object and destroys it whether or not its defaults could be read. A null object
// is passed on as null, together with the error its maker has already set, so a maker's call can
// be handed in directly.
const ClassDefaults* DataFolderBuilder::KeepObjectDefaults(const std::string& key, Object* object,
                                                           const std::string& className, std::string& error)
{
    if (object == nullptr)
        return nullptr;
    std::unique_ptr<ClassDefaults> defaults = MakeClassDefaults(*object, className, error);
    DeleteObjectNowSkipPersistence(object);
    if (defaults == nullptr)
        return nullptr;
    const ClassDefaults* result = defaults.get();
    m_Classes.emplace(key, std::move(defaults));
    return result;
}

namespace
{
// The native classes a description can make objects of, by name.
std::vector<std::string> ConcreteClassNames()
{
    std::vector<int> ids;
    Object::FindAllDerivedClasses(ClassID(Object), ids, true);
    std::vector<std::string> names;
    for (int id : ids)
        names.push_back(Object::ClassIDToString(id));
    std::sort(names.begin(), names.end());
    return names;
}

// The script classes a behaviour can name: those derived from MonoBehaviour
// or ScriptableObject in the script modules linked into this program.
std::vector<const ScriptRuntime::Class*> BehaviourScriptClasses()
{
    // Either base may be null if no linked module holds it, which is why the loop tests for that.
    // The bases themselves and abstract classes are skipped, as a behaviour needs a class that can
    // have instances.
    const ScriptRuntime::Class* bases[] = {ScriptRuntime::Registry::FindClass("OrvexEngine", "MonoBehaviour"),
                                           ScriptRuntime::Registry::FindClass("OrvexEngine", "ScriptableObject")};
    std::vector<const ScriptRuntime::Class*> out;
    for (const ScriptRuntime::Module* module : ScriptRuntime::Registry::GetModules())
        for (const ScriptRuntime::Class* klass : module->GetClasses())
            for (const ScriptRuntime::Class* base : bases)
                if (base != nullptr && klass != base && !klass->IsAbstract() && klass->IsSubclassOf(*base))
                {
                    out.push_back(klass);
                    // Leaving the loop over the bases keeps a class from being listed twice.
                    break;
                }
    return out;
}

std::string FullClassName(const ScriptRuntime::Class& klass)
{
    return klass.GetNamespace().empty() ? klass.GetName() : klass.GetNamespace() + "." + klass.GetName();
}

// The names of the script modules linked into this program, quoted.
std::string LinkedAssemblies()
{
    std::string text;
    for (const ScriptRuntime::Module* module : ScriptRuntime::Registry::GetModules())
        if (module != &ScriptRuntime::Registry::CoreLibrary())
            text += (text.empty() ? "'" : ", '") + module->GetName() + "'";
    return text;
}

// What a script behaviour that names no linked class could have meant.
std::string ScriptClassSuggestion(const ScriptClassName& script)
{
    const std::vector<const ScriptRuntime::Class*> classes = BehaviourScriptClasses();
    for (const ScriptRuntime::Class* klass : classes)
        if (klass->GetName() == script.className)
            return " (the class '" + FullClassName(*klass) + "' of the assembly '" + klass->GetModule().GetName() +
                   (klass->GetNamespace().empty()
                        ? "' has that name and no namespace: leave \"namespace\" out)"
                        : "' has that name: give its namespace, \"" + klass->GetNamespace() + "\")");
    std::vector<std::string> fullNames, simpleNames;
    for (const ScriptRuntime::Class* klass : classes)
    {
        fullNames.push_back(FullClassName(*klass));
        simpleNames.push_back(klass->GetName());
    }
    const std::string fullName =
        script.nameSpace.empty() ? script.className : script.nameSpace + "." + script.className;
    std::string suggestion = DidYouMean(fullName, fullNames);
    if (suggestion.empty())
    {
        // The class's name near one, its namespace wrong or left out.
        std::vector<std::string> near;
        for (const std::string& name : NearestNames(script.className, simpleNames))
            for (const ScriptRuntime::Class* klass : classes)
                if (klass->GetName() == name && near.size() < 3)
                    near.push_back(FullClassName(*klass));
        if (!near.empty())
            suggestion = " (did you mean " + QuotedAlternatives(near) + "?)";
    }
    return suggestion + "; this builder's script assemblies are " + LinkedAssemblies();
}
} // namespace

// Finds or makes the defaults of a native class. Successes are cached under the class name;
// failures are not, so the message is worked out again for each object that names the bad class.
// Returns null with the error set.
const ClassDefaults* DataFolderBuilder::GetClassDefaults(const std::string& className, std::string& error)
{
    auto found = m_Classes.find(className);
    if (found != m_Classes.end())
        return found->second.get();

    const int classID = Object::StringToClassID(className);
    const Object::RTTI* rtti = classID >= 0 ? Object::ClassIDToRTTI(classID) : nullptr;
    if (rtti == nullptr)
    {
        error = "unknown class '" + className + "'" + DidYouMean(className, ConcreteClassNames());
        // A script class written where a native class belongs gets its own hint, showing the form
        // a game object's component uses to name a script.
        for (const ScriptRuntime::Class* klass : BehaviourScriptClasses())
            if (klass->GetName() == className)
            {
                error += "; '" + FullClassName(*klass) +
                         "' is a script class: a game object's component names it "
                         "as {\"script\": \"" +
                         className + "\", \"namespace\": \"" + klass->GetNamespace() + "\"}";
                break;
            }
        error += " (the classes the player supports: docs/engine-classes.md)";
        return nullptr;
    }
    // Classes that cannot have objects are refused, and the message lists the concrete classes
    // derived from this one, leaving out the class itself.
    if (rtti->isAbstract || rtti->factory == nullptr)
    {
        error = "class '" + className + "' is abstract: it has no objects of its own";
        std::vector<int> derived;
        Object::FindAllDerivedClasses(classID, derived, true);
        std::vector<std::string> names;
        for (int id : derived)
            if (id != classID)
                names.push_back(Object::ClassIDToString(id));
        std::sort(names.begin(), names.end());
        if (!names.empty())
            error += "; name one of its classes: " + QuotedAlternatives(names);
        return nullptr;
    }
    // Declared ahead of the object so that it is destroyed after it: a default manager claims its
    // slot when made and empties it when deleted, and the guard then puts the running manager
    // back.
    ManagerSlotsGuard slots;
    Object* object = Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
    {
        error = "class '" + className + "' could not be created";
        return nullptr;
    }
    // The defaults are read after Reset, so they are the values Reset gives the object and not
    // merely those its constructor left.
    object->Reset();
    std::unique_ptr<ClassDefaults> defaults = MakeClassDefaults(*object, className, error);
    DeleteObjectNowSkipPersistence(object);
    if (defaults == nullptr)
        return nullptr;
    const ClassDefaults* result = defaults.get();
    m_Classes.emplace(className, std::move(defaults));
    return result;
}

// Finds or makes the defaults of a behaviour running one particular script class. It needs a real
// behaviour bound to a real script, since the script's fields show up in the type tree only then.
// Both objects are temporary; what stays is the cached tree and values.
const ClassDefaults* DataFolderBuilder::GetScriptBehaviourDefaults(const std::string& className,
                                                                   const ScriptClassName& script, std::string& error)
{
    const std::string fullName =
        script.nameSpace.empty() ? script.className : script.nameSpace + "." + script.className;
    // The key names the native class, the full script name and the assembly, as in "MonoBehaviour
    // (Game.Mover, Game.dll)". Same-named classes in two assemblies thus stay apart, and none of
    // them meets the plain "MonoBehaviour" entry of the same cache.
    const std::string key = className + " (" + fullName + ", " + script.assemblyName + ")";
    auto found = m_Classes.find(key);
    if (found != m_Classes.end())
        return found->second.get();
    const int classID = Object::StringToClassID(className);
    if (classID < 0 || !Object::IsDerivedFromClassID(classID, ClassID(MonoBehaviour)))
    {
        error = "class '" + className +
                "' carries no script: m_Script belongs to a MonoBehaviour (or a class "
                "derived from it)";
        return nullptr;
    }

    ManagerSlotsGuard slots;
    MonoScript* asset = static_cast<MonoScript*>(
        Object::CreateObjectOfClass(ClassID(MonoScript), 0, kMemBaseObject, kCreateObjectDefault));
    asset->Reset();
    asset->Init(std::string(), script.className, script.nameSpace, script.assemblyName, false);
    // Looks the class up by the three names just set. A null class afterwards means that no
    // assembly holds it, and the error then carries a suggestion.
    asset->ResolveClass();
    std::unique_ptr<ClassDefaults> defaults;
    if (asset->GetClass() == nullptr)
        error = "its script names the class '" + fullName + "', which no script assembly holds" +
                ScriptClassSuggestion(script);
    else
    {
        MonoBehaviour* behaviour =
            static_cast<MonoBehaviour*>(Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->Reset();
        // The behaviour refers to its script by instance id, so the script object has to stay
        // alive until the behaviour is deleted. That is why it is destroyed last, outside this
        // branch.
        behaviour->SetScript(asset->GetInstanceID());
        if (behaviour->GetInstance() == nullptr)
            error = "its script class '" + fullName +
                    "' is neither a MonoBehaviour nor a ScriptableObject: a behaviour's class derives from "
                    "OrvexEngine::MonoBehaviour";
        else
        {
            // The fields and their defaults are those of the script class.
            defaults = MakeClassDefaults(*behaviour, className, error);
            if (defaults != nullptr)
                defaults->scriptClass = behaviour->GetClass();
        }
        DeleteObjectNowSkipPersistence(behaviour);
    }
    DeleteObjectNowSkipPersistence(asset);
    if (defaults == nullptr)
        return nullptr;
    const ClassDefaults* result = defaults.get();
    m_Classes.emplace(key, std::move(defaults));
    return result;
}

// ---------------------------------------------------------------------------
// Collecting the objects of the description

bool DataFolderBuilder::CollectFile(const std::string& fileName, const json& objects, bool scene)
{
    // "mainData" takes the global managers and then level 0's scene.
    FileEntry* target = nullptr;
    for (const auto& existing : m_Files)
        if (existing->name == fileName)
            target = existing.get();
    if (target == nullptr)
    {
        m_Files.push_back(std::make_unique<FileEntry>());
        target = m_Files.back().get();
        target->name = fileName;
    }

    if (!objects.is_array())
    {
        Error(fileName, "the object list must be a JSON array, got " + Shorten(objects));
        return false;
    }

    // Ids already taken in this file, starting with those of an earlier call: level 0's scene
    // joins the managers in "mainData", and the two share one range of ids.
    std::set<int> usedIDs;
    for (const auto& object : target->objects)
        usedIDs.insert(object->localID);
    const bool keepsPreloadList = m_PreloadListFiles.count(fileName) != 0;
    // Reserving the id here keeps the automatic numbering below away from it. An explicit use gets
    // its own message further down.
    if (keepsPreloadList)
        usedIDs.insert(kPreloadListLocalID);
    const size_t first = target->objects.size();
    for (size_t i = 0; i < objects.size(); i++)
    {
        const json& description = objects[i];
        auto entry = std::make_unique<ObjectEntry>();
        entry->fileName = fileName;
        entry->inScene = scene;
        // Numbers count on from the objects already in the file: with five managers in "mainData",
        // the first scene object is reported as #6.
        const std::string position = fileName + ": object #" + std::to_string(first + i + 1);
        if (!description.is_object())
        {
            Error(position, "an object must be a JSON object, got " + Shorten(description));
            continue;
        }
        for (const auto& [key, item] : description.items())
            if (key != "class" && key != "name" && key != "localID" && key != "fields" && key != "generated")
                Error(position, "unknown key '" + key + "' (expected class, name, localID, fields, generated)");
        if (description.contains("name"))
        {
            if (!description["name"].is_string() || description["name"].get<std::string>().empty())
                Error(position, "\"name\" must be a non-empty string, got " + Shorten(description["name"]));
            else
                entry->name = description["name"].get<std::string>();
        }
        const auto classIt = description.find("class");
        const std::string className =
            classIt != description.end() && classIt->is_string() ? classIt->get<std::string>() : "";
        entry->where = fileName + ": object " +
                       (entry->name.empty() ? "#" + std::to_string(first + i + 1) : "'" + entry->name + "'") +
                       (className.empty() ? "" : " (" + className + ")");
        if (className.empty())
        {
            Error(entry->where, "\"class\" must name a class");
            continue;
        }
        std::string classError;
        const auto generated = description.find("generated");
        // The form of "generated" depends on the class: a package or an avatar is described by a
        // JSON value of its own, while the other four classes take the name of a shape or kind.
        // The two special classes have to be tested first, or the check for a string would refuse
        // them.
        if (generated != description.end() && className == "SubstanceArchive")
            entry->defaults = GetGeneratedPackageDefaults(*generated, classError);
        else if (generated != description.end() && className == "Avatar")
            entry->defaults = KeepObjectDefaults("Avatar (generated " + generated->dump() + ")",
                                                 CreateGeneratedAvatar(*generated, classError), className, classError);
        else if (generated != description.end() && ((className != "Mesh" && className != "Texture2D" &&
                                                     className != "AudioClip" && className != "NavMesh") ||
                                                    !generated->is_string()))
            classError = "\"generated\" names a shape of a Mesh or NavMesh or a kind of Texture2D or AudioClip "
                         "object, or describes a SubstanceArchive's graph or an Avatar's humanoid bones, got " +
                         Shorten(*generated);
        else if (generated != description.end())
            entry->defaults = GetGeneratedDefaults(className, generated->get<std::string>(), classError);
        else
            entry->defaults = GetClassDefaults(className, classError);
        // An object without defaults is dropped here, before it can enter the name map or the
        // file. Code that reaches an entry through the name map can therefore count on its
        // defaults being set.
        if (entry->defaults == nullptr)
        {
            Error(entry->where, classError);
            continue;
        }
        if (description.contains("fields"))
        {
            if (!description["fields"].is_object())
                Error(entry->where, "\"fields\" must be a JSON object, got " + Shorten(description["fields"]));
            else
                entry->fields = &description["fields"];
        }
        if (description.contains("localID"))
        {
            const json& id = description["localID"];
            int32_t localID = 0;
            if (!ReadInt32(id, localID) || localID == 0)
                Error(entry->where, "\"localID\" must be a non-zero 32-bit integer, got " + Shorten(id));
            else if (scene && m_CheckPlayerRules && (localID < 1 || localID > kMaxSceneLocalID))
                Error(entry->where,
                      "\"localID\" of a scene object must be from 1 to " + std::to_string(kMaxSceneLocalID) +
                          " (the player numbers a level's objects by their local ids), got " + Shorten(id));
            else if (keepsPreloadList && localID == kPreloadListLocalID)
                Error(entry->where,
                      "local id " + Shorten(id) + " of " + fileName + " is kept for the level's preload list");
            else if (!usedIDs.insert(localID).second)
                Error(entry->where, "local id " + Shorten(id) + " is used twice in " + fileName);
            else
                entry->localID = localID;
        }
        if (!entry->name.empty())
        {
            // The first object to use a name keeps it, and the message for the second says where
            // the first one is. Names are shared by all files of the description, which lets a
            // reference cross files by name alone.
            auto [it, fresh] = m_ObjectsByName.emplace(entry->name, entry.get());
            if (!fresh)
                Error(entry->where, "the name '" + entry->name + "' is already used by " + it->second->where);
        }
        target->objects.push_back(std::move(entry));
    }
    // Objects without an explicit id take the smallest free ones, in order.
    int next = 1;
    // Runs after all explicit ids are known, so an automatic id cannot take one that a later
    // object asks for. With explicit ids 1 and 3, the objects without one get 2, 4, 5 and so on.
    // The counter does not restart, because the ids below it are all taken.
    for (size_t i = first; i < target->objects.size(); i++)
    {
        ObjectEntry& entry = *target->objects[i];
        if (entry.localID != 0)
            continue;
        while (usedIDs.count(next) != 0)
            next++;
        if (scene && next > kMaxSceneLocalID)
        {
            Error(entry.where, "a scene holds at most " + std::to_string(kMaxSceneLocalID) + " objects");
            return false;
        }
        entry.localID = next;
        usedIDs.insert(next);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Field values

void DataFolderBuilder::ApplyReference(const std::string& where, Value& value, const json& json)
{
    ReferenceValue& reference = value.reference;
    // Cleared before anything else, so JSON null, and likewise a reference that is refused, ends
    // as null and not as the default's target.
    reference = ReferenceValue();
    if (json.is_null())
        return;

    const std::string expected = ReferencedClassName(*value.node);
    const int expectedID = Object::StringToClassID(expected);
    if (json.is_string())
    {
        const std::string name = json.get<std::string>();
        auto it = m_ObjectsByName.find(name);
        if (it == m_ObjectsByName.end())
        {
            std::vector<std::string> names;
            for (const auto& [known, entry] : m_ObjectsByName)
                names.push_back(known);
            Error(where,
                  "refers to '" + name + "', which no object of the description is named" + DidYouMean(name, names));
            return;
        }
        const ClassDefaults& target = *it->second->defaults;
        // Applies where the field's type names a native class: an object of that class or of one
        // derived from it is accepted. An expected name that is no native class gives a negative
        // id and skips this test.
        if (expectedID >= 0 && !Object::IsDerivedFromClassID(target.classID, expectedID))
        {
            Error(where, "refers to '" + name + "', a " + target.className + ", where a " + expected + " is expected");
            return;
        }
        // A leading '$' marks a field declared with a script-side class. The rest of the name is
        // compared by FitsScriptField, which looks at the script class as well as the native one.
        if (!expected.empty() && expected[0] == '$' && !FitsScriptField(target, expected.substr(1)))
        {
            const std::string script =
                target.scriptClass != nullptr ? " (" + target.scriptClass->GetFullName() + ")" : "";
            Error(where, "refers to '" + name + "', a " + target.className + script + ", where a " +
                             expected.substr(1) + " is expected");
            return;
        }
        reference.targetName = name;
        return;
    }
    // Exactly these two keys are accepted, with a non-empty file name and a non-zero id. A
    // misspelled or extra key falls through to the general message below and is not silently
    // ignored.
    int32_t localID = 0;
    if (json.is_object() && json.size() == 2 && json.contains("file") && json.contains("localID") &&
        json["file"].is_string() && !json["file"].get<std::string>().empty() && ReadInt32(json["localID"], localID) &&
        localID != 0)
    {
        const std::string file = json["file"].get<std::string>();
        if (m_CheckPlayerRules && !IsFolderRelativePath(file))
        {
            Error(where, "refers to the file '" + file +
                             "': a referenced file must lie inside the data folder (no absolute path, no \"..\")");
            return;
        }
        reference.targetFile = file;
        reference.pathID = localID;
        return;
    }
    Error(where, "expected a reference (null, an object name or {\"file\": ..., \"localID\": ...}) for " +
                     value.node->m_Type + ", got " + Shorten(json));
}

void DataFolderBuilder::ApplyBytes(const std::string& where, Value& value, const json& json)
{
    // A file's bytes (a font source) come as binary; a description gives numbers.
    if (json.is_binary())
    {
        const json::binary_t& binary = json.get_binary();
        value.bytes.assign(binary.begin(), binary.end());
        return;
    }
    // Child 1 of an array node describes the element, and its type decides the range: UInt8 takes
    // 0 to 255, while char takes -128 to 255.
    const TypeTree& element = *value.node->m_Children[1];
    const IntegerRange range = RangeOf(element);
    const std::string expected = "expected an array of integers from " + std::to_string(range.min) + " to " +
                                 std::to_string(range.max) + " for " + element.m_Type;
    if (!json.is_array())
        return Error(where, expected + ", got " + Shorten(json));
    value.bytes.clear();
    value.bytes.reserve(json.size());
    for (const auto& item : json)
    {
        // Unsigned numbers are compared without a cast, and signed ones are tested against the
        // minimum first, so that a negative number is not turned into a huge unsigned one before
        // the comparison with max.
        const bool inRange =
            item.is_number_integer() &&
            (item.is_number_unsigned() ? item.get<uint64_t>() <= range.max
                                       : item.get<int64_t>() >= range.min &&
                                             (item.get<int64_t>() < 0 || uint64_t(item.get<int64_t>()) <= range.max));
        if (!inRange)
            return Error(where, expected + ", got element " + Shorten(item));
        // Keeps the low eight bits, so for a char both -1 and 255 become the byte 0xFF.
        value.bytes.push_back(uint8_t(item.get<int64_t>()));
    }
}

// Lays one JSON value over a default value, guided by the kind of the type tree node. Structs are
// merged, so fields left out keep their defaults, while arrays are replaced as a whole. The path
// in "where" grows with the recursion, so an error names the exact element. After an error in one
// field the walk goes on with its siblings.
void DataFolderBuilder::ApplyJSON(const std::string& where, Value& value, const json& json)
{
    const TypeTree& node = *value.node;
    switch (value.kind)
    {
    case ValueKind::kScalar:
    {
        if (node.m_Type == "bool")
        {
            if (!json.is_boolean())
                return Error(where, "expected true or false for bool, got " + Shorten(json));
            value.scalarBits = json.get<bool>() ? 1 : 0;
            return;
        }
        // A script's bool is stored as a byte flagged as a bool.
        if (node.m_Type == "UInt8" && (node.m_MetaFlag & kScriptBooleanMetaFlags) != 0)
        {
            if (json.is_boolean())
                value.scalarBits = json.get<bool>() ? 1 : 0;
            else if (json.is_number_integer() && (json == 0 || json == 1))
                value.scalarBits = json.get<int>();
            else
                Error(where, "expected true or false (or 0 or 1) for the script's bool, got " + Shorten(json));
            return;
        }
        if (node.m_Type == "float" || node.m_Type == "double")
        {
            if (!json.is_number())
                return Error(where, "expected a number for " + node.m_Type + ", got " + Shorten(json));
            // A float fills only four of the eight bytes, so the rest are cleared first and
            // nothing of the old default stays behind.
            value.scalarBits = 0;
            if (node.m_Type == "float")
            {
                const float f = json.get<float>();
                // JSON numbers are read as doubles, so 1e300 is a valid number there but becomes
                // infinite as a float. It is refused here instead of being stored as infinity.
                if (!std::isfinite(f))
                    return Error(where, "expected a number within float range, got " + Shorten(json));
                std::memcpy(&value.scalarBits, &f, 4);
            }
            else
            {
                const double d = json.get<double>();
                std::memcpy(&value.scalarBits, &d, 8);
            }
            return;
        }
        // A script's bool is stored as a byte marked as a Boolean: true and false fit it.
        if (json.is_boolean() && (node.m_MetaFlag & kScriptBooleanMetaFlags) != 0 && node.m_ByteSize == 1)
        {
            value.scalarBits = json.get<bool>() ? 1 : 0;
            return;
        }
        const IntegerRange range = RangeOf(node);
        const std::string rangeText =
            "an integer from " + std::to_string(range.min) + " to " + std::to_string(range.max) + " for " + node.m_Type;
        if (!json.is_number_integer())
            return Error(where, "expected " + rangeText + ", got " + Shorten(json));
        uint64_t bits;
        // Both branches compare in the number's own type before making bits of it: 4294967296 is
        // refused for a four-byte field, and so is -1 for an unsigned one.
        if (json.is_number_unsigned())
        {
            const uint64_t v = json.get<uint64_t>();
            if (v > range.max)
                return Error(where, "expected " + rangeText + ", got " + Shorten(json));
            bits = v;
        }
        else
        {
            const int64_t v = json.get<int64_t>();
            if (v < range.min || (v > 0 && uint64_t(v) > range.max))
                return Error(where, "expected " + rangeText + ", got " + Shorten(json));
            bits = uint64_t(v);
        }
        // Cuts a negative number's sign bits down to the width of the field: -2 in a two-byte
        // field becomes 0xFFFE. Eight-byte fields skip the mask, as a shift by 64 is undefined.
        value.scalarBits = node.m_ByteSize == 8 ? bits : bits & ((uint64_t(1) << (node.m_ByteSize * 8)) - 1);
        return;
    }
    case ValueKind::kString:
        if (!json.is_string())
            return Error(where, "expected a string, got " + Shorten(json));
        value.text = json.get<std::string>();
        return;
    case ValueKind::kReference:
        return ApplyReference(where, value, json);
    // Untyped data is plain bytes without an element type, so the limits are fixed at 0 to 255. An
    // unsigned number too large for int64_t turns negative when read and is refused by the test
    // below zero.
    case ValueKind::kTypeless:
        // A picture source's texels come as binary.
        if (json.is_binary())
        {
            value.bytes.assign(json.get_binary().begin(), json.get_binary().end());
            return;
        }
        if (!json.is_array())
            return Error(where, "expected an array of bytes (0 to 255), got " + Shorten(json));
        value.bytes.clear();
        for (const auto& byte : json)
        {
            if (!byte.is_number_integer() || byte.get<int64_t>() < 0 || byte.get<int64_t>() > 255)
                return Error(where, "expected an array of bytes (0 to 255), got element " + Shorten(byte));
            value.bytes.push_back(uint8_t(byte.get<int64_t>()));
        }
        return;
    case ValueKind::kByteArray:
        return ApplyBytes(where, value, json);
    case ValueKind::kArray:
    {
        const TypeTree& element = *node.m_Children[1];
        // The default elements are dropped first: an array in the description replaces the default
        // one and does not extend it.
        value.children.clear();
        // A map with text keys may be written as a JSON object: {"a": 1, "b": 2} becomes the pairs
        // ("a", 1) and ("b", 2). Other maps have to be given as an array of pairs.
        if (json.is_object() && IsTextKeyedPair(element))
        {
            for (const auto& [key, item] : json.items())
            {
                Value pair = MakeDefaultValue(element);
                pair.children[0].text = key;
                ApplyJSON(where + "[\"" + key + "\"]", pair.children[1], item);
                value.children.push_back(std::move(pair));
            }
            return;
        }
        if (!json.is_array())
            return Error(where, "expected an array, got " + Shorten(json));
        // One place name buffer and one element prototype: byte arrays (a
        // font's file) have hundreds of thousands of items.
        value.children.reserve(json.size());
        // New elements start from the default of the element's type, so an element that is a
        // struct may name just the fields it changes.
        const Value prototype = MakeDefaultValue(element);
        std::string itemWhere = where + "[";
        const size_t base = itemWhere.size();
        for (size_t i = 0; i < json.size(); i++)
        {
            itemWhere.resize(base);
            itemWhere += std::to_string(i);
            itemWhere += ']';
            value.children.push_back(prototype);
            ApplyJSON(itemWhere, value.children.back(), json[i]);
        }
        return;
    }
    case ValueKind::kStruct:
    {
        // vector, map and set wrap their array: the description gives the array itself.
        if (value.children.size() == 1 &&
            (value.children[0].kind == ValueKind::kArray || value.children[0].kind == ValueKind::kByteArray) &&
            (json.is_array() || json.is_binary() ||
             (json.is_object() && !json.contains(value.children[0].node->m_Name))))
            return ApplyJSON(where, value.children[0], json);
        // A struct may be given as a list of values in field order: [0, 1, 0] for a three-part
        // vector sets x, y and z. The count has to match exactly, so a missing value is reported
        // and not left at its default.
        if (json.is_array())
        {
            if (json.size() != value.children.size())
                return Error(where, "expected " + std::to_string(value.children.size()) + " values (" +
                                        FieldNames(value) + ") for " + node.m_Type + ", got " + Shorten(json));
            for (size_t i = 0; i < json.size(); i++)
                ApplyJSON(where + "." + value.children[i].node->m_Name, value.children[i], json[i]);
            return;
        }
        if (!json.is_object())
            return Error(where, "expected an object with fields " + FieldNames(value) + " for " + node.m_Type +
                                    ", got " + Shorten(json));
        for (const auto& [key, item] : json.items())
        {
            Value* child = value.FindChild(key);
            if (child == nullptr)
            {
                Error(where, "unknown field '" + key + "' (fields of " + node.m_Type + ": " + FieldNames(value) + ")");
                continue;
            }
            ApplyJSON(where + "." + key, *child, item);
        }
        return;
    }
    }
}

// ---------------------------------------------------------------------------
// References and files

int DataFolderBuilder::ExternalFileID(FileEntry& file, const std::string& targetFile)
{
    auto it = file.externalIDs.find(targetFile);
    if (it != file.externalIDs.end())
        return it->second;
    file.externals.push_back(targetFile);
    const int fileID = int(file.externals.size());
    file.externalIDs.emplace(targetFile, fileID);
    return fileID;
}

// Turns recorded targets into the id pair that is written. It has to run before the object is
// encoded, and the file's list of externals is complete only once all its objects have been
// through here. A reference with neither name nor file stays null.
void DataFolderBuilder::ResolveReferences(FileEntry& file, const std::string& where, Value& value)
{
    if (value.kind == ValueKind::kReference)
    {
        ReferenceValue& reference = value.reference;
        if (!reference.targetName.empty())
        {
            // The lookup may use at(), which throws for a missing name, because ApplyReference
            // records only names it has found in the map and a build with errors does not get this
            // far.
            const ObjectEntry& target = *m_ObjectsByName.at(reference.targetName);
            reference.pathID = target.localID;
            // An object in the same file is addressed with file id 0. For one in another file,
            // that file is added to the externals if it is not there yet.
            reference.fileID = target.fileName == file.name ? 0 : ExternalFileID(file, target.fileName);
        }
        else if (!reference.targetFile.empty())
            reference.fileID = reference.targetFile == file.name ? 0 : ExternalFileID(file, reference.targetFile);
        return;
    }
    for (Value& child : value.children)
        ResolveReferences(file, where, child);
}

// Lists what a level and its shared assets reach in other files, directly or through further
// objects, and puts the list first in the shared file. Nothing is added when nothing outside is
// reached. It needs finished values and runs before references are resolved, so it follows names
// and file targets rather than numbers.
void DataFolderBuilder::AddPreloadList(const std::string& levelFile, const std::string& sharedFile)
{
    FileEntry* shared = nullptr;
    std::map<std::string, int> fileOrder;
    for (const auto& file : m_Files)
    {
        // The map's size is read before the insertion, which numbers the files from 0 in the order
        // they were collected.
        fileOrder.emplace(file->name, int(fileOrder.size()));
        if (file->name == sharedFile)
            shared = file.get();
    }
    if (shared == nullptr)
        return;

    // A level entered again after an unused-asset sweep finds what it refers
    // to in other files gone: the loader reads this list back in first.
    std::set<const ObjectEntry*> seen;
    std::vector<const ObjectEntry*> pending;
    for (const auto& file : m_Files)
        if (file->name == levelFile || file->name == sharedFile)
            for (const auto& object : file->objects)
                if (seen.insert(object.get()).second)
                    pending.push_back(object.get());
    std::set<std::pair<std::string, int>> outside;
    // Passes itself along as an argument, since a lambda cannot name itself. It recurses inside
    // one object's value only; objects it finds go to the pending list, so long chains of objects
    // do not deepen the stack.
    auto visit = [&](const Value& root, auto& self) -> void
    {
        if (root.kind == ValueKind::kReference)
        {
            const ReferenceValue& reference = root.reference;
            const ObjectEntry* target = nullptr;
            if (!reference.targetName.empty())
                target = m_ObjectsByName.at(reference.targetName);
            else if (!reference.targetFile.empty())
            {
                target = FindObject(reference.targetFile, reference.pathID);
                // A file built elsewhere: listed, not followed.
                if (target == nullptr && reference.targetFile != levelFile && reference.targetFile != sharedFile)
                    outside.emplace(reference.targetFile, reference.pathID);
            }
            // Scene objects are not listed, as they load with their level. The others are marked
            // as seen here and followed further, whether or not they lie in another file.
            if (target == nullptr || target->inScene || !seen.insert(target).second)
                return;
            if (target->fileName != levelFile && target->fileName != sharedFile)
                outside.emplace(target->fileName, target->localID);
            pending.push_back(target);
            return;
        }
        for (const Value& child : root.children)
            self(child, self);
    };
    while (!pending.empty())
    {
        const ObjectEntry* object = pending.back();
        pending.pop_back();
        visit(object->value, visit);
    }
    if (outside.empty())
        return;

    std::vector<std::pair<std::string, int>> listed(outside.begin(), outside.end());
    // Puts the entries in the order their files were collected, then by local id. Files not built
    // here share one number past the end and so come last. The order depends on the description
    // alone, so the same input gives the same list.
    std::stable_sort(listed.begin(), listed.end(),
                     [&](const auto& a, const auto& b)
                     {
                         const auto orderOf = [&](const std::string& name)
                         {
                             auto it = fileOrder.find(name);
                             return it != fileOrder.end() ? it->second : int(fileOrder.size());
                         };
                         return std::make_pair(orderOf(a.first), a.second) < std::make_pair(orderOf(b.first), b.second);
                     });
    json assets = json::array();
    for (const auto& [file, localID] : listed)
        assets.push_back({{"file", file}, {"localID", localID}});

    std::string error;
    auto entry = std::make_unique<ObjectEntry>();
    entry->fileName = sharedFile;
    entry->where = sharedFile + ": the preload list";
    entry->defaults = GetClassDefaults("PreloadData", error);
    if (entry->defaults == nullptr)
        return Error(entry->where, error);
    entry->localID = kPreloadListLocalID;
    entry->value = entry->defaults->defaults;
    Value* field = entry->value.FindChild("m_Assets");
    if (field == nullptr)
        return Error(entry->where, "the PreloadData class has no m_Assets field");
    // Goes through the ordinary field code, so the entries become file references like any written
    // by hand and are resolved with the rest when the file is written.
    ApplyJSON(entry->where + ", field m_Assets", *field, assets);
    // Placed at the front so that it comes first among the file's objects. The id it carries was
    // kept free when the file was collected.
    shared->objects.insert(shared->objects.begin(), std::move(entry));
}

// ---------------------------------------------------------------------------
// What the player can load

const DataFolderBuilder::ObjectEntry* DataFolderBuilder::FindObject(const std::string& fileName, int localID) const
{
    for (const auto& file : m_Files)
        if (file->name == fileName)
            for (const auto& object : file->objects)
                if (object->localID == localID)
                    return object.get();
    return nullptr;
}

// The player finds a behaviour's class only in the assemblies MonoManager's
// m_AssemblyNames lists: one left out builds here (this builder links every
// module) and fails there with a missing script.
void DataFolderBuilder::CheckScriptAssemblies()
{
    const ObjectEntry* manager = nullptr;
    for (const auto& file : m_Files)
        for (const auto& object : file->objects)
            if (object->defaults != nullptr && object->defaults->classID == ClassID(MonoManager))
                manager = object.get();
    if (manager == nullptr)
        return;
    std::vector<std::string> listed;
    std::string listText;
    const Value* names = manager->value.FindChild("m_AssemblyNames");
    // A vector's value holds its array.
    while (names != nullptr && names->kind == ValueKind::kStruct && names->children.size() == 1)
        names = &names->children[0];
    if (names != nullptr && names->kind == ValueKind::kArray)
        for (const Value& name : names->children)
        {
            listed.push_back(name.text);
            listText += (listText.empty() ? "'" : ", '") + name.text + "'";
        }
    for (const auto& file : m_Files)
        for (const auto& object : file->objects)
        {
            const ScriptRuntime::Class* klass = object->defaults != nullptr ? object->defaults->scriptClass : nullptr;
            if (klass == nullptr)
                continue;
            const std::string& assembly = klass->GetModule().GetName();
            if (std::find(listed.begin(), listed.end(), assembly) != listed.end())
                continue;
            Error(object->where,
                  "field m_Script: the script class '" + FullClassName(*klass) + "' is in the assembly '" + assembly +
                      "', which " + manager->where + " does not list in m_AssemblyNames (" +
                      (listed.empty() ? std::string("it lists none") : listText) +
                      "): the player would not find the class; add \"" + assembly + "\" to m_AssemblyNames");
        }
}

// Checks one finished object against what the player can load. It runs after all objects have
// their values and before any reference is resolved, so targets can still be looked up and quoted
// by name.
void DataFolderBuilder::CheckPlayerRules(const ObjectEntry& object)
{
    if (object.defaults == nullptr)
        return;
    if (object.defaults->classID == ClassID(GameObject))
        CheckComponentList(object);
    if (object.defaults->classID == ClassID(TimeManager))
    {
        // The fixed-step loop advances by it until it catches up with the frame.
        const Value* step = object.value.FindChild("Fixed Timestep");
        float seconds = 0.0f;
        if (step != nullptr && step->kind == ValueKind::kScalar)
            std::memcpy(&seconds, &step->scalarBits, sizeof(seconds));
        // Written as "not greater" so that a NaN, which compares false with everything, is refused
        // along with zero and negative steps.
        if (step != nullptr && !(seconds > 0.0f))
            Error(object.where + ", field Fixed Timestep",
                  "must be greater than 0 seconds, got " + std::to_string(seconds));
    }
    for (const auto& [field, message] : CheckStoredTexture(object.defaults->classID, object.value))
        Error(object.where + ", field " + field, message);
    for (const Value& field : object.value.children)
        CheckReferences(object, object.where + ", field " + field.node->m_Name, field);
}

void DataFolderBuilder::CheckComponentList(const ObjectEntry& object)
{
    const Value* list = object.value.FindChild("m_Component");
    if (list == nullptr)
        return;
    // "vector" wraps its array.
    if (list->kind == ValueKind::kStruct && list->children.size() == 1)
        list = &list->children[0];
    // A component is identified by its name alone or by its file and local id. Two ids in one file
    // are thus different components, while the same name twice is a repeat.
    std::set<std::pair<std::string, int>> seen;
    for (size_t i = 0; i < list->children.size(); i++)
    {
        const Value& pair = list->children[i];
        if (pair.children.size() != 2 || pair.children[1].kind != ValueKind::kReference)
            continue;
        const std::string where = object.where + ", field m_Component[" + std::to_string(i) + "]";
        const ReferenceValue& reference = pair.children[1].reference;
        const std::string key = !reference.targetName.empty() ? reference.targetName : reference.targetFile;
        if (key.empty())
            continue;
        if (!seen.insert(std::make_pair(key, reference.targetName.empty() ? reference.pathID : 0)).second)
        {
            Error(where, "lists '" + key + "' a second time: a component belongs to its game object once");
            continue;
        }
        // Components given by file and id have an empty name, which no entry in the map has, so
        // the class check below covers only those given by name.
        auto target = m_ObjectsByName.find(reference.targetName);
        if (target == m_ObjectsByName.end() || target->second->defaults == nullptr)
            continue;
        // The list stores each component's class id beside the reference. It is read back from the
        // stored bits as a signed 32-bit number and has to equal the target's real class, not a
        // base of it.
        const int classID = int(int32_t(uint32_t(pair.children[0].scalarBits)));
        const int actual = target->second->defaults->classID;
        if (classID != actual)
            Error(where, "lists '" + key + "' with the class id " + std::to_string(classID) + ", but it is a " +
                             target->second->defaults->className + " (class id " + std::to_string(actual) + ")");
    }
}

// Walks a value down to its references and checks the target of each. Two things are refused: an
// id missing from a file this description builds, and an object of a scene referred to from
// outside that scene.
void DataFolderBuilder::CheckReferences(const ObjectEntry& object, const std::string& where, const Value& value)
{
    if (value.kind != ValueKind::kReference)
    {
        // vector, map and set wrap their array; paths name the field itself.
        if (value.kind == ValueKind::kStruct && value.children.size() == 1 &&
            value.children[0].kind == ValueKind::kArray)
            return CheckReferences(object, where, value.children[0]);
        for (size_t i = 0; i < value.children.size(); i++)
        {
            const Value& child = value.children[i];
            const std::string at = value.kind == ValueKind::kArray ? where + "[" + std::to_string(i) + "]"
                                                                   : where + "." + child.node->m_Name;
            CheckReferences(object, at, child);
        }
        return;
    }
    const ReferenceValue& reference = value.reference;
    const ObjectEntry* target = nullptr;
    std::string targetText;
    if (!reference.targetName.empty())
    {
        auto found = m_ObjectsByName.find(reference.targetName);
        target = found != m_ObjectsByName.end() ? found->second : nullptr;
        targetText = "'" + reference.targetName + "'";
    }
    else if (!reference.targetFile.empty())
    {
        // A file this description builds is known object for object.
        bool builtHere = false;
        for (const auto& file : m_Files)
            builtHere = builtHere || file->name == reference.targetFile;
        // Files built elsewhere cannot be looked into, so a reference to one is accepted as it
        // stands.
        if (!builtHere)
            return;
        target = FindObject(reference.targetFile, reference.pathID);
        targetText = "local id " + std::to_string(reference.pathID) + " of '" + reference.targetFile + "'";
        if (target == nullptr)
        {
            Error(where, "refers to " + targetText + ", which the description does not hold");
            return;
        }
    }
    if (target == nullptr || !target->inScene)
        return;
    // A level's objects are loaded with the level, under fresh ids: nothing
    // outside that scene can find them.
    if (!object.inScene || object.fileName != target->fileName)
        Error(where, "refers to " + targetText + ", an object of the scene in '" + target->fileName +
                         "': only objects of that scene can refer to it");
}

// Exchanges the plain behaviour defaults for those of its script class, so the script's fields
// exist before any are set. It works from the raw JSON because no values have been built yet, and
// runs after all files are collected so that the script may stand anywhere in the description.
void DataFolderBuilder::ResolveScriptDefaults(ObjectEntry& object)
{
    // A behaviour whose m_Script names a script of the description gets the
    // fields of that script's class; the reference itself is checked later.
    if (object.fields == nullptr || !Object::IsDerivedFromClassID(object.defaults->classID, ClassID(MonoBehaviour)))
        return;
    const auto scriptIt = object.fields->find("m_Script");
    if (scriptIt == object.fields->end() || !scriptIt->is_string())
        return;
    auto target = m_ObjectsByName.find(scriptIt->get<std::string>());
    if (target == m_ObjectsByName.end() || target->second->defaults == nullptr ||
        !Object::IsDerivedFromClassID(target->second->defaults->classID, ClassID(MonoScript)))
        return;
    ScriptClassName script;
    if (const json* fields = target->second->fields)
    {
        // A field that is absent or not a string reads as empty here. A wrong type is reported
        // later, when the script object's own fields are applied.
        const auto text = [fields](const char* name)
        {
            const auto it = fields->find(name);
            return it != fields->end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        script.className = text("m_ClassName");
        script.nameSpace = text("m_Namespace");
        script.assemblyName = text("m_AssemblyName");
    }
    if (script.className.empty())
    {
        Error(object.where,
              "field m_Script: the script '" + scriptIt->get<std::string>() + "' names no class (m_ClassName)");
        return;
    }
    std::string error;
    if (const ClassDefaults* defaults = GetScriptBehaviourDefaults(object.defaults->className, script, error))
        object.defaults = defaults;
    else
    {
        Error(object.where, "field m_Script: " + error);
        // The object keeps its plain defaults. The flag stops BuildObject from calling each script
        // field unknown, which would bury the real cause under follow-up errors.
        object.scriptUnresolved = true;
    }
}

void DataFolderBuilder::BuildObject(FileEntry&, ObjectEntry& object)
{
    // A copy, because objects of the same class share one set of defaults in the cache.
    object.value = object.defaults->defaults;
    if (object.fields == nullptr)
        return;
    for (const auto& [key, item] : object.fields->items())
    {
        Value* field = object.value.FindChild(key);
        if (field == nullptr && object.scriptUnresolved)
            continue;
        if (field == nullptr)
        {
            Error(object.where, "unknown field '" + key + "' (fields of " + object.defaults->className + ": " +
                                    FieldNames(object.value) + ")");
            continue;
        }
        ApplyJSON(object.where + ", field " + key, *field, item);
    }
}

namespace
{
// A tree's components under the engine's component rules, as AddComponent
// applies them: what a component requires and the object lacks is added ahead
// of it (a required engine component brings its own requirements), a second
// component of a one-per-object script class is refused. Script classes the
// description names but no module holds are left to the later checks.
class TreeRules
{
public:
    explicit TreeRules(bool isRect)
        : m_IsRect(isRect)
    {
    }

    // Works out the additions and refusals for one game object. Meant for a single call, as the
    // outcome is moved out at the end. Engine components count as present from the start, wherever
    // they stand in the list; scripts count from their turn on, so what one script brings can
    // satisfy a later one.
    TreeComponentRules Apply(const std::string& goName, const std::vector<TreeComponent>& components)
    {
        for (const TreeComponent& component : components)
            if (!component.className.empty())
                m_Native.push_back(Object::StringToClassID(component.className));
        std::vector<ScriptingClassPtr> described;
        for (size_t i = 0; i < components.size(); i++)
        {
            const TreeComponent& component = components[i];
            if (!component.className.empty())
                continue;
            ScriptingClassPtr klass = ScriptingClassFromName(component.assembly.c_str(), component.nameSpace.c_str(),
                                                             component.script.c_str());
            if (klass == nullptr)
                continue;
            // A refusal is noted when an earlier described script shares the base class that is
            // limited to one per object. The loop stops at the first such script, so a component
            // is refused once at most.
            if (ScriptingClassPtr onePerObject = GetOnePerObjectBaseClass(klass))
                for (ScriptingClassPtr earlier : described)
                    if (ScriptingClassIsSubclassOf(earlier, onePerObject))
                    {
                        m_Outcome.refusals.push_back(OnePerObjectRefusal(klass, goName.c_str(), earlier, onePerObject));
                        break;
                    }
            described.push_back(klass);
            // Entered before its requirements are looked at, so two scripts that require each
            // other do not lead to endless recursion.
            m_Scripts.push_back(klass);
            RequireOfScript(klass, i);
        }
        m_Outcome.rectTransform = m_RectAsked;
        return std::move(m_Outcome);
    }

private:
    // Adds what a script class requires and the object lacks. The index says which described
    // component the addition goes in front of, and it is passed down unchanged, so requirements of
    // requirements land ahead of that same component.
    void RequireOfScript(ScriptingClassPtr klass, size_t before)
    {
        for (ScriptingClassPtr type : GetRequiredComponentClasses(klass))
        {
            if (type == nullptr || IsPresent(type))
                continue;
            const int classID = Object::StringToClassID(ScriptingClassGetName(type));
            // A required type is treated as an engine component when its namespace is the engine's
            // and its name is a native component class. Anything else is added as a script, which
            // may bring requirements of its own.
            if (strcasecmp(ScriptingClassGetNamespace(type), "OrvexEngine") == 0 && classID != -1 &&
                Object::IsDerivedFromClassID(classID, ClassID(Component)))
                RequireNative(classID, before);
            else
            {
                m_Outcome.added.emplace_back(before, json{{"script", ScriptingClassGetName(type)},
                                                          {"namespace", ScriptingClassGetNamespace(type)},
                                                          {"assembly", ScriptingClassGetImageName(type) + ".dll"}});
                m_Scripts.push_back(type);
                RequireOfScript(type, before);
            }
        }
    }

    void RequireNative(int classID, size_t before)
    {
        if (HasNative(classID))
            return;
        if (classID == ClassID(RectTransform) || classID == ClassID(Transform))
        {
            // The tree's own transform turns into a rect transform.
            m_RectAsked = m_RectAsked || classID == ClassID(RectTransform);
            m_IsRect = true;
            return;
        }
        // Recorded before its own requirements are followed, so components that require each other
        // end the recursion at the test above.
        m_Native.push_back(classID);
        m_Outcome.added.emplace_back(before, json{{"class", Object::ClassIDToString(classID)}});
        for (int required : FindRequiredComponentsForClass(classID))
            RequireNative(required, before);
    }

    bool HasNative(int classID) const
    {
        if (classID == ClassID(Transform))
            return true;
        if (classID == ClassID(RectTransform) && m_IsRect)
            return true;
        // A component of a derived class satisfies a requirement for its base. The value -1 stands
        // for a described class name that is not a native class and matches nothing.
        return std::any_of(m_Native.begin(), m_Native.end(),
                           [classID](int have) { return have != -1 && Object::IsDerivedFromClassID(have, classID); });
    }

    bool IsPresent(ScriptingClassPtr type) const
    {
        if (std::any_of(m_Scripts.begin(), m_Scripts.end(),
                        [type](ScriptingClassPtr have) { return ScriptingClassIsSubclassOf(have, type); }))
            return true;
        const int classID = Object::StringToClassID(ScriptingClassGetName(type));
        return strcasecmp(ScriptingClassGetNamespace(type), "OrvexEngine") == 0 && classID != -1 && HasNative(classID);
    }

    bool m_IsRect;
    bool m_RectAsked = false;
    std::vector<int> m_Native;
    std::vector<ScriptingClassPtr> m_Scripts;
    TreeComponentRules m_Outcome;
};

TreeComponentRules ApplyComponentRules(const std::string& goName, bool isRect,
                                       const std::vector<TreeComponent>& components)
{
    TreeRules rules(isRect);
    return rules.Apply(goName, components);
}
} // namespace

// Builds all files in memory, stage by stage, and stops after a stage whose results the next one
// depends on. On failure the output may already hold some files, so the return value decides
// whether it may be used.
bool DataFolderBuilder::Build(const json& input, std::vector<BuiltFile>& out)
{
    // Starts empty so that one builder can run several builds. The class cache is not cleared:
    // defaults do not depend on the description.
    m_Files.clear();
    m_ObjectsByName.clear();
    m_PreloadListFiles.clear();
    m_Errors.clear();
    out.clear();

    // Game object trees become plain objects first (GameObjectTrees.h); the
    // expanded copy lives as long as the entries that point into it.
    const json* source = &input;
    if (input.is_object() && HasGameObjectTrees(input))
    {
        m_Expanded = input;
        ExpandGameObjectTrees(
            m_Expanded,
            [this](const std::string& className, std::string& error)
            {
                const ClassDefaults* defaults = GetClassDefaults(className, error);
                // Class ids of real classes come from the cached defaults; 0 tells the tree
                // expansion that the class could not be used, with the reason in the error string.
                return defaults != nullptr ? defaults->classID : 0;
            },
            m_Errors,
            // The component rules are among those the player's load holds to (it
            // adds and refuses the same), so the unchecked builder leaves them out.
            m_CheckPlayerRules ? ComponentRulesLookup(&ApplyComponentRules) : ComponentRulesLookup());
        source = &m_Expanded;
    }
    const json& description = *source;

    if (!description.is_object())
    {
        Error("description", "must be a JSON object with \"globalManagers\" and \"levels\"");
        return false;
    }
    for (const auto& [key, item] : description.items())
        if (key != "globalManagers" && key != "levels" && key != "builtinResources")
            Error("description", "unknown key '" + key + "' (expected globalManagers, levels, builtinResources)");

    if (description.contains("globalManagers"))
        CollectFile(LevelFileName(0), description["globalManagers"], false);
    if (description.contains("levels"))
    {
        const json& levels = description["levels"];
        if (!levels.is_array())
            Error("description", "\"levels\" must be an array, got " + Shorten(levels));
        else
            for (size_t i = 0; i < levels.size(); i++)
            {
                const json& level = levels[i];
                const std::string where = "level " + std::to_string(i);
                if (!level.is_object())
                {
                    Error(where, "must be a JSON object with \"scene\" and \"sharedAssets\", got " + Shorten(level));
                    continue;
                }
                for (const auto& [key, item] : level.items())
                    if (key != "scene" && key != "sharedAssets")
                        Error(where, "unknown key '" + key + "' (expected scene, sharedAssets)");
                // The entries keep pointers into the description: no copies here.
                static const json kNoObjects = json::array();
                // The first level's shared assets load with the first content
                // and stay; every later level is entered by a level load.
                if (i > 0)
                    m_PreloadListFiles.insert(SharedAssetsFileName(int(i)));
                // Level 0's scene goes into "mainData", which may already hold the managers. A
                // level without a scene or shared assets still gets both of its files, from an
                // empty list.
                CollectFile(LevelFileName(int(i)), level.contains("scene") ? level["scene"] : kNoObjects, true);
                CollectFile(SharedAssetsFileName(int(i)),
                            level.contains("sharedAssets") ? level["sharedAssets"] : kNoObjects, false);
            }
    }
    if (description.contains("builtinResources"))
        CollectFile(kBuiltinResourcesFileName, description["builtinResources"], false);
    if (m_Files.empty())
        Error("description", "describes no files: give \"globalManagers\" or \"levels\"");

    // Three separate passes over all files. Script defaults come before values, which are copied
    // from them, and the checks come last because they look at other objects' finished values.
    for (auto& file : m_Files)
        for (auto& object : file->objects)
            ResolveScriptDefaults(*object);
    for (auto& file : m_Files)
        for (auto& object : file->objects)
            BuildObject(*file, *object);
    if (m_CheckPlayerRules)
    {
        for (auto& file : m_Files)
            for (auto& object : file->objects)
                CheckPlayerRules(*object);
        CheckScriptAssemblies();
    }
    // A gate for the stages below: they look names up without testing for absence, which is sound
    // only when every reference has been accepted.
    if (!m_Errors.empty())
        return false;
    if (description.contains("levels") && description["levels"].is_array())
        for (size_t i = 1; i < description["levels"].size(); i++)
            AddPreloadList(LevelFileName(int(i)), SharedAssetsFileName(int(i)));
    if (!m_Errors.empty())
        return false;

    for (auto& file : m_Files)
    {
        SerializedFileWriter writer;
        for (auto& object : file->objects)
        {
            // Goes first, as the encoding below writes the numeric ids. It also fills the list of
            // externals, which is handed to the writer after the last object.
            ResolveReferences(*file, object->where, object->value);
            std::string terrainField, terrainError;
            // Terrain data is prepared on the value tree, before encoding. The clip checks further
            // down work on the encoded bytes instead.
            if (m_CheckPlayerRules && object->defaults->classID == ClassID(TerrainData) &&
                !PrepareTerrainData(object->value, terrainField, terrainError))
            {
                Error(object->where + (terrainField.empty() ? "" : ", field " + terrainField), terrainError);
                continue;
            }
            std::vector<uint8_t> bytes;
            EncodeValue(object->value, bytes);
            std::string clipError;
            if (object->defaults->classID == ClassID(AnimationClip) && !PrepareAnimationClip(bytes, clipError))
            {
                Error(object->where, clipError);
                continue;
            }
            if (object->defaults->classID == ClassID(AudioClip) && !CheckAudioClip(bytes, clipError))
            {
                Error(object->where, clipError);
                continue;
            }
            writer.AddRawObject(object->localID, object->defaults->classID, std::move(bytes));
        }
        // Added in list order, as position decides the number: externals[0] has to be file id 1,
        // which is what the encoded references already say.
        for (const std::string& external : file->externals)
        {
            ExternalReference reference;
            reference.pathName = external;
            writer.AddExternal(reference);
        }
        BuiltFile built;
        built.name = file->name;
        built.objectCount = int(file->objects.size());
        if (!writer.WriteToBuffer(built.bytes))
        {
            Error(file->name, "could not be written");
            continue;
        }
        out.push_back(std::move(built));
    }
    return m_Errors.empty();
}

namespace
{
std::string ErrnoText(int error)
{
    return std::strerror(error);
}

// The whole description file; false with the reason.
bool ReadDescriptionText(const std::string& path, std::string& text, std::string& reason)
{
    std::error_code ec;
    // Tested up front because opening a directory for reading can succeed on Linux and fail only
    // at the first read, with a less helpful message.
    if (std::filesystem::is_directory(path, ec))
    {
        reason = "is a directory, not a description file";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        reason = "cannot be opened: " + ErrnoText(errno);
        return false;
    }
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, got);
    // fread returns 0 both at the end of the file and on a failure, and ferror tells them apart.
    // The error number is saved before fclose, which may change it.
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed)
    {
        reason = "cannot be read: " + ErrnoText(error);
        return false;
    }
    return true;
}

// Writes the bytes to the path; false with the reason.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        reason = ErrnoText(errno);
        return false;
    }
    // An empty file is not passed to fwrite, since the data pointer of an empty vector may be
    // null.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeError = errno;
    // Closing writes out what is still buffered, so a full disk may show only here. The close
    // therefore counts toward success, and the reason comes from whichever step failed first.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        reason = ErrnoText(written ? errno : writeError);
        return false;
    }
    return true;
}

// Where a file is written before it takes its name.
std::string TemporaryPath(const std::string& path)
{
    return path + ".part";
}
} // namespace

bool ParseDescription(const std::string& text, json& description, std::string& reason)
{
    try
    {
        // Comments (// and /* */) let a description explain itself, as the samples' do.
        description = json::parse(text, nullptr, true, true);
        return true;
    }
    catch (const json::out_of_range& e)
    {
        reason = std::string("holds a number too large to be read: ") + e.what();
    }
    catch (const json::exception& e)
    {
        reason = std::string("is not valid JSON: ") + e.what();
    }
    return false;
}

// Builds from a description file into a folder. Nothing is written until the whole build has
// succeeded in memory, and the files take their final names only after all of them have been
// written in full, so a build or write failure leaves an earlier output in place.
bool DataFolderBuilder::BuildFolder(const std::string& descriptionPath, const std::string& outputFolder)
{
    m_Errors.clear();
    m_Written.clear();
    std::string text;
    std::string reason;
    if (!ReadDescriptionText(descriptionPath, text, reason))
    {
        Error(descriptionPath, reason);
        return false;
    }
    json description;
    if (!ParseDescription(text, description, reason))
    {
        Error(descriptionPath, reason);
        return false;
    }
    // Gets the folder the description lies in, and runs before the build because it changes the
    // description that the build reads.
    if (!ExpandShaderSources(description, std::filesystem::path(descriptionPath).parent_path(), m_Errors))
        return false;
    std::vector<BuiltFile> files;
    if (!Build(description, files))
        return false;

    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(outputFolder, ec);
    if (ec)
    {
        Error(outputFolder, "cannot be created: " + ec.message());
        return false;
    }
    // The description is read before anything is written, but a second build
    // would find it gone.
    const fs::path source = fs::weakly_canonical(descriptionPath, ec);
    for (const BuiltFile& file : files)
    {
        std::error_code same;
        if (!source.empty() && fs::weakly_canonical(fs::path(outputFolder) / file.name, same) == source)
        {
            Error(descriptionPath, "lies in the output folder under the name of a file the build writes ('" +
                                       file.name +
                                       "'); choose another output folder or another name for the description");
            return false;
        }
    }

    std::vector<std::string> temporaries;
    bool failed = false;
    for (const BuiltFile& file : files)
    {
        const std::string path = (fs::path(outputFolder) / file.name).string();
        // The temporary file lies beside its target, in the same folder, so that the later rename
        // stays within one file system and does not have to copy.
        const std::string temporary = TemporaryPath(path);
        // Built-in resources live in a subfolder of the data folder.
        fs::create_directories(fs::path(path).parent_path(), ec);
        if (!WriteWholeFile(temporary, file.bytes, reason))
        {
            Error(path, "could not be written: " + reason);
            std::error_code ignored;
            fs::remove(temporary, ignored);
            failed = true;
            break;
        }
        // Entries are added in the order of the files, so temporaries[i] belongs to files[i],
        // which the renaming loop depends on.
        temporaries.push_back(temporary);
    }
    for (size_t i = 0; i < temporaries.size() && !failed; i++)
    {
        const std::string path = (fs::path(outputFolder) / files[i].name).string();
        std::error_code renameError;
        fs::rename(temporaries[i], path, renameError);
        if (renameError)
        {
            Error(path, "could not be written: " + renameError.message());
            failed = true;
        }
    }
    if (failed)
    {
        // Clears away the temporary files that are still there. Those already renamed no longer
        // exist under this name, and the ignored error code keeps a failed removal from hiding the
        // error reported above.
        for (const std::string& temporary : temporaries)
        {
            std::error_code ignored;
            fs::remove(temporary, ignored);
        }
        return false;
    }
    for (BuiltFile& file : files)
    {
        // The bytes are on disk now, so their memory is given back. The record of written files
        // keeps the name and the object count.
        file.bytes.clear();
        file.bytes.shrink_to_fit();
        m_Written.push_back(std::move(file));
    }
    return true;
}
} // namespace DataBuilder
