#include "gui/toolkit/image_cache.h"

#include <string>

#include "gui/toolkit/image_decoders.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/firmware_volume.h"
#include "platform/runtime/phase_trace.h"
#include "platform/runtime/services.h"
#include "platform/uefi/private/image_resource.h"

// A table that cannot grow leaves the entry out, with its `hh.tbl` null.
#define HASH_NONFATAL_OOM 1
#include <uthash.h>

namespace {

constexpr size_t kMaxNameLength = 255;

// Two sequences of animation frames, which the provider serves by index.
constexpr uint16_t kFirstIndexedId = 2385;
constexpr uint16_t kSequenceLength = 30;
constexpr uint16_t kSequenceCount = 2;
constexpr uint32_t kIndexedImageCount = 28;

// Id 0 stands for a firmware file or for a caller's own pixels.
struct PictureKey {
    EFI_GUID guid;
    uint32_t id;
};
static_assert(sizeof(PictureKey) == 20, "it is hashed as bytes");

std::unique_ptr<SkBitmap> Decode(SkStream& stream) {
    auto bitmap = std::make_unique<SkBitmap>();
    return CreateImageDecoder(stream)->decode(stream, *bitmap) ? std::move(bitmap) : nullptr;
}

std::unique_ptr<SkBitmap> DecodeBytes(const void* data, size_t size) {
    if (!data || size == 0) return nullptr;
    SkMemoryStream stream({static_cast<const uint8_t*>(data), size});
    return Decode(stream);
}

std::unique_ptr<SkBitmap> LoadImageFile(const char* name) {
    SkFILEStream stream(name);
    return stream.isValid() ? Decode(stream) : nullptr;
}

std::unique_ptr<SkBitmap> LoadImageSection(const EFI_GUID& file) {
    const PoolBuffer section = ReadFirmwareSection(file);
    return DecodeBytes(section.data(), section.size());
}

std::unique_ptr<SkBitmap> LoadImageFromSet(const EFI_GUID& set, uint16_t id) {
    const auto* resources = LocateProtocol<ImageResourceProtocol>();
    if (!resources) return nullptr;
    const void* data = nullptr;
    size_t size = 0;
    const uint32_t frame = id - kFirstIndexedId;
    const EFI_STATUS status =
        frame < kSequenceCount * kSequenceLength
            ? resources->GetIndexedImage(&set, id, kIndexedImageCount, frame % kSequenceLength, &data, &size)
            : resources->GetImage(&set, id, &data, &size);
    return status == EFI_SUCCESS ? DecodeBytes(data, size) : nullptr;
}

}  // namespace

struct CImageCache::NamedEntry {
    std::string name;
    std::unique_ptr<SkBitmap> bitmap;
    UT_hash_handle hh;
};

struct CImageCache::KeyedEntry {
    PictureKey key;
    std::unique_ptr<SkBitmap> bitmap;
    UT_hash_handle hh;
};

CImageCache& CImageCache::Instance() {
    static CImageCache* instance = new CImageCache;
    return *instance;
}

CImageCache::CImageCache() : placeholder_(LoadImageFile("file://invalid.png").release()) {}

const SkBitmap* CImageCache::GetByName(const char* name) {
    const size_t length = std::string_view(name).size();
    if (length > kMaxNameLength) return placeholder_;
    NamedEntry* entry = nullptr;
    HASH_FIND(hh, byName_, name, length, entry);
    if (entry) return entry->bitmap.get();

    std::unique_ptr<SkBitmap> bitmap = LoadImageFile(name);
    if (!bitmap) return placeholder_;
    std::string copy;
    if (!TryAppend(copy, std::string_view(name, length))) return placeholder_;
    auto added = TryMakeUnique<NamedEntry>(std::move(copy), std::move(bitmap), UT_hash_handle{});
    if (!added) return placeholder_;
    HASH_ADD_KEYPTR(hh, byName_, added->name.data(), length, added.get());
    return added->hh.tbl ? added.release()->bitmap.get() : placeholder_;
}

CImageCache::KeyedEntry* CImageCache::Find(const EFI_GUID& guid, uint16_t id) const {
    const PictureKey key{guid, id};
    KeyedEntry* entry = nullptr;
    HASH_FIND(hh, byKey_, &key, sizeof key, entry);
    return entry;
}

const SkBitmap* CImageCache::Insert(const EFI_GUID& guid, uint16_t id, std::unique_ptr<SkBitmap> bitmap) {
    auto added = TryMakeUnique<KeyedEntry>(PictureKey{guid, id}, std::move(bitmap), UT_hash_handle{});
    if (!added) return placeholder_;
    KeyedEntry* entry = added.get();
    HASH_ADD(hh, byKey_, key, sizeof(PictureKey), entry);
    return entry->hh.tbl ? added.release()->bitmap.get() : placeholder_;
}

const SkBitmap* CImageCache::GetFromSet(const EFI_GUID& set, uint16_t id) {
    if (const KeyedEntry* entry = Find(set, id)) return entry->bitmap.get();
    const TracedPhase phase("pictures");
    std::unique_ptr<SkBitmap> bitmap = id != 0 ? LoadImageFromSet(set, id) : LoadImageSection(set);
    return bitmap ? Insert(set, id, std::move(bitmap)) : placeholder_;
}

const SkBitmap* CImageCache::SetPixels(const void* pixels, size_t length, int32_t width, int32_t height,
                                       const EFI_GUID& key) {
    if (!pixels || length == 0) return placeholder_;
    auto bitmap = std::make_unique<SkBitmap>();
    bitmap->setConfig(SkBitmap::kARGB_8888_Config, width, height);
    if (!bitmap->allocPixels()) return placeholder_;
    bitmap->copyPixelsFrom(pixels, length);

    KeyedEntry* entry = Find(key, 0);
    if (!entry) return Insert(key, 0, std::move(bitmap));
    // In place, because other views may point to it.
    *entry->bitmap = std::move(*bitmap);
    return entry->bitmap.get();
}
