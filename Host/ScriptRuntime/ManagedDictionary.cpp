/*
 * Decides when two reference keys are the same key, and hashes them to match, for the keyed
 * collections' templates. KeyEquals and KeyHash call in here for reference keys, and
 * StringComparer::Equals uses the same functions, so it agrees with a dictionary given that
 * comparer. Equality and hash must change together: the index compares stored hashes before keys,
 * so equal keys with different hashes would not be found.
 */
#include "Host/ScriptRuntime/ManagedDictionary.h"

namespace ScriptRuntime
{
namespace Detail
{
bool ManagedKeyEquals(const Object* a, const Object* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    // Only two strings get a text comparison. Two separate objects of another class stay different
    // keys even with equal contents.
    if (&a->GetClass() == &String::StaticClass() && &b->GetClass() == &String::StaticClass())
        return static_cast<const String*>(a)->View() == static_cast<const String*>(b)->View();
    return false;
}

namespace
{
// Maps one unit to one unit: 0xE9 becomes 0xC9, while 0xDF lies outside both ranges and stays as
// it is.
char16_t FoldKeyUnit(char16_t unit)
{
    if (unit >= u'a' && unit <= u'z')
        return char16_t(unit - 32);
    // Latin-1 small letters (the division sign and y with diaeresis have no capital here).
    if (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7)
        return char16_t(unit - 32);
    return unit;
}

bool TextEqualsIgnoreCase(std::u16string_view a, std::u16string_view b)
{
    // Folding keeps the length, so texts of different lengths cannot match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldKeyUnit(a[i]) != FoldKeyUnit(b[i]))
            return false;
    return true;
}
} // namespace

size_t ManagedKeyHash(const Object* key, bool ignoreCase)
{
    // Null and non-string keys hash by address, in step with their comparison by identity.
    if (key == nullptr || &key->GetClass() != &String::StaticClass())
        return std::hash<const void*>()(key);
    // FNV-1a over the code units, folded as the comparison folds them.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (char16_t unit : static_cast<const String*>(key)->View())
    {
        hash ^= ignoreCase ? FoldKeyUnit(unit) : unit;
        hash *= 0x100000001b3ull;
    }
    return size_t(hash);
}

bool ManagedKeyEqualsIgnoreCase(const Object* a, const Object* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    if (&a->GetClass() == &String::StaticClass() && &b->GetClass() == &String::StaticClass())
        return TextEqualsIgnoreCase(static_cast<const String*>(a)->View(), static_cast<const String*>(b)->View());
    return false;
}
} // namespace Detail

ORVEX_SCRIPT_CLASS(StringComparer, kCoreLibraryName, "System", "StringComparer")
{
    c.Field("m_IgnoreCase", &StringComparer::m_IgnoreCase, FieldAttr::Private);
    c.Method<&StringComparer::get_Ordinal>("get_Ordinal");
    c.Method<&StringComparer::get_OrdinalIgnoreCase>("get_OrdinalIgnoreCase");
    c.Method<&StringComparer::Equals>("Equals");
}

Ref<StringComparer> StringComparer::get_Ordinal()
{
    // Detach leaves the count with the static pointer, so the comparer is never destroyed and each
    // call returns the same object.
    static StringComparer* const comparer = New<StringComparer>().Detach();
    return comparer;
}

Ref<StringComparer> StringComparer::get_OrdinalIgnoreCase()
{
    static StringComparer* const comparer = []
    {
        Ref<StringComparer> made = New<StringComparer>();
        // Set inside the static's initializer, so no caller can receive the comparer before it
        // ignores case.
        made->m_IgnoreCase = true;
        return made.Detach();
    }();
    return comparer;
}

bool StringComparer::Equals(Ref<String> a, Ref<String> b) const
{
    return m_IgnoreCase ? Detail::ManagedKeyEqualsIgnoreCase(a.Get(), b.Get())
                        : Detail::ManagedKeyEquals(a.Get(), b.Get());
}

// Hashtable takes no comparer, so its entries keep m_IgnoreCase false and string keys differ by
// case.
ORVEX_SCRIPT_CLASS(Hashtable, kCoreLibraryName, "System.Collections", "Hashtable")
{
    c.Method<&Hashtable::get_Count>("get_Count");
    c.Method<&Hashtable::Add>("Add");
    c.Method<&Hashtable::set_Item>("set_Item");
    c.Method<&Hashtable::get_Item>("get_Item");
    c.Method<&Hashtable::ContainsKey>("ContainsKey");
}
} // namespace ScriptRuntime
