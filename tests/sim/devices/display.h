// The graphics card: modes and a frame buffer behind the Graphics Output Protocol.
#pragma once

#include "platform/uefi/protocols/graphics_output.h"
#include "tests/sim/component.h"

namespace sim {

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

class Display : public Component<Display> {
public:
    struct Mode {
        uint32_t width, height;
    };
    // Set before power-on. Without modes the machine has no graphics card.
    std::vector<Mode> modes = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1920, 1080}};
    uint32_t startMode = 2;
    // While this is an error, SetMode returns it.
    EFI_STATUS setModeStatus = EFI_SUCCESS;

    int Width() const { return info_.HorizontalResolution; }
    int Height() const { return info_.VerticalResolution; }
    // 0xRRGGBB.
    uint32_t Pixel(int x, int y) const { return pixels_.at(y * Width() + x) & 0xFFFFFF; }
    const std::vector<uint32_t>& Pixels() const { return pixels_; }
    // Whether anything was drawn since the screen was last cleared.
    bool ShowsPicture() const { return showsPicture_; }
    void SavePng(const std::string& path) const;
    // Pixels of that width, as the screen holds them.
    static void SavePng(const std::string& path, const std::vector<uint32_t>& pixels, int width);

    // This boot's writes to the screen and mode changes.
    struct Blit {
        EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation;
        size_t x, y, width, height;
    };
    std::vector<Blit> blits;
    std::vector<uint32_t> modesSet;
    EFI_HANDLE handle = nullptr;

    // For the rest of the simulation.
    void PowerOn(EFI_HANDLE consoleHandle);
    void Blank();

private:
    EFI_STATUS QueryMode(uint32_t mode, size_t* size, EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** info);
    EFI_STATUS SetMode(uint32_t mode);
    EFI_STATUS Blt(const void* buffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation, size_t sourceX, size_t sourceY,
                   size_t x, size_t y, size_t width, size_t height, size_t delta);
    void Enter(uint32_t mode);
    bool Contains(size_t x, size_t y, size_t width, size_t height) const;

    EFI_GRAPHICS_OUTPUT_PROTOCOL protocol_{};
    EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE state_{};
    EFI_GRAPHICS_OUTPUT_MODE_INFORMATION info_{};
    std::vector<uint32_t> pixels_;
    bool showsPicture_ = false;
};

}  // namespace sim
