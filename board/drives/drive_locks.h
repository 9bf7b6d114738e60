// ATA security for the board's SATA disks. The disks of a virtual machine have none of their own, so the board plays
// their part: it keeps digests of the passwords in NVRAM and cuts off a disk that stays locked. The data are not
// encrypted, and the lock ends with the boot services.
#pragma once

void InstallDriveLocks();
