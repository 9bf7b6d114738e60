// Keeps a Boot#### option for every drive that holds a loader.
#pragma once

// Adds options for new drives at the end of "BootOrder", drops those that it made for drives that are gone, and
// publishes "DefaultBootOrder". Options that others made are left alone.
void RefreshDriveOptions();
