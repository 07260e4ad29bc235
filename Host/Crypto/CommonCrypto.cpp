/*
 * Computes SHA-1 and MD5 by forwarding to nettle. The SHA-1 state lives in the caller's opaque
 * buffer, so Init must construct it there before Update or Final touches it; the one-shot calls
 * keep their context on the stack.
 */
#include "Host/Crypto/CommonCrypto.h"

#include <nettle/md5.h>
#include <nettle/sha1.h>

#include <new>

static_assert(sizeof(sha1_ctx) <= sizeof(CC_SHA1_CTX::state), "CC_SHA1_CTX too small for nettle's state");
static_assert(alignof(sha1_ctx) <= 8, "CC_SHA1_CTX under-aligned for nettle's state");
static_assert(SHA1_DIGEST_SIZE == CC_SHA1_DIGEST_LENGTH, "digest size");

static sha1_ctx* State(CC_SHA1_CTX* context)
{
    // The buffer is declared as bytes, so launder is needed to reach the sha1_ctx object that Init
    // created in it.
    return std::launder(reinterpret_cast<sha1_ctx*>(context->state));
}

int CC_SHA1_Init(CC_SHA1_CTX* context)
{
    sha1_init(new (context->state) sha1_ctx);
    return 1;
}

int CC_SHA1_Update(CC_SHA1_CTX* context, const void* data, CC_LONG length)
{
    sha1_update(State(context), length, static_cast<const uint8_t*>(data));
    return 1;
}

int CC_SHA1_Final(unsigned char* digest, CC_SHA1_CTX* context)
{
    // Nettle reinitialises the state after writing the digest, which is what lets a context be
    // reused without another Init.
    sha1_digest(State(context), CC_SHA1_DIGEST_LENGTH, digest);
    return 1;
}

unsigned char* CC_SHA1(const void* data, CC_LONG length, unsigned char* digest)
{
    CC_SHA1_CTX context;
    CC_SHA1_Init(&context);
    CC_SHA1_Update(&context, data, length);
    CC_SHA1_Final(digest, &context);
    return digest;
}

unsigned char* CC_MD5(const void* data, CC_LONG length, unsigned char* digest)
{
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, length, static_cast<const uint8_t*>(data));
    md5_digest(&context, CC_MD5_DIGEST_LENGTH, digest);
    return digest;
}
