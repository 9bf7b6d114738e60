// What the engine needs of the graphical setup. gui/setup defines all of it.
#pragma once

#include <cstdint>

#include "platform/uefi/private/setup_services.h"
#include "platform/uefi/private/special_control.h"
#include "platform/uefi/uefi.h"

// Runs the graphical setup until the user leaves it.
EFI_STATUS SendFormGui();
// A driver's callback may have drawn on the screen itself, with forms or popups of its own: the whole page is shown
// again, in its mode. Nothing happens while no page is on the screen.
void RepaintAfterDriverUi();
// Announces setup entry and asks for the setup password. Only the first call in a boot does anything.
void SignalSetupEntry();

// Members of SetupServicesProtocol.
uint64_t GetEditCallbackFlags();
void* ShowInputPopup(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID prompt, char16_t* text, size_t length);
EFI_STATUS LaunchOcProfilePage(OC_PROFILE_CALLBACK callback);

// What a form's exit-action control asks for. An unknown action does nothing.
void RunExitAction(ExitAction action);
// Tells the user that the settings could not be saved.
void ShowSaveError();
// Each shows its question and returns at once; the message-box page acts on the answer later.
void ConfirmSaveAndExit();
void ConfirmExitWithoutSaving();
void ConfirmResetWithoutSaving();
// Leaves the form page that shows gCurrentPageIndex.
EFI_STATUS LeaveCurrentForm();

// The page that lists the form sets which the setup data image does not know; 0 until the pages are built.
uint16_t DynamicPagesParent();
// Builds the form pages of the engine pages in [firstPageIndex, endPageIndex).
void BuildFormPages(uint32_t firstPageIndex, uint32_t endPageIndex);
// Opens the form page of an engine page (OpenFormPage) after the one that was showing went away.
void ReopenFormPage(uint32_t pageIndex);
// The engine page is about to go away: its form page, if one was built for that form and package list, joins the
// removal list. The page record is still whole during the call.
void RetireFormPage(uint32_t pageIndex);
// A form set was parsed: points the items of every form page at the current page and control records.
void RebindPageItems(EFI_HII_HANDLE parsedFormSet);
