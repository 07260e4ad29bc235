/*
 * Routes each allocation, reallocation and free to the heap that serves its memory label.
 * AllocateEntry and DeallocateEntry first try the direct heap pointers, gNewDeleteHeap and
 * gThreadCachedHeaps, and go to the manager's label map when these are null or do not fit the
 * request. A free uses its label as a hint: if that label's heap does not own the block, the
 * registered allocators are searched in order. Labels get heaps of their own once the main thread
 * has run ThreadInitialize; its ThreadCleanup sends later requests back to the fallback heap.
 */
#include "Runtime/Core/Memory/MemoryManager.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "Runtime/Core/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Core/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/OrvexDefaultAllocator.h"
#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Allocator/TLSAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
typedef OrvexDefaultAllocator<LowLevelAllocator> DefaultAllocator;
typedef DynamicHeapAllocator<LowLevelAllocator> FallbackAllocator;
typedef TLSAllocator<StackAllocator> TempAllocator;

// The static arena: the manager and its allocators live here, never on a
// heap, so allocation works before any heap exists. It holds exactly the
// manager, the fallback heap, the temporary-memory allocator, the four
// general heaps and the new/delete allocator; nothing placed here is freed.
constexpr size_t kArenaAlign = 64;
// Rounds up to a multiple of 64, so the next object starts aligned: 100 gives 163 & ~63 = 128,
// while 64 stays 64. kArenaSize and ArenaNew must round alike, or the sum would not match what the
// cursor uses up.
constexpr size_t ArenaSlot(size_t size)
{
    return (size + kArenaAlign - 1) & ~(kArenaAlign - 1);
}
// An object added to the arena needs a term here. The factor 4 stands for the default, game
// object, graphics and profiler heaps made in CreateAllocators.
constexpr size_t kArenaSize = ArenaSlot(sizeof(MemoryLabelManager)) + ArenaSlot(sizeof(FallbackAllocator)) +
                              ArenaSlot(sizeof(TempAllocator)) + 4 * ArenaSlot(sizeof(DefaultAllocator)) +
                              ArenaSlot(sizeof(IphoneNewLabelAllocator));

// Constant initialisation makes the arena and its cursor valid before any static constructor runs,
// so a global object that allocates while being constructed can already use them.
alignas(kArenaAlign) constinit unsigned char gArena[kArenaSize] = {};
constinit size_t gArenaCursor = 0;

// The cursor has no lock. The thread that wins in CreateManager uses it first; the main thread
// uses it again in CreateAllocators, after the acquire load that gave it the manager has made the
// earlier writes visible.
template <class T, class... Args>
T* ArenaNew(Args&&... args)
{
    static_assert(alignof(T) <= kArenaAlign, "arena alignment");
    const size_t size = ArenaSlot(sizeof(T));
    // Reaching this means kArenaSize does not count some object, or a set was created twice. The
    // process stops before anything is built past the end of the arena.
    if (gArenaCursor + size > kArenaSize)
        __builtin_trap();
    void* storage = gArena + gArenaCursor;
    // The cursor must move before the constructor runs: MemoryLabelManager's constructor calls
    // ArenaNew itself for the fallback heap, and would otherwise be given the very slot it is
    // being built in.
    gArenaCursor += size;
    return new (storage) T(std::forward<Args>(args)...);
}

// Set once and kept through shutdown. The manager object stays usable then, with its map pointing
// at the fallback heap.
constinit std::atomic<MemoryLabelManager*> gManager{nullptr};

// The label's general heap when it keeps per-thread lists, else null: their
// common path is taken without finding the manager, a virtual call or a second
// look-up. Filled with the allocators and cleared at shutdown.
constinit DefaultAllocator* gThreadCachedHeaps[kMemLabelCount] = {};
// Goes from 0 to 1 when the first thread claims the creation, and stays 1.
constinit std::atomic<int> gManagerCreation{0};

// Set while this thread builds an out-of-memory report: a failure inside the
// report must not start another one.
constinit thread_local bool tReportingOutOfMemory = false;

// Lets several threads race for the first allocation: one builds the manager and the others wait
// until it is published.
__attribute__((noinline)) MemoryLabelManager& CreateManager()
{
    int expected = 0;
    if (gManagerCreation.compare_exchange_strong(expected, 1))
    {
        MemoryLabelManager* manager = ArenaNew<MemoryLabelManager>();
        // The release store pairs with the acquire loads of gManager, so a thread that sees the
        // pointer also sees a fully constructed manager.
        gManager.store(manager, std::memory_order_release);
        return *manager;
    }
    MemoryLabelManager* manager;
    // Nothing run by the manager's constructor may ask for the manager: the same thread would lose
    // the exchange above and wait here for itself.
    while ((manager = gManager.load(std::memory_order_acquire)) == nullptr)
        sched_yield();
    return *manager;
}

void AppendFormat(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormat(std::string& text, const char* format, ...)
{
    // Formatting happens on the stack, so only the append below may need heap memory. One call
    // adds at most 10239 characters; anything longer is cut.
    char buffer[10240];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    text += buffer;
}
} // namespace

MemoryLabelManager& GetMemoryLabelManager()
{
    MemoryLabelManager* manager = gManager.load(std::memory_order_acquire);
    if (__builtin_expect(manager != nullptr, 1))
        return *manager;
    return CreateManager();
}

MemoryLabelManager::MemoryLabelManager()
    : m_NumAllocators(0),
      m_AllocatorsCreated(false),
      m_IsActive(false),
      m_InitialFallbackTempAllocator(nullptr),
      m_FallbackAllocator(ArenaNew<FallbackAllocator>(kFallbackPoolSize, 0, "ALLOC_FALLBACK")),
      m_Allocators{}
{
    // With each label on the fallback heap, look-ups by label already give a usable allocator
    // before CreateAllocators has run.
    for (BaseAllocator*& entry : m_AllocatorMap)
        entry = m_FallbackAllocator;
}

size_t MemoryLabelManager::RaiseAlignment(size_t align)
{
    if (align <= 16)
        return 16;
    // After rounding to a multiple of 16, a value that is not a power of two goes up to the next
    // one. 24 becomes 32 and stays; 40 becomes 48, which has 58 leading zero bits, so the result
    // is 1 << 6 = 64.
    align = (align + 15) & ~size_t(15);
    if ((align & (align - 1)) != 0)
        align = size_t(1) << (64 - __builtin_clzll(align));
    return align;
}

// Callers read null in two ways: allocation and reallocation then use Default's heap, while a free
// goes on to search for the owner.
BaseAllocator* MemoryLabelManager::GetAllocator(MemLabelId label) const
{
    if (label < 0 || label >= kMemLabelCount)
        return nullptr;
    return m_AllocatorMap[label];
}

BaseAllocator* MemoryLabelManager::GetRegisteredAllocator(int index) const
{
    return index >= 0 && index < m_NumAllocators ? m_Allocators[index] : nullptr;
}

BaseAllocator* MemoryLabelManager::GetFallbackAllocator() const
{
    return m_FallbackAllocator;
}

// A failed NewDelete request, reported as the general path reports it.
void* NewDeleteOutOfMemory(size_t size, int options, const char* file, int line)
{
    // The alignment is reported as 16 because the direct NewDelete path takes only requests of 16
    // or less; larger ones go through AllocateUncached, which reports its own.
    if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        GetMemoryLabelManager().ReportOutOfMemory(size, 16, kMemNewDelete, line, file);
    return nullptr;
}

namespace
{
// Out of line, so the other labels' common path keeps its arguments in
// registers across no call and needs no stack frame.
__attribute__((noinline)) void* AllocateNewDelete(IphoneNewLabelAllocator* heap, size_t size, int options,
                                                  const char* file, int line)
{
    if (void* ptr = heap->AllocateAligned16(size))
        return ptr;
    return NewDeleteOutOfMemory(size, options, file, line);
}

// A free the thread's lists refused: the label's heap frees its own blocks
// straight away; anyone else's take the manager's path.
__attribute__((noinline)) void DeallocateAfterCacheMiss(DefaultAllocator* heap, void* ptr, MemLabelId label)
{
    if (!heap->DeallocateIfOwnedAfterCacheMiss(ptr))
        MemoryLabelManager::DeallocateUncachedEntry(ptr, label);
}

inline void DeallocateFromLabelHeaps(void* ptr, MemLabelId label)
{
    // The unsigned comparison rejects negative labels too, since they turn into very large values,
    // so one test guards the table index.
    if (unsigned(label) < unsigned(kMemLabelCount))
    {
        if (DefaultAllocator* heap = gThreadCachedHeaps[label])
        {
            if (heap->DeallocateCachedKnownSlot(ptr))
                return;
            DeallocateAfterCacheMiss(heap, ptr, label);
            return;
        }
    }
    MemoryLabelManager::DeallocateUncachedEntry(ptr, label);
}

__attribute__((noinline)) void DeallocateNewDelete(IphoneNewLabelAllocator* heap, void* ptr)
{
    // The heap can disown a block made before start-up, which came from the fallback heap, or one
    // allocated under another label. The slot for NewDelete in gThreadCachedHeaps is null, so such
    // a block ends up in the manager's search by owner.
    if (ptr == nullptr || heap->FreeIfOwned(ptr))
        return;
    DeallocateFromLabelHeaps(ptr, kMemNewDelete);
}

// A general heap's request its thread's lists could not serve: straight to
// the heap, as the manager's own path would take it.
__attribute__((noinline)) void* AllocateAfterCacheMiss(DefaultAllocator* heap, size_t size, MemLabelId label,
                                                       int options, const char* file, int line)
{
    if (void* ptr = heap->AllocateAfterCacheMiss(size))
        return ptr;
    if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        GetMemoryLabelManager().ReportOutOfMemory(size, 16, label, line, file);
    return nullptr;
}

inline void* AllocateEntry(size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    // Before start-up and after shutdown the direct pointer is null, so the request runs on to
    // AllocateUncachedEntry and from there to the fallback heap. A stricter alignment than 16
    // takes that entry as well.
    if (label == kMemNewDelete && align <= 16)
    {
        if (IphoneNewLabelAllocator* heap = gNewDeleteHeap)
            return AllocateNewDelete(heap, size, options, file, line);
    }
    if (align <= 16 && unsigned(label) < unsigned(kMemLabelCount))
    {
        // Null for TempAlloc, StaticString and NewDelete, whose allocators are not general heaps
        // with per-thread lists; those labels are served by the manager's path below.
        if (DefaultAllocator* heap = gThreadCachedHeaps[label])
        {
            if (void* ptr = heap->AllocateCachedKnownSlot(size))
                return ptr;
            return AllocateAfterCacheMiss(heap, size, label, options, file, line);
        }
    }
    return MemoryLabelManager::AllocateUncachedEntry(size, align, label, options, file, line);
}

inline void DeallocateEntry(void* ptr, MemLabelId label)
{
    if (label == kMemNewDelete)
    {
        if (IphoneNewLabelAllocator* heap = gNewDeleteHeap)
        {
            DeallocateNewDelete(heap, ptr);
            return;
        }
    }
    DeallocateFromLabelHeaps(ptr, label);
}
} // namespace

void FreeOutsideNewDeleteHeap(void* ptr)
{
    DeallocateFromLabelHeaps(ptr, kMemNewDelete);
}

void* MemoryLabelManager::Allocate(size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    return AllocateEntry(size, align, label, options, file, line);
}

// The process has one manager, made in the static arena: the entry finds it again.
void* MemoryLabelManager::AllocateUncachedEntry(size_t size, size_t align, MemLabelId label, int options,
                                                const char* file, int line)
{
    return GetMemoryLabelManager().AllocateUncached(size, align, label, options, file, line);
}

void* MemoryLabelManager::AllocateUncached(size_t size, size_t align, MemLabelId label, int options, const char* file,
                                           int line)
{
    align = RaiseAlignment(align);
    // While routing is off the label is ignored, and a failure returns null without an
    // out-of-memory report.
    if (!m_IsActive)
        return m_FallbackAllocator->Allocate(size, align);

    // A temporary request that the thread's stack cannot serve becomes an ordinary Default one.
    // From then on a failure is also reported under Default's name.
    if (label == kMemTempAlloc)
    {
        if (m_InitialFallbackTempAllocator != nullptr)
        {
            if (void* ptr = m_InitialFallbackTempAllocator->Allocate(size, align))
                return ptr;
        }
        label = kMemDefault;
    }

    // Labels outside the table are served like Default; the report still
    // names them "Custom".
    BaseAllocator* allocator = GetAllocator(label);
    if (allocator == nullptr)
        allocator = m_AllocatorMap[kMemDefault];
    if (void* ptr = allocator->Allocate(size, align))
        return ptr;
    if ((options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, align, label, line, file);
    return nullptr;
}

void MemoryLabelManager::Deallocate(void* ptr, MemLabelId label)
{
    DeallocateEntry(ptr, label);
}

void MemoryLabelManager::DeallocateUncachedEntry(void* ptr, MemLabelId label)
{
    GetMemoryLabelManager().DeallocateUncached(ptr, label);
}

void MemoryLabelManager::DeallocateUncached(void* ptr, MemLabelId label)
{
    // Freeing null does nothing, whatever the label and whether or not routing is on.
    if (ptr == nullptr)
        return;
    if (!m_IsActive)
    {
        DeallocateByOwner(ptr, label);
        return;
    }
    // Mirrors AllocateUncached: a TempAlloc block may have come from the stack or, when that could
    // not serve it, from Default's heap, so both are asked in that order.
    if (label == kMemTempAlloc)
    {
        if (m_InitialFallbackTempAllocator != nullptr && m_InitialFallbackTempAllocator->TryDeallocate(ptr))
            return;
        label = kMemDefault;
    }
    BaseAllocator* allocator = GetAllocator(label);
    // A wrong label costs time but does not lose the block, because the search by owner still
    // finds the heap that made it.
    if (allocator != nullptr && allocator->DeallocateIfOwned(ptr))
        return;
    DeallocateByOwner(ptr, label);
}

void MemoryLabelManager::DeallocateByOwner(void* ptr, MemLabelId label)
{
    // FindAllocatorContaining's order; the fallback heap tests and frees in
    // one step.
    if (ptr != nullptr)
    {
        // The registration order is the search order. The fallback and temporary allocators are
        // not registered, so each is asked separately afterwards.
        for (int i = 0; i < m_NumAllocators; ++i)
        {
            BaseAllocator* allocator = m_Allocators[i];
            if (allocator->IsAvailable() && allocator->Contains(ptr))
            {
                allocator->Deallocate(ptr);
                return;
            }
        }
        if (m_FallbackAllocator->DeallocateIfOwned(ptr))
            return;
        if (m_InitialFallbackTempAllocator != nullptr && m_InitialFallbackTempAllocator->Contains(ptr))
        {
            m_InitialFallbackTempAllocator->Deallocate(ptr);
            return;
        }
    }
    // Handing an unknown pointer to the system heap would crash on anything it
    // did not make (a stack address, a block inside a thread stack, a double
    // free); it is reported and left alone. Before start-up and after
    // shutdown such blocks are left alone silently.
    if (m_IsActive)
    {
        char message[256];
        std::snprintf(message, sizeof(message),
                      "Could not free memory: no allocator owns the block at %p (MemoryLabel: %s)", ptr,
                      GetMemoryLabelName(label));
        ErrorString(message);
    }
}

// Gives the allocator that owns the block, or null when none does. ReallocateFromOtherAllocator
// relies on the temporary allocator being asked too, to move a block off a thread's stack.
BaseAllocator* MemoryLabelManager::FindAllocatorContaining(const void* ptr) const
{
    if (ptr == nullptr)
        return nullptr;
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator->IsAvailable() && allocator->Contains(ptr))
            return allocator;
    }
    if (m_FallbackAllocator->Contains(ptr))
        return m_FallbackAllocator;
    if (m_InitialFallbackTempAllocator != nullptr && m_InitialFallbackTempAllocator->Contains(ptr))
        return m_InitialFallbackTempAllocator;
    return nullptr;
}

void* MemoryLabelManager::Reallocate(void* ptr, size_t size, size_t align, MemLabelId label, int options,
                                     const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, align, label, options, file, line);
    align = RaiseAlignment(align);
    // As in AllocateUncached, failure is not reported while routing is off.
    if (!m_IsActive)
        return m_FallbackAllocator->Reallocate(ptr, size, align);

    // If the stack cannot resize the block, the request goes on as Default. Default's heap does
    // not contain a stack block, so the last step below allocates there, copies the contents and
    // frees the stack block.
    if (label == kMemTempAlloc)
    {
        if (m_InitialFallbackTempAllocator != nullptr)
        {
            if (void* moved = m_InitialFallbackTempAllocator->Reallocate(ptr, size, align))
                return moved;
        }
        label = kMemDefault;
    }

    BaseAllocator* allocator = GetAllocator(label);
    if (allocator == nullptr)
        allocator = m_AllocatorMap[kMemDefault];
    // Only the heap that owns the block may resize it; a block owned elsewhere has to be copied
    // across.
    if (allocator->Contains(ptr))
    {
        void* moved = allocator->Reallocate(ptr, size, align);
        if (moved == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            ReportOutOfMemory(size, align, label, line, file);
        return moved;
    }
    return ReallocateFromOtherAllocator(ptr, size, align, label, options, file, line);
}

void* MemoryLabelManager::ReallocateFromOtherAllocator(void* ptr, size_t size, size_t align, MemLabelId label,
                                                       int options, const char* file, int line)
{
    BaseAllocator* owner = FindAllocatorContaining(ptr);
    if (owner == nullptr)
    {
        // Its size is unknown, so its contents cannot be carried over.
        char message[256];
        std::snprintf(message, sizeof(message),
                      "Could not reallocate memory: no allocator owns the block at %p (MemoryLabel: %s)", ptr,
                      GetMemoryLabelName(label));
        ErrorString(message);
        return nullptr;
    }
    // Allocate makes any out-of-memory report itself, according to the options, so none is made
    // here.
    void* moved = Allocate(size, align, label, options, file, line);
    if (moved == nullptr)
        return nullptr; // the old block stays valid
    // The smaller of the two sizes is copied: growing 100 bytes to 300 copies 100, shrinking 100
    // to 40 copies 40. The owner must be asked for the size before the block is freed.
    std::memcpy(moved, ptr, std::min(owner->GetPtrSize(ptr), size));
    owner->Deallocate(ptr);
    return moved;
}

// The order of the calls matters: it sets the order of the owner search, and ThreadCleanup
// destroys in reverse. Five of the 16 places are used; a call beyond the last stops the process.
void MemoryLabelManager::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_NumAllocators >= kMaxAllocators)
        __builtin_trap();
    m_Allocators[m_NumAllocators++] = allocator;
}

// Runs once per process. m_AllocatorsCreated stays set after shutdown, which keeps
// ThreadInitialize from calling this again; the arena has no room for a second set.
void MemoryLabelManager::CreateAllocators()
{
    m_InitialFallbackTempAllocator = ArenaNew<TempAllocator>("ALLOC_TEMP_THREAD");

    DefaultAllocator* defaultAllocator = ArenaNew<DefaultAllocator>("ALLOC_DEFAULT");
    defaultAllocator->EnableThreadCaches();
    RegisterAllocator(defaultAllocator);
    // Each label starts on Default's heap and the lines below move some of them, so a label not
    // named here is served by Default.
    for (BaseAllocator*& entry : m_AllocatorMap)
        entry = defaultAllocator;
    m_AllocatorMap[kMemTempAlloc] = m_InitialFallbackTempAllocator;
    // Leaves this label on the heap that outlives shutdown, so its blocks can still be freed after
    // the other heaps are destroyed.
    m_AllocatorMap[kMemStaticString] = m_FallbackAllocator;

    IphoneNewLabelAllocator* newDelete = ArenaNew<IphoneNewLabelAllocator>();
    RegisterAllocator(newDelete);
    m_AllocatorMap[kMemNewDelete] = newDelete;

    DefaultAllocator* gameObject = ArenaNew<DefaultAllocator>("ALLOC_GAMEOBJECT");
    gameObject->EnableThreadCaches();
    RegisterAllocator(gameObject);
    m_AllocatorMap[kMemBaseObject] = gameObject;

    DefaultAllocator* gfx = ArenaNew<DefaultAllocator>("ALLOC_GFX");
    gfx->EnableThreadCaches();
    RegisterAllocator(gfx);
    for (MemLabelId label :
         {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemTexture})
        m_AllocatorMap[label] = gfx;

    DefaultAllocator* profiler = ArenaNew<DefaultAllocator>("ALLOC_PROFILER");
    profiler->EnableThreadCaches();
    RegisterAllocator(profiler);
    for (MemLabelId label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_AllocatorMap[label] = profiler;

    // Routing is on before any label goes straight to its heap: a cache miss
    // is then served as the routed path would serve it.
    m_AllocatorsCreated = true;
    m_IsActive = true;
    // Copies into the direct table just those map entries that are general heaps with per-thread
    // lists. Changing a label's entry in m_AllocatorMap after this loop would leave the direct
    // table pointing at the old heap.
    for (int label = 0; label < kMemLabelCount; ++label)
    {
        for (DefaultAllocator* heap : {defaultAllocator, gameObject, gfx, profiler})
        {
            if (m_AllocatorMap[label] == heap && heap->UsesThreadCaches())
                gThreadCachedHeaps[label] = heap;
        }
    }
    // From here on NewDelete requests skip the map. Blocks handed out earlier belong to the
    // fallback heap and are still freed through the search by owner.
    gNewDeleteHeap = newDelete;
}

void MemoryLabelManager::ThreadInitialize(size_t stackSize)
{
    const bool mainThread = CurrentThreadIsMainThread();
    // Another thread arriving before the main thread creates nothing. It finds no temporary
    // allocator below and returns without a stack.
    if (!m_AllocatorsCreated && mainThread)
        CreateAllocators();

    // No temporary allocator before start-up (TempAlloc is then served by
    // Default) or after shutdown; a thread that has its stack keeps it.
    TempAllocator* temp = m_InitialFallbackTempAllocator;
    if (temp == nullptr || temp->GetCurrentAllocator() != nullptr)
        return;
    if (stackSize == 0)
        stackSize = mainThread ? kMainThreadTempAllocatorSize : kDefaultThreadTempAllocatorSize;
    // The StackAllocator object comes from Default's heap through label Manager, not from the
    // arena, which has no slots for per-thread objects. If this fails the thread simply goes
    // without a temporary stack.
    void* storage = Allocate(sizeof(StackAllocator), 16, kMemManager, kAllocateOptionNone, __FILE__, __LINE__);
    if (storage == nullptr)
        return;
    temp->ThreadInitialize(new (storage) StackAllocator(stackSize, "ALLOC_TEMP_THREAD"));
}

void MemoryLabelManager::ThreadCleanup()
{
    // Every calling thread gives up its per-thread state here, while routing is still on. After
    // shutdown there are no allocators left to visit, so another call does nothing.
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (m_InitialFallbackTempAllocator != nullptr)
        m_InitialFallbackTempAllocator->ThreadCleanup();

    if (!CurrentThreadIsMainThread() || !m_IsActive)
        return;
    // Shutdown: everything goes back to the fallback heap. Blocks of the
    // destroyed allocators are no longer freed.
    gNewDeleteHeap = nullptr;
    // The direct pointers must be cleared before the heaps are destroyed, since AllocateEntry and
    // DeallocateEntry use them without looking at m_IsActive.
    for (DefaultAllocator*& entry : gThreadCachedHeaps)
        entry = nullptr;
    m_InitialFallbackTempAllocator = nullptr;
    m_IsActive = false;
    // Only the destructors run, in reverse order of registration; the storage is part of the arena
    // and is not given back.
    for (int i = m_NumAllocators - 1; i >= 0; --i)
    {
        m_Allocators[i]->~BaseAllocator();
        m_Allocators[i] = nullptr;
    }
    m_NumAllocators = 0;
    // The fallback heap is not destroyed, so code that still allocates during process exit, such
    // as static destructors, is served from it.
    for (BaseAllocator*& entry : m_AllocatorMap)
        entry = m_FallbackAllocator;
}

void MemoryLabelManager::SetThreadTempAllocatorSize(size_t size)
{
    // Has no effect before start-up, after shutdown, or on a thread without a temporary stack.
    if (m_InitialFallbackTempAllocator == nullptr)
        return;
    if (StackAllocator* stack = m_InitialFallbackTempAllocator->GetCurrentAllocator())
        stack->SetBlockSize(size);
}

void MemoryLabelManager::FrameMaintenance(bool cleanup)
{
    if (m_InitialFallbackTempAllocator != nullptr)
        m_InitialFallbackTempAllocator->FrameMaintenance(cleanup);
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

// Adds up the temporary allocator and the registered ones. The fallback heap is left out, so
// blocks handed out before start-up do not count.
size_t MemoryLabelManager::GetTotalAllocatedMemory() const
{
    size_t total = 0;
    if (m_InitialFallbackTempAllocator != nullptr)
        total += m_InitialFallbackTempAllocator->GetAllocatedMemorySize();
    for (int i = 0; i < m_NumAllocators; ++i)
        total += m_Allocators[i]->GetAllocatedMemorySize();
    return total;
}

// Lists the registered allocators, so neither the temporary nor the fallback allocator appears.
// Before start-up the text is just the heading.
void MemoryLabelManager::PrintOverview(std::string& text) const
{
    text += "Memory overview\n\n";
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        const BaseAllocator* allocator = m_Allocators[i];
        AppendFormat(text, "\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                     allocator->GetAllocatedMemorySize(), allocator->GetPeakAllocatedMemorySize(),
                     allocator->GetReservedSizeTotal());
    }
}

void MemoryLabelManager::ReportOutOfMemory(size_t size, size_t align, MemLabelId label, int line, const char* file)
{
    // The string below allocates too. With operator new routed through this manager, a failure
    // there comes back to this function, returns at once and is then thrown as std::bad_alloc to
    // the handler below.
    if (tReportingOutOfMemory)
        return;
    tReportingOutOfMemory = true;
    try
    {
        std::string text;
        // Asking for the room up front makes a shortage likely to show here, before any of the
        // text has been built.
        text.reserve(30720);
        text += "Could not allocate memory: System out of memory!\n";
        AppendFormat(text, "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, int(align),
                     GetMemoryLabelName(label));
        AppendFormat(text, "Allocation happend at: Line:%d in %s\n", line, file != nullptr ? file : "");
        PrintOverview(text);
        ConsolePrintf("%s", text.c_str());
        LogMessage(text, 0, "", __LINE__, kError | kFatal | kReportBug);
    }
    catch (const std::bad_alloc&)
    {
        // Not even the report's text could be had: the short form.
        ConsolePrintf("Could not allocate memory: System out of memory!\n"
                      "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n",
                      size, int(align), GetMemoryLabelName(label));
    }
    // Cleared after either form of the report, so a later failure on this thread is reported
    // again.
    tReportingOutOfMemory = false;
}

void ThreadInitializeMemory()
{
    GetMemoryLabelManager().ThreadInitialize(0);
}

void ThreadCleanupMemory()
{
    GetMemoryLabelManager().ThreadCleanup();
}

void* LabelAlloc(size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    return AllocateEntry(size, align, label, options, file, line);
}

// A failure is reported but not thrown: the caller gets null. The label comes before the alignment
// here, the other way round from LabelAlloc.
void* LabelNew(size_t size, MemLabelId label, size_t align, const char* file, int line)
{
    return AllocateEntry(size, align, label, kAllocateOptionNone, file, line);
}

// Unlike allocation and free, this has no direct path to a heap: every call finds the manager,
// which must first learn who owns the block.
void* LabelRealloc(void* ptr, size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    return GetMemoryLabelManager().Reallocate(ptr, size, align, label, options, file, line);
}

void LabelFree(void* ptr, MemLabelId label)
{
    DeallocateEntry(ptr, label);
}

void LabelDelete(void* ptr, MemLabelId label)
{
    DeallocateEntry(ptr, label);
}

// Frees a TempAlloc block without the caller knowing where it ended up: the stack is tried first,
// then Default's heap, then the remaining owners.
void TempAllocFree(void* ptr)
{
    DeallocateEntry(ptr, kMemTempAlloc);
}
