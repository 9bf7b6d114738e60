// The board's package list in the HII database.
#pragma once

#include <span>
#include <string>

#include "platform/uefi/hii.h"
#include "platform/uefi/uefi.h"

EFI_STATUS PublishFormPackages(EFI_HANDLE driver);

// Null until the packages are published.
EFI_HII_HANDLE FormPackagesHandle();

// `packageList` is a filled-in copy of forms::kFormPackageList. Its length is unchanged, so the compiled pages fit it.
EFI_STATUS ReplaceFormPackage(std::span<const uint8_t> packageList);

// Gives a live string its text. It stands in the first language only, and the others find it there.
void SetFormText(EFI_STRING_ID id, const std::u16string& text);
