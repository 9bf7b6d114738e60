#include "engine/boot/security/hdd_security.h"

#include <algorithm>

#include "engine/boot/options/drive_names.h"
#include "engine/boot/post/graphics_mode.h"
#include "engine/boot/security/hdd_prompt.h"
#include "engine/core/hii_strings.h"
#include "engine/core/questions.h"
#include "engine/core/variable_cache.h"
#include "engine/textui/browser/application.h"
#include "engine/textui/query_box.h"
#include "engine/textui/title_strings.h"
#include "platform/runtime/device_path.h"
#include "platform/runtime/print.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/board_item_control.h"
#include "platform/uefi/private/variable_indexes.h"
#include "platform/uefi/protocols/disk_info.h"
#include "resources/string_ids.h"

namespace {

constexpr char16_t kPageVariable[] = u"IDESecDev";

// The drive records own the passwords in them: none is let go before its password is wiped.
class DriveTable {
public:
    DriveTable() = default;
    DriveTable(const DriveTable&) = delete;
    DriveTable& operator=(const DriveTable&) = delete;
    ~DriveTable() { Wipe(); }

    std::vector<HDD_SECURITY_DRIVE>& operator*() { return drives_; }
    std::vector<HDD_SECURITY_DRIVE>* operator->() { return &drives_; }

    void Replace(std::vector<HDD_SECURITY_DRIVE>&& drives) {
        Wipe();
        drives_ = std::move(drives);
    }

private:
    void Wipe() {
        for (HDD_SECURITY_DRIVE& drive : drives_) WipeMemory(drive.password, sizeof(drive.password));
    }

    std::vector<HDD_SECURITY_DRIVE> drives_;
};

DriveTable gDrives;

// In every language of the package, so that a language that setup does not offer yet still names the drive.
EFI_STRING_ID AddHddNameString(std::u16string_view text) {
    const EFI_STRING_ID id = SetPackageString(gSetupHiiHandle, 0, text);
    return id != kNoString ? id : NewStringAllLanguages(gSetupHiiHandle, text);
}
std::vector<EFI_HANDLE> gKnownProviders;
// The providers are given the addresses of these two.
uint16_t gDriveCount = 0;
HDD_SECURITY_DRIVE* gDriveRecords = nullptr;

size_t gCurrentDrive = 0;
bool gDrivesFrozen = false;
// From the first IDE drive on, drives are named by their channel.
std::optional<uint32_t> gLastIdeChannel;

void* gReadyRegistration = nullptr;
bool gFirstNotification = false;

// A password as the drives take it. It is wiped when it goes out of scope.
struct DrivePassword : std::array<uint8_t, sizeof(HDD_SECURITY_DRIVE::password)> {
    explicit DrivePassword(std::u16string_view text) : array{} {
        std::ranges::transform(text.substr(0, kHddPasswordLength), begin(),
                               [](char16_t character) { return static_cast<uint8_t>(AsciiUpper(character)); });
    }
    ~DrivePassword() { WipeMemory(data(), size()); }
};

uint16_t ControlFor(bool user) { return user ? HDD_CONTROL_USER : HDD_CONTROL_MASTER; }

std::optional<uint16_t> StatusOf(HddSecurityProtocol* provider) {
    uint16_t status = 0;
    return EFI_ERROR(provider->ReturnSecurityStatus(provider, &status)) ? std::nullopt : std::optional(status);
}

const HDD_DEVICE_NAME* NameRecordOf(const HddSecurityProtocol& provider) {
    if (!provider.busDevice) return nullptr;
    if (provider.busType == HDD_BUS_SATA) return static_cast<const HDD_SATA_DEVICE*>(provider.busDevice)->name;
    if (provider.busType == HDD_BUS_IDE) return static_cast<const HDD_IDE_DEVICE*>(provider.busDevice)->name;
    if (provider.busType != HDD_BUS_AHCI) return nullptr;
    const HDD_AHCI_PORT* port = static_cast<const HDD_AHCI_DEVICE*>(provider.busDevice)->port;
    return port ? port->name : nullptr;
}

std::u16string ModelOf(const HddSecurityProtocol& provider) {
    constexpr size_t kModelLength = 40;
    const HDD_DEVICE_NAME* name = NameRecordOf(provider);
    std::u16string model;
    while (name && name->text && model.size() < kModelLength && name->text[model.size()] != 0) {
        model += name->text[model.size()];
    }
    TrimTrailingSpaces(model);
    return model;
}

std::u16string DisplayNameOf(const HddSecurityProtocol& provider, const std::u16string& model, size_t number) {
    constexpr size_t kDisplayLength = 29;
    std::u16string name = model;
    if (provider.busType != HDD_BUS_AHCI) {
        name = gLastIdeChannel ? Format(u"P%d:%s", *gLastIdeChannel, model)
                               : Format(u"%s%d:%s", SetupText(STR_HDD), number, model);
    }
    return name.substr(0, kDisplayLength);
}

bool ReadIdeChannel(EFI_HANDLE device) {
    auto* info = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(device);
    if (!info) return false;
    uint32_t channel = 0;
    uint32_t position = 0;
    info->WhichIde(info, &channel, &position);
    gLastIdeChannel = channel;
    return true;
}

std::optional<HDD_SECURITY_DRIVE> DescribeDrive(EFI_HANDLE device, size_t number) {
    auto* provider = HandleProtocol<HddSecurityProtocol>(device);
    if (!provider) return std::nullopt;
    provider->driveCount = &gDriveCount;
    provider->driveRecords = &gDriveRecords;
    if (!FindDevicePathNode<PCI_DEVICE_PATH>(DevicePathFromHandle(device))) return std::nullopt;
    if (provider->busType == HDD_BUS_IDE && !ReadIdeChannel(device)) return std::nullopt;
    const std::optional<uint16_t> status = StatusOf(provider);
    if (!status) return std::nullopt;

    const std::u16string model = ModelOf(*provider);
    return HDD_SECURITY_DRIVE{
        .provider = provider,
        .hiiHandle = gSetupHiiHandle,
        .modelName = AddHddNameString(model),
        .displayName = AddHddNameString(DisplayNameOf(*provider, model, number)),
        .locked = (*status & HDD_STATUS_LOCKED) != 0,
        .device = device,
    };
}

bool AwaitsPrompt(const HDD_SECURITY_DRIVE& drive) { return drive.locked && !drive.prompted; }

void PromptLockedHddPasswords() {
    if (gDrivesFrozen || std::ranges::none_of(*gDrives, AwaitsPrompt)) return;
    const BltImage screen = SaveGraphicsScreen();
    for (HDD_SECURITY_DRIVE& drive : *gDrives) {
        if (!AwaitsPrompt(drive)) continue;
        drive.prompted = true;
        HddPasswordPrompt(drive);
    }
    RestoreGraphicsScreen(screen);
}

void PublishDriveCount() {
    WriteVariableAs(kPageVariable, IdeSecDevGuid, kVariableBs, HDD_SECURITY_PAGE_DATA{.driveCount = gDriveCount});
}

void AnnounceDrivesHandled() {
    const std::vector<EFI_HANDLE> holders = HandlesWith(HddSecurityNotifyProtocol::kGuid);
    if (holders.empty()) {
        InstallProtocol<HddSecurityNotifyProtocol>(nullptr);
    } else {
        gBS->ReinstallProtocolInterface(holders.front(), &HddSecurityNotifyProtocol::kGuid, nullptr, nullptr);
    }
}

std::vector<EFI_HANDLE> TakeReadyHandles() {
    std::vector<EFI_HANDLE> handles;
    while (EFI_HANDLE handle = NextNotifiedHandle(gReadyRegistration)) handles.push_back(handle);
    return std::exchange(gFirstNotification, false) ? HandlesWith(HddSecurityReadyProtocol::kGuid) : handles;
}

void HddSecurityReadyNotify(EFI_EVENT, void*) {
    // The page's varstore must exist before any drive is known.
    if (!ReadVariableAs<HDD_SECURITY_PAGE_DATA>(kPageVariable, IdeSecDevGuid)) {
        WriteVariableAs(kPageVariable, IdeSecDevGuid, kVariableBs, HDD_SECURITY_PAGE_DATA{});
    }
    const std::vector<EFI_HANDLE> ready = TakeReadyHandles();
    if (ready.empty()) return;

    EnumerateHddSecurityDrives();
    PromptLockedHddPasswords();
    PublishDriveCount();
    // A drive that was locked until now has not had its partitions read.
    for (const HDD_SECURITY_DRIVE& drive : *gDrives) gBS->ConnectController(drive.device, nullptr, nullptr, true);
    for (EFI_HANDLE handle : ready) InstallProtocol<HddPasswordVerifiedProtocol>(nullptr, &handle);
    AnnounceDrivesHandled();
}

std::optional<HDD_SECURITY_PAGE_DATA> CachedPageData() {
    const std::vector<uint8_t> value = GetCachedVariable(kHddSecurityVariable);
    if (value.size() < sizeof(HDD_SECURITY_PAGE_DATA)) return std::nullopt;
    return ByteReader(value).Read<HDD_SECURITY_PAGE_DATA>();
}

bool IsUserQuestion(const CONTROL_INFO& question) {
    return GetVarStoreOffset(question) == offsetof(HDD_SECURITY_PAGE_DATA, userPassword);
}

}  // namespace

bool WatchHddSecurity() {
    EFI_EVENT event = nullptr;
    if (EFI_ERROR(gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, HddSecurityReadyNotify, nullptr, &event))) {
        return false;
    }
    gFirstNotification = true;
    if (EFI_ERROR(gBS->RegisterProtocolNotify(&HddSecurityReadyProtocol::kGuid, event, &gReadyRegistration))) {
        gBS->CloseEvent(event);
    } else {
        gBS->SignalEvent(event);
    }
    return false;
}

uint16_t EnumerateHddSecurityDrives() {
    const std::vector<EFI_HANDLE> providers = HandlesWith(HddSecurityProtocol::kGuid);
    if (!gDrives->empty() && std::ranges::is_permutation(providers, gKnownProviders)) return gDriveCount;

    // The records hold passwords: they must not move while the table grows.
    std::vector<HDD_SECURITY_DRIVE> drives;
    drives.reserve(providers.size());
    for (EFI_HANDLE device : providers) {
        if (const auto known = std::ranges::find(*gDrives, device, &HDD_SECURITY_DRIVE::device);
            known != gDrives->end()) {
            drives.push_back(*known);
        } else if (const std::optional<HDD_SECURITY_DRIVE> drive = DescribeDrive(device, drives.size())) {
            drives.push_back(*drive);
        }
    }
    gDrives.Replace(std::move(drives));
    gKnownProviders = providers;
    gDriveRecords = gDrives->empty() ? nullptr : gDrives->data();
    return gDriveCount = static_cast<uint16_t>(gDrives->size());
}

HDD_SECURITY_DRIVE* GetHddSecurityDrive(size_t index) { return index < gDrives->size() ? &(*gDrives)[index] : nullptr; }

void FreezeHddSecurity() {
    if (gDrivesFrozen) return;
    for (EFI_HANDLE device : HandlesWith(HddSecurityProtocol::kGuid)) {
        auto* provider = HandleProtocol<HddSecurityProtocol>(device);
        if (provider && !EFI_ERROR(provider->FreezeLock(provider))) gDrivesFrozen = true;
    }
}

EFI_STATUS UnlockHddPassword(std::u16string_view text, HDD_SECURITY_DRIVE& drive, bool user) {
    if (text.size() > kHddPasswordLength) return EFI_ACCESS_DENIED;
    const DrivePassword password(text);
    if (EFI_ERROR(drive.provider->UnlockPassword(drive.provider, ControlFor(user), password.data()))) {
        return EFI_ACCESS_DENIED;
    }
    std::ranges::copy(password, drive.password);
    drive.locked = false;
    if (!user) drive.unlockedWithMaster = true;
    return EFI_SUCCESS;
}

bool SetHddPassword(size_t driveIndex, std::u16string_view text, bool user) {
    HDD_SECURITY_DRIVE* drive = GetHddSecurityDrive(driveIndex);
    if (!drive) {
        ShowQueryBox({0, 0, kOwnStringsHandle, STR_HDD_PASSWORD_UNSUPPORTED}, MSGBOX_TYPE_OK);
        return false;
    }
    HddSecurityProtocol* provider = drive->provider;
    const std::optional<uint16_t> status = StatusOf(provider);
    if (!status || (*status & HDD_STATUS_LOCKED) != 0 || text.size() > kHddPasswordLength) return false;
    if (text.empty()) return !EFI_ERROR(provider->DisablePassword(provider, ControlFor(user), drive->password));
    return !EFI_ERROR(provider->SetPassword(provider, ControlFor(user), DrivePassword(text).data(), 0));
}

void HddSecurityGetState(HDD_SECURITY_PAGE_DATA* page, size_t driveIndex) {
    gCurrentDrive = driveIndex;
    const HDD_SECURITY_DRIVE* drive = GetHddSecurityDrive(driveIndex);
    if (!drive) return;

    const uint16_t status = StatusOf(drive->provider).value_or(0);
    page->supported = (status & HDD_STATUS_SUPPORTED) != 0;
    page->enabled = (status & HDD_STATUS_ENABLED) != 0;
    page->locked = (status & HDD_STATUS_LOCKED) != 0;
    page->frozen = (status & HDD_STATUS_FROZEN) != 0;

    uint32_t flags = 0;
    if (EFI_ERROR(drive->provider->ReturnPasswordFlags(drive->provider, &flags))) return;
    page->userPasswordSet = (flags & HDD_FLAG_USER_PASSWORD) != 0;
    page->masterPasswordSet = (flags & HDD_FLAG_MASTER_PASSWORD) != 0;
    page->masterPasswordEditable = page->locked || drive->unlockedWithMaster || !page->userPasswordSet;

    const auto switches = ReadVariableAs<BOARD_ITEM_CONTROL>(BOARD_ITEM_CONTROL::kName, BOARD_ITEM_CONTROL::kGuid);
    if (switches && switches->offerHddMasterPassword == 1) page->masterPasswordShown = page->masterPasswordSet;
}

void HddSecurityPageRefresh() {
    std::optional<HDD_SECURITY_PAGE_DATA> page = CachedPageData();
    if (!page) return;
    HddSecurityGetState(&*page, gCurrentDrive);
    WriteQuestionValue(kHddSecurityVariable, 0, sizeof(*page), &*page);
    if (gApplication) gApplication->refresh = true;
}

EFI_STRING_ID SaveHddSecurityState(size_t driveIndex) {
    if (auto page = ReadVariableAs<HDD_SECURITY_PAGE_DATA>(kPageVariable, IdeSecDevGuid)) {
        HddSecurityGetState(&*page, driveIndex);
        WriteVariableAs(kPageVariable, IdeSecDevGuid, kVariableBs, *page);
    }
    const HDD_SECURITY_DRIVE* drive = GetHddSecurityDrive(driveIndex);
    return drive ? drive->displayName : 0;
}

EFI_STATUS HddPasswordValidate(const CONTROL_INFO* question, const char16_t* text, bool verify) {
    const std::optional<HDD_SECURITY_PAGE_DATA> page = CachedPageData();
    if (!page) return EFI_NOT_FOUND;
    const bool user = IsUserQuestion(*question);
    if (!page->enabled || (!user && !page->masterPasswordSet)) return EFI_UNSUPPORTED;
    if (!verify) return EFI_SUCCESS;
    HDD_SECURITY_DRIVE* drive = GetHddSecurityDrive(gCurrentDrive);
    return drive && text && !EFI_ERROR(UnlockHddPassword(text, *drive, user)) ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

EFI_STATUS HddPasswordSet(const CONTROL_INFO* question, const char16_t* text) {
    if (question->variableIndex != kHddSecurityVariable) return EFI_UNSUPPORTED;
    return SetHddPassword(gCurrentDrive, text ? text : u"", IsUserQuestion(*question)) ? EFI_SUCCESS
                                                                                       : EFI_ACCESS_DENIED;
}
