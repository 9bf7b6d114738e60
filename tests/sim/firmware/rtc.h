// The real-time clock, which follows the virtual clock, and its wake-up alarm.
#pragma once

#include "tests/sim/component.h"

namespace sim {

class Rtc : public Component<Rtc> {
public:
    EFI_TIME Time() const;
    void Set(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    bool wakeUpEnabled = false;
    EFI_TIME wakeUpTime{};
    // While this is an error, every time service returns it.
    EFI_STATUS status = EFI_SUCCESS;

    void PowerOn(EFI_RUNTIME_SERVICES& services);

private:
    EFI_STATUS GetTime(EFI_TIME* time, const void* capabilities);
    EFI_STATUS SetTime(const EFI_TIME* time);
    EFI_STATUS GetWakeupTime(bool* enabled, bool* pending, EFI_TIME* time);
    EFI_STATUS SetWakeupTime(bool enable, const EFI_TIME* time);

    // What the clock showed when the virtual clock stood at zero.
    std::chrono::sys_seconds origin_ = std::chrono::sys_days{2025y / 3 / 14} + 9h + 30min;
};

}  // namespace sim
