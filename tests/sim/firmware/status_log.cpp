/*
 * Receives status codes through the protocol that PowerOn installs and sorts them: debug strings
 * are joined into `text`, and codes of other types go to `codes`, where Count looks for them.
 */
#include "tests/sim/firmware/status_log.h"

#include <algorithm>
#include <cstdio>

#include "tests/sim/firmware/handles.h"

namespace sim {

void StatusLog::PowerOn() {
    protocol_.ReportStatusCode = kService<&StatusLog::Report>;
    Handles::Get().Install(&protocol_);
}

size_t StatusLog::Count(uint32_t type, uint32_t value) const { return std::ranges::count(codes, Code{type, value}); }

EFI_STATUS StatusLog::Report(uint32_t type, uint32_t value, uint32_t, const EFI_GUID*,
                             const EFI_STATUS_CODE_DATA* data) {
    if ((type & EFI_STATUS_CODE_TYPE_MASK) != EFI_DEBUG_CODE) {
        codes.push_back({type, value});
    } else if (data && data->Type == EFI_STATUS_CODE_STRING_DATA::kGuid) {
        // Read once, at the first debug string; any value turns the echo on, even an empty one.
        static const bool echo = std::getenv("SIM_LOG");
        const char* line = reinterpret_cast<const EFI_STATUS_CODE_STRING_DATA*>(data)->Ascii;
        text += line;
        if (echo) std::fputs(line, stderr);
    }
    return EFI_SUCCESS;
}

}  // namespace sim
