#include "update/flash/method_page.h"

#include "resources/string_ids.h"
#include "update/dialog_items.h"
#include "update/flash/flash_page.h"
#include "update/internet/internet_page.h"

namespace {

enum : uint32_t { kRoot = 1, kMethods };
enum Method { kViaStorage = 1, kViaInternet };

constexpr ChoicePictures kStoragePictures = {PICTURE_CHOICE_STORAGE, PICTURE_CHOICE_STORAGE_HOVERED,
                                             PICTURE_CHOICE_STORAGE_FOCUSED};

GUI_PAGE gMethodPage;

void OnMethodNextButton() {
    switch (gMethodPage[kMethods].own.number) {
    case kViaStorage: return FocusDriveList();
    case kViaInternet: return StartInternetUpdate();
    }
}

}  // namespace

void ShowUpdateMethodPage() {
    gMethodPage.Build({
        {kRoot, kNoKey, Popup()},
        {kNoKey, kRoot, Dimmer()},
        {kNoKey, kRoot, DialogBand()},
        {kNoKey, kRoot, DialogTitle(STR_UPDATE_TITLE)},
        {kNoKey, kRoot, DialogQuestion(STR_SELECT_UPDATE_METHOD)},
        {kNoKey, kRoot, DialogRule()},
        {kMethods, kRoot, ChoiceRow(OnMethodNextButton)},
        {kNoKey, kMethods, Choice(STR_VIA_STORAGE, kStoragePictures, kViaStorage), At(50, 10)},
        {kNoKey, kMethods, Picture(PICTURE_VERTICAL_RULE), Box(298, 8, 4, 115)},
        {kNoKey, kMethods, Choice(STR_VIA_INTERNET, kInternetPictures, kViaInternet), At(350, 10)},
        {kNoKey, kRoot, RightButton(STR_UPDATE_NEXT, OnMethodNextButton)},
    });
    ShowPage(gMethodPage);
}
