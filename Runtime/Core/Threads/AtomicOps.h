#pragma once

// 32-bit atomic operations with full barriers, on plain ints shared between
// threads (counters that live inside engine structures).

inline int AtomicAdd(volatile int* value, int amount)
{
    return __atomic_add_fetch(const_cast<int*>(value), amount, __ATOMIC_SEQ_CST);
}

inline int AtomicIncrement(volatile int* value)
{
    return AtomicAdd(value, 1);
}

inline int AtomicDecrement(volatile int* value)
{
    return AtomicAdd(value, -1);
}

// Stores newValue when *value equals expected; true when it did.
inline bool AtomicCompareExchange(volatile int* value, int newValue, int expected)
{
    return __atomic_compare_exchange_n(const_cast<int*>(value), &expected, newValue, false, __ATOMIC_SEQ_CST,
                                       __ATOMIC_SEQ_CST);
}

inline int AtomicLoad(const volatile int* value)
{
    return __atomic_load_n(const_cast<const int*>(value), __ATOMIC_SEQ_CST);
}

inline void AtomicStore(volatile int* value, int newValue)
{
    __atomic_store_n(const_cast<int*>(value), newValue, __ATOMIC_SEQ_CST);
}

inline void FullMemoryBarrier()
{
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}
