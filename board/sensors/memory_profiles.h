// The memory module's two overclocking profiles. A profile is no setting of its own: choosing one fills in the
// memory's settings on the tuning forms, and it counts as chosen while they hold its values.
#pragma once

void InstallMemoryProfiles();
