#pragma once

// The custom animation bindings: properties that an animation curve drives
// but that are no plain field (blend-shape weights, a behaviour's enabled
// flag). A module registers its binding per class id and custom binding type; the
// animation system's binding cache looks them up by type when it binds a
// clip's curves, then reads and writes values through them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Object;
class IAnimationBinding;

// One curve of a clip, identified by hashes.
struct GenericBinding
{
    // CRC-32 of the transform path relative to the animated root.
    uint32_t path = 0;
    // Of the custom binding's own form (a blend-shape channel: CRC-32 of its name).
    uint32_t attribute = 0;
    // Instance id of the script, or 0.
    int32_t script = 0;
    uint16_t classID = 0;
    // 0 for plain bindings.
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;
};

// A bound curve: the target and where its value lives.
struct GenericBoundCurve
{
    // For custom bindings a small integer of the binding's own meaning
    // (a blend-shape channel index).
    int32_t boundIndex = 0;
    int32_t boundType = 0;
    IAnimationBinding* customBinding = nullptr;
    Object* targetObject = nullptr;
};

// What Bind answers: the kind of value a curve drives.
enum
{
    kBindFailed = -1,
    // On or off: a curve value is read as a flag (near zero is off).
    kBindBoolValue = 100001,
    kBindFloatValue = 100002,
    kBlendShapeBindingType = 20,
    kCustomBindingTypeCount = 25,
};

// No virtual destructor: bindings are owned by the module that registers them.
class IAnimationBinding
{
public:
    virtual float ReadFloat(const GenericBoundCurve& bound) const = 0;
    virtual void WriteFloat(const GenericBoundCurve& bound, float value) const = 0;
    virtual void WriteReference(const GenericBoundCurve& bound, int instanceID) const = 0;
    virtual int ReadReference(const GenericBoundCurve& bound) const = 0;
    // Authoring: attribute text to the binding's attribute value.
    virtual bool MakeBinding(const std::string& attribute, bool isReferenceCurve, GenericBinding& out) const = 0;
    // kBindFailed, or the kind of value bound (kBindBoolValue, kBindFloatValue).
    virtual int Bind(Object* target, const GenericBinding& binding, GenericBoundCurve& out) const = 0;
    // Empty when not handled.
    virtual std::string PropertyPathToAttribute(Object* target, const std::string& path) const = 0;
    virtual std::string AttributeToPropertyPath(const GenericBoundCurve& bound) const = 0;

protected:
    ~IAnimationBinding() = default;
};

// The registry of custom bindings (one per process).
class AnimationBindingCache
{
public:
    // A later registration of the same type replaces the binding; null removes it.
    void RegisterBinding(int classID, int customType, IAnimationBinding* binding);
    // Null for an unknown or unregistered type.
    IAnimationBinding* GetCustomBinding(int customType) const;
    // (class id, custom type) in registration order.
    const std::vector<std::pair<int, int>>& GetRegistrations() const { return m_Registrations; }

private:
    std::vector<std::pair<int, int>> m_Registrations;
    IAnimationBinding* m_CustomBindings[kCustomBindingTypeCount] = {};
};

AnimationBindingCache& GetAnimationBindingCache();

// The standard reflected CRC-32 (zlib's) of text.
uint32_t ComputeCRC32(const std::string& text);
