// A machine with one stick, and an update file whose flash driver records what is asked of it.
#pragma once

#include "platform/uefi/private/board_item_control.h"
#include "platform/uefi/private/flash.h"
#include "platform/uefi/private/setup_variable.h"
#include "tests/sim/firmware_images.h"
#include "tests/sim/machine.h"

class UpdateTest : public MachineTest {
protected:
    static constexpr uint32_t kSteps = 4;

    UpdateTest() {
        instance_ = this;
        machine.drives.clear();
        machine.AddStick();
        machine.PowerOn(Boot::BoardOnly);
        machine.EditVariable<SETUP_DATA>(u"Setup", [](auto& setup) { setup.startInEasyMode = 0; });
        machine.BeforeDriver(sim::InstallDecompress);
        const sim::Bytes program =
            machine.images.Define("flash driver", [this](auto, auto) { return InstallProtocol(&protocol_); });
        update = sim::UpdateFile(sim::VolumeWithFlashDriver(program), "NEW-MODEL");
    }

    void OpenUtility() {
        machine.PowerOn();
        machine.Press(Key::Delete);
        ASSERT_TRUE(machine.WaitFor("Hardware Monitor", 10s)) << machine.ScreenText();
        machine.Settle();
        machine.Click("Tool");
        machine.Click("YV Flash 3 Utility");
    }

    // With the whole text of one item.
    bool ShowsExactly(std::string_view text) {
        const auto found = sim::FindGraphicalText(text);
        return found && found->text == text;
    }

    // For a person to look at, when SCREENSHOTS names a folder.
    void Screenshot(const std::string& name) {
        if (const char* folder = std::getenv("SCREENSHOTS")) machine.Screenshot(folder + ("/" + name + ".png"));
    }

    // What the flash driver of the update says that it flashes.
    void SetUpdateVersion(const char* major, const char* minor) {
        info_.versionMajor = major;
        info_.versionMinor = minor;
    }

    sim::Bytes update;
    EFI_STATUS checkResult = EFI_SUCCESS, flashResult = EFI_SUCCESS;
    std::function<void()> duringFlash = [] {};
    std::vector<sim::Bytes> flashed;
    uint32_t options = 0;

private:
    EFI_STATUS Check() {
        remaining_ = kSteps;
        return checkResult;
    }

    EFI_STATUS Flash(const uint8_t* file, void (*progress)()) {
        flashed.emplace_back(file, file + update.size());
        while (remaining_ > 0) {
            remaining_ = remaining_ - 1;
            progress();
            duringFlash();
        }
        return flashResult;
    }

    static inline UpdateTest* instance_;
    volatile uint32_t remaining_ = 0;
    FLASH_INFO info_{.versionMajor = "47",
                     .versionMinor = "00",
                     .buildDate = "06/18/2019",
                     .options = &options,
                     .remainingWork = &remaining_,
                     .model = "NEW-MODEL",
                     .errorText = "The chip is write-protected."};
    FlashProtocol protocol_{
        .info = &info_,
        .Flash = [](const void* file, void (*progress)(),
                    size_t) { return instance_->Flash(static_cast<const uint8_t*>(file), progress); },
        .Check = [](const void*, void (*)(), size_t) { return instance_->Check(); },
    };
};
