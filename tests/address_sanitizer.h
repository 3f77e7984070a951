#pragma once
// KELVORA_ADDRESS_SANITIZER is 1 in a build with the address sanitizer, whichever compiler made
// it (GCC defines __SANITIZE_ADDRESS__, clang 14 only answers __has_feature). Tests that limit
// the address space leave themselves out then: the sanitizer's shadow memory needs more.

#if defined(__SANITIZE_ADDRESS__)
#define KELVORA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVORA_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KELVORA_ADDRESS_SANITIZER
#define KELVORA_ADDRESS_SANITIZER 0
#endif
