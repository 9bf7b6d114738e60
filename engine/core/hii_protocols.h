// The firmware's HII protocols, and the way from a package list to the driver that published it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/uefi/protocols/device_path.h"
#include "platform/uefi/protocols/hii_config.h"
#include "platform/uefi/protocols/hii_database.h"
#include "platform/uefi/protocols/hii_font.h"
#include "platform/uefi/protocols/hii_string.h"

extern EFI_HII_FONT_PROTOCOL* gHiiFont;
extern EFI_HII_DATABASE_PROTOCOL* gHiiDatabase;
extern EFI_HII_STRING_PROTOCOL* gHiiString;
extern EFI_HII_CONFIG_ROUTING_PROTOCOL* gHiiConfigRouting;

// Fills in the four pointers above.
EFI_STATUS LocateHiiProtocols();

// Setup's entry asks for the drivers of the same few package lists hundreds of times, and each answer costs the
// firmware a search of its database and of the driver's handle. While one of these lives, each driver protocol that
// was found is kept for the next call, until its package list changes.
class DriverLookupReuse {
public:
    DriverLookupReuse();
    DriverLookupReuse(const DriverLookupReuse&) = delete;
    DriverLookupReuse& operator=(const DriverLookupReuse&) = delete;
    ~DriverLookupReuse();
};
void ForgetDriverLookups();
// A removed package list's handle may come back for another driver.
void ForgetDriverLookups(EFI_HII_HANDLE handle);
inline constexpr uint32_t kNoLookupGeneration = UINT32_MAX;
// Changes whenever all kept lookups are forgotten; kNoLookupGeneration while nothing is kept.
uint32_t DriverLookupGeneration();
// Changes also when the package list's lookups are forgotten. What is derived from the protocols of the list's driver
// may be kept as long as this stays the same.
uint32_t DriverLookupGeneration(EFI_HII_HANDLE handle);

EFI_STATUS GetConfigAccess(EFI_HII_HANDLE handle, EFI_HII_CONFIG_ACCESS_PROTOCOL*& access);
// The device path of the package list's driver handle.
EFI_STATUS GetHandleDevicePath(EFI_HII_HANDLE handle, const EFI_DEVICE_PATH_PROTOCOL*& path);
// That path as text; empty when there is none.
std::u16string HandleDevicePathText(EFI_HII_HANDLE handle);
