/*
 * Works the date out as an origin plus the processor's uptime, so setting the clock moves only the
 * origin and time runs on with the virtual clock. PowerOn fills in the four runtime services,
 * which return `status` while it is an error and then change nothing. The alarm is merely stored
 * and reported back here.
 */
#include "tests/sim/firmware/rtc.h"

#include "tests/sim/processor.h"

namespace sim {
namespace {

namespace chrono = std::chrono;

constexpr int kMinutesInDay = 1440;

chrono::seconds Uptime() { return chrono::floor<chrono::seconds>(Processor::Get().Now()); }

bool IsValid(const EFI_TIME& time) {
    // The unspecified zone is 2047, outside the range of 1440 minutes either way, so it needs a
    // case of its own.
    const bool zoneIsValid = time.TimeZone == EFI_UNSPECIFIED_TIMEZONE || std::abs(time.TimeZone) <= kMinutesInDay;
    // ok() knows the length of each month: 29 February passes for 2024 but not for 2025.
    return time.Year >= 1900 && time.Year <= 9999 && (chrono::year{time.Year} / time.Month / time.Day).ok() &&
           time.Hour < 24 && time.Minute < 60 && time.Second < 60 && time.Nanosecond < 1'000'000'000 && zoneIsValid;
}

}  // namespace

void Rtc::PowerOn(EFI_RUNTIME_SERVICES& services) {
    // A zeroed alarm time has month 0 and is replaced by the current time; a valid one from an
    // earlier boot stays.
    if (!IsValid(wakeUpTime)) wakeUpTime = Time();
    services.GetTime = kService<&Rtc::GetTime>;
    services.SetTime = kService<&Rtc::SetTime>;
    services.GetWakeupTime = kService<&Rtc::GetWakeupTime>;
    services.SetWakeupTime = kService<&Rtc::SetWakeupTime>;
}

EFI_TIME Rtc::Time() const {
    const chrono::sys_seconds now = origin_ + Uptime();
    const chrono::sys_days today = chrono::floor<chrono::days>(now);
    const chrono::year_month_day date{today};
    const chrono::hh_mm_ss clock{now - today};
    EFI_TIME time{};
    time.Year = int{date.year()};
    time.Month = unsigned{date.month()};
    time.Day = unsigned{date.day()};
    time.Hour = clock.hours().count();
    time.Minute = clock.minutes().count();
    time.Second = clock.seconds().count();
    time.TimeZone = EFI_UNSPECIFIED_TIMEZONE;
    return time;
}

void Rtc::Set(int year, int month, int day, int hour, int minute, int second) {
    // Time adds the uptime again, so it is taken off here: setting 12:00:00 at an uptime of 100
    // seconds puts the origin at 11:58:20.
    origin_ = chrono::sys_days{chrono::year{year} / month / day} + hour * 1h + minute * 1min + second * 1s - Uptime();
}

EFI_STATUS Rtc::GetTime(EFI_TIME* time, const void*) {
    Processor::Get().Spin();
    if (!time) return EFI_INVALID_PARAMETER;
    if (!EFI_ERROR(status)) *time = Time();
    return status;
}

EFI_STATUS Rtc::SetTime(const EFI_TIME* time) {
    if (!time || !IsValid(*time)) return EFI_INVALID_PARAMETER;
    // The zone and the nanoseconds are checked but not kept.
    if (!EFI_ERROR(status)) Set(time->Year, time->Month, time->Day, time->Hour, time->Minute, time->Second);
    return status;
}

EFI_STATUS Rtc::GetWakeupTime(bool* enabled, bool* pending, EFI_TIME* time) {
    if (!enabled || !pending || !time) return EFI_INVALID_PARAMETER;
    if (EFI_ERROR(status)) return status;
    *enabled = wakeUpEnabled;
    *pending = false;
    *time = wakeUpTime;
    return EFI_SUCCESS;
}

EFI_STATUS Rtc::SetWakeupTime(bool enable, const EFI_TIME* time) {
    // Switching the alarm off needs no time, and the one stored before remains.
    if (enable && (!time || !IsValid(*time))) return EFI_INVALID_PARAMETER;
    if (EFI_ERROR(status)) return status;
    wakeUpEnabled = enable;
    if (enable) wakeUpTime = *time;
    return EFI_SUCCESS;
}

}  // namespace sim
