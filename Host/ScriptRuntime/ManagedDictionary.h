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

#include <cstddef>
#include <cstdint>
#include <functional>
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

// Agrees with KeyEquals: keys that compare equal hash the same.
size_t ManagedKeyHash(const Object* key, bool ignoreCase);

template <class K>
concept HashableKey = RefTraits<K>::kIsRef || requires(const K& key)
{
    std::hash<K>()(key);
};

template <class K>
size_t KeyHash(const K& key, bool ignoreCase)
{
    if constexpr (RefTraits<K>::kIsRef)
        return ManagedKeyHash(key.Get(), ignoreCase);
    else
        return std::hash<K>()(key);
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
        const ptrdiff_t at = IndexOf(key, HashFor(key));
        return at >= 0 ? &m_Items[size_t(at)].second : nullptr;
    }
    void SetIgnoreCase(bool ignoreCase)
    {
        // Entries kept under the other comparison may now equal each other, and
        // only a scan finds the first of them.
        if (ignoreCase != m_IgnoreCase && !m_Items.empty())
            m_ScanOnly = true;
        m_IgnoreCase = ignoreCase;
        DropIndex();
        if (!m_ScanOnly)
            RebuildIndex();
    }
    // A null key raises ArgumentException, as does Add of a key already there.
    void Set(const K& key, const V& value, bool add)
    {
        if (IsNullKey(key))
            RaiseArgumentException("Key cannot be null.");
        const size_t hash = HashFor(key);
        const ptrdiff_t at = IndexOf(key, hash);
        if (at >= 0)
        {
            if (add)
                RaiseArgumentException("An element with the same key already exists in the dictionary.");
            m_Items[size_t(at)].second = value;
            return;
        }
        m_Items.emplace_back(key, value);
        if (!m_Slots.empty())
        {
            m_Hashes.push_back(hash);
            if (m_Items.size() * 2 > m_Slots.size())
                RebuildIndex();
            else
                Place(m_Items.size() - 1);
        }
        else if (m_Items.size() >= kIndexFrom)
            RebuildIndex();
    }
    bool Remove(const K& key)
    {
        const ptrdiff_t at = IndexOf(key, HashFor(key));
        if (at < 0)
            return false;
        m_Items.erase(m_Items.begin() + at);
        if (!m_Slots.empty())
        {
            // The entries behind it moved down one: the erase already cost as much.
            m_Hashes.erase(m_Hashes.begin() + at);
            RebuildIndex();
        }
        return true;
    }

private:
    // Below this many entries a scan is cheaper than hashing the key.
    static constexpr size_t kIndexFrom = 8;

    size_t HashFor(const K& key) const
    {
        if constexpr (HashableKey<K>)
            if (!m_Slots.empty())
                return KeyHash(key, m_IgnoreCase);
        return 0;
    }
    // The entry equal to key, or -1. Keys in the list never equal each other
    // (Set adds only keys not found), so the index finds what a scan would.
    ptrdiff_t IndexOf(const K& key, size_t hash) const
    {
        if (!m_Slots.empty())
        {
            const size_t mask = m_Slots.size() - 1;
            for (size_t slot = hash & mask; m_Slots[slot] != 0; slot = (slot + 1) & mask)
            {
                const size_t index = m_Slots[slot] - 1;
                if (m_Hashes[index] == hash && KeyEquals(m_Items[index].first, key, m_IgnoreCase))
                    return ptrdiff_t(index);
            }
            return -1;
        }
        for (size_t i = 0; i < m_Items.size(); ++i)
            if (KeyEquals(m_Items[i].first, key, m_IgnoreCase))
                return ptrdiff_t(i);
        return -1;
    }
    void Place(size_t index)
    {
        const size_t mask = m_Slots.size() - 1;
        size_t slot = m_Hashes[index] & mask;
        while (m_Slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_Slots[slot] = uint32_t(index + 1);
    }
    void DropIndex()
    {
        m_Slots.clear();
        m_Hashes.clear();
    }
    void RebuildIndex()
    {
        if constexpr (HashableKey<K>)
        {
            if (m_ScanOnly || m_Items.size() < kIndexFrom)
            {
                DropIndex();
                return;
            }
            if (m_Hashes.size() != m_Items.size())
            {
                m_Hashes.clear();
                for (const auto& item : m_Items)
                    m_Hashes.push_back(KeyHash(item.first, m_IgnoreCase));
            }
            size_t slots = 16;
            while (slots < m_Items.size() * 2)
                slots *= 2;
            m_Slots.assign(slots, 0);
            for (size_t i = 0; i < m_Items.size(); ++i)
                Place(i);
        }
    }

    List m_Items;
    // Open-addressed index beside the entries once there are enough of them:
    // each slot holds an entry's position plus one (0 empty); m_Hashes runs
    // parallel to m_Items while the index exists.
    std::vector<uint32_t> m_Slots;
    std::vector<size_t> m_Hashes;
    bool m_IgnoreCase = false;
    bool m_ScanOnly = false;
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
