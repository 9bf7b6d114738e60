// The page on which the fans' profiles and curves are chosen.
#pragma once

void OpenFanPage();
// The same, from either mode only.
void FanHotKey();
