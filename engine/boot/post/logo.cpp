#include "engine/boot/post/logo.h"

#include <algorithm>

#include "engine/boot/boot_ui_services.h"
#include "engine/boot/post/bgrt.h"
#include "engine/boot/post/logo_decoders.h"
#include "engine/boot/post/post_screen.h"
#include "engine/boot/security/passwords.h"
#include "engine/core/hii_strings.h"
#include "engine/textui/drawing.h"
#include "platform/runtime/firmware_volume.h"
#include "platform/runtime/services.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/board_item_control.h"
#include "platform/uefi/private/post_logo.h"
#include "platform/uefi/protocols/oem_badging.h"
#include "resources/string_ids.h"

size_t gPostScreenWidth = 0;
size_t gPostScreenHeight = 0;

namespace {

constexpr size_t kBlankHintLength = 50;
constexpr intptr_t kHintMargin = 60;
constexpr uint32_t kHintGrey = 0x989898;
constexpr uint32_t kBlack = 0;

struct Placement {
    uint32_t attribute;
    intptr_t x = 0;
    intptr_t y = 0;
};

enum class Fitting {
    kAsItIs,      // A picture larger than the screen is left out.
    kChangeMode,  // The screen is made to suit such a picture.
    kScale,       // Into two fifths of the screen, which is where operating systems expect a boot logo.
};

struct Size {
    intptr_t width;
    intptr_t height;
};

Size ScreenSize() {
    size_t width = 0;
    size_t height = 0;
    GetScreenResolution(&width, &height);
    return {static_cast<intptr_t>(width), static_cast<intptr_t>(height)};
}

// A boot logo's centre lies at the golden section of the screen's height.
intptr_t GoldenTop(intptr_t screenHeight, intptr_t height) { return screenHeight * 382 / 1000 - height / 2; }

std::pair<intptr_t, intptr_t> TopLeftCorner(const Placement& at, Size size, Size screen) {
    const intptr_t center = (screen.width - size.width) / 2;
    const intptr_t right = screen.width - size.width - at.x;
    const intptr_t middle = (screen.height - size.height) / 2;
    const intptr_t bottom = screen.height - size.height - at.y;
    const bool isSmall = size.width <= screen.width * 40 / 100 && size.height <= screen.height * 40 / 100;
    switch (at.attribute) {
    case EfiBadgingDisplayAttributeCenterTop: return {center, at.y};
    case EfiBadgingDisplayAttributeRightTop: return {right, at.y};
    case EfiBadgingDisplayAttributeCenterRight: return {right, middle};
    case EfiBadgingDisplayAttributeRightBottom: return {right, bottom};
    case EfiBadgingDisplayAttributeCenterBottom: return {center, bottom};
    case EfiBadgingDisplayAttributeLeftBottom: return {at.x, bottom};
    case EfiBadgingDisplayAttributeCenterLeft: return {at.x, middle};
    case EfiBadgingDisplayAttributeCenter: return {center, isSmall ? GoldenTop(screen.height, size.height) : middle};
    default: return {at.x, at.y};
    }
}

ScreenRect Union(const ScreenRect& a, const ScreenRect& b) {
    if (a.width == 0) return b;
    if (b.width == 0) return a;
    const size_t x = std::min(a.x, b.x);
    const size_t y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.width, b.x + b.width) - x, std::max(a.y + a.height, b.y + b.height) - y};
}

// False when the picture is so thin that nothing of it would be left.
bool ScaleIntoLogoBox(BltImage& image, size_t screenWidth, size_t screenHeight) {
    size_t width = screenWidth * 4 / 10;
    size_t height = screenHeight * 4 / 10;
    if (height * image.width >= width * image.height) {
        height = 4 * image.height * screenWidth / 10 / image.width;
    } else {
        width = 4 * image.width * screenHeight / 10 / image.height;
    }
    if (width == 0 || height == 0) return false;
    BltImage scaled = BltImage::Allocate(width, height);
    if (scaled.Empty()) return true;
    ScaleImageBilinear(image, scaled);
    image = std::move(scaled);
    return true;
}

// The part of the screen that was drawn on; nothing when the picture cannot be shown.
std::optional<ScreenRect> DrawFitted(BltImage image, Placement at, Fitting fitting) {
    RelocateGop();
    if (!gPostGop) return std::nullopt;
    const auto isTooLarge = [&image] {
        GetScreenResolution(&gPostScreenWidth, &gPostScreenHeight);
        return image.width > gPostScreenWidth || image.height > gPostScreenHeight;
    };

    if (isTooLarge() && fitting == Fitting::kChangeMode) {
        size_t width = image.width;
        size_t height = image.height;
        SetGraphicsModeNearest(&width, &height);
    }
    if (fitting == Fitting::kScale) {
        if (!ScaleIntoLogoBox(image, gPostScreenWidth, gPostScreenHeight)) return std::nullopt;
        if (at.attribute == EfiBadgingDisplayAttributeCenterTop) at.y = GoldenTop(gPostScreenHeight, image.height);
    } else if (isTooLarge()) {
        return ScreenRect{};
    }
    return DrawBltAtPosition(image.Row(0), at.attribute, image.width, image.height, at.x, at.y, image.width);
}

std::optional<ScreenRect> DrawLogoImage(std::span<const uint8_t> file, const Placement& at, Fitting fitting) {
    BltImage image;
    if (EFI_ERROR(DecodeLogo(file, image))) return std::nullopt;
    return DrawFitted(std::move(image), at, fitting);
}

// The default logo and every badge, and the box around them all.
class LogoScreen {
public:
    void DrawDefaultLogo() {
        const PoolBuffer file = ReadFirmwareSection(DefaultLogoFileGuid);
        if (!file) return;
        nativeLayout_ = ReadStoredQuietBoot() == QUIET_BOOT_NATIVE;
        if (nativeLayout_) SelectGraphicsModeFromEdid();
        Draw(file, {nativeLayout_ ? EfiBadgingDisplayAttributeCenterTop : EfiBadgingDisplayAttributeCenter});
    }

    void DrawBadges(EFI_OEM_BADGING_PROTOCOL& badging) {
        uint32_t instance = 0;
        uint32_t format = 0;
        uint8_t* picture = nullptr;
        size_t size = 0;
        EFI_BADGING_DISPLAY_ATTRIBUTE attribute{};
        intptr_t x = 0;
        intptr_t y = 0;
        while (!EFI_ERROR(badging.GetImage(&badging, &instance, &format, &picture, &size, &attribute, &x, &y))) {
            Draw(PoolBuffer::Adopt(picture, size), {attribute, x, y});
        }
    }

    bool AllDrawn() const { return allDrawn_; }

    void Publish() const {
        if (nativeLayout_) InstallBgrtTable(bounds_);
    }

private:
    void Draw(const PoolBuffer& file, const Placement& at) {
        // A later change of mode would wipe the earlier pictures.
        const Fitting unscaled = std::exchange(screenIsBlank_, false) ? Fitting::kChangeMode : Fitting::kAsItIs;
        const auto drawn = DrawLogoImage(file.Bytes(), at, nativeLayout_ ? Fitting::kScale : unscaled);
        if (drawn) bounds_ = Union(bounds_, *drawn);
        allDrawn_ &= drawn.has_value();
    }

    ScreenRect bounds_{};
    bool nativeLayout_ = true;
    bool screenIsBlank_ = true;
    bool allDrawn_ = true;
};

// There the system font is too small to read, so the hint comes as a picture.
bool Is4KScreen() {
    constexpr Size k4KScreen = {3840, 2160};
    const Size screen = ScreenSize();
    return screen.width >= k4KScreen.width || screen.height >= k4KScreen.height;
}

bool BoardHidesHint() {
    const auto switches = ReadVariableAs<BOARD_ITEM_CONTROL>(BOARD_ITEM_CONTROL::kName, BOARD_ITEM_CONTROL::kGuid);
    return switches && switches->showPostHint == 0;
}

void DrawHintLine(const char16_t* text) {
    if (Is4KScreen()) return;
    DrawQuietBootText(text, 0, kHintMargin, EfiBadgingDisplayAttributeCenterBottom, kHintGrey, kBlack);
}

void DrawHintPicture(bool blackedOut) {
    BltImage image;
    if (!Is4KScreen() || EFI_ERROR(DecodeLogo(ReadFirmwareSection(PostImageFileGuid).Bytes(), image))) return;
    if (blackedOut) std::ranges::fill(image.buffer, 0);
    DrawFitted(std::move(image), {EfiBadgingDisplayAttributeCenterBottom}, Fitting::kChangeMode);
}

}  // namespace

ScreenRect DrawBltAtPosition(EFI_GRAPHICS_OUTPUT_BLT_PIXEL* pixels, uint32_t placement, size_t width, size_t height,
                             intptr_t x, intptr_t y, size_t rowLength) {
    const Size screen = ScreenSize();
    const Size size = {static_cast<intptr_t>(width), static_cast<intptr_t>(height)};
    const auto [left, top] = TopLeftCorner({placement, x, y}, size, screen);
    if (left >= screen.width || top >= screen.height || left <= -size.width || top <= -size.height) return {};

    ScreenRect drawn{};
    drawn.x = std::max<intptr_t>(left, 0);
    drawn.y = std::max<intptr_t>(top, 0);
    drawn.width = std::min(left + size.width, screen.width) - drawn.x;
    drawn.height = std::min(top + size.height, screen.height) - drawn.y;
    if (drawn.width == 0 || drawn.height == 0) return {};
    gPostGop->Blt(gPostGop, pixels, EfiBltBufferToVideo, drawn.x - left, drawn.y - top, drawn.x, drawn.y, drawn.width,
                  drawn.height, rowLength * sizeof(*pixels));
    return drawn;
}

void ShowPostLogoAndPrompt() {
    LogoScreen screen;
    screen.DrawDefaultLogo();
    for (EFI_HANDLE handle : HandlesWith(EFI_OEM_BADGING_PROTOCOL::kGuid)) {
        if (auto* badging = HandleProtocol<EFI_OEM_BADGING_PROTOCOL>(handle)) screen.DrawBadges(*badging);
    }
    if (screen.AllDrawn()) {
        screen.Publish();
        DrawHintLine(SetupText(STR_POST_HINT).c_str());
    }
    GetScreenResolution(&gPostScreenWidth, &gPostScreenHeight);
}

void ClearPostTextArea() {
    // A translation may be longer than the English line; a wide glyph takes the room of two blanks.
    const size_t width = std::max(kBlankHintLength, DisplayWidth(SetupText(STR_POST_HINT)));
    if (BoardHidesHint()) DrawHintLine(std::u16string(width, u' ').c_str());
}

void DrawPostImageFile() { DrawHintPicture(/*blackedOut=*/false); }

void DrawPostImage4K() {
    if (BoardHidesHint()) DrawHintPicture(/*blackedOut=*/true);
}

size_t DrawTextScreenLogo(intptr_t x, intptr_t y) {
    const PoolBuffer file = ReadFirmwareSection(PostLogoFileGuid);
    const auto drawn = DrawLogoImage(file.Bytes(), {EfiBadgingDisplayAttributeLeftTop, x, y}, Fitting::kAsItIs);
    return drawn ? drawn->height : 0;
}

EFI_STATUS DrawOemLogo(const BOOT_FLOW_ENTRY&) {
    OemLogoProtocol* provider = nullptr;
    if (const EFI_STATUS status = LocateProtocol(&provider); EFI_ERROR(status)) return status;

    intptr_t x = 0;
    intptr_t y = 0;
    const uint8_t* picture = nullptr;
    BltImage image;
    if (!EFI_ERROR(provider->GetPicture(&x, &y, &picture)) && !EFI_ERROR(ConvertBmpToBlt(BmpFileAt(picture), image))) {
        DrawBltAtPosition(image.Row(0), EfiBadgingDisplayAttributeCustomized, image.width, image.height, x, y,
                          image.width);
    }
    return provider->Shown();
}
