#pragma once
// Garbage-collector handles (a thread-safe table) and the wrapper slot primitive.
//
// A strong or pinned handle keeps its target alive (objects never move, so pinned is
// strong). A weak handle does not; it reads null once the target died or was found
// unreachable by a collection. Handles are 32-bit: index and generation, 0 = none; a
// stale or freed handle resolves to null.

#include "Host/ScriptRuntime/Object.h"

#include <atomic>
#include <cstdint>

namespace ScriptRuntime
{
enum class HandleKind : uint8_t
{
    Weak,
    Strong,
    Pinned,
};

using GCHandle = uint32_t;

// 0 for a null object.
GCHandle NewHandle(Object* target, HandleKind kind);
// Frees the handle (and its reference, for strong and pinned ones); stale handles are ignored.
void FreeHandle(GCHandle handle);
Ref<Object> GetHandleTarget(GCHandle handle);
size_t GetHandleCount();

// One wrapper binding: the first candidate stored wins, every other caller gets the
// winner. The slot keeps a strong reference. Clear must not race with readers.
class WrapperSlot
{
public:
    WrapperSlot() = default;
    WrapperSlot(const WrapperSlot&) = delete;
    WrapperSlot& operator=(const WrapperSlot&) = delete;
    ~WrapperSlot() { Clear(); }

    Ref<Object> Get() const { return Ref<Object>(m_Object.load(std::memory_order_acquire)); }
    // Atomically binds the candidate when the slot is empty; returns the bound object.
    Ref<Object> BindOnce(const Ref<Object>& candidate)
    {
        Object* expected = nullptr;
        if (!candidate)
            return Get();
        candidate->Retain();
        if (m_Object.compare_exchange_strong(expected, candidate.Get(), std::memory_order_acq_rel))
            return candidate;
        candidate->Release();
        return Ref<Object>(expected);
    }
    // Compare-and-set: stores desired when the slot holds expected; true on success.
    bool CompareAndSet(Object* expected, Object* desired)
    {
        if (desired)
            desired->Retain();
        if (m_Object.compare_exchange_strong(expected, desired, std::memory_order_acq_rel))
        {
            if (expected)
                expected->Release();
            return true;
        }
        if (desired)
            desired->Release();
        return false;
    }
    void Clear()
    {
        if (Object* old = m_Object.exchange(nullptr, std::memory_order_acq_rel))
            old->Release();
    }

private:
    std::atomic<Object*> m_Object{nullptr};
};

} // namespace ScriptRuntime
