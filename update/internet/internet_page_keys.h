// The keys of the internet update's page, in the order of its table. One of its five panels is shown at a time; the
// tests know the items by these keys.
#pragma once

#include <cstdint>

enum INTERNET_PAGE_KEY : uint32_t {
    kInternetRoot = 0xAB032,
    kInternetShade,
    kInternetBand,

    // How to connect.
    kLinkPanel,
    kLinkTitle,
    kLinkQuestion,
    kLinkRule,
    kLinkRow,
    kLinkDhcp,
    kLinkPppoe,
    kLinkFixedIp,
    kLinkNext,
    kLinkCancel,

    // The PPPoE login.
    kPppoePanel,
    kPppoeTitle,
    kPppoeQuestion,
    kPppoeRule,
    kPppoeAccountCaption,
    kPppoeAccount,
    kPppoePasswordCaption,
    kPppoePassword,
    kPppoeBack,
    kPppoeOk,

    // Fixed addresses: four rows of a caption and four octets with a mark between each two.
    kFixedPanel,
    kFixedTitle,
    kFixedQuestion,
    kFixedRule,
    kFixedStationCaption,
    kFixedStationOctet1,
    kFixedStationMark1,
    kFixedStationOctet2,
    kFixedStationMark2,
    kFixedStationOctet3,
    kFixedStationMark3,
    kFixedStationOctet4,
    kFixedMaskCaption,
    kFixedMaskOctet1,
    kFixedMaskMark1,
    kFixedMaskOctet2,
    kFixedMaskMark2,
    kFixedMaskOctet3,
    kFixedMaskMark3,
    kFixedMaskOctet4,
    kFixedGatewayCaption,
    kFixedGatewayOctet1,
    kFixedGatewayMark1,
    kFixedGatewayOctet2,
    kFixedGatewayMark2,
    kFixedGatewayOctet3,
    kFixedGatewayMark3,
    kFixedGatewayOctet4,
    kFixedDnsCaption,
    kFixedDnsOctet1,
    kFixedDnsMark1,
    kFixedDnsOctet2,
    kFixedDnsMark2,
    kFixedDnsOctet3,
    kFixedDnsMark3,
    kFixedDnsOctet4,
    // 0xAB06D and 0xAB06E are not used.
    kFixedBack = 0xAB06F,
    kFixedOk,

    // The newest release, offered for download.
    kReleasePanel,
    kReleasePicture,
    kReleaseTitle,
    kReleaseHeading,
    kReleaseFileName,
    kReleaseQuestion,
    kReleaseDownloading,
    kReleaseOk,
    kReleaseCancel,

    // Why the attempt ended.
    kMessagePanel,
    kMessageTitle,
    kMessageText,
    kMessageOk,
};
static_assert(kFixedDnsOctet4 == 0xAB06C, "each address row has eight items");
static_assert(kMessageOk == 0xAB07D, "the table has 74 rows");

// A row's items follow its caption: octet, mark, octet, mark, octet, mark, octet.
constexpr uint32_t OctetKey(uint32_t caption, uint32_t octet) { return caption + 1 + 2 * octet; }
