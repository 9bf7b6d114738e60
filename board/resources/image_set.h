// ImageResourceProtocol over the firmware file that make-image-set builds.
#pragma once

void InstallImageResources();
