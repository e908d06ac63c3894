#pragma once
// AddressSanitizer maps terabytes of shadow memory at start: a test that limits the address
// space cannot run under it.

inline bool UnderAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}
