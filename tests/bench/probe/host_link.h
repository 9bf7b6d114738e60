// The serial line over which the benchmark tells the probe what to do. tests/bench/probe.py holds the other end.
#pragma once

#include <cstdint>

enum class Operation : uint16_t {
    kPress,        // The key, if any; then `number` keyboard polls or, with 0, as many as the screen takes to finish.
    kConfigure,    // No page animation, the network on for UEFI, and the easy mode if `number` is 1.
    kWatchMemory,  // Slows every large allocation from here on.
    kPublish,      // A form set of `number` questions, in place of the previous one.
    kDownload,     // "/<number>.zip" over the connection that setup has open.
    kTracePhases,  // With 1, each phase that setup marks from now on is reported as it starts and ends; 0 stops.
    kLanguage,     // From the next boot on: English with 0, Japanese with 1.
};

struct Command {
    Operation operation;
    uint16_t scanCode;
    char16_t character;
    uint16_t number;
};
static_assert(sizeof(Command) == 8);

// What has happened since the previous command; or, with kPhaseMark, a phase that starts (`blits` 1) or ends, whose
// name of `blittedPixels` characters follows.
struct Report {
    uint64_t status;
    uint32_t blits;
    uint32_t blittedPixels;
    uint32_t bytesInUse;
    uint32_t peakBytes;
};
static_assert(sizeof(Report) == 24);

constexpr uint64_t kPhaseMark = 0x4B52414D45534148;

void OpenHostLink();
// Sleeps until the answer comes, so that waiting takes no processor time.
Command Exchange(const Report& report);
// Waits until the other end has taken its time.
void ReportPhase(const char* phase, bool begins);
