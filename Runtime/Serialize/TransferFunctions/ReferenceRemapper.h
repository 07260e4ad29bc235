/*
 * Walks an object through the same Transfer code that serialization uses, but moves no data: plain
 * values, strings and typeless bytes are passed over, while structures and containers are
 * descended into. The walk ends at TransferPPtr, which calls the functor with the reference's id
 * and the meta flags in force there. The functor must be set before the walk meets a reference.
 */
#pragma once

// Visits every object reference of an object and hands its instance id to a
// functor, which may give back another id; with the rewrite flag the
// reference takes that id.

#include <string>

#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

class GenerateIDFunctor
{
public:
    virtual ~GenerateIDFunctor() {}
    // The returned id is used only when the remapper rewrites; otherwise the call merely reports
    // the reference.
    virtual int GenerateInstanceID(int instanceID, uint32_t metaFlags) = 0;
};

class ReferenceRemapper : public TransferBase
{
public:
    ReferenceRemapper(uint32_t flags, bool rewrite)
        : TransferBase(flags),
          m_Functor(nullptr),
          m_Rewrite(rewrite)
    {
    }

    // The pointer is kept, not owned, so the functor has to outlive the walk.
    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    // Neither reading nor writing, so Transfer code that stores values back under IsReading, as
    // the animation curve's does for its infinity modes, leaves the object alone.
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    // Whether the functor's answers replace the visited references.
    bool IsRewriting() const { return m_Rewrite; }

    template <class T>
    void Transfer(T& data, const char* /*name*/, int metaFlags = 0)
    {
        if constexpr (!SerializeTraits<T>::kIsBasicType)
        {
            // Pushed around the nested transfer so that references inside the member are reported
            // with its flags; the pop below tests the same condition to keep the two paired.
            if (metaFlags != 0)
                PushMetaFlag(uint32_t(metaFlags));
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags != 0)
                PopMetaFlag();
        }
    }

    template <class T>
    void TransferBasicData(T&)
    {
    }
    void TransferUInt32(uint32_t&, const char* = "", int = 0) {}
    void TransferString(std::string&) {}
    void TransferTypeless(uint32_t*, const char* = "", int = 0) {}
    void TransferTypelessData(uint32_t, const void*) {}

    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        typedef typename Container::value_type Value;
        // Decided at compile time: an array of a basic type, such as floats, costs no loop at all.
        if constexpr (!SerializeTraits<Value>::kIsBasicType)
            for (Value& element : data)
                SerializeTraits<Value>::Transfer(element, *this);
    }
    // Keys are visited as copies: a rewritten key would break the ordering.
    template <class Map>
    void TransferSTLStyleMap(Map& data)
    {
        typedef typename Map::key_type Key;
        typedef typename Map::mapped_type Value;
        for (auto& entry : data)
        {
            Key key = entry.first;
            SerializeTraits<Key>::Transfer(key, *this);
            SerializeTraits<Value>::Transfer(entry.second, *this);
        }
    }
    template <class Set>
    void TransferSTLStyleSet(Set& data)
    {
        typedef typename Set::value_type Value;
        for (const Value& entry : data)
        {
            // Set elements are const, so the functor sees the id in a copy and the set itself
            // keeps its elements.
            Value copy = entry;
            SerializeTraits<Value>::Transfer(copy, *this);
        }
    }

    template <class T>
    void TransferPPtr(PPtr<T>& reference)
    {
        const int newID = m_Functor->GenerateInstanceID(reference.GetInstanceID(), GetMetaFlags());
        if (m_Rewrite)
            reference.SetInstanceID(newID);
    }

private:
    GenerateIDFunctor* m_Functor;
    bool m_Rewrite;
};
