#include "gui/setup/session/gui_session.h"

#include <array>
#include <utility>

#include "engine/boot/boot_flow.h"
#include "gui/setup/easy/front_page.h"
#include "gui/setup/easy/front_popups.h"
#include "gui/setup/items/page_display.h"
#include "gui/setup/popups/boot_menu_popup.h"
#include "gui/setup/popups/message_box.h"
#include "gui/setup/popups/password_popup.h"
#include "gui/setup/popups/popup_list.h"
#include "gui/setup/popups/progress_box.h"
#include "gui/setup/session/setup_pages.h"
#include "gui/setup/update_pages.h"
#include "gui/toolkit/application.h"
#include "gui/toolkit/event_manager.h"
#include "gui/toolkit/screen.h"
#include "platform/runtime/hob.h"
#include "platform/runtime/phase_trace.h"
#include "platform/runtime/services.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/boot_flow.h"

namespace {

// While it lives, other drivers' message boxes, menus and progress boxes are the graphical ones.
class GraphicalBootUi {
public:
    GraphicalBootUi() : services_(LocateProtocol<BootUiServicesProtocol>()) { Swap(); }
    ~GraphicalBootUi() { Swap(); }
    GraphicalBootUi(const GraphicalBootUi&) = delete;
    GraphicalBootUi& operator=(const GraphicalBootUi&) = delete;

private:
    void Swap() {
        if (!services_) return;
        std::swap(services_->ShowMessageBox, showMessageBox_);
        std::swap(services_->StartProgressBar, startProgressBar_);
        std::swap(services_->UpdateProgressBar, updateProgressBar_);
        std::swap(services_->ShowPopupMenu, showPopupMenu_);
        std::swap(services_->ShowProgressBox, showProgressBox_);
    }

    template <typename... Arguments>
    static EFI_STATUS DoNothing(Arguments...) {
        return EFI_SUCCESS;
    }

    BootUiServicesProtocol* services_;
    decltype(BootUiServicesProtocol::ShowMessageBox) showMessageBox_ = MessageBoxStrings;
    decltype(BootUiServicesProtocol::StartProgressBar) startProgressBar_ = DoNothing;
    decltype(BootUiServicesProtocol::UpdateProgressBar) updateProgressBar_ = DoNothing;
    decltype(BootUiServicesProtocol::ShowPopupMenu) showPopupMenu_ = GuiShowPopupMenu;
    decltype(BootUiServicesProtocol::ShowProgressBox) showProgressBox_ = GuiShowProgressBox;
};

struct STANDING_PAGE {
    const char* name;
    GUI_PAGE& (*build)();
};

constexpr STANDING_PAGE kStandingPages[] = {
    {"front page", BuildFrontPage},
    {"message box", BuildMessageBoxPage},
    {"boot-order popup", BuildBootOrderPopup},
    {"password popup", BuildPasswordPopup},
    {"boot-menu popup", BuildBootMenuPopup},
    {"popup list", BuildPopupListPage},
    {"progress page", BuildProgressPage},
};

std::array<GUI_PAGE*, std::size(kStandingPages)> gStandingPages;

// The pages that any other may call up stand ready, with their widgets bound, before the first page is shown. Each
// stays hidden until it is shown, and only then are its values read and laid out: its items keep their pending
// refresh until that first show applies it.
void BuildStandingPages() {
    for (size_t index = 0; index < std::size(kStandingPages); ++index) {
        const TracedPhase phase(kStandingPages[index].name);
        GUI_PAGE& page = kStandingPages[index].build();
        gStandingPages[index] = &page;
        GUI_ITEM& root = page.Root();
        {
            const TracedPhase widgets("standing pages' widgets");
            CreateItemWidgets(root);
        }
        if (root.view) root.view->SetVisible(false);
    }
}

EFI_STATUS OpenFirstPage() {
    const EFI_BOOT_MODE bootMode = GetBootMode();
    if (bootMode == BOOT_ON_FLASH_UPDATE || bootMode == BOOT_IN_RECOVERY_MODE) {
        EnterFlashUtility();
    } else if (const EFI_STATUS status = StartSetupPages(); EFI_ERROR(status)) {
        return status;
    }
    if (ReadVariableAs<uint8_t>(u"EnterYvUpdate", EnterYvUpdateGuid) == 1) EnterFlashUtility();
    return EFI_SUCCESS;
}

}  // namespace

std::span<GUI_PAGE* const> StandingPages() { return gStandingPages; }

EFI_STATUS RunGuiSession() {
    {
        const TracedPhase phase("screen");
        if (!CScreen::Instance().Open(gScreenWidth, gScreenHeight)) return EFI_OUT_OF_RESOURCES;
    }
    BuildStandingPages();
    ShowBlankPage();
    const GraphicalBootUi bootUi;

    if (gPostState == POST_STATE_BOOT_MENU) {
        gEnterSetup = false;
        ShowGuiBootMenu();
        gEnterSetup = true;
    }
    gPostState = POST_STATE_SETUP_RUNNING;
    // Without its pages setup has nothing to show, and the boot flow goes on without it.
    const EFI_STATUS status = OpenFirstPage();
    if (!EFI_ERROR(status)) CEventManager::Instance().Run();

    FreeAllPages();
    return status;
}
