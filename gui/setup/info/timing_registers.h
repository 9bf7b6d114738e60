// Where the memory controllers keep their timings. A field is known by the string id of its question's prompt.
#pragma once

#include <cstdint>

struct TIMING_FIELD {
    uint16_t prompt;
    uint32_t address;
    uint32_t mask;  // applied after the shift
    uint8_t shift;
    uint8_t channelBShift = 0;  // on top of `shift`, in a register that both channels share
};

// Platform kind 1: offsets in the DRAM controller's configuration space.
inline constexpr TIMING_FIELD kDctFields[] = {
    {2007, 0x200, 0x1F, 0},    {2009, 0x200, 0x1F, 8},   {2011, 0x200, 0x1F, 16},     {2013, 0x200, 0x3F, 24},
    {2053, 0x094, 0x1, 20},    {2015, 0x204, 0x7F, 0},   {2092, 0x204, 0xF, 24},      {2094, 0x204, 0xF, 8},
    {2100, 0x204, 0xF, 12},    {2017, 0x20C, 0xF, 8},    {2102, 0x20C, 0xF, 12},      {2090, 0x20C, 0x1F, 0},
    {2096, 0x22C, 0x1F, 0},    {2098, 0x204, 0x3F, 16},  {2019, 0x2A0, 0x7FF, 0, 16}, {2112, 0x218, 0x3, 30},
    {2114, 0x218, 0xF, 24},    {2116, 0x218, 0xF, 16},   {2118, 0x218, 0xF, 8},       {2120, 0x218, 0xF, 0},
    {2122, 0x21C, 0xF, 28},    {2124, 0x21C, 0xF, 24},   {2126, 0x21C, 0x1F, 16},     {2128, 0x21C, 0x1F, 8},
    {2155, 0x214, 0xF, 16},    {2157, 0x214, 0xF, 8},    {2159, 0x214, 0xF, 0},       {2161, 0x20C, 0x7FF, 20},
    {2153, 0x094, 0x1, 15},    {2163, 0x208, 0x3FF, 20}, {2165, 0x208, 0xFFFF, 0},    {2167, 0x220, 0x3F, 8},
    {2169, 0x220, 0xF, 0},     {2171, 0x224, 0xFF, 24},  {2173, 0x224, 0xF, 8},       {2175, 0x224, 0x1F, 0},
    {2177, 0x228, 0xFF, 0, 8}, {2181, 0x22C, 0xFF, 24},
};
// Its register holds one less than the number of clocks.
inline constexpr uint16_t kCommandRatePrompt = 2053;

// Platform kind 1: addresses behind the DRAM controller's index register. Their values are codes for a resistance.
inline constexpr TIMING_FIELD kPhyFields[] = {
    {2055, 0x3041, 0x3F, 0},  {2056, 0x209041, 0x3F, 0}, {2057, 0x4041, 0x3F, 0}, {2058, 0x102041, 0x3F, 0},
    {2059, 0x10041, 0x7F, 0}, {2060, 0x18041, 0x7F, 0},  {2061, 0x1B04D, 0xF, 0},
};
// The fields from this one on are terminations, those before it drive strengths.
inline constexpr uint16_t kFirstTerminationPrompt = 2059;

// Platform kinds 2 to 4: offsets from a channel's base on the system management network.
inline constexpr TIMING_FIELD kSmnFields[] = {
    {2007, 0x204, 0x3F, 0},  {2011, 0x208, 0x3F, 16}, {2013, 0x204, 0x7F, 8},   {2130, 0x204, 0x3F, 16},
    {2132, 0x204, 0x3F, 24}, {2100, 0x20C, 0x1F, 8},  {2094, 0x20C, 0x1F, 0},   {2183, 0x208, 0xFF, 0},
    {2185, 0x20C, 0x1F, 0},  {2187, 0x20C, 0x1F, 8},  {2189, 0x210, 0x7F, 0},   {2191, 0x214, 0x1F, 8},
    {2193, 0x214, 0x7F, 16}, {2195, 0x218, 0x7F, 0},  {2197, 0x21C, 0xFFF, 20}, {2199, 0x220, 0xF, 24},
    {2201, 0x224, 0xF, 24},  {2203, 0x260, 0x7FF, 0}, {2205, 0x260, 0x7FF, 11}, {2207, 0x260, 0x3FF, 22},
    {2209, 0x214, 0x3F, 0},  {2211, 0x20C, 0x1F, 24}, {2213, 0x228, 0x1F, 8},   {2215, 0x228, 0xF, 0},
    {2217, 0x224, 0xF, 16},  {2219, 0x224, 0xF, 8},   {2221, 0x224, 0xF, 0},    {2223, 0x220, 0xF, 16},
    {2225, 0x220, 0xF, 8},   {2227, 0x220, 0xF, 0},   {2229, 0x254, 0x1F, 24},
};
