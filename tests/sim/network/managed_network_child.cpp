// The Managed Network protocol, for the PPPoE frames that the concentrator understands.
#include <deque>
#include <utility>

#include "platform/runtime/byte_writer.h"
#include "platform/runtime/scoped_event.h"
#include "platform/uefi/protocols/managed_network.h"
#include "tests/sim/network/network.h"

namespace sim {
namespace {

using Frame = Concentrator::Frame;
using Token = EFI_MANAGED_NETWORK_COMPLETION_TOKEN;

constexpr uint32_t kEthernetHeaderSize = 14, kLargestPayload = 1500, kSmallestPayload = 46;
constexpr uint8_t kVersionAndType = 0x11;

// A session frame is told from discovery by its code 0, unless the frame names another type
// itself.
uint16_t EtherTypeOf(const Frame& frame) {
    if (frame.otherEtherType != 0) return frame.otherEtherType;
    return frame.code == 0 ? Concentrator::kSession : Concentrator::kDiscovery;
}

// A received frame, until its user signals that it is done with it.
struct Loan {
    // The receive data points into the frame and the packet, so a loan stays at one heap address
    // until it is deleted.
    Frame frame;
    Bytes packet;
    EFI_MANAGED_NETWORK_RECEIVE_DATA data;
    ScopedEvent recycle;
};

// Pairs received frames with receive tokens, whichever comes first: OnFrame queues a frame,
// Receive stores a token, and both call Deliver. Transmit takes the opposite way, from the
// caller's fragments to a parsed frame for the adapter.
class ManagedNetworkChild : public Child {
public:
    explicit ManagedNetworkChild(Adapter& adapter) : Child(adapter) {
        protocol_.GetModeData = kMethod<&ManagedNetworkChild::GetModeData>;
        protocol_.Configure = kMethod<&ManagedNetworkChild::Configure>;
        protocol_.Transmit = kMethod<&ManagedNetworkChild::Transmit>;
        protocol_.Receive = kMethod<&ManagedNetworkChild::Receive>;
        protocol_.Cancel = kMethod<&ManagedNetworkChild::Cancel>;
        // Frames arrive through timed events, so polling has nothing to do.
        protocol_.Poll = kSucceeds;
    }

    void* Protocol() override { return &protocol_; }

    // Configuration and queue go first, so a receiver that reacts to the abort with a new Receive
    // gets EFI_NOT_STARTED. Runs when the child is destroyed and when it is configured with null.
    void Abort() override {
        config_.reset();
        queue_.clear();
        if (receive_) Complete(*std::exchange(receive_, nullptr), EFI_ABORTED);
    }

    void OnFrame(const Frame& frame) override {
        // A filter of 0 takes every type.
        const uint16_t filter = config_ ? config_->ProtocolTypeFilter : 0;
        // A child without a configuration drops frames instead of queueing them for later.
        if (!config_ || (filter != 0 && filter != EtherTypeOf(frame))) return;
        queue_.push_back(frame);
        Deliver();
    }

private:
    // The mode is filled in before the configuration is looked at, so a caller can learn the MAC
    // address even when the status is EFI_NOT_STARTED.
    EFI_STATUS GetModeData(EFI_MANAGED_NETWORK_CONFIG_DATA*, EFI_SIMPLE_NETWORK_MODE* mode) {
        *mode = {.HwAddressSize = sizeof(MacAddress), .MediaHeaderSize = kEthernetHeaderSize};
        std::ranges::copy(adapter_.mac, mode->CurrentAddress.Addr);
        return config_ ? EFI_SUCCESS : EFI_NOT_STARTED;
    }

    EFI_STATUS Configure(const EFI_MANAGED_NETWORK_CONFIG_DATA* config) {
        if (config) {
            config_ = *config;
        } else {
            Abort();
        }
        return EFI_SUCCESS;
    }

    EFI_STATUS Transmit(Token* token) {
        if (!config_) return EFI_NOT_STARTED;
        const EFI_MANAGED_NETWORK_TRANSMIT_DATA& data = *token->Packet.TxData;
        // The fragments must hold the complete frame, with the 14 bytes of Ethernet header in
        // front: destination, source and type. The PPPoE header follows.
        const Bytes bytes = Gather(data.FragmentTable, data.FragmentCount);
        ByteReader in(bytes);
        // Values in braces are evaluated from left to right, so the destination is read before the
        // source.
        Frame frame{in.Read<MacAddress>(), in.Read<MacAddress>()};
        const uint16_t etherType = in.U16BigEndian();
        const uint8_t versionAndType = in.U8();
        frame.code = in.U8();
        frame.sessionId = in.U16BigEndian();
        // The length field decides how much is payload. The check below then demands that nothing
        // is missing and nothing is left over.
        Append(frame.payload, in.Bytes(in.U16BigEndian()));
        if (in.Overran() || !in.AtEnd() || versionAndType != kVersionAndType || etherType != EtherTypeOf(frame) ||
            frame.source != adapter_.mac || data.HeaderLength + data.DataLength != bytes.size()) {
            Violation("a malformed PPPoE frame");
        }
        // A payload of 1500 bytes still goes out; one of 1501 is refused, and its token is not
        // completed.
        if (data.DataLength > kLargestPayload) return EFI_INVALID_PARAMETER;
        adapter_.Transmit(frame);
        // The token completes before Transmit returns, while the answers come later through an
        // event. A transmission is therefore not pending when Cancel is called.
        Complete(*token, EFI_SUCCESS);
        return EFI_SUCCESS;
    }

    EFI_STATUS Receive(Token* token) {
        if (!config_) return EFI_NOT_STARTED;
        // One token can wait at a time; the next is accepted once this one has completed or was
        // cancelled.
        if (receive_) return EFI_ACCESS_DENIED;
        receive_ = token;
        Deliver();
        return EFI_SUCCESS;
    }

    EFI_STATUS Cancel(Token*) {
        if (!receive_) return EFI_NOT_FOUND;
        Complete(*std::exchange(receive_, nullptr), EFI_ABORTED);
        return EFI_SUCCESS;
    }

    void Deliver() {
        // Hands over one frame for each token. Further frames stay queued in their order until the
        // next Receive.
        if (!receive_ || queue_.empty()) return;
        Loan* loan = new Loan{std::move(queue_.front())};
        queue_.pop_front();
        Frame& frame = loan->frame;
        ByteWriter packet;
        if (frame.otherEtherType == 0) {
            // Puts back the 6 bytes of PPPoE header that parsing had taken off.
            packet.U8(kVersionAndType).U8(frame.code).U16BigEndian(frame.sessionId).U16BigEndian(frame.payload.size());
        }
        // Pads with zeros or not at all: 6 bytes of header and 12 of payload get 28 more to reach
        // 46. The minimum keeps the unsigned subtraction from wrapping for longer packets.
        packet.Bytes(frame.payload).Fill(kSmallestPayload - std::min<size_t>(packet.Size(), kSmallestPayload));
        loan->packet = packet.Take();
        // Signalling the event deletes the loan and with it the event itself, so the receiver must
        // not touch the data after that.
        const auto recycle = [](EFI_EVENT, void* done) { delete static_cast<Loan*>(done); };
        loan->recycle = ScopedEvent(EVT_NOTIFY_SIGNAL, TPL_NOTIFY, recycle, loan);
        loan->data = {.RecycleEvent = loan->recycle.Get(),
                      .DataLength = static_cast<uint32_t>(loan->packet.size()),
                      .ProtocolType = EtherTypeOf(frame),
                      .DestinationAddress = &frame.destination,
                      .SourceAddress = &frame.source,
                      .PacketData = loan->packet.data()};
        receive_->Packet.RxData = &loan->data;
        // The member is cleared before the token completes, because the receiver's notification
        // may call Receive again and would otherwise be refused.
        Complete(*std::exchange(receive_, nullptr), EFI_SUCCESS);
    }

    Instance<EFI_MANAGED_NETWORK_PROTOCOL, ManagedNetworkChild> protocol_{this};
    std::optional<EFI_MANAGED_NETWORK_CONFIG_DATA> config_;
    std::deque<Frame> queue_;
    // Belongs to the caller, who must keep it alive until it completes; null while no receive is
    // pending.
    Token* receive_ = nullptr;
};

}  // namespace

std::shared_ptr<Child> NewManagedNetworkChild(Adapter& adapter) {
    return std::make_shared<ManagedNetworkChild>(adapter);
}

}  // namespace sim
