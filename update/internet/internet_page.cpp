#include "update/internet/internet_page.h"

#include <algorithm>

#include "gui/setup/popups/progress_box.h"
#include "platform/runtime/pool.h"
#include "resources/string_ids.h"
#include "update/dialog_items.h"
#include "update/flash/flash_page.h"
#include "update/flash/flashing.h"
#include "update/internet/connection.h"
#include "update/internet/network_settings.h"
#include "update/internet/update_server.h"

namespace {

enum : uint32_t { kRoot = 1, kStatus, kLinks, kAccount, kPassword, kFileName };
enum Link { kDhcp = 1, kPppoe, kFixedIp };

constexpr ChoicePictures kPppoePictures = {PICTURE_CHOICE_PPPOE, PICTURE_CHOICE_PPPOE_HOVERED,
                                           PICTURE_CHOICE_PPPOE_FOCUSED};
constexpr ChoicePictures kFixedIpPictures = {PICTURE_CHOICE_FIXED_IP, PICTURE_CHOICE_FIXED_IP_HOVERED,
                                             PICTURE_CHOICE_FIXED_IP_FOCUSED};

// Each panel is built in place of the one before.
GUI_PAGE gInternetPage;
PPPOE_CONFIG* gLogin;  // Only while "OK" collects the fields.
FixedAddresses gAddresses;
std::optional<Release> gRelease;

struct AddressRow {
    EFI_STRING_ID caption;
    EFI_IPv4_ADDRESS* address;
};
constexpr AddressRow kAddressRows[] = {{STR_IP_ADDRESS, &gAddresses.station},
                                       {STR_SUBNET_MASK, &gAddresses.subnetMask},
                                       {STR_DEFAULT_GATEWAY, &gAddresses.gateway},
                                       {STR_PRIMARY_DNS, &gAddresses.dnsServer}};
constexpr size_t kOctets = sizeof(EFI_IPv4_ADDRESS);

Item Status(EFI_STRING_ID text) {
    return Line(text).Hidden().With({Box(kDialogLeft, 534, 320, 35), FontSize(15), TextColor(kAccentColor)});
}

Item FieldCaption(EFI_STRING_ID text) { return Line(text).With({Size(280, 30), FontSize(15)}); }

// The network calls block, so the panel has to say beforehand that it is busy.
void ShowStatus() {
    SetItemState(gInternetPage[kStatus], CONTROL_STATE_NORMAL);
    RunSinglePass();
}

// Keys that were pressed during the wait are no answer to this panel.
void ShowResultPanel() {
    ShowPage(gInternetPage);
    RunSinglePass();
}

void ShowUpdateMessage(EFI_STRING_ID title, EFI_STRING_ID message) {
    gInternetPage.Build({
        {kRoot, kNoKey, Popup()},
        {kNoKey, kRoot, Dimmer()},
        {kNoKey, kRoot, DialogBand()},
        {kNoKey, kRoot, DialogTitle(title)},
        {kNoKey, kRoot, DialogQuestion(message)},
        {kNoKey, kRoot, RightButton(STR_UPDATE_OK, ReturnToCurrentPage)},
    });
    ShowResultPanel();
}

void ReportServerFailure() {
    DisconnectFromUpdate();
    ShowInternetStatus(false);
    ShowUpdateMessage(STR_UPDATE_NOT_FOUND, STR_SERVER_FAILED);
}

void OnDownloadOk() {
    ShowStatus();
    const auto image = DownloadRelease(*gRelease);
    image ? UpdateFromDownload(*image, DownloadCopyName()) : ReportServerFailure();
}

void ShowReleasePanel() {
    gInternetPage.Build({
        {kRoot, kNoKey, Popup()},
        {kNoKey, kRoot, Dimmer()},
        {kNoKey, kRoot, DialogBand()},
        {kNoKey, kRoot, Picture(PICTURE_DOWNLOAD), Box(708, 244, 104, 104)},
        {kNoKey, kRoot, DialogTitle(STR_UPDATE_NOTE), Width(480)},
        {kNoKey, kRoot, DialogQuestion(STR_LATEST_FILE), Width(480)},
        {kFileName, kRoot, Text(), {At(kDialogLeft, 310), Width(480), FontSize(20)}},
        {kNoKey, kRoot, DialogQuestion(STR_DOWNLOAD_AND_UPDATE), At(kDialogLeft, 400)},
        {kStatus, kRoot, Status(STR_DOWNLOADING)},
        {kNoKey, kRoot, LeftButton(STR_UPDATE_OK, OnDownloadOk)},
        {kNoKey, kRoot, RightButton(STR_CANCEL, ReturnToCurrentPage)},
    });
    SetItemText(gInternetPage[kFileName], gRelease->fileName);
    ShowResultPanel();
}

void CheckForUpdate() {
    gRelease = FetchNewestRelease();
    if (!gRelease) return ReportServerFailure();
    ShowInternetStatus(true);
    gRelease->isNewer ? ShowReleasePanel() : ShowUpdateMessage(STR_SMILE, STR_UP_TO_DATE);
}

void AfterConnecting(bool isConnected) {
    isConnected ? CheckForUpdate() : ShowUpdateMessage(STR_CONNECTION_FAILED, STR_CHECK_NETWORK);
}

void ShowLinkPanel();

// The text goes straight into the record, so that the item keeps no copy of a password.
bool TakeCredential(GUI_ITEM& field, uint32_t code, void* value) {
    if (code != CONTROL_EVENT_ACTIVATED) return false;
    if (!gLogin) return true;
    const auto* text = static_cast<const char16_t*>(value);
    char* credential = field.key == kAccount ? gLogin->Login_Name : gLogin->Login_Password;
    std::transform(text, text + kLongestPppCredential, credential,
                   [](char16_t unit) { return static_cast<char>(unit); });
    return true;
}

void OnPppoeOk() {
    PPPOE_CONFIG login{};
    gLogin = &login;
    for (const uint32_t key : {kAccount, kPassword}) gInternetPage[key].view->OnKey(KEY_ACTION_ENTER);
    gLogin = nullptr;
    ShowStatus();
    const bool isConnected = ConnectByPppoe(UpdateServerHost(), login);
    WipeMemory(&login, sizeof(login));
    AfterConnecting(isConnected);
}

void ShowPppoePanel() {
    // A password field reports its text only to an item that can be activated.
    const Item password = PasswordField(kLongestPppCredential).OnActivate([] {}).OnEvent(TakeCredential);
    gInternetPage.Build({
        {kRoot, kNoKey, Popup()},
        {kNoKey, kRoot, Dimmer()},
        {kNoKey, kRoot, DialogBand()},
        {kNoKey, kRoot, DialogTitle(STR_PPPOE)},
        {kNoKey, kRoot, DialogQuestion(STR_ENTER_PPPOE_LOGIN)},
        {kNoKey, kRoot, DialogRule()},
        {kNoKey, kRoot, FieldCaption(STR_PPPOE_ACCOUNT), {At(kDialogLeft, 360), Width(190)}},
        {kAccount, kRoot, TextField(kLongestPppCredential).OnEvent(TakeCredential), Box(412, 360, 400, 30)},
        {kNoKey, kRoot, FieldCaption(STR_PPPOE_PASSWORD), {At(kDialogLeft, 410), Width(190)}},
        {kPassword, kRoot, password, Box(412, 410, 400, 30)},
        {kStatus, kRoot, Status(STR_PROCESSING)},
        {kNoKey, kRoot, LeftButton(STR_UPDATE_BACK, ShowLinkPanel)},
        {kNoKey, kRoot, RightButton(STR_UPDATE_OK, OnPppoeOk)},
    });
    ShowPage(gInternetPage);
}

uint8_t& OctetOf(uint64_t index) { return kAddressRows[index / kOctets].address->Addr[index % kOctets]; }

// An octet is stored as soon as its field is left.
Item OctetField(size_t index) {
    return NumberField(0, UINT8_MAX)
        .Number(OctetOf(index))
        .Tag(index)
        .OnActivate([](GUI_ITEM& field) { OctetOf(field.own.tag) = static_cast<uint8_t>(field.own.number); })
        .With({FontSize(15), {PROP_TEXT_ALIGN, ALIGN_CENTER}, {PROP_TEXT_X, 0}});
}

void AppendAddressRow(GUI_ITEM& parent, size_t row) {
    const int32_t y = 344 + static_cast<int32_t>(row) * 42;
    AppendItem(parent, FieldCaption(kAddressRows[row].caption), At(kDialogLeft, y));
    for (size_t octet = 0; octet < kOctets; ++octet) {
        const int32_t x = 540 + static_cast<int32_t>(octet) * 72;
        if (octet > 0)
            AppendItem(parent, Line(STR_OCTET_MARK), {Box(x - 16, y, 16, 30), {PROP_TEXT_ALIGN, ALIGN_CENTER}});
        AppendItem(parent, OctetField(row * kOctets + octet), Box(x, y, 56, 30));
    }
}

void OnFixedAddressesOk() {
    ShowStatus();
    AfterConnecting(ConnectByFixedAddresses(UpdateServerHost(), gAddresses));
}

void ShowFixedAddressPanel() {
    gInternetPage.Build({
        {kRoot, kNoKey, Popup()},
        {kNoKey, kRoot, Dimmer()},
        {kNoKey, kRoot, DialogBand()},
        {kNoKey, kRoot, DialogTitle(STR_FIXED_IP)},
        {kNoKey, kRoot, DialogQuestion(STR_ENTER_ADDRESSES)},
        {kNoKey, kRoot, DialogRule()},
        {kStatus, kRoot, Status(STR_PROCESSING)},
    });
    GUI_ITEM& root = gInternetPage.Root();
    for (size_t row = 0; row < std::size(kAddressRows); ++row) AppendAddressRow(root, row);
    AppendItem(root, LeftButton(STR_UPDATE_BACK, ShowLinkPanel));
    AppendItem(root, RightButton(STR_UPDATE_OK, OnFixedAddressesOk));
    ShowPage(gInternetPage);
}

void OnConnectionNext() {
    switch (gInternetPage[kLinks].own.number) {
    case kDhcp: ShowStatus(); return AfterConnecting(ConnectByDhcp(UpdateServerHost()));
    case kPppoe: return ShowPppoePanel();
    case kFixedIp: return ShowFixedAddressPanel();
    }
}

void ShowLinkPanel() {
    gInternetPage.Build({
        {kRoot, kNoKey, Popup()},
        {kNoKey, kRoot, Dimmer()},
        {kNoKey, kRoot, DialogBand()},
        {kNoKey, kRoot, DialogTitle(STR_NETWORK_CONNECTION)},
        {kNoKey, kRoot, DialogQuestion(STR_SELECT_CONNECTION)},
        {kNoKey, kRoot, DialogRule()},
        {kLinks, kRoot, ChoiceRow(OnConnectionNext)},
        {kNoKey, kLinks, Choice(STR_DHCP, kInternetPictures, kDhcp), At(0, 10)},
        {kNoKey, kLinks, Choice(STR_PPPOE, kPppoePictures, kPppoe), At(200, 10)},
        {kNoKey, kLinks, Choice(STR_FIXED_IP, kFixedIpPictures, kFixedIp), At(400, 10)},
        {kStatus, kRoot, Status(STR_PROCESSING)},
        {kNoKey, kRoot, LeftButton(STR_UPDATE_NEXT, OnConnectionNext)},
        {kNoKey, kRoot, RightButton(STR_CANCEL, ReturnToCurrentPage)},
    });
    ShowPage(gInternetPage);
}

}  // namespace

void StartInternetUpdate() {
    if (!EnableNetworkForUpdate()) return;
    // The question about the method gives way, or it would show through the next dialog's shade.
    ReturnToCurrentPage();
    ShowLinkPanel();
    if (!IsConnectedForUpdate()) return;
    ShowStatus();
    CheckForUpdate();
}
