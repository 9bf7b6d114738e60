#include "update/internet/internet_page.h"

#include <algorithm>

#include "engine/core/hii_strings.h"
#include "gui/setup/popups/progress_box.h"
#include "gui/toolkit/application.h"
#include "platform/runtime/pool.h"
#include "resources/string_ids.h"
#include "update/flash/flash_page.h"
#include "update/flash/flashing.h"
#include "update/internet/connection.h"
#include "update/internet/download_progress.h"
#include "update/internet/internet_page_keys.h"
#include "update/internet/network_settings.h"
#include "update/internet/update_server.h"
#include "update/update_look.h"

namespace {

enum Connection : uint8_t { kNoConnection, kDhcp, kPppoe, kFixedIp };

// What ended the attempt. A link that did not come up is down already; after a later failure it is taken down.
enum UPDATE_MESSAGE : uint8_t {
    kLinkNotUp,
    kIndexNotFound,
    kDownloadFailed,
    kUpToDate,
};

constexpr uint8_t kShadeAlpha = 100;
constexpr uint32_t kDownloadingColor = 0xFFFFF100;
constexpr int32_t kPanelTextSize = 16;
constexpr int32_t kFieldTextSize = 15;
constexpr int32_t kFileNameSize = 20;
constexpr int32_t kChoiceTextSize = 13;
constexpr int32_t kChoiceWidth = 85;
// Icon and text fill the choice's height of 84, in a row of 104.
constexpr int32_t kChoiceIconSize = 63;
constexpr int32_t kButtonTextSize = 14;
constexpr int32_t kFieldTextX = 5;
constexpr int32_t kCredentialMargin = 10;
constexpr int32_t kOctetMargin = 5;

constexpr ChoicePictures kPppoePictures = {PICTURE_CHOICE_PPPOE, PICTURE_CHOICE_PPPOE_HOVERED,
                                           PICTURE_CHOICE_PPPOE_FOCUSED};
constexpr ChoicePictures kFixedIpPictures = {PICTURE_CHOICE_FIXED_IP, PICTURE_CHOICE_FIXED_IP_HOVERED,
                                             PICTURE_CHOICE_FIXED_IP_FOCUSED};

constexpr uint32_t kPanels[] = {kLinkPanel, kPppoePanel, kFixedPanel, kReleasePanel, kMessagePanel};
// Greyed while the panel waits for the network.
constexpr uint32_t kPanelButtons[] = {kLinkNext, kLinkCancel, kPppoeBack,     kPppoeOk,  kFixedBack,
                                      kFixedOk,  kReleaseOk,  kReleaseCancel, kMessageOk};
constexpr uint32_t kAddressCaptions[] = {kFixedStationCaption, kFixedMaskCaption, kFixedGatewayCaption,
                                         kFixedDnsCaption};

GUI_PAGE gInternetPage;
uint32_t gCurrentPanel = kLinkPanel;
Connection gConfirmed = kNoConnection;
PPPOE_CONFIG* gLogin;  // Only while "OK" collects the fields.
FixedAddresses gAddresses;
std::optional<Release> gRelease;

constexpr size_t kOctets = sizeof(EFI_IPv4_ADDRESS);
EFI_IPv4_ADDRESS* const kAddresses[] = {&gAddresses.station, &gAddresses.subnetMask, &gAddresses.gateway,
                                        &gAddresses.dnsServer};

uint8_t& OctetOf(uint64_t index) { return kAddresses[index / kOctets]->Addr[index % kOctets]; }

Item Shade() { return Item(LAYOUT_IMAGE).With({BackColor(kBlack), {PROP_ALPHA, kShadeAlpha}}); }

Item Panel(bool shown = false) { return Group(NAV_MODE_TAB_CYCLE).With({PROP_TRACK_ACTIVE_LEAF, true}).Hidden(!shown); }

Item PanelTitle(EFI_STRING_ID text) { return Text(text).With(UpdateFont(kPanelTextSize, kFocusColor)); }

Item PanelText(EFI_STRING_ID text, int32_t size = kPanelTextSize) {
    return Text(text).With(UpdateFont(size, kTextColor));
}

Item FieldCaption(EFI_STRING_ID text) { return Line(text).With(UpdateFont(kFieldTextSize, kTextColor)); }

Item OctetMark() {
    return Line(STR_OCTET_MARK).With({UpdateFont(kFieldTextSize, kTextColor), {PROP_TEXT_ALIGN, ALIGN_CENTER}});
}

Item PanelButton(EFI_STRING_ID text, ItemHandler onActivate) {
    return Button(text, onActivate).With(UpdateButtonLook(kButtonTextSize));
}

Item ConnectionChoice(EFI_STRING_ID text, const ChoicePictures& pictures, Connection connection) {
    // An icon's size is a width, which a wide screen stretches more than the text beneath: the icon keeps its share
    // of the choice's height.
    const auto iconSize = static_cast<int32_t>(static_cast<float>(kChoiceIconSize) * gGuiScaleY / gGuiScaleX + 0.5f);
    return Choice(text, pictures, connection)
        .With(
            {UpdateFont(kChoiceTextSize, kDisabledColor), {PROP_TEXT_WIDTH, kChoiceWidth}, {PROP_ICON_SIZE, iconSize}});
}

// The fields of these pages have the frame of their buttons. Their margin goes before the text, since a content margin
// would move the text without narrowing it, out of the field.
Properties UpdateFieldLook(int32_t margin) {
    return {UpdateFont(kFieldTextSize, kTextColor),
            {PROP_TEXT_COLOR_FOCUSED, kFocusColor},
            {PROP_TEXT_COLOR_FOCUS_HOVER, kFocusColor},
            {PROP_TEXT_COLOR_HOVER, kTextColor},
            {PROP_TEXT_COLOR_DISABLED, kDisabledColor},
            {PROP_TEXT_X, margin + kFieldTextX},
            {PROP_DRAW_FRAME, true},
            {PROP_DRAW_FILL, false},
            {PROP_DRAW_SHADOW, false},
            {PROP_FRAME_COLOR_NORMAL, kTextColor},
            {PROP_FRAME_COLOR_FOCUSED, kFocusFillColor},
            {PROP_FRAME_COLOR_HOVER, kFocusFillColor},
            {PROP_FRAME_COLOR_FOCUS_HOVER, kFocusFillColor},
            {PROP_FRAME_COLOR_DISABLED, kDisabledColor}};
}

// The text goes straight into the record, so that the item keeps no copy of a password.
bool TakeCredential(GUI_ITEM& field, uint32_t code, void* value) {
    if (code != CONTROL_EVENT_ACTIVATED) return false;
    if (!gLogin) return true;
    const auto* text = static_cast<const char16_t*>(value);
    char* credential = field.key == kPppoeAccount ? gLogin->Login_Name : gLogin->Login_Password;
    std::transform(text, text + kLongestPppCredential, credential,
                   [](char16_t unit) { return static_cast<char>(unit); });
    return true;
}

Item CredentialField(bool isPassword) {
    Item field = isPassword ? PasswordField(kLongestPppCredential) : TextField(kLongestPppCredential);
    // A password field reports its text only to an item that can be activated.
    return field.OnActivate([] {}).OnEvent(TakeCredential).With(UpdateFieldLook(kCredentialMargin));
}

// An octet is stored as soon as its field is left.
Item Octet(size_t index) {
    return NumberField(0, UINT8_MAX)
        .Number(OctetOf(index))
        .Tag(index)
        .OnActivate([](GUI_ITEM& field) { OctetOf(field.own.tag) = static_cast<uint8_t>(field.own.number); })
        .With(UpdateFieldLook(kOctetMargin));
}

// Stores the text under its string, which the node then shows.
void SetInternetText(EFI_STRING_ID stringId, std::u16string_view text, uint32_t key) {
    GUI_ITEM& node = gInternetPage[key];
    if (SetHiiStringAllLanguages(gSetupHiiHandle, stringId, text) == stringId) {
        SetItemString(node, stringId);
    } else {
        SetItemText(node, BreakSpelledLines(text));
    }
}

void SetPageTextFromHii(EFI_STRING_ID stringId, uint32_t key, EFI_STRING_ID source) {
    SetInternetText(stringId, SetupText(source), key);
}

void HideInternetPanel(uint32_t panel) { SetItemState(gInternetPage[panel], CONTROL_STATE_HIDDEN); }

// Only on the internet page while it is on the screen.
void ShowInternetPanel(uint32_t panel, uint32_t focus) {
    GUI_ITEM& shown = gInternetPage[panel];
    SetItemState(shown, CONTROL_STATE_NORMAL);
    if (shown.view) shown.view->BringToFront();
    FocusItem(gInternetPage[focus]);
    if (gCurrentPanel != panel) {
        GUI_ITEM& hidden = gInternetPage[gCurrentPanel];
        HideInternetPanel(gCurrentPanel);
        if (hidden.view) hidden.view->SendToBack();
    }
    gCurrentPanel = panel;
}

// The network calls block, so the panel has to say beforehand that it is busy.
void ShowBusy() {
    for (const uint32_t key : kPanelButtons) SetItemState(gInternetPage[key], CONTROL_STATE_DISABLED);
    RunSinglePass();
}

// The connection panel as it is at the start: nothing selected, and the focus on "DHCP", whose arrival selects it.
void ShowInternetPageAfresh() {
    for (const uint32_t key : kPanelButtons) SetItemState(gInternetPage[key], CONTROL_STATE_NORMAL);
    gInternetPage[kLinkRow].own.number = kNoConnection;
    SetItemState(gInternetPage[kLinkPanel], CONTROL_STATE_NORMAL);
    gCurrentPanel = kLinkPanel;
    ShowPage(gInternetPage, &gInternetPage[kLinkDhcp]);
    for (const uint32_t panel : kPanels) {
        if (panel != kLinkPanel) HideInternetPanel(panel);
    }
}

// After a wait: the session's page first, so that the panel comes up as at a new start. Keys that were pressed
// during the wait are no answer to it.
void ShowResultPanel(uint32_t panel, uint32_t focus) {
    ReturnToCurrentPage();
    ShowInternetPageAfresh();
    ShowInternetPanel(panel, focus);
    RunSinglePass();
}

// The newest release with its question, also after a download that was cancelled.
void ShowReleasePanel() {
    ShowResultPanel(kReleasePanel, kReleaseOk);
    SetItemState(gInternetPage[kReleaseDownloading], CONTROL_STATE_HIDDEN);
}

void ShowUpdateMessage(UPDATE_MESSAGE kind) {
    EFI_STRING_ID title = STR_CONNECTION_FAILED;
    EFI_STRING_ID message = STR_CHECK_NETWORK;
    if (kind == kIndexNotFound || kind == kDownloadFailed) {
        title = STR_UPDATE_NOT_FOUND;
        message = STR_SERVER_FAILED;
    } else if (kind == kUpToDate) {
        title = STR_SMILE;
        message = STR_UP_TO_DATE;
    }
    if (kind == kIndexNotFound || kind == kDownloadFailed) {
        DisconnectFromUpdate();
        ShowInternetStatus(false);
    }
    SetPageTextFromHii(STR_MESSAGE_TITLE, kMessageTitle, title);
    SetPageTextFromHii(STR_MESSAGE_TEXT, kMessageText, message);
    ShowResultPanel(kMessagePanel, kMessageOk);
}

void CheckForUpdate() {
    gRelease = FetchNewestRelease();
    if (!gRelease) return ShowUpdateMessage(kIndexNotFound);
    ShowInternetStatus(true);
    if (!gRelease->isNewer) return ShowUpdateMessage(kUpToDate);
    SetInternetText(STR_RELEASE_FILE_NAME, gRelease->fileName, kReleaseFileName);
    ShowReleasePanel();
}

// The link is taken down by the connection itself when it fails, so there is nothing left to tear down.
void AfterConnecting(bool isConnected) { isConnected ? CheckForUpdate() : ShowUpdateMessage(kLinkNotUp); }

void OnDhcpChoice() {
    gConfirmed = kDhcp;
    ShowBusy();
    AfterConnecting(ConnectByDhcp(UpdateServerHost()));
}

void OnPppoeChoice() {
    gConfirmed = kPppoe;
    ShowInternetPanel(kPppoePanel, kPppoeAccount);
}

void OnFixedIpChoice() {
    gConfirmed = kFixedIp;
    ShowInternetPanel(kFixedPanel, OctetKey(kFixedStationCaption, 0));
}

// "Next", or a second press on the selected choice.
void OnConnectionNext() {
    const int64_t selected = std::exchange(gInternetPage[kLinkRow].own.number, kNoConnection);
    switch (selected) {
    case kDhcp: return OnDhcpChoice();
    case kPppoe: return OnPppoeChoice();
    case kFixedIp: return OnFixedIpChoice();
    }
}

// Each field commits what it holds as if Enter had been pressed in it.
void CommitField(uint32_t key) {
    if (CView* view = gInternetPage[key].view) view->OnKey(KEY_ACTION_ENTER);
}

void ConnectByPppoeLogin() {
    PPPOE_CONFIG login{};
    gLogin = &login;
    for (const uint32_t key : {kPppoeAccount, kPppoePassword}) CommitField(key);
    gLogin = nullptr;
    ShowBusy();
    const bool isConnected = ConnectByPppoe(UpdateServerHost(), login);
    WipeMemory(&login, sizeof(login));
    AfterConnecting(isConnected);
}

void ConnectByAddresses() {
    for (const uint32_t caption : kAddressCaptions) {
        for (uint32_t octet = 0; octet < kOctets; ++octet) CommitField(OctetKey(caption, octet));
    }
    ShowBusy();
    AfterConnecting(ConnectByFixedAddresses(UpdateServerHost(), gAddresses));
}

void OnConnectionOk() {
    if (gConfirmed == kPppoe) ConnectByPppoeLogin();
    if (gConfirmed == kFixedIp) ConnectByAddresses();
}

void OnPanelBack() { ShowInternetPanel(kLinkPanel, kLinkDhcp); }

void OnInternetCancel() { ReturnToCurrentPage(); }

void OnMessageOk() {
    gCurrentPanel = kLinkPanel;
    ReturnToCurrentPage();
}

void OnDownloadOk() {
    SetItemState(gInternetPage[kReleaseDownloading], CONTROL_STATE_NORMAL);
    ShowBusy();
    ShowDownloadProgress(DownloadProgress::Open);
    std::span<const uint8_t> image;
    const EFI_STATUS status = DownloadRelease(*gRelease, image);
    ShowDownloadProgress(DownloadProgress::Close);
    if (status == EFI_ABORTED) return ShowReleasePanel();
    if (EFI_ERROR(status)) return ShowUpdateMessage(kDownloadFailed);
    UpdateFromDownload(image, DownloadCopyName());
}

void BuildInternetPage() {
    gInternetPage.Build({
        {kInternetRoot, kNoKey, Popup().With({PROP_NAV_MODE, NAV_MODE_TAB_CYCLE}), Box(0, 0, 1024, 768)},
        {kInternetShade, kInternetRoot, Shade(), Box(0, 0, 1024, 768)},
        {kInternetBand, kInternetRoot, Band(229, 340), Box(0, 229, 1024, 340)},

        {kLinkPanel, kInternetRoot, Panel(true), Box(256, 229, 512, 340)},
        {kLinkTitle, kLinkPanel, PanelTitle(STR_NETWORK_CONNECTION), {At(20, 10), Width(472)}},
        {kLinkQuestion, kLinkPanel, PanelText(STR_SELECT_CONNECTION), {At(20, 44), Width(472)}},
        {kLinkRule, kLinkPanel, Separator(kUpdateRuleColor), Box(20, 74, 472, 10)},
        {kLinkRow, kLinkPanel, ChoiceRow(OnConnectionNext), Box(0, 118, 512, 104)},
        {kLinkDhcp, kLinkRow, ConnectionChoice(STR_DHCP, kInternetPictures, kDhcp), Box(64, 10, 85, 84)},
        {kLinkPppoe, kLinkRow, ConnectionChoice(STR_PPPOE, kPppoePictures, kPppoe), Box(213, 10, 85, 84)},
        {kLinkFixedIp, kLinkRow, ConnectionChoice(STR_FIXED_IP, kFixedIpPictures, kFixedIp), Box(362, 10, 85, 84)},
        {kLinkNext, kLinkPanel, PanelButton(STR_UPDATE_NEXT, OnConnectionNext), Box(240, 300, 130, 35)},
        {kLinkCancel, kLinkPanel, PanelButton(STR_UPDATE_CANCEL, OnInternetCancel), Box(380, 300, 130, 35)},

        {kPppoePanel, kInternetRoot, Panel(), Box(256, 229, 512, 340)},
        {kPppoeTitle, kPppoePanel, PanelTitle(STR_PPPOE_TITLE), {At(20, 10), Width(472)}},
        {kPppoeQuestion, kPppoePanel, PanelText(STR_ENTER_PPPOE_LOGIN), {At(20, 44), Width(472)}},
        {kPppoeRule, kPppoePanel, Separator(kUpdateRuleColor), Box(20, 74, 472, 10)},
        {kPppoeAccountCaption, kPppoePanel, FieldCaption(STR_PPPOE_ACCOUNT), Box(20, 89, 220, 30)},
        {kPppoeAccount, kPppoePanel, CredentialField(false), Box(250, 89, 200, 30)},
        {kPppoePasswordCaption, kPppoePanel, FieldCaption(STR_PPPOE_PASSWORD), Box(20, 129, 220, 30)},
        {kPppoePassword, kPppoePanel, CredentialField(true), Box(250, 129, 200, 30)},
        {kPppoeBack, kPppoePanel, PanelButton(STR_UPDATE_BACK, OnPanelBack), Box(240, 300, 130, 35)},
        {kPppoeOk, kPppoePanel, PanelButton(STR_UPDATE_OK, OnConnectionOk), Box(380, 300, 130, 35)},

        {kFixedPanel, kInternetRoot, Panel(), Box(256, 229, 512, 340)},
        {kFixedTitle, kFixedPanel, PanelTitle(STR_FIXED_IP_TITLE), {At(20, 10), Width(472)}},
        {kFixedQuestion, kFixedPanel, PanelText(STR_ENTER_ADDRESSES), {At(20, 44), Width(472)}},
        {kFixedRule, kFixedPanel, Separator(kUpdateRuleColor), Box(20, 74, 472, 10)},
        {kFixedStationCaption, kFixedPanel, FieldCaption(STR_IP_ADDRESS), Box(20, 89, 270, 30)},
        {kFixedStationOctet1, kFixedPanel, Octet(0), Box(300, 89, 40, 30)},
        {kFixedStationMark1, kFixedPanel, OctetMark(), Box(340, 89, 10, 30)},
        {kFixedStationOctet2, kFixedPanel, Octet(1), Box(350, 89, 40, 30)},
        {kFixedStationMark2, kFixedPanel, OctetMark(), Box(390, 89, 10, 30)},
        {kFixedStationOctet3, kFixedPanel, Octet(2), Box(400, 89, 40, 30)},
        {kFixedStationMark3, kFixedPanel, OctetMark(), Box(440, 89, 10, 30)},
        {kFixedStationOctet4, kFixedPanel, Octet(3), Box(450, 89, 40, 30)},
        {kFixedMaskCaption, kFixedPanel, FieldCaption(STR_SUBNET_MASK), Box(20, 129, 270, 30)},
        {kFixedMaskOctet1, kFixedPanel, Octet(4), Box(300, 129, 40, 30)},
        {kFixedMaskMark1, kFixedPanel, OctetMark(), Box(340, 129, 10, 30)},
        {kFixedMaskOctet2, kFixedPanel, Octet(5), Box(350, 129, 40, 30)},
        {kFixedMaskMark2, kFixedPanel, OctetMark(), Box(390, 129, 10, 30)},
        {kFixedMaskOctet3, kFixedPanel, Octet(6), Box(400, 129, 40, 30)},
        {kFixedMaskMark3, kFixedPanel, OctetMark(), Box(440, 129, 10, 30)},
        {kFixedMaskOctet4, kFixedPanel, Octet(7), Box(450, 129, 40, 30)},
        {kFixedGatewayCaption, kFixedPanel, FieldCaption(STR_DEFAULT_GATEWAY), Box(20, 169, 270, 30)},
        {kFixedGatewayOctet1, kFixedPanel, Octet(8), Box(300, 169, 40, 30)},
        {kFixedGatewayMark1, kFixedPanel, OctetMark(), Box(340, 169, 10, 30)},
        {kFixedGatewayOctet2, kFixedPanel, Octet(9), Box(350, 169, 40, 30)},
        {kFixedGatewayMark2, kFixedPanel, OctetMark(), Box(390, 169, 10, 30)},
        {kFixedGatewayOctet3, kFixedPanel, Octet(10), Box(400, 169, 40, 30)},
        {kFixedGatewayMark3, kFixedPanel, OctetMark(), Box(440, 169, 10, 30)},
        {kFixedGatewayOctet4, kFixedPanel, Octet(11), Box(450, 169, 40, 30)},
        {kFixedDnsCaption, kFixedPanel, FieldCaption(STR_PRIMARY_DNS), Box(20, 209, 270, 30)},
        {kFixedDnsOctet1, kFixedPanel, Octet(12), Box(300, 209, 40, 30)},
        {kFixedDnsMark1, kFixedPanel, OctetMark(), Box(340, 209, 10, 30)},
        {kFixedDnsOctet2, kFixedPanel, Octet(13), Box(350, 209, 40, 30)},
        {kFixedDnsMark2, kFixedPanel, OctetMark(), Box(390, 209, 10, 30)},
        {kFixedDnsOctet3, kFixedPanel, Octet(14), Box(400, 209, 40, 30)},
        {kFixedDnsMark3, kFixedPanel, OctetMark(), Box(440, 209, 10, 30)},
        {kFixedDnsOctet4, kFixedPanel, Octet(15), Box(450, 209, 40, 30)},
        {kFixedBack, kFixedPanel, PanelButton(STR_UPDATE_BACK, OnPanelBack), Box(240, 300, 130, 35)},
        {kFixedOk, kFixedPanel, PanelButton(STR_UPDATE_OK, OnConnectionOk), Box(380, 300, 130, 35)},

        {kReleasePanel, kInternetRoot, Panel(), Box(256, 229, 512, 340)},
        {kReleasePicture, kReleasePanel, Picture(PICTURE_DOWNLOAD), Box(404, 15, 106, 104)},
        {kReleaseTitle, kReleasePanel, PanelTitle(STR_UPDATE_NOTE), {At(20, 10), Width(380)}},
        {kReleaseHeading, kReleasePanel, PanelText(STR_LATEST_FILE), {At(20, 44), Width(380)}},
        {kReleaseFileName, kReleasePanel, PanelText(STR_RELEASE_FILE_NAME, kFileNameSize), {At(20, 74), Width(380)}},
        {kReleaseQuestion, kReleasePanel, PanelText(STR_DOWNLOAD_AND_UPDATE), {At(20, 134), Width(472)}},
        {kReleaseDownloading,
         kReleasePanel,
         Text(STR_DOWNLOADING).With(UpdateFont(kPanelTextSize, kDownloadingColor)).Hidden(),
         {At(20, 214), Width(472)}},
        {kReleaseOk, kReleasePanel, PanelButton(STR_DOWNLOAD_OK, OnDownloadOk), Box(240, 300, 130, 35)},
        {kReleaseCancel, kReleasePanel, PanelButton(STR_UPDATE_CANCEL, OnInternetCancel), Box(380, 300, 130, 35)},

        {kMessagePanel, kInternetRoot, Panel(), Box(256, 229, 512, 340)},
        {kMessageTitle, kMessagePanel, PanelTitle(STR_MESSAGE_TITLE), {At(20, 10), Width(472)}},
        {kMessageText, kMessagePanel, PanelText(STR_MESSAGE_TEXT), {At(20, 44), Width(472)}},
        {kMessageOk, kMessagePanel, PanelButton(STR_UPDATE_OK, OnMessageOk), Box(380, 300, 130, 35)},
    });
}

}  // namespace

void StartInternetUpdate() {
    if (!EnableNetworkForUpdate()) return;
    BuildInternetPage();
    // The question about the method gives way, or it would show through the shade.
    ReturnToCurrentPage();
    ShowInternetPageAfresh();
    if (!IsConnectedForUpdate()) return;
    ShowBusy();
    CheckForUpdate();
}
