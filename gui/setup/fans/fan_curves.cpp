#include "gui/setup/fans/fan_curves.h"

#include <algorithm>

#include "engine/boot/setup_services.h"
#include "gui/setup/fans/fan_programming.h"
#include "platform/runtime/variables.h"
#include "platform/uefi/private/fan_settings.h"

namespace {

constexpr int32_t kHighestManualTemperature = 75;
constexpr int32_t kLeastDegreesApart = 5;
constexpr int32_t kUncalibratedMinimumDuty[] = {51, 153};  // PWM, DC
constexpr FAN_CURVE kFullSpeedCurve = {{0, 100, 100, 100, 100}, {255, 255, 255, 255, 255}};

struct Fan {
    FAN_CURVE_SET sets[2];            // PWM, DC
    FAN_DRIVE_VARIANT loadedVariant;  // never automatic
};

Fan gFans[kFanCount];
FanCalibrationProtocol gCurrentSets;

size_t IndexOf(FAN_GROUP group) { return group == FAN_GROUP_CPU ? 0 : 1; }

FAN_GROUP_SETTINGS& SettingsOf(FAN_GROUP group, FAN_SETTINGS& all) {
    return group == FAN_GROUP_CPU ? all.cpu : all.chassis;
}

FAN_DRIVE_VARIANT ResolveVariant(FAN_GROUP group, int32_t variant) {
    if (variant == FAN_VARIANT_AUTOMATIC) return gFans[IndexOf(group)].loadedVariant;
    return variant == FAN_VARIANT_DC ? FAN_VARIANT_DC : FAN_VARIANT_PWM;
}

int32_t Rescale(int32_t value, int32_t from, int32_t to) {
    return static_cast<int32_t>(static_cast<float>(value) * static_cast<float>(to) / static_cast<float>(from) + 0.5f);
}

// A duty above 255 would wrap around in the controller and slow the fan down.
int32_t DutyOf(int32_t percent) { return Rescale(std::min(percent, 100), 100, kFanFullDuty); }
int32_t PercentOf(int32_t duty) { return Rescale(duty, kFanFullDuty, 100); }

template <typename T>
T CachedOrZero() {
    const T* cached = FindCachedSettings<T>();
    return cached ? *cached : T{};
}

template <typename T>
std::optional<T> ReadStored() {
    return ReadVariableAs<T>(T::kName, T::kGuid);
}

FAN_DRIVE_VARIANT VariantOfDrive(uint8_t drive) {
    if (drive == kFanDriveOff || drive == kFanDriveAuto) return FAN_VARIANT_AUTOMATIC;
    return drive == kFanDriveDc ? FAN_VARIANT_DC : FAN_VARIANT_PWM;
}

FAN_DRIVE_VARIANT DetectedVariant(FAN_GROUP group) {
    const auto features = ReadStored<HARDWARE_MONITOR_FEATURES>();
    return features && features->fans[IndexOf(group)].detectedAsDc == 1 ? FAN_VARIANT_DC : FAN_VARIANT_PWM;
}

int32_t MinimumDuty(FAN_GROUP group, FAN_DRIVE_VARIANT variant) {
    const auto data = ReadStored<FAN_CALIBRATE_DATA>();
    const auto flags = ReadStored<FAN_CALIBRATE_FLAGS>();
    const uint8_t wanted = variant == FAN_VARIANT_DC ? kFanCalibratedForDc : kFanCalibratedForPwm;
    const bool isCalibrated = data && flags && flags->fans[IndexOf(group)].calibratedFor == wanted;
    return isCalibrated ? DutyOf(data->minimumPercent[IndexOf(group)]) : kUncalibratedMinimumDuty[variant];
}

int32_t ProfileOf(const FAN_GROUP_SETTINGS& settings) {
    if (settings.drive == kFanDriveOff) return FAN_PROFILE_FULL_SPEED;
    return settings.profile > FAN_PROFILE_FULL_SPEED ? uint8_t{FAN_PROFILE_STANDARD} : settings.profile;
}

FAN_CURVE ShiftedCurve(const FAN_BASE_CURVE& base, const FAN_CURVE_OFFSETS& offsets, int32_t direction) {
    FAN_CURVE curve{.x = {}, .y = {base.duties[0], base.duties[1], base.duties[2], base.duties[3], kFanFullDuty}};
    for (size_t i = 0; i < FAN_CURVE::kPoints; ++i) curve.x[i] = base.temperatures[i] + direction * offsets.degrees[i];
    return curve;
}

FAN_CURVE_SET BuildSet(FAN_GROUP group, FAN_DRIVE_VARIANT variant, const FAN_GROUP_SETTINGS& settings) {
    const auto config = CachedOrZero<FAN_CONFIG>();
    const FAN_BASE_CURVE& base = (group == FAN_GROUP_CPU ? config.cpu : config.chassis)[variant];
    const bool isLoaded = variant == gFans[IndexOf(group)].loadedVariant;

    FAN_CURVE_SET set{};
    set.group = group;
    set.profile = ProfileOf(settings);
    set.driveVariant = FAN_VARIANT_AUTOMATIC;
    set.offersFanOff = group == FAN_GROUP_CHASSIS && variant == FAN_VARIANT_DC;
    set.fanOff = set.offersFanOff ? settings.allowStop : 0;
    set.minimumDuty = isLoaded ? MinimumDuty(group, variant) : kUncalibratedMinimumDuty[variant];
    set.standard = ShiftedCurve(base, {}, 0);
    set.turbo = ShiftedCurve(base, config.turbo[variant], -1);
    set.silent = ShiftedCurve(base, config.silent[variant], +1);
    set.fullSpeed = kFullSpeedCurve;
    set.manual.x = {set.lowestTemperature, settings.lowerTemperature[variant], settings.middleTemperature[variant],
                    settings.upperTemperature, kHighestManualTemperature};
    set.manual.y = {set.minimumDuty, DutyOf(settings.lowerDuty[variant]), DutyOf(settings.middleDuty[variant]),
                    DutyOf(settings.upperDuty), kFanFullDuty};
    LimitManualCurve(set.manual, set.lowestTemperature);
    return set;
}

void StoreManualCurve(FAN_GROUP_SETTINGS& settings, const FAN_CURVE& curve, size_t variant, int32_t minimumDuty) {
    settings.lowerTemperature[variant] = curve.x[1];
    settings.middleTemperature[variant] = curve.x[2];
    settings.upperTemperature = std::min(curve.x[3], kHighestManualTemperature);
    settings.lowerDuty[variant] = PercentOf(std::max(curve.y[1], minimumDuty));
    settings.middleDuty[variant] = PercentOf(curve.y[2]);
    settings.upperDuty = curve.y[3] < minimumDuty ? 100 : std::min(PercentOf(curve.y[3]), 100);
}

void ProgramFanCurve(const FanProgrammer& fan, const FAN_CURVE_SET& set, int32_t profile, bool fanOff) {
    const FAN_CURVE* curve = set.CurveOf(profile);
    const auto point = [curve](size_t i) {
        return FAN_POINT{static_cast<uint8_t>(curve->x[i]), static_cast<uint8_t>(curve->y[i])};
    };
    if (profile == FAN_PROFILE_FULL_SPEED) {
        fan.ProgramFanFullSpeed();
    } else if (profile == FAN_PROFILE_MANUAL) {
        fan.ProgramFanCurve4(point(1), point(2), point(3));
        fan.SetStopTemperature(fanOff ? point(1).temperature : kFanNeverStops);
    } else if (set.driveVariant == FAN_VARIANT_PWM) {
        fan.ProgramFanCurve3(point(0), point(1), point(2).temperature);
    } else {
        fan.ProgramFanCurve2(point(0), point(1).temperature);
    }
}

}  // namespace

EFI_STATUS LoadFanCurveSets() {
    auto allSettings = CachedOrZero<FAN_SETTINGS>();
    for (const FAN_GROUP group : {FAN_GROUP_CPU, FAN_GROUP_CHASSIS}) {
        const FAN_GROUP_SETTINGS& settings = SettingsOf(group, allSettings);
        Fan& fan = gFans[IndexOf(group)];
        const FAN_DRIVE_VARIANT selected = VariantOfDrive(settings.drive);
        fan.loadedVariant = selected == FAN_VARIANT_AUTOMATIC ? DetectedVariant(group) : selected;
        for (const auto variant : {FAN_VARIANT_PWM, FAN_VARIANT_DC}) {
            fan.sets[variant] = BuildSet(group, variant, settings);
        }
        GetFanCurveSet(group, fan.loadedVariant);
    }
    // The sets change in place; other drivers keep the one interface.
    static EFI_HANDLE handle = nullptr;
    if (handle) return EFI_SUCCESS;
    const EFI_STATUS status = InstallProtocol(&gCurrentSets, &handle);
    if (EFI_ERROR(status)) handle = nullptr;
    return status;
}

const FAN_CURVE_SET& CurrentFanCurveSet(FAN_GROUP group) { return gCurrentSets.fans[IndexOf(group)]; }

const FAN_CURVE_SET& GetFanCurveSet(FAN_GROUP group, int32_t variant) {
    return gCurrentSets.fans[IndexOf(group)] = gFans[IndexOf(group)].sets[ResolveVariant(group, variant)];
}

void SaveFanCurve(FAN_GROUP group, int32_t profile, const FAN_CURVE& points, int32_t requestedVariant, bool fanOff) {
    const FAN_DRIVE_VARIANT variant = ResolveVariant(group, requestedVariant);
    FAN_CURVE_SET& set = gFans[IndexOf(group)].sets[variant];
    FAN_CURVE_SET& current = gCurrentSets.fans[IndexOf(group)];
    // Without the cached settings nothing would be saved, and the fans would change back at the next start.
    FAN_SETTINGS* cached = FindCachedSettings<FAN_SETTINGS>();
    if (!set.CurveOf(profile) || !cached) return;
    FAN_GROUP_SETTINGS& settings = SettingsOf(group, *cached);

    set.driveVariant = variant;
    current.profile = profile;
    if (profile == FAN_PROFILE_FULL_SPEED) {
        settings.drive = kFanDriveOff;
    } else {
        settings.drive = variant == FAN_VARIANT_DC ? kFanDriveDc : kFanDrivePwm;
        settings.profile = profile;
    }
    if (profile == FAN_PROFILE_MANUAL) {
        if (set.offersFanOff) settings.allowStop = current.fanOff = fanOff;
        set.manual = current.manual = points;
        StoreManualCurve(settings, points, variant, current.minimumDuty);
    }

    if (const auto* controller = LocateProtocol<FanCurveProtocol>()) {
        const FanProgrammer fan(*controller, group == FAN_GROUP_CPU ? kCpuFanOutput : kChassisFanOutput);
        ProgramFanCurve(fan, set, profile, set.offersFanOff && fanOff);
    }
}

void LimitManualCurve(FAN_CURVE& curve, int32_t lowestTemperature) {
    auto& x = curve.x;
    x[0] = lowestTemperature;
    for (int32_t i = 1; i < std::ssize(x); ++i) x[i] = std::max(x[i], lowestTemperature + kLeastDegreesApart * (i - 1));
    x[4] = std::min(x[4], kHighestManualTemperature);
    x[3] = std::min(x[3], x[4]);
    x[2] = std::min(x[2], x[3] - kLeastDegreesApart);
    x[1] = std::min(x[1], x[2] - kLeastDegreesApart);
}

FAN_CURVE CurveToPixels(FAN_CURVE curve, int32_t width, int32_t height) {
    for (int32_t& x : curve.x) x = Rescale(x, 100, width);
    for (int32_t& y : curve.y) y = Rescale(100 - PercentOf(y), 100, height);
    return curve;
}

FAN_CURVE PixelsToCurve(FAN_CURVE pixels, int32_t width, int32_t height) {
    for (int32_t& x : pixels.x) x = Rescale(x, width, 100);
    for (int32_t& y : pixels.y) y = DutyOf(Rescale(height - y, height, 100));
    return pixels;
}

FAN_CURVE_SET CurveSetToPixels(FAN_CURVE_SET set, int32_t width, int32_t height) {
    for (FAN_CURVE* curve : {&set.standard, &set.turbo, &set.silent, &set.fullSpeed, &set.manual}) {
        *curve = CurveToPixels(*curve, width, height);
    }
    return set;
}
