#pragma once

// The names met while reading one file. Loaded objects with equal names (most
// copies of a prefab, most assets of one kind) share one heap copy instead of
// each allocating its own. Keeps a reference to every name it hands out until
// it is destroyed; the objects' references keep the names alive after that.
// Used by the one thread that reads the file.

#include <string>
#include <string_view>
#include <unordered_map>

#include "Runtime/Core/BaseClasses/RefCountedName.h"

class LoadedNameTable
{
public:
    LoadedNameTable() = default;
    LoadedNameTable(const LoadedNameTable&) = delete;
    LoadedNameTable& operator=(const LoadedNameTable&) = delete;

    // Gives `name` the text: shared with an equal text assigned earlier under
    // the same label, else a fresh copy under the label (as Assign does).
    void Assign(RefCountedName& name, const char* text, MemLabelId label)
    {
        Assign(name, std::string_view(text), label);
    }
    // The same for a text without NUL bytes, not necessarily NUL-terminated.
    void Assign(RefCountedName& name, std::string_view text, MemLabelId label);
    // Assign when the text and label are those of the last name assigned
    // (whose text is never empty and has no NUL); false, with nothing done,
    // otherwise.
    bool AssignIfLast(RefCountedName& name, std::string_view text, MemLabelId label)
    {
        if (m_Last == nullptr || m_Last->label != label || m_LastText != text)
            return false;
        ShareLast(name);
        return true;
    }
    void Clear();
    size_t GetCount() const { return m_Names.size(); }

private:
    struct Entry
    {
        RefCountedName name;
        MemLabelId label;
    };
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    void ShareLast(RefCountedName& name);

    // Each key is the text of its entry's own name, which the entry keeps.
    std::unordered_map<std::string_view, Entry, Hash, std::equal_to<>> m_Names;
    // Neighbours in a file mostly share a name; the text is the entry's key.
    Entry* m_Last = nullptr;
    std::string_view m_LastText;
    // A new name's text with its NUL, in room reused from name to name.
    std::string m_Text;
};
