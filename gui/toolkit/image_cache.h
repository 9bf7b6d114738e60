// Every picture is decoded once and shared by the views that show it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/uefi/uefi.h"

class SkBitmap;

// A picture that cannot be loaded gives the placeholder "file://invalid.png", or null without that file, and is tried
// again at the next request. The bitmaps stay valid for good.
class CImageCache {
public:
    static CImageCache& Instance();

    const SkBitmap* GetByName(const char* name);
    // Id 0 takes the raw section of the firmware file that the GUID names.
    const SkBitmap* GetFromSet(const EFI_GUID& set, uint16_t id);
    // Stores a copy of 32-bit pixels, in place of what the key held.
    const SkBitmap* SetPixels(const void* pixels, size_t length, int32_t width, int32_t height, const EFI_GUID& key);

private:
    struct NamedEntry;
    struct KeyedEntry;

    CImageCache();
    KeyedEntry* Find(const EFI_GUID& guid, uint16_t id) const;
    const SkBitmap* Insert(const EFI_GUID& guid, uint16_t id, std::unique_ptr<SkBitmap> bitmap);

    const SkBitmap* placeholder_;
    NamedEntry* byName_ = nullptr;
    KeyedEntry* byKey_ = nullptr;
};
