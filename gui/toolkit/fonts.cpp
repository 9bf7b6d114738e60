#include "gui/toolkit/fonts.h"

#include <memory>
#include <vector>

#include "platform/graphics/stream.h"
#include "platform/graphics/typeface.h"
#include "platform/runtime/fallible.h"

namespace {

struct GUI_FONT_ENTRY {
    EFI_GUID fileGuid;
    FontReader read = nullptr;
    FontFingerprinter fingerprint = nullptr;
    PoolBuffer fingerprinted;  // read whole for the fingerprint, for the first read to take
    PoolBuffer data;
    std::unique_ptr<SkTypeface> typeface;  // reads `data`, so it is declared after it and destroyed first
};

// Each entry keeps its place, since a deferred typeface reads into its entry.
std::vector<std::unique_ptr<GUI_FONT_ENTRY>> gGuiFonts;

std::span<const uint8_t> ReadDeferredFont(void* context) {
    GUI_FONT_ENTRY& entry = *static_cast<GUI_FONT_ENTRY*>(context);
    entry.data = entry.fingerprinted ? std::move(entry.fingerprinted) : entry.read(entry.fileGuid);
    return entry.data.Bytes();
}

std::optional<uint64_t> FingerprintDeferredFont(void* context) {
    GUI_FONT_ENTRY& entry = *static_cast<GUI_FONT_ENTRY*>(context);
    return entry.fingerprint(entry.fileGuid, entry.fingerprinted);
}

bool AddEntry(std::unique_ptr<GUI_FONT_ENTRY> entry) {
    if (!entry || !entry->typeface) return false;
    return TryAppend(gGuiFonts, std::move(entry));
}

}  // namespace

bool AddGuiFont(const EFI_GUID& fileGuid, PoolBuffer data, const PrerenderedFace* prerendered) {
    auto entry = TryMakeUnique<GUI_FONT_ENTRY>(fileGuid, nullptr, nullptr, PoolBuffer{}, std::move(data));
    if (entry) entry->typeface = SkTypeface::CreateFromStream(SkMemoryStream(entry->data.Bytes()), prerendered);
    return AddEntry(std::move(entry));
}

bool AddDeferredGuiFont(const EFI_GUID& fileGuid, FontReader read, const PrerenderedFace* prerendered,
                        FontFingerprinter fingerprint) {
    auto entry = TryMakeUnique<GUI_FONT_ENTRY>(fileGuid, read, fingerprint);
    if (entry) {
        entry->typeface = SkTypeface::CreateDeferred(ReadDeferredFont, entry.get(), prerendered,
                                                     fingerprint ? FingerprintDeferredFont : nullptr);
    }
    return AddEntry(std::move(entry));
}

void ReleaseGuiFonts() { gGuiFonts.clear(); }

SkTypeface* FindGuiTypeface(const std::optional<EFI_GUID>& fileGuid) {
    for (const auto& entry : gGuiFonts) {
        if (fileGuid == entry->fileGuid) return entry->typeface.get();
    }
    return gGuiFonts.empty() ? nullptr : gGuiFonts.front()->typeface.get();
}
