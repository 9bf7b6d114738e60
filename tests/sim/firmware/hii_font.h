// The HII Font protocol. Glyphs have true sizes but show only the bits of their code.
#pragma once

#include "platform/uefi/protocols/hii_font.h"
#include "tests/sim/component.h"

namespace sim {

// Whether the character takes two cells of the console.
bool IsWide(char16_t character);

class HiiFont : public Component<HiiFont> {
public:
    // The texts that StringToImage was given in this boot, as UTF-8.
    std::vector<std::string> rendered;
    size_t glyphRequests = 0;
    // While this is an error, GetGlyph returns it.
    EFI_STATUS glyphStatus = EFI_SUCCESS;

    void PowerOn();

private:
    EFI_STATUS StringToImage(uint32_t flags, const char16_t* text, const EFI_FONT_DISPLAY_INFO* info,
                             EFI_IMAGE_OUTPUT** image, size_t x, size_t y, EFI_HII_ROW_INFO** rows, size_t* rowCount,
                             size_t* columns);
    EFI_STATUS GetGlyph(char16_t character, const EFI_FONT_DISPLAY_INFO* info, EFI_IMAGE_OUTPUT** image,
                        size_t* baseline);

    EFI_HII_FONT_PROTOCOL protocol_{};
};

}  // namespace sim
