#include "tests/sim/devices/post_devices.h"

#include "platform/runtime/byte_writer.h"

namespace sim {
namespace {

EFI_STATUS Note(const char* member) {
    UiOverride::Get().calls.push_back(member);
    return EFI_SUCCESS;
}

}  // namespace

Bytes PlainBmp(uint32_t width, uint32_t height, uint32_t color) {
    constexpr uint32_t kHeaderSize = 54, kInfoSize = 40;
    const uint32_t padding = width % 4;
    ByteWriter out;
    out.U8('B').U8('M').U32(kHeaderSize + (3 * width + padding) * height).U32(0).U32(kHeaderSize);
    out.U32(kInfoSize).U32(width).U32(height).U16(1).U16(24).Fill(24);
    for (uint32_t row = 0; row < height; ++row) {
        for (uint32_t column = 0; column < width; ++column) out.Bytes(BytesOf(color).first(3));
        out.Fill(padding);
    }
    return out.Take();
}

void Monitor::Prefer(uint32_t width, uint32_t height) {
    edid[24] = 0x02;  // The first detailed timing is the preferred one.
    edid[56] = width;
    edid[58] = width >> 8 << 4;
    edid[59] = height;
    edid[61] = height >> 8 << 4;
}

Monitor::Monitor(Machine& machine) {
    machine.BeforeImages([this, &machine] {
        protocol_ = {static_cast<uint32_t>(edid.size()), edid.data()};
        machine.handles.Install(&protocol_, machine.display.handle);
    });
}

Badging::Badging(Machine& machine) {
    protocol_.GetImage = kMember<&Badging::GetImage>;
    machine.BeforeImages([this, &machine] { machine.handles.Install(&protocol_); });
}

EFI_STATUS Badging::GetImage(uint32_t* instance, uint32_t* format, uint8_t** picture, size_t* size,
                             EFI_BADGING_DISPLAY_ATTRIBUTE* attribute, intptr_t* x, intptr_t* y) {
    if (*instance >= badges.size()) return EFI_NOT_FOUND;
    const Badge& badge = badges[(*instance)++];
    *format = 0;
    *picture = static_cast<uint8_t*>(Pool::Get().Duplicate(badge.file));
    *size = badge.file.size();
    *attribute = badge.attribute;
    *x = badge.x;
    *y = badge.y;
    return EFI_SUCCESS;
}

UiOverride::UiOverride(Machine& machine) {
    protocol_.ShowMessageBox = [](auto, auto, auto, uint8_t* chosen) {
        *chosen = Get().selection;
        return Note("ShowMessageBox");
    };
    protocol_.StartProgressBar = [](auto...) { return Note("StartProgressBar"); };
    protocol_.UpdateProgressBar = [] { return Note("UpdateProgressBar"); };
    protocol_.ShowInfoBox = [](auto...) { return Note("ShowInfoBox"); };
    protocol_.ShowPopupMenu = [](auto...) { return Note("ShowPopupMenu"); };
    protocol_.ShowMessageBoxEx = [](auto...) { return Note("ShowMessageBoxEx"); };
    protocol_.ShowProgressBox = [](auto...) { return Note("ShowProgressBox"); };
    protocol_.ShowTextEntryPopup = [](auto...) { return Note("ShowTextEntryPopup"); };
    protocol_.ReadPasswordText = [](auto...) { return Note("ReadPasswordText"); };
    protocol_.DrawPasswordBox = [](auto...) { Note("DrawPasswordBox"); };
    protocol_.ShowPasswordMessage = [](auto...) { Note("ShowPasswordMessage"); };
    protocol_.InitializeProvider = kSucceeds;
    protocol_.SetData = [](uint32_t id, bool, void* first, void* second) {
        Get().data[id] = {first, second};
        return EFI_SUCCESS;
    };
    protocol_.PromptPassword = [](auto...) {
        Note("PromptPassword");
        return Get().accessLevel;
    };
    machine.BeforeImages([this, &machine] { machine.handles.Install(&protocol_); });
}

PostError::PostError(Machine& machine) {
    status_.Acknowledge = [] { ++Get().acknowledged; };
    status_.Query = [](uint8_t* answer) {
        ++Get().shown;
        *answer = Get().wantsSetup;
        return EFI_SUCCESS;
    };
    machine.BeforeImages([this, &machine] {
        status_.error = 1;
        machine.handles.Install(&status_);
        machine.handles.Install(&check_);
    });
}

}  // namespace sim
