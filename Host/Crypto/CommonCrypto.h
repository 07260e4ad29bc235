#pragma once

// The MD5 and SHA-1 calls of the platform's crypto library, with its names and
// context type, over nettle. Any thread; a context is used by one at a time.

#include <cstddef>
#include <cstdint>

enum
{
    CC_SHA1_DIGEST_LENGTH = 20,
    CC_MD5_DIGEST_LENGTH = 16,
};

typedef uint32_t CC_LONG;

// Opaque storage for nettle's state; large enough that a static_assert in the
// source guards it.
struct CC_SHA1_CTX
{
    alignas(8) unsigned char state[128];
};

// Each returns 1, as the platform's calls do.
int CC_SHA1_Init(CC_SHA1_CTX* context);
int CC_SHA1_Update(CC_SHA1_CTX* context, const void* data, CC_LONG length);
// Writes CC_SHA1_DIGEST_LENGTH bytes and resets the context.
int CC_SHA1_Final(unsigned char* digest, CC_SHA1_CTX* context);
// One-shot digest; returns digest.
unsigned char* CC_SHA1(const void* data, CC_LONG length, unsigned char* digest);
// One-shot MD5 digest (CC_MD5_DIGEST_LENGTH bytes); returns digest.
unsigned char* CC_MD5(const void* data, CC_LONG length, unsigned char* digest);
