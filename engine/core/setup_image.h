// The setup data image: pages, controls and variables compiled with the firmware and carried in the driver's own file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/setup_records.h"

struct SPECIAL_CONTROL;

inline constexpr EFI_GUID SetupDataSectionGuid = "FE612B72-203C-47B1-8560-A66D946EB371"_guid;

struct CompiledPage {
    PAGE_INFO info;
    std::vector<uint32_t> controlOffsets;  // Into gCompiledControls.
};

extern SETUP_DATA_HEADER gSetupHeader;
extern SETUP_SCREEN_INFO gScreenInfo;
extern std::vector<CompiledPage> gCompiledPageList;
extern std::span<const uint8_t> gCompiledControls;
extern std::vector<VARIABLE_INFO> gCompiledVariableList;
extern std::vector<FORMSET_INFO> gCompiledFormSetList;
// Entry n is the length of the form package that identity n + 1 was compiled from.
extern std::vector<uint32_t> gFormSetPackageLengths;
extern std::vector<const SPECIAL_CONTROL*> gSpecialControls;

// Reads the image from the driver's firmware file and keeps it.
EFI_STATUS LoadSetupDataImage(EFI_HANDLE image);
// Fills the tables above from the image and makes them the current ones. EFI_VOLUME_CORRUPTED when it is malformed.
EFI_STATUS IndexSetupData();

// The whole compiled record at an offset of the control area; empty when it does not fit.
std::span<const uint8_t> CompiledControlRecord(uint32_t offset);
