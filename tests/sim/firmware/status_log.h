// The status-code channel and the debug log that travels on it. SIM_LOG=1 in the environment echoes the log.
#pragma once

#include "platform/uefi/protocols/status_code.h"
#include "tests/sim/component.h"

namespace sim {

class StatusLog : public Component<StatusLog> {
public:
    struct Code {
        uint32_t type, value;
        bool operator==(const Code&) const = default;
    };
    // Both run on through resets.
    std::vector<Code> codes;
    std::string text;

    bool Contains(std::string_view part) const { return text.find(part) != text.npos; }
    size_t Count(uint32_t type, uint32_t value) const;

    void PowerOn();

private:
    EFI_STATUS Report(uint32_t type, uint32_t value, uint32_t instance, const EFI_GUID* caller,
                      const EFI_STATUS_CODE_DATA* data);

    EFI_STATUS_CODE_PROTOCOL protocol_{};
};

}  // namespace sim
