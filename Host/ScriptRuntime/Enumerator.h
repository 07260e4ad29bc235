#pragma once
// Enumerators: C++20 coroutines behind System.Collections.IEnumerator.
//
//   Enumerator Blink(float t) { co_yield New<WaitForSeconds>(); co_yield nullptr; co_yield Inner(); }
//
// A coroutine starts suspended; each MoveNext runs it to its next co_yield. Yielding
// another Enumerator runs that one to its end first, its values becoming this one's
// (nested yields). Values that are not managed objects are boxed. An exception thrown in
// the body leaves MoveNext, and the enumerator is finished afterwards. The enumerator
// keeps the object whose member function it runs alive.

#include "Host/ScriptRuntime/Boxing.h"
#include "Host/ScriptRuntime/CoreLibrary.h"

#include <atomic>
#include <coroutine>
#include <exception>
#include <type_traits>

namespace ScriptRuntime
{
class Enumerator;

class CoroutineEnumerator final : public Object
{
    ORVEX_SCRIPT_OBJECT(CoroutineEnumerator, Object)
public:
    ~CoroutineEnumerator() override;

    bool MoveNext();
    Ref<Object> get_Current();
    void Reset(); // raises NotSupportedException, as compiler-made enumerators do
    void Dispose();

    // Reference fields, so the collector sees what the enumerator holds.
    Ref<Object> m_Self;
    Ref<Object> m_Current;
    Ref<CoroutineEnumerator> m_Nested;

private:
    friend class Enumerator;
    bool Resume();
    void* m_Frame;               // the coroutine's frame, owned
    std::atomic<bool> m_Running; // a second MoveNext while one runs is refused
    bool m_Finished;
};

class Enumerator
{
public:
    struct promise_type
    {
        promise_type() = default;
        template <class First, class... Rest>
        explicit promise_type(First& first, Rest&...)
        {
            // The compiler may deduce First as a reference type: strip it.
            using Self = std::remove_cvref_t<First>;
            if constexpr (std::is_base_of_v<Object, Self>)
                self = const_cast<Self*>(&first);
        }

        Enumerator get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        std::suspend_always yield_value(std::nullptr_t) noexcept
        {
            owner->m_Current = nullptr;
            return {};
        }
        template <class U>
        std::suspend_always yield_value(Ref<U> value) noexcept
        {
            owner->m_Current = Ref<Object>(static_cast<Object*>(value.Get()));
            return {};
        }
        std::suspend_always yield_value(Enumerator nested);
        template <class V, class = std::enable_if_t<std::is_arithmetic_v<V> || std::is_enum_v<V>>>
        std::suspend_always yield_value(V value)
        {
            owner->m_Current = Box(value);
            return {};
        }

        Object* self = nullptr;
        CoroutineEnumerator* owner = nullptr;
        std::exception_ptr error;
    };

    Enumerator() = default;
    explicit Enumerator(Ref<CoroutineEnumerator> object)
        : m_Object(std::move(object))
    {
    }
    const Ref<CoroutineEnumerator>& GetObject() const { return m_Object; }
    CoroutineEnumerator* operator->() const { return m_Object.operator->(); }

    // The return type record of coroutine methods: System.Collections.IEnumerator.
    static const Class& StaticClass() { return IEnumeratorInterface::StaticClass(); }

private:
    Ref<CoroutineEnumerator> m_Object;
};

template <>
struct ResultTraits<Enumerator>
{
    static Ref<Object> Convert(Enumerator&& value) { return Ref<Object>(value.GetObject().Get()); }
};
template <>
struct RefTraits<Enumerator>
{
    static constexpr bool kIsRef = false;
};
template <>
struct Detail::StoredAsReference<Enumerator> : std::true_type
{
};

} // namespace ScriptRuntime
