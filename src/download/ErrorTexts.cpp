#include "download/ErrorTexts.h"

#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
struct ErrorText {
    QByteArrayView text;
    bool anyCase;  // in any letter case (ASCII), else exactly as it stands
};

constexpr std::array<ErrorText, 6> ErrorTexts = {{{"no_data", true},
                                                  {"pagina niet gevonden - pricegleaner", true},
                                                  {"bad parameters", true},
                                                  {"error", true},
                                                  {"unauthenticated", true},
                                                  {"data\":[]}", false}}};

bool MatchesAt(const char* at, const char* end, const ErrorText& error)
{
    return end - at >= error.text.size()
           && QByteArrayView(at, error.text.size())
                      .compare(error.text, error.anyCase ? Qt::CaseInsensitive : Qt::CaseSensitive)
                  == 0;
}

bool ErrorTextAt(const char* at, const char* end)
{
    for (const ErrorText& error : ErrorTexts) {
        if (MatchesAt(at, end, error))
            return true;
    }
    return false;
}

// Letters, and every other byte with bit 6 set, are where an error text may begin.
bool MayBegin(char c)
{
    return (static_cast<unsigned char>(c) & 0x40) != 0;
}
}  // namespace

bool HoldsErrorText(QByteArrayView answer)
{
    const char* p = answer.data();
    const char* const end = p + answer.size();
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Shifted one bit up, each byte's bit 6 lands where the mask takes its bit from.
        for (unsigned mask = unsigned(_mm_movemask_epi8(_mm_slli_epi16(bytes, 1))); mask != 0; mask &= mask - 1) {
            if (ErrorTextAt(p + std::countr_zero(mask), end))
                return true;
        }
    }
#endif
    for (; p < end; ++p) {
        if (MayBegin(*p) && ErrorTextAt(p, end))
            return true;
    }
    return false;
}
