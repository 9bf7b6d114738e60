#include "update/flash/method_page.h"

#include "resources/string_ids.h"
#include "update/flash/flash_page.h"
#include "update/flash/method_page_keys.h"
#include "update/internet/internet_page.h"
#include "update/update_look.h"

namespace {

enum Method { kViaStorage = 1, kViaInternet };

constexpr int32_t kQuestionSize = 16;
constexpr int32_t kChoiceTextSize = 13;
constexpr int32_t kNextSize = 14;

constexpr ChoicePictures kStoragePictures = {PICTURE_CHOICE_STORAGE, PICTURE_CHOICE_STORAGE_HOVERED,
                                             PICTURE_CHOICE_STORAGE_FOCUSED};

GUI_PAGE gMethodPage;

void OnMethodNextButton() {
    switch (gMethodPage[kMethodRow].own.number) {
    case kViaStorage: return FocusDriveList();
    case kViaInternet: return StartInternetUpdate();
    }
}

Item Question(EFI_STRING_ID text, uint32_t color) { return Text(text).With(UpdateFont(kQuestionSize, color)); }

Item Method(EFI_STRING_ID text, const ChoicePictures& pictures, Method method) {
    return Choice(text, pictures, method).With({UpdateFont(kChoiceTextSize, kDisabledColor), {PROP_TEXT_WIDTH, 150}});
}

}  // namespace

void ShowUpdateMethodPage() {
    gMethodPage.Build({
        {kMethodRoot, kNoKey, Popup().With({PROP_NAV_MODE, NAV_MODE_TAB_CYCLE})},
        {kMethodBand, kMethodRoot, Band(229, 340)},
        {kMethodDialog, kMethodRoot, Group(NAV_MODE_TAB_CYCLE).With({PROP_TRACK_ACTIVE_LEAF, true}),
         Box(256, 229, 512, 340)},
        {kMethodTitle, kMethodDialog, Question(STR_UPDATE_TITLE, kFocusColor), {At(20, 10), Width(512)}},
        {kMethodQuestion, kMethodDialog, Question(STR_SELECT_UPDATE_METHOD, kTextColor), {At(20, 44), Width(512)}},
        {kMethodRule, kMethodDialog, Separator(kUpdateRuleColor), Box(20, 74, 472, 34)},
        {kMethodRow, kMethodDialog, ChoiceRow(OnMethodNextButton), Box(0, 118, 512, 150)},
        {kMethodStorage, kMethodRow, Method(STR_VIA_STORAGE, kStoragePictures, kViaStorage), Box(60, 10, 150, 84)},
        {kMethodDivider, kMethodRow, Picture(PICTURE_VERTICAL_RULE), Box(255, 5, 4, 115)},
        {kMethodInternet, kMethodRow, Method(STR_VIA_INTERNET, kInternetPictures, kViaInternet), Box(340, 10, 150, 84)},
        {kMethodNext, kMethodDialog, Button(STR_UPDATE_NEXT, OnMethodNextButton).With(UpdateButtonLook(kNextSize)),
         Box(380, 300, 130, 35)},
    });
    ShowPage(gMethodPage);
}
