// A machine whose board has its variables, and ways to lay out boot options for the next power-on.
#pragma once

#include <algorithm>

#include "engine/boot/boot_flow.h"
#include "engine/core/hooks.h"
#include "platform/build_settings.h"
#include "platform/runtime/load_option.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/password_record.h"
#include "platform/uefi/protocols/status_code.h"
#include "tests/sim/firmware/device_paths.h"
#include "tests/sim/machine.h"

using sim::Bytes;
using Order = std::vector<uint16_t>;
using Names = std::vector<std::string>;

class BootTest : public MachineTest {
protected:
    static constexpr uint32_t kMajorError = EFI_ERROR_CODE | EFI_ERROR_MAJOR;

    // The disks have no loader that the board would make an option for.
    BootTest() {
        for (const size_t disk : {0, 1}) machine.Disk(disk).files.Remove(EFI_REMOVABLE_MEDIA_FILE_NAME);
        machine.PowerOn(Boot::BoardOnly);
    }

    void SetOption(uint16_t number, const std::u16string& name, const Bytes& path,
                   uint32_t attributes = LOAD_OPTION_ACTIVE, const Bytes& data = {}) {
        machine.nvram.Set(BootOptionVariableName(number), EFI_GLOBAL_VARIABLE,
                          SerializeLoadOption({attributes, name, path, data}));
    }

    static std::string SystemName(uint16_t number) { return "System " + std::to_string(number); }
    static std::u16string LoaderName(uint16_t number) { return sim::ToUtf16("\\" + std::to_string(number) + ".efi"); }

    // An option for "System <number>" on the first disk.
    void AddSystem(uint16_t number, uint32_t attributes = LOAD_OPTION_ACTIVE, const Bytes& data = {}) {
        machine.Disk().files.Write(LoaderName(number), machine.images.OperatingSystem(SystemName(number)));
        SetOption(number, sim::ToUtf16(SystemName(number)), machine.Disk().FilePath(LoaderName(number)), attributes,
                  data);
    }

    void AddSystems(const Order& order) {
        for (const uint16_t number : order) AddSystem(number);
        SetBootOrder(order);
    }

    void MakeLoaderFail(uint16_t number) {
        const std::string name = "Failing " + std::to_string(number);
        machine.Disk().files.Write(LoaderName(number), machine.images.Returning(name, EFI_LOAD_ERROR));
    }

    void SetBootOrder(const Order& order) {
        machine.nvram.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, {BytesOfRange(order).begin(), BytesOfRange(order).end()});
    }
    static Order BootOrder() {
        return ReadVariableAsArray<uint16_t>(u"BootOrder", EFI_GLOBAL_VARIABLE).value_or(Order());
    }

    void SetGlobal(std::u16string_view name, auto value) { machine.SetVariable(name, EFI_GLOBAL_VARIABLE, value); }

    // As other firmware would, in every boot from now on.
    void RequestBootFlow(uint32_t value) {
        machine.BeforeBootManager([value] { WriteBootFlow(value); });
    }

    void SetQuietBoot(uint8_t value) {
        machine.EditVariable<SETUP_PASSWORD_RECORD>(kPasswordRecordName,
                                                    [=](auto& record) { record.quietBoot = value; });
    }

    // As earlier versions stored them: masked, and within the operating system's reach.
    void SetPasswords(std::u16string user, std::u16string admin) {
        SETUP_PASSWORD_RECORD record{.quietBoot =
                                         machine.Variable<SETUP_PASSWORD_RECORD>(kPasswordRecordName).quietBoot};
        for (auto [text, field] : {std::pair(user, &record.userPassword), {admin, &record.adminPassword}}) {
            if (text.empty()) continue;
            text.resize(kSetupPasswordLength);
            // Capitals, each masked by its position, from 1, times the build's multiplier.
            for (size_t position = 1; position <= text.size(); ++position) {
                const char16_t capital = AsciiUpper(text[position - 1]);
                text[position - 1] = static_cast<char16_t>(capital ^ (position * kPasswordMultiplier));
            }
            std::memcpy(field->data(), text.data(), field->size());
        }
        machine.nvram.Set(kPasswordRecordName, ZELVKTSetupGuid, Bytes(BytesOf(record).begin(), BytesOf(record).end()),
                          kVariableNvBsRt);
    }

    // The system that boots within half a minute; empty when none does.
    std::string WaitForBoot() {
        return machine.RunUntil([this] { return !machine.Booted().empty(); }, 30s) ? machine.Booted() : "";
    }

    static bool InSetup() { return gPostState == POST_STATE_SETUP_RUNNING; }
    bool WaitForSetup() { return machine.RunUntil(InSetup, 30s); }

    void EnterSetup() {
        machine.PowerOn();
        machine.Press(Key::Delete);
        ASSERT_TRUE(WaitForSetup());
        machine.Settle();
    }
};
