/*
 * Provides the checks the fuzz targets share. FUZZ_CHECK prints the failed condition, with its
 * file and line, to stderr and then aborts. wellFormedUtf8 walks a byte string one encoded
 * sequence at a time.
 */
#pragma once
// Checks for the fuzz targets: a broken property aborts, so the fuzzer keeps
// the input that broke it.

#include <cstdio>
#include <cstdlib>
#include <string_view>

// The do/while(0) wrapper makes the macro a single statement, so it works after an unbraced if and
// still takes a trailing semicolon.
#define FUZZ_CHECK(condition)                                                                   \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (0)

namespace fuzz {

inline bool wellFormedUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
        // 11110xxx is 4. A stray continuation byte or 0xF8 and above gives 0. For example, 0xE4 >>
        // 4 is 14, so it starts a 3-byte sequence.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut short by the end of the string fails, and an empty string passes. Only
        // the shape of each sequence is checked, not which code point it encodes.
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace fuzz
