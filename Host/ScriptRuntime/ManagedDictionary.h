#pragma once
// The core library's keyed collections: System.Collections.Generic.Dictionary`2
// and System.Collections.Hashtable. Entries keep the order they were added in,
// which is the order scripts enumerate them in; setting an existing key
// replaces its value in place. Keys that are strings compare by their text,
// other references by identity, values by value; a dictionary made with
// StringComparer.OrdinalIgnoreCase compares string keys ignoring case.

#include "Host/ScriptRuntime/CoreLibrary.h"
#include "Host/ScriptRuntime/Invocation.h"
#include "Host/ScriptRuntime/ManagedException.h"
#include "Host/ScriptRuntime/ManagedString.h"

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace ScriptRuntime
{
// System.StringComparer: how a dictionary compares string keys. Two
// comparers: Ordinal (code unit by code unit) and OrdinalIgnoreCase (the
// same after simple upper-casing of ASCII and Latin-1 letters).
class StringComparer final : public Object
{
    ORVEX_SCRIPT_OBJECT(StringComparer, Object)
public:
    static Ref<StringComparer> get_Ordinal();
    static Ref<StringComparer> get_OrdinalIgnoreCase();
    bool Equals(Ref<String> a, Ref<String> b) const;

    bool m_IgnoreCase;
};

namespace Detail
{
// Strings by text (null equals null), anything else by identity.
bool ManagedKeyEquals(const Object* a, const Object* b);
// The same with string texts compared ignoring case.
bool ManagedKeyEqualsIgnoreCase(const Object* a, const Object* b);

template <class K>
bool KeyEquals(const K& a, const K& b, bool ignoreCase = false)
{
    if constexpr (RefTraits<K>::kIsRef)
        return ignoreCase ? ManagedKeyEqualsIgnoreCase(a.Get(), b.Get()) : ManagedKeyEquals(a.Get(), b.Get());
    else
        return a == b;
}

template <class K>
bool IsNullKey(const K& key)
{
    if constexpr (RefTraits<K>::kIsRef)
        return key.Get() == nullptr;
    else
        return false;
}

template <class K, class V>
class KeyedEntries
{
public:
    typedef std::vector<std::pair<K, V>> List;

    const List& Items() const { return m_Items; }
    int32_t Count() const { return int32_t(m_Items.size()); }
    const V* Find(const K& key) const
    {
        for (const auto& item : m_Items)
            if (KeyEquals(item.first, key, m_IgnoreCase))
                return &item.second;
        return nullptr;
    }
    void SetIgnoreCase(bool ignoreCase) { m_IgnoreCase = ignoreCase; }
    // A null key raises ArgumentException, as does Add of a key already there.
    void Set(const K& key, const V& value, bool add)
    {
        if (IsNullKey(key))
            RaiseArgumentException("Key cannot be null.");
        for (auto& item : m_Items)
        {
            if (KeyEquals(item.first, key, m_IgnoreCase))
            {
                if (add)
                    RaiseArgumentException("An element with the same key already exists in the dictionary.");
                item.second = value;
                return;
            }
        }
        m_Items.emplace_back(key, value);
    }
    bool Remove(const K& key)
    {
        for (auto it = m_Items.begin(); it != m_Items.end(); ++it)
        {
            if (KeyEquals(it->first, key, m_IgnoreCase))
            {
                m_Items.erase(it);
                return true;
            }
        }
        return false;
    }

private:
    List m_Items;
    bool m_IgnoreCase = false;
};
} // namespace Detail

template <class K, class V>
class Dictionary final : public Object
{
public:
    using ScriptBase = Object;
    static const Class& StaticClass();
    const Class& GetClass() const override { return StaticClass(); }

    // new Dictionary(comparer): string keys compared as the comparer says.
    void Construct(Ref<StringComparer> comparer) { m_Entries.SetIgnoreCase(comparer && comparer->m_IgnoreCase); }
    static Ref<Dictionary> New(Ref<StringComparer> comparer)
    {
        Ref<Dictionary> dictionary = ScriptRuntime::New<Dictionary>();
        dictionary->Construct(std::move(comparer));
        return dictionary;
    }

    int32_t get_Count() const { return m_Entries.Count(); }
    void Add(K key, V value) { m_Entries.Set(key, value, true); }
    // The indexer's setter: adds or replaces.
    void set_Item(K key, V value) { m_Entries.Set(key, value, false); }
    bool ContainsKey(K key) const { return m_Entries.Find(key) != nullptr; }
    bool TryGetValue(K key, V& value) const
    {
        const V* found = m_Entries.Find(key);
        value = found != nullptr ? *found : V();
        return found != nullptr;
    }
    bool Remove(K key) { return m_Entries.Remove(key); }
    // In the order added.
    const typename Detail::KeyedEntries<K, V>::List& Entries() const { return m_Entries.Items(); }

private:
    Detail::KeyedEntries<K, V> m_Entries;
};

template <class K, class V>
const Class& Dictionary<K, V>::StaticClass()
{
    static const Class& klass = ClassBuilder<Dictionary<K, V>>::Build(
        kCoreLibraryName, "System.Collections.Generic", "Dictionary`2",
        [](ClassBuilder<Dictionary<K, V>>& c)
        {
            c.template Method<&Dictionary::Construct>(".ctor");
            c.template Method<&Dictionary::get_Count>("get_Count");
            c.template Method<&Dictionary::Add>("Add");
            c.template Method<&Dictionary::set_Item>("set_Item");
            c.template Method<&Dictionary::ContainsKey>("ContainsKey");
            c.template Method<&Dictionary::TryGetValue>("TryGetValue");
            c.template Method<&Dictionary::Remove>("Remove");
        },
        false);
    return klass;
}

// System.Collections.Hashtable: any references as keys and values.
class Hashtable final : public Object
{
    ORVEX_SCRIPT_OBJECT(Hashtable, Object)
public:
    int32_t get_Count() const { return m_Entries.Count(); }
    void Add(Ref<Object> key, Ref<Object> value) { m_Entries.Set(key, value, true); }
    void set_Item(Ref<Object> key, Ref<Object> value) { m_Entries.Set(key, value, false); }
    // Null for a key that is not there.
    Ref<Object> get_Item(Ref<Object> key) const
    {
        const Ref<Object>* found = m_Entries.Find(key);
        return found != nullptr ? *found : nullptr;
    }
    bool ContainsKey(Ref<Object> key) const { return m_Entries.Find(key) != nullptr; }
    const Detail::KeyedEntries<Ref<Object>, Ref<Object>>::List& Entries() const { return m_Entries.Items(); }

private:
    Detail::KeyedEntries<Ref<Object>, Ref<Object>> m_Entries;
};

} // namespace ScriptRuntime
