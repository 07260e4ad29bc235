#pragma once
// Managed object base and the managed reference Ref<T>.
//
// Layout of every managed object: 16-byte header (vtable pointer, reference count,
// flags), then the fields of the class chain. Field offsets reported by reflection
// count this header. Objects are created zeroed through New<T>() and die when their
// count reaches zero; cycles are reclaimed by the collector (Collector.h).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace ScriptRuntime
{
class Class;
class Object;

namespace Detail
{
// True while the collector scans; reference-count changes then flag the object as
// touched so the collector keeps it.
extern std::atomic<bool> g_CollectorActive;
[[noreturn]] void ThrowNullReference();
void DestroyObject(const Object* object) noexcept;
} // namespace Detail

namespace ObjectFlags
{
enum : uint32_t
{
    Tracked = 1u << 0, // has reference slots; registered with the collector
    HasWeakHandle = 1u << 1,
    Touched = 1u << 2, // count changed during a collection
    Pooled = 1u << 3,  // storage from its class's instance pool
};
} // namespace ObjectFlags

class Object
{
public:
    // No user-provided constructor: New<T>() value-initialises, so every field starts zero.
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    static const Class& StaticClass();
    virtual const Class& GetClass() const;

    void Retain() const noexcept
    {
        m_RefCount.fetch_add(1, std::memory_order_relaxed);
        if (Detail::g_CollectorActive.load(std::memory_order_relaxed))
            m_Flags.fetch_or(ObjectFlags::Touched, std::memory_order_relaxed);
    }
    void Release() const noexcept
    {
        if (Detail::g_CollectorActive.load(std::memory_order_relaxed))
            m_Flags.fetch_or(ObjectFlags::Touched, std::memory_order_relaxed);
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            Detail::DestroyObject(this);
    }
    // Adds a reference unless the object is already dying (count zero).
    bool TryRetain() const noexcept
    {
        uint32_t count = m_RefCount.load(std::memory_order_relaxed);
        while (count != 0)
        {
            if (m_RefCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel,
                                                 std::memory_order_relaxed))
                return true;
        }
        return false;
    }
    uint32_t GetRefCount() const noexcept { return m_RefCount.load(std::memory_order_acquire); }
    uint32_t GetObjectFlags() const noexcept { return m_Flags.load(std::memory_order_acquire); }

    // True when the object's class is, derives from or implements the given class.
    bool IsInstanceOf(const Class& klass) const;

private:
    friend struct ObjectAccess;
    mutable std::atomic<uint32_t> m_RefCount;
    mutable std::atomic<uint32_t> m_Flags;
};

static_assert(sizeof(Object) == 16, "the managed object header is 16 bytes");
inline constexpr size_t kObjectHeaderSize = 16;

// Managed reference: counted, null-checked on dereference.
template <class T>
class Ref
{
public:
    using element_type = T;

    Ref() noexcept { Store(nullptr); }
    Ref(std::nullptr_t) noexcept { Store(nullptr); }
    Ref(T* object) noexcept
    {
        Store(object);
        if (object)
            object->Retain();
    }
    Ref(const Ref& other) noexcept
        : Ref(other.Get())
    {
    }
    Ref(Ref&& other) noexcept { Store(other.Detach()); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) noexcept
        : Ref(static_cast<T*>(other.Get()))
    {
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U>&& other) noexcept
    {
        Store(static_cast<T*>(other.Detach()));
    }
    ~Ref()
    {
        if (T* object = Get())
            object->Release();
    }

    Ref& operator=(const Ref& other) noexcept
    {
        Reset(other.Get());
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        if (this != &other)
        {
            T* old = Get();
            Store(other.Detach());
            if (old)
                old->Release();
        }
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept
    {
        Reset(nullptr);
        return *this;
    }

    void Reset(T* object = nullptr) noexcept
    {
        if (object)
            object->Retain();
        T* old = Get();
        Store(object);
        if (old)
            old->Release();
    }
    // Gives up ownership without releasing; the caller now holds the reference.
    T* Detach() noexcept
    {
        T* object = Get();
        Store(nullptr);
        return object;
    }
    static Ref Adopt(T* object) noexcept { return Ref(object, AdoptTag()); }

    [[gnu::always_inline]] T* Get() const noexcept { return __atomic_load_n(&m_Ptr, __ATOMIC_RELAXED); }
    T* operator->() const
    {
        T* object = Get();
        if (!object)
            Detail::ThrowNullReference();
        return object;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const noexcept { return Get() != nullptr; }

    template <class U>
    bool operator==(const Ref<U>& other) const noexcept
    {
        return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
    }
    bool operator==(std::nullptr_t) const noexcept { return Get() == nullptr; }

private:
    struct AdoptTag
    {
    };
    // One store: an adopted pointer is not written as null first.
    Ref(T* object, AdoptTag) noexcept { Store(object); }

    // The pointer is read and written as a relaxed atomic (plain moves on the
    // hardware): a Ref in a managed object's field is read by the cycle
    // collector while the thread that owns the field writes it. One thread
    // writes a given Ref at a time; the collector checks what it read.
    [[gnu::always_inline]] void Store(T* object) noexcept { __atomic_store_n(&m_Ptr, object, __ATOMIC_RELAXED); }

    T* m_Ptr;
};

static_assert(sizeof(Ref<Object>) == sizeof(void*), "a reference slot is one pointer");

} // namespace ScriptRuntime
