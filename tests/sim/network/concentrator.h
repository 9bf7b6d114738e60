// The provider's end of a DSL line: a PPPoE access concentrator with its PPP server.
#pragma once

#include "platform/uefi/private/pppoe_data.h"
#include "tests/sim/network/servers.h"

namespace sim {

class Concentrator {
public:
    static constexpr uint16_t kDiscovery = 0x8863, kSession = 0x8864;
    static constexpr uint8_t kPadi = 0x09, kPado = 0x07, kPadr = 0x19, kPads = 0x65, kPadt = 0xA7;
    static constexpr uint16_t kLcp = 0xC021, kPap = 0xC023, kChap = 0xC223, kIpcp = 0x8021;

    // A session frame has the code 0, and its payload starts with the PPP protocol.
    struct Frame {
        MacAddress destination, source;
        uint8_t code;
        uint16_t sessionId;
        Bytes payload;
        // For a frame of another protocol on the same wire; its payload is then sent as it is.
        uint16_t otherEtherType = 0;
        uint16_t Protocol() const { return code == 0 ? ByteReader(payload).U16BigEndian() : 0; }
    };

    enum class Login { None, Pap, Chap };
    Login login = Login::Pap;
    std::string account = "customer", password = "open sesame";
    Ip clientAddress{{10, 1, 2, 3}}, ownAddress{{10, 1, 2, 1}}, nameServer{{10, 1, 0, 53}};
    Bytes cookie = {0xC0, 0x0C, 0x1E};
    std::vector<uint8_t> rejectedIpcpOptions;
    const MacAddress mac{0x02, 0xAC, 0, 0, 0, 1};
    const uint16_t sessionId = 0x1234;

    // Gets the frames that answer one of the client's before they are sent; clearing them is silence.
    std::function<void(std::vector<Frame>& answers)> tamper;

    std::vector<Frame> received;
    size_t Count(uint8_t code) const;

    // For the adapter.
    std::vector<Frame> Answer(const Frame& frame);
    // Whether IP traffic that is wrapped as the template says gets through.
    bool Carries(const QuorPppoeData& header, const Ip& station) const;

private:
    void Offer(const Frame& request, uint8_t code);
    void OnPpp(ByteSpan payload);
    void OnLcp(uint8_t code, uint8_t id, ByteSpan data);
    void OnIpcpRequest(uint8_t id, ByteSpan data);
    void FinishLogin(uint16_t protocol, uint8_t id, bool accepted);
    void StartIpcp();
    void SendPpp(uint16_t protocol, uint8_t code, uint8_t id, ByteSpan data = {});

    std::vector<Frame> answers_;
    MacAddress client_{};
    bool loggedIn_ = false, addressGiven_ = false;
};

}  // namespace sim
