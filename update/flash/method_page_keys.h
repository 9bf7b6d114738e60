// The keys of the page on which the flash utility asks how to update, in the order of its table.
#pragma once

#include <cstdint>

enum METHOD_PAGE_KEY : uint32_t {
    kMethodRoot = 0xAB025,
    // 0xAB026 is not used.
    kMethodBand = 0xAB027,
    kMethodDialog,
    kMethodTitle,
    kMethodQuestion,
    kMethodRule,
    kMethodRow,
    kMethodStorage,
    kMethodDivider,
    kMethodInternet,
    kMethodNext,
};
static_assert(kMethodNext == 0xAB030, "the table has 11 rows");
