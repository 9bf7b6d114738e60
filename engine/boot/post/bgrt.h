// The ACPI Boot Graphics Resource Table, which lets the operating system keep the logo on the screen.
#pragma once

#include "engine/boot/post/logo.h"

#pragma pack(push, 1)
struct BGRT_TABLE {
    char signature[4];
    uint32_t length;
    uint8_t revision;
    uint8_t checksum;
    char oemId[6];
    char oemTableId[8];
    uint32_t oemRevision;
    char creatorId[4];
    uint32_t creatorRevision;
    uint16_t version;
    uint8_t status;
    uint8_t imageType;
    uint64_t imageAddress;
    uint32_t imageOffsetX;
    uint32_t imageOffsetY;
};
#pragma pack(pop)
static_assert(sizeof(BGRT_TABLE) == 56);

// The installed table and its key; null while there is none.
extern BGRT_TABLE* gBgrtTable;
extern size_t gBgrtTableKey;

// Captures that part of the screen and publishes it as the boot logo.
void InstallBgrtTable(const ScreenRect& logo);
// Records that the logo is no longer on the screen.
void UpdateBgrtStatus();
void RemoveBgrtTable();
