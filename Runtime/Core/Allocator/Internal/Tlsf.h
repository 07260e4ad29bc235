#pragma once

// Two-Level Segregated Fit pools: constant-time allocate and free inside one
// block of memory. Configuration: 32 second-level lists per first-level class,
// 25 first-level classes, 8-byte granularity, 24-byte minimum payload, 8 bytes
// of overhead per block. The control structure takes the first 6536 bytes of
// the memory handed to tlsf_create.

#include <cstddef>

typedef void* tlsf_t;
typedef void (*tlsf_walker)(void* ptr, size_t size, int used, void* user);

constexpr size_t kTlsfControlSize = 6536;
constexpr size_t kTlsfMinimumPoolBytes = 6576;

// Null (with a message on standard output) when bytes cannot hold one block.
tlsf_t tlsf_create(void* mem, size_t bytes);
// Pools own no resources: their memory is simply returned by the owner.
void tlsf_destroy(tlsf_t tlsf);

// Sizes of 0 and of 2^32 bytes or more are refused (null).
void* tlsf_malloc(tlsf_t tlsf, size_t bytes);
void tlsf_free(tlsf_t tlsf, void* ptr);
// Grows in place into a free next block when that suffices, else moves. A
// refused size or a failed move returns null and leaves the block untouched.
void* tlsf_realloc(tlsf_t tlsf, void* ptr, size_t size);
size_t tlsf_block_size(const void* ptr);

// Number of inconsistencies found in the free lists, bitmaps and block chain.
int tlsf_check(tlsf_t tlsf);
void tlsf_walk_pool(tlsf_t tlsf, tlsf_walker walker, void* user);
