// The driver of the board's sensor hub, as far as it reports its health: a new board's hub lacks its calibration
// record until it has been repaired once.
#pragma once

void InstallSensorHubDriver();
