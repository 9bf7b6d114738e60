// The UDP4 protocol, which leads to the name servers.
#include <deque>
#include <utility>

#include "platform/runtime/scoped_event.h"
#include "platform/uefi/protocols/udp4.h"
#include "tests/sim/network/network.h"

namespace sim {
namespace {

using Token = EFI_UDP4_COMPLETION_TOKEN;

constexpr uint16_t kDnsPort = 53, kChosenPort = 49200;

// A received datagram, until its user signals that it is done with it.
struct Loan {
    Bytes datagram;
    // Its fragment points into the datagram above, so both have to live equally long.
    EFI_UDP4_RECEIVE_DATA data;
    // Signalling it deletes the whole Loan, this event included.
    ScopedEvent recycle;
};

// Sends queries to the name servers and queues their replies. A reply and a receive may come in
// either order: both Transmit's delayed action and Receive call Deliver, which acts once it has
// one of each.
class UdpChild : public Child {
public:
    explicit UdpChild(Adapter& adapter) : Child(adapter) {
        protocol_.GetModeData = kMethod<&UdpChild::GetModeData>;
        protocol_.Configure = kMethod<&UdpChild::Configure>;
        protocol_.Routes = kMethod<&UdpChild::Routes>;
        protocol_.Transmit = kMethod<&UdpChild::Transmit>;
        protocol_.Receive = kMethod<&UdpChild::Receive>;
        protocol_.Cancel = kMethod<&UdpChild::Cancel>;
        protocol_.Poll = kSucceeds;
    }

    void* Protocol() override { return &protocol_; }
    void Abort() override { Cancel(nullptr); }

private:
    // Gives back the port that Configure chose, which the user needs because Transmit insists on
    // it as the source port.
    EFI_STATUS GetModeData(EFI_UDP4_CONFIG_DATA* config, void*, void*, void*) {
        if (!config_) return EFI_NOT_STARTED;
        *config = *config_;
        return EFI_SUCCESS;
    }

    EFI_STATUS Configure(const EFI_UDP4_CONFIG_DATA* config) {
        if (config_) return EFI_ALREADY_STARTED;
        config_ = *config;
        if (config_->StationPort == 0) config_->StationPort = kChosenPort;
        return EFI_SUCCESS;
    }

    EFI_STATUS Routes(bool, const Ip*, const Ip*, const Ip* gateway) {
        if (!config_) return EFI_NOT_STARTED;
        gateways_.push_back(*gateway);
        return EFI_SUCCESS;
    }

    EFI_STATUS Transmit(Token* token) {
        if (!config_) return EFI_NOT_STARTED;
        const EFI_UDP4_TRANSMIT_DATA& data = *token->Packet.TxData;
        const EFI_UDP4_SESSION_DATA& session = *data.UdpSessionData;
        const Bytes query = Gather(data.FragmentTable, data.FragmentCount);
        // The stated length has to match the fragments, and the source port the configured one.
        if (query.size() != data.DataLength || session.SourcePort != config_->StationPort) return EFI_INVALID_PARAMETER;

        Network& network = adapter_.network;
        std::optional<Bytes> reply;
        // A query to another port or an unreachable address still completes with success, as a UDP
        // sender learns nothing of a loss.
        if (session.DestinationPort == kDnsPort &&
            adapter_.Reaches(session.SourceAddress, config_->SubnetMask, gateways_, session.DestinationAddress)) {
            // Asked at once, so the query is logged with the time of sending; only the reply waits
            // for the trip.
            reply = network.dns.Answer(session.DestinationAddress, query, network.http.address);
        }
        Later([this, token, reply] {
            // The send completes before its reply is queued, so the user sees the two in that
            // order. The token has to stay valid until then.
            Complete(*token, EFI_SUCCESS);
            if (reply) queue_.push_back(*reply);
            Deliver();
        });
        return EFI_SUCCESS;
    }

    EFI_STATUS Receive(Token* token) {
        if (!config_) return EFI_NOT_STARTED;
        if (receive_) return EFI_ACCESS_DENIED;
        receive_ = token;
        // A datagram that is already queued completes the token before Receive returns.
        Deliver();
        return EFI_SUCCESS;
    }

    // Whatever token is passed, the one pending receive is aborted. Sends are not affected.
    EFI_STATUS Cancel(Token*) {
        if (!receive_) return EFI_NOT_FOUND;
        Complete(*std::exchange(receive_, nullptr), EFI_ABORTED);
        return EFI_SUCCESS;
    }

    void Deliver() {
        if (!receive_ || queue_.empty()) return;
        // Nothing here frees the Loan: it belongs to the user until RecycleSignal is signalled. It
        // is on the heap because the event and the fragment table keep pointers into it.
        Loan* loan = new Loan{queue_.front()};
        queue_.pop_front();
        const auto size = static_cast<uint32_t>(loan->datagram.size());
        const auto recycle = [](EFI_EVENT, void* done) { delete static_cast<Loan*>(done); };
        loan->recycle = ScopedEvent(EVT_NOTIFY_SIGNAL, TPL_NOTIFY, recycle, loan);
        loan->data = {.RecycleSignal = loan->recycle.Get(),
                      .DataLength = size,
                      .FragmentCount = 1,
                      .FragmentTable = {{size, loan->datagram.data()}}};
        receive_->Packet.RxData = &loan->data;
        // The slot is emptied first, so that the user's event can call Receive again without being
        // denied. Further datagrams wait for that next call.
        Complete(*std::exchange(receive_, nullptr), EFI_SUCCESS);
    }

    Instance<EFI_UDP4_PROTOCOL, UdpChild> protocol_{this};
    std::optional<EFI_UDP4_CONFIG_DATA> config_;
    std::vector<Ip> gateways_;
    // Replies that no receive has taken yet, oldest first.
    std::deque<Bytes> queue_;
    Token* receive_ = nullptr;
};

}  // namespace

std::shared_ptr<Child> NewUdpChild(Adapter& adapter) { return std::make_shared<UdpChild>(adapter); }

}  // namespace sim
