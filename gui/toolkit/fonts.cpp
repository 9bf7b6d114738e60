#include "gui/toolkit/fonts.h"

#include <vector>

#include "platform/graphics/stream.h"
#include "platform/graphics/typeface.h"

namespace {

struct GUI_FONT_ENTRY {
    EFI_GUID fileGuid;
    PoolBuffer data;
    std::unique_ptr<SkTypeface> typeface;  // reads `data`, so it is declared after it and destroyed first
};

std::vector<GUI_FONT_ENTRY> gGuiFonts;

}  // namespace

bool AddGuiFont(const EFI_GUID& fileGuid, PoolBuffer data) {
    auto typeface = SkTypeface::CreateFromStream(SkMemoryStream(data.Bytes()));
    if (!typeface) return false;
    gGuiFonts.push_back({fileGuid, std::move(data), std::move(typeface)});
    return true;
}

void ReleaseGuiFonts() { gGuiFonts.clear(); }

SkTypeface* FindGuiTypeface(const std::optional<EFI_GUID>& fileGuid) {
    for (const GUI_FONT_ENTRY& entry : gGuiFonts) {
        if (fileGuid == entry.fileGuid) return entry.typeface.get();
    }
    return gGuiFonts.empty() ? nullptr : gGuiFonts.front().typeface.get();
}
