// The progress box of a download, which a timer keeps up to date while the download holds the processor.
#pragma once

enum class DownloadProgress { Open, Close };

// Opening an open box, or closing a closed one, does nothing.
void ShowDownloadProgress(DownloadProgress request);
