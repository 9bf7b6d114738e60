#include "engine/boot/post/graphics_mode.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/boot/post/bgrt.h"
#include "engine/boot/post/post_screen.h"
#include "engine/boot/security/passwords.h"
#include "engine/textui/screen_buffer.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/services.h"

namespace {

struct Resolution {
    size_t width = 0;
    size_t height = 0;

    bool operator==(const Resolution&) const = default;
};

struct GraphicsMode {
    uint32_t number;
    Resolution size;
};

constexpr Resolution kFallbackResolution = {1024, 768};

std::vector<GraphicsMode> ListModes(EFI_GRAPHICS_OUTPUT_PROTOCOL* gop) {
    std::vector<GraphicsMode> modes;
    for (uint32_t number = 0; number < gop->Mode->MaxMode; ++number) {
        size_t size = 0;
        EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* info = nullptr;
        if (EFI_ERROR(gop->QueryMode(gop, number, &size, &info))) continue;
        if (size != 0) modes.push_back({number, {info->HorizontalResolution, info->VerticalResolution}});
        PoolFree(info);
    }
    return modes;
}

size_t Distance(size_t a, size_t b) { return std::max(a, b) - std::min(a, b); }

// The first detailed timing, when the monitor marks it as its preferred one.
Resolution NativeResolution(const EFI_EDID_ACTIVE_PROTOCOL& edid) {
    constexpr size_t kBlockSize = 128;
    constexpr size_t kFeatures = 24;
    constexpr uint8_t kPreferredTiming = 0x02;
    constexpr size_t kWidth = 56;
    constexpr size_t kHeight = 59;
    if (!edid.Edid || edid.SizeOfEdid < kBlockSize || (edid.Edid[kFeatures] & kPreferredTiming) == 0) return {};
    const auto pixels = [&edid](size_t at) -> size_t { return edid.Edid[at] | (edid.Edid[at + 2] >> 4) << 8; };
    return {pixels(kWidth), pixels(kHeight)};
}

std::optional<uint32_t> BestModeFor(EFI_GRAPHICS_OUTPUT_PROTOCOL* gop, Resolution native) {
    constexpr uint32_t kNoMode = 255;
    std::optional<uint32_t> exact;
    std::optional<uint32_t> sameAspect;
    std::optional<uint32_t> fallback;
    for (const auto& [number, size] : ListModes(gop)) {
        if (number == kNoMode) continue;
        if (size == kFallbackResolution) fallback = number;
        if (native.width == 0 || native.height == 0) continue;
        if (size == native) exact = number;
        if (native.width * size.height == native.height * size.width) sameAspect = number;
    }
    if (exact) return exact;
    return sameAspect ? sameAspect : fallback;
}

// 8.8 fixed point.
constexpr int32_t kFractionBits = 8;
constexpr int32_t kOne = 1 << kFractionBits;

uint8_t Interpolate(int32_t topLeft, int32_t topRight, int32_t bottomLeft, int32_t bottomRight, int32_t fractionX,
                    int32_t fractionY) {
    const int32_t top = topLeft * kOne + fractionX * (topRight - topLeft);
    const int32_t bottom = bottomLeft * kOne + fractionX * (bottomRight - bottomLeft);
    return static_cast<uint8_t>((top * kOne + (bottom - top) * fractionY) >> (2 * kFractionBits));
}

}  // namespace

EFI_STATUS GetScreenResolution(size_t* width, size_t* height) {
    const EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* info = gPostGop ? gPostGop->Mode->Info : nullptr;
    *width = info ? info->HorizontalResolution : 0;
    *height = info ? info->VerticalResolution : 0;
    return EFI_SUCCESS;
}

EFI_STATUS SetGraphicsModeNearest(size_t* width, size_t* height) {
    if (!gPostGop) return EFI_SUCCESS;
    uint32_t best = 0;
    size_t bestDistance = SIZE_MAX;
    for (const auto& [number, size] : ListModes(gPostGop)) {
        const size_t distance = Distance(*width, size.width) + Distance(*height, size.height);
        if (distance > bestDistance) continue;
        best = number;
        bestDistance = distance;
    }
    gPostGop->SetMode(gPostGop, best);
    return GetScreenResolution(width, height);
}

void SelectGraphicsModeFromEdid() {
    const std::vector<EFI_HANDLE> handles = HandlesWith(EFI_GRAPHICS_OUTPUT_PROTOCOL::kGuid);
    const auto screen = std::ranges::find_if(handles, DevicePathFromHandle);
    if (screen == handles.end()) return;

    Resolution native;
    if (const auto* edid = HandleProtocol<EFI_EDID_ACTIVE_PROTOCOL>(*screen)) {
        if (ReadStoredQuietBoot() != QUIET_BOOT_NATIVE) {
            ClearGraphicsScreen();
            return;
        }
        native = NativeResolution(*edid);
    }
    // Through the interface that is drawn on: the console splitter would not learn of a change made beneath it.
    auto* gop = gPostGop ? gPostGop : HandleProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>(*screen);
    if (const std::optional<uint32_t> mode = BestModeFor(gop, native)) {
        gop->SetMode(gop, *mode);
        ClearGraphicsScreen();
    }
}

BltImage BltImage::Allocate(size_t width, size_t height) {
    constexpr size_t kPixelLimit = size_t{1} << 30;
    if (width == 0 || height == 0 || height > kPixelLimit / width) return {};
    PoolBuffer buffer = PoolBuffer::Allocate(width * height * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL));
    if (!buffer) return {};
    return {std::move(buffer), width, height};
}

BltImage CaptureScreen(size_t x, size_t y, size_t width, size_t height) {
    if (!gPostGop) return {};
    BltImage image = BltImage::Allocate(width, height);
    if (image.Empty()) return {};
    if (EFI_ERROR(gPostGop->Blt(gPostGop, image.Row(0), EfiBltVideoToBltBuffer, x, y, 0, 0, width, height, 0)))
        return {};
    return image;
}

BltImage CaptureWholeScreen() {
    Resolution size;
    GetScreenResolution(&size.width, &size.height);
    return CaptureScreen(0, 0, size.width, size.height);
}

void DrawWholeScreen(const BltImage& screen) {
    if (screen.Empty() || !gPostGop) return;
    gPostGop->Blt(gPostGop, screen.Row(0), EfiBltBufferToVideo, 0, 0, 0, 0, screen.width, screen.height, 0);
}

BltImage SaveGraphicsScreen() {
    RelocateGop();
    return gQuietBoot ? CaptureWholeScreen() : BltImage();
}

void RestoreGraphicsScreen(const BltImage& screen) {
    if (!screen.Empty() && gPostGop) {
        SwitchConsoleToGraphics();
        Resolution wanted = {screen.width, screen.height};
        Resolution current;
        GetScreenResolution(&current.width, &current.height);
        if (current != wanted) SetGraphicsModeNearest(&wanted.width, &wanted.height);
        DrawWholeScreen(screen);
    }
    if (gST->ConOut && (!gQuietBoot || !gPostGop)) {
        ForgetShadowScreen();
        ClearGraphicsScreen();
        UpdateBgrtStatus();
        DrawPostLogo();
    }
}

void ScaleImageBilinear(const BltImage& source, BltImage& target) {
    using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;
    if (source.Empty() || target.Empty()) return;
    const size_t stepX = source.width * kOne / target.width;
    const size_t stepY = source.height * kOne / target.height;

    for (size_t row = 0; row < target.height; ++row) {
        const size_t y = row * stepY;
        const Pixel* upper = source.Row(y / kOne);
        const Pixel* lower = source.Row(std::min(y / kOne + 1, source.height - 1));
        for (size_t column = 0; column < target.width; ++column) {
            const size_t x = column * stepX;
            const size_t left = x / kOne;
            const size_t right = std::min(left + 1, source.width - 1);
            for (const auto channel : {&Pixel::Blue, &Pixel::Green, &Pixel::Red}) {
                target.Row(row)[column].*channel =
                    Interpolate(upper[left].*channel, upper[right].*channel, lower[left].*channel,
                                lower[right].*channel, x % kOne, y % kOne);
            }
        }
    }
}
