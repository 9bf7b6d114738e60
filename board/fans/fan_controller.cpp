#include "board/fans/fan_controller.h"

#include <algorithm>

#include "platform/runtime/variables.h"
#include "platform/uefi/private/fan_calibration.h"
#include "platform/uefi/private/fan_settings.h"
#include "platform/uefi/private/setup_services.h"

namespace {

constexpr size_t kBankCount = 3;
constexpr int32_t kEighths = 8;

struct FanModel {
    int32_t idleSpeed;  // at the smallest duty that is not 0
    int32_t fullSpeed;
    // What a calibration finds: the least duty from which the fan starts reliably.
    uint8_t startPercentPwm;
    uint8_t startPercentDc;
};

constexpr FanModel kFans[kFanCount] = {{450, 2200, 12, 42}, {300, 1500, 15, 46}};

uint8_t gRegisters[kBankCount][256];

uint8_t& At(FAN_REGISTER address) { return gRegisters[address.bank][address.index]; }

EFI_STATUS ReadRegister(uint8_t bank, uint8_t index, uint8_t* value) {
    if (bank >= kBankCount || !value) return EFI_INVALID_PARAMETER;
    *value = At({bank, index});
    return EFI_SUCCESS;
}

EFI_STATUS WriteRegister(uint8_t bank, uint8_t index, uint8_t value) {
    if (bank >= kBankCount) return EFI_INVALID_PARAMETER;
    At({bank, index}) = value;
    return EFI_SUCCESS;
}

FanCurveProtocol gProtocol = {.ReadRegister = ReadRegister, .WriteRegister = WriteRegister};

int32_t DutyAt(const FAN_REGISTERS& fan, int32_t degrees) {
    if (!(At(fan.mode) & kFanFollowsCurve) || degrees >= At(fan.fullSpeedTemperature)) return kFanFullDuty;
    if (degrees < static_cast<int8_t>(At(fan.stopTemperature))) return 0;

    const auto degreesAbove = [degrees](FAN_REGISTER limit) { return std::max(degrees - At(limit), 0); };
    const int32_t firstSlope = At(fan.firstSlope) & kFanSlopeMask;
    int32_t rise = firstSlope * degreesAbove(fan.startTemperature);
    if (At(fan.secondSegment) & kFanSegmentOn) {
        const int32_t secondSlope = (firstSlope + At(fan.secondSegment)) & kFanSlopeMask;
        rise += (secondSlope - firstSlope) * degreesAbove(fan.secondTemperature);
    }
    return std::clamp<int32_t>(At(fan.startDuty) + rise / kEighths, 0, kFanFullDuty);
}

struct Point {
    int32_t degrees;
    int32_t duty;
};

using Curve = std::array<Point, 3>;

Curve ManualCurve(const FAN_GROUP_SETTINGS& settings, size_t variant) {
    const auto duty = [](int32_t percent) { return (std::min(percent, 100) * kFanFullDuty + 50) / 100; };
    return {{{settings.lowerTemperature[variant], duty(settings.lowerDuty[variant])},
             {settings.middleTemperature[variant], duty(settings.middleDuty[variant])},
             {settings.upperTemperature, duty(settings.upperDuty)}}};
}

Curve ProfileCurve(uint8_t profile, const FAN_BASE_CURVE& base, const FAN_CONFIG& config, size_t variant) {
    Curve curve;
    for (size_t i = 0; i < curve.size(); ++i) {
        curve[i] = {base.temperatures[i], base.duties[i]};
        if (profile == kFanProfileSilent) curve[i].degrees += config.silent[variant].degrees[i];
        if (profile == kFanProfileTurbo) curve[i].degrees -= config.turbo[variant].degrees[i];
    }
    return curve;
}

int32_t Slope(Point from, Point to) {
    if (to.degrees <= from.degrees) return kFanSlopeMask;
    return std::clamp<int32_t>((to.duty - from.duty) * kEighths / (to.degrees - from.degrees), 0, kFanSlopeMask);
}

// A fan that is not started here runs at full speed.
void StartFan(uint8_t output, const FAN_GROUP_SETTINGS& settings, const FAN_BASE_CURVE* bases,
              const FAN_CONFIG& config) {
    if (settings.drive == kFanDriveOff) return;
    const size_t variant = settings.drive == kFanDriveDc ? FAN_VARIANT_DC : FAN_VARIANT_PWM;
    const bool isManual = settings.profile == kFanProfileManual;
    const bool mayStop = isManual && variant == FAN_VARIANT_DC && output == kChassisFanOutput && settings.allowStop;
    const auto [start, middle, end] =
        isManual ? ManualCurve(settings, variant) : ProfileCurve(settings.profile, bases[variant], config, variant);

    const FAN_REGISTERS fan(output);
    At(fan.stopTemperature) = mayStop ? start.degrees : kFanNeverStops;
    At(fan.startTemperature) = start.degrees;
    At(fan.startDuty) = start.duty;
    At(fan.firstSlope) = Slope(start, middle);
    At(fan.secondTemperature) = middle.degrees;
    At(fan.secondSegment) = kFanSegmentOn | (Slope(middle, end) - Slope(start, middle));
    At(fan.fullSpeedTemperature) = end.degrees;
    At(fan.mode) = kFanFollowsCurve;
}

// Each fan is measured as setup drives it at the moment, which may not have been saved yet.
void CalibrateFans(EFI_EVENT, void*) {
    const auto* setup = LocateProtocol<SetupServicesProtocol>();
    void* cached = nullptr;
    size_t size = 0;
    if (!setup || EFI_ERROR(setup->FindSetupVariable(FAN_SETTINGS::kName, &FAN_SETTINGS::kGuid, &cached, &size)))
        return;
    const auto settings = ByteReader(cached, size).Read<FAN_SETTINGS>();

    FAN_CALIBRATE_DATA data{};
    FAN_CALIBRATE_FLAGS flags{};
    for (size_t i = 0; i < kFanCount; ++i) {
        const bool isDc = (i == 0 ? settings.cpu : settings.chassis).drive == kFanDriveDc;
        data.minimumPercent[i] = isDc ? kFans[i].startPercentDc : kFans[i].startPercentPwm;
        flags.fans[i].calibratedFor = isDc ? kFanCalibratedForDc : kFanCalibratedForPwm;
    }
    if (EFI_ERROR(WriteVariableAs(data.kName, data.kGuid, kVariableNvBsRt, data))) return;
    WriteVariableAs(flags.kName, flags.kGuid, kVariableNvBsRt, flags);
}

}  // namespace

void InstallFanController() {
    const auto settings = ReadVariableAs<FAN_SETTINGS>(FAN_SETTINGS::kName, FAN_SETTINGS::kGuid);
    const auto config = ReadVariableAs<FAN_CONFIG>(FAN_CONFIG::kName, FAN_CONFIG::kGuid);
    if (settings && config) {
        StartFan(kCpuFanOutput, settings->cpu, config->cpu, *config);
        StartFan(kChassisFanOutput, settings->chassis, config->chassis, *config);
    }
    InstallProtocol(&gProtocol);
    NotifyOnProtocol(FanTuningNotifyProtocolGuid, CalibrateFans);
}

int32_t FanSpeedAt(uint8_t output, int32_t degrees) {
    const FanModel& fan = kFans[output - kCpuFanOutput];
    const int32_t duty = DutyAt(FAN_REGISTERS(output), degrees);
    return duty == 0 ? 0 : fan.idleSpeed + (fan.fullSpeed - fan.idleSpeed) * duty / kFanFullDuty;
}
