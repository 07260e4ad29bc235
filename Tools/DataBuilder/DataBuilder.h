#pragma once

// Builds a player data folder from a readable JSON description (comments
// allowed). Every object
// starts from its class's own default object (created, reset, written through
// its transfer) and the description overwrites fields by their type-tree
// names, so any class with a transfer function works without code here.
//
// Description:
//   {
//     "globalManagers": [ <object>... ],            -> front of "mainData"
//     "levels": [
//       { "scene": [ <object>... ],                 -> level 0 "mainData", level n "level<n-1>"
//         "sharedAssets": [ <object>... ] }         -> "sharedassets<n>.assets"
//     ]
//   }
//   <object>: { "class": "Transform", "name": "Ship.Transform", "localID": 7, "fields": { ... } }
//     "name" is optional and unique across the description (what references use);
//     "localID" is optional (default: the next free id of the file, from 1).
//     A Mesh may say "generated": "quad" instead of giving its vertex data
//     (GeneratedMeshes.h), a Texture2D "generated": "soft" instead of its
//     texels (GeneratedTextures.h; the GUI skin's kinds in
//     GeneratedGUISkinTextures.h), a SubstanceArchive "generated": { graph }
//     instead of its package bytes (ProceduralAssets.h). An entry with "gameObject" is a whole game
//     object tree with its components and children (GameObjectTrees.h).
//   Field values: numbers and booleans for scalars, strings for strings, arrays
//   for arrays (a map also takes an object with text keys, a pair a two-element
//   array), objects (or positional arrays) for structures, arrays of bytes for
//   typeless data. A reference is null, an object name, or
//   { "file": "library/orvex default resources", "localID": 10 } for an object
//   of a file built elsewhere. Links are ordinary fields: a game object lists
//   its components in "m_Component", each component names its "m_GameObject",
//   transforms name "m_Father" and "m_Children" (Tools/DataBuild/Tests/OneLevel.json).

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tools/DataBuilder/TypeTreeValue.h"

class Object;

namespace DataBuilder
{
// Registers the engine's classes and builds the class tables, as the player's
// start-up does (once per process). The tool and its tests both call it.
void InitializeDataBuilderClasses();
// Starts the script runtime and, when there is none yet, a script manager over
// every script module linked into the program, and hands the script field
// serialization its classes. Part of InitializeDataBuilderClasses.
void StartDataBuilderScripting();

// What a script asset of the description names.
struct ScriptClassName
{
    std::string className;
    std::string nameSpace;
    std::string assemblyName;
};

// A class's type tree and the value of its default object, made once per class.
struct ClassDefaults
{
    int classID = 0;
    std::string className;
    TypeTree typeTree;
    std::vector<uint8_t> defaultBytes;                 // what the default object wrote
    Value defaults;                                    // those bytes by the type tree; refers into typeTree
    const ScriptRuntime::Class* scriptClass = nullptr; // script behaviours: the script's class
};

struct BuiltFile
{
    std::string name;
    std::vector<uint8_t> bytes;
    int objectCount = 0;
};

// The player gives a level's objects fresh instance ids numbered by their local
// ids, so a scene's local ids stay small.
constexpr int kMaxSceneLocalID = 1 << 20;
// A level's shared assets file (levels after the first) keeps this local id
// for its preload list.
constexpr int kPreloadListLocalID = 1;

class DataFolderBuilder
{
public:
    DataFolderBuilder();
    ~DataFolderBuilder();
    DataFolderBuilder(const DataFolderBuilder&) = delete;
    DataFolderBuilder& operator=(const DataFolderBuilder&) = delete;

    // The folder's files in memory. False when the description has errors; every
    // error found is listed (naming the file, object and field) in GetErrors.
    bool Build(const nlohmann::json& description, std::vector<BuiltFile>& out);
    // Reads the description file, builds, writes the files into the folder
    // (created when missing). Files are written under temporary names and
    // renamed once all are written, so a failed build leaves the folder as it was.
    bool BuildFolder(const std::string& descriptionPath, const std::string& outputFolder);

    const std::vector<std::string>& GetErrors() const { return m_Errors; }
    // The files of the last successful BuildFolder, bytes released.
    const std::vector<BuiltFile>& GetWrittenFiles() const { return m_Written; }

    // The rules of what the player can load (one entry per component, class ids
    // that match, a positive fixed timestep, small scene ids, references that
    // stay inside their level and their folder) are checked unless switched
    // off, which only tests do, to make the damaged folders the player must survive.
    void SetCheckPlayerRules(bool check) { m_CheckPlayerRules = check; }

    // Null (with an error) for an unknown or abstract class name.
    const ClassDefaults* GetClassDefaults(const std::string& className, std::string& error);
    // A generated mesh (GeneratedMeshes.h) or texture (GeneratedTextures.h) as the defaults.
    const ClassDefaults* GetGeneratedDefaults(const std::string& className, const std::string& shape,
                                              std::string& error);
    // A procedural package made from its described graph (ProceduralAssets.h) as the defaults.
    const ClassDefaults* GetGeneratedPackageDefaults(const nlohmann::json& description, std::string& error);
    // A script behaviour class (MonoBehaviour or derived) bound to the script
    // class: its type tree and defaults end with that class's fields. Null (with
    // an error) when the class is missing or not a behaviour or scriptable object.
    const ClassDefaults* GetScriptBehaviourDefaults(const std::string& className, const ScriptClassName& script,
                                                    std::string& error);

private:
    struct ObjectEntry;
    struct FileEntry;

    // Scene objects (scene true) take local ids from 1 to kMaxSceneLocalID.
    bool CollectFile(const std::string& fileName, const nlohmann::json& objects, bool scene);
    std::unique_ptr<ClassDefaults> MakeClassDefaults(Object& object, const std::string& className, std::string& error);
    // The defaults of an object made for them (null: its maker's error stands),
    // kept under the key; the object is destroyed.
    const ClassDefaults* KeepObjectDefaults(const std::string& key, Object* object, const std::string& className,
                                            std::string& error);
    void ResolveScriptDefaults(ObjectEntry& object);
    void BuildObject(FileEntry& file, ObjectEntry& object);
    void ApplyJSON(const std::string& where, Value& value, const nlohmann::json& json);
    void ApplyBytes(const std::string& where, Value& value, const nlohmann::json& json);
    void ApplyReference(const std::string& where, Value& value, const nlohmann::json& json);
    void ResolveReferences(FileEntry& file, const std::string& where, Value& value);
    void CheckPlayerRules(const ObjectEntry& object);
    void CheckScriptAssemblies();
    void CheckComponentList(const ObjectEntry& object);
    void CheckReferences(const ObjectEntry& object, const std::string& where, const Value& value);
    // Lists, in the level's shared assets file, what the level's two files
    // refer to in other files, and what that refers to in turn.
    void AddPreloadList(const std::string& levelFile, const std::string& sharedFile);
    const ObjectEntry* FindObject(const std::string& fileName, int localID) const;
    int ExternalFileID(FileEntry& file, const std::string& targetFile);
    void Error(const std::string& where, const std::string& message);

    std::map<std::string, std::unique_ptr<ClassDefaults>> m_Classes;
    std::vector<std::unique_ptr<FileEntry>> m_Files;
    std::map<std::string, ObjectEntry*> m_ObjectsByName;
    std::set<std::string> m_PreloadListFiles; // shared assets files keeping kPreloadListLocalID
    std::vector<std::string> m_Errors;
    std::vector<BuiltFile> m_Written;
    nlohmann::json m_Expanded; // the description with its game object trees expanded
    bool m_CheckPlayerRules = true;
};

// The description's text as JSON; false with the reason ("is not valid JSON: ...").
bool ParseDescription(const std::string& text, nlohmann::json& description, std::string& reason);

// Level n's content file names: "mainData" / "level<n-1>", "sharedassets<n>.assets".
std::string LevelFileName(int levelIndex);
std::string SharedAssetsFileName(int levelIndex);
} // namespace DataBuilder
