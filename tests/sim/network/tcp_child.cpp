// The TCP4 protocol, which leads to the web server.
#include <utility>

#include "platform/uefi/protocols/tcp4.h"
#include "tests/sim/network/network.h"

namespace sim {
namespace {

constexpr uint16_t kHttpPort = 80;

// Empties the slot before it signals, because the event may run the user's code, which may start
// the next operation in the same slot. An empty slot is left alone, so Abort can pass all of them.
template <typename Token>
void Finish(Token*& pending, EFI_STATUS status) {
    if (pending) Complete(std::exchange(pending, nullptr)->CompletionToken, status);
}

// One connection to the web server. Each operation parks its token in a slot and returns at once;
// a delayed action completes it. Transmit appends the server's whole response to the stream, and
// Deliver hands that out piece by piece as receives come in.
class TcpChild : public Child {
public:
    explicit TcpChild(Adapter& adapter) : Child(adapter), server_(adapter.network.http) {
        protocol_.Configure = kMethod<&TcpChild::Configure>;
        protocol_.Routes = kMethod<&TcpChild::Routes>;
        protocol_.Connect = kMethod<&TcpChild::Connect>;
        protocol_.Transmit = kMethod<&TcpChild::Transmit>;
        protocol_.Receive = kMethod<&TcpChild::Receive>;
        protocol_.Close = kMethod<&TcpChild::Close>;
        protocol_.Poll = kSucceeds;
    }

    void* Protocol() override { return &protocol_; }

    // The access point goes first: code run by the completions then gets EFI_NOT_STARTED for a new
    // operation, and delayed actions still under way find the server out of reach.
    void Abort() override {
        point_.reset();
        connected_ = false;
        Finish(connect_, EFI_ABORTED);
        Finish(transmit_, EFI_ABORTED);
        Finish(receive_, EFI_ABORTED);
        Finish(close_, EFI_ABORTED);
    }

private:
    // Asked when a delayed action runs, not when the operation starts. A server that falls silent
    // in between therefore leaves the token pending, with no error, until Abort. A refusing door
    // passes here, since Connect has to answer it.
    bool ReachesServer() const {
        return point_ && point_->RemoteAddress == server_.address && point_->RemotePort == kHttpPort &&
               server_.door != HttpServer::Door::Silent &&
               adapter_.Reaches(point_->StationAddress, point_->SubnetMask, gateways_, server_.address);
    }

    // A null config resets the instance. A second config without a reset in between is denied.
    EFI_STATUS Configure(const EFI_TCP4_CONFIG_DATA* config) {
        if (config && point_) return EFI_ACCESS_DENIED;
        Abort();
        if (config) point_ = config->AccessPoint;
        return EFI_SUCCESS;
    }

    EFI_STATUS Routes(bool, const Ip*, const Ip*, const Ip* gateway) {
        if (!point_) return EFI_NOT_STARTED;
        gateways_.push_back(*gateway);
        return EFI_SUCCESS;
    }

    EFI_STATUS Connect(EFI_TCP4_CONNECTION_TOKEN* token) {
        if (!point_) return EFI_NOT_STARTED;
        if (!point_->ActiveFlag || connected_ || connect_) return EFI_ACCESS_DENIED;
        connect_ = token;
        Later([this] {
            if (!ReachesServer()) return;
            // Set before the token completes, so that a Transmit from its event is not denied.
            connected_ = server_.door == HttpServer::Door::Open;
            Finish(connect_, connected_ ? EFI_SUCCESS : EFI_CONNECTION_REFUSED);
        });
        return EFI_SUCCESS;
    }

    EFI_STATUS Transmit(EFI_TCP4_IO_TOKEN* token) {
        if (!point_) return EFI_NOT_STARTED;
        if (!connected_ || transmit_) return EFI_ACCESS_DENIED;
        transmit_ = token;
        Later([this] {
            // Abort may have completed the token during the delay.
            if (!transmit_ || !ReachesServer()) return;
            const EFI_TCP4_TRANSMIT_DATA& data = *transmit_->Packet.TxData;
            const Bytes request = Gather(data.FragmentTable, data.FragmentCount);
            // Once the server has closed, a request is still taken and its token succeeds, but no
            // response follows.
            if (!serverClosed_) {
                const HttpServer::Response response = server_.Answer({request.begin(), request.end()});
                responseStart_ = stream_.size();
                serverClosed_ = response.close;
                trickle_ = response.trickle;
                trickleSize_ = response.trickleSize;
                // The header goes out whole, as a server writes it.
                const std::string_view text(reinterpret_cast<const char*>(response.bytes.data()),
                                            response.bytes.size());
                const size_t headerEnd = text.find("\r\n\r\n");
                // Computed before the response is appended, while the stream's size is still the
                // response's start. With 100 bytes in the stream and the blank line found at 40,
                // the trickle begins at 144. Without a blank line the whole response trickles.
                trickleFrom_ = stream_.size() + (headerEnd == text.npos ? 0 : headerEnd + 4);
                Append(stream_, response.bytes);
            }
            // The request completes before any of its response arrives. A receive that is already
            // waiting is then served by Deliver.
            Finish(transmit_, EFI_SUCCESS);
            if (trickle_ == Duration{}) return Deliver();
            Later([this] { Deliver(); }, trickle_);
        });
        return EFI_SUCCESS;
    }

    EFI_STATUS Receive(EFI_TCP4_IO_TOKEN* token) {
        if (!point_) return EFI_NOT_STARTED;
        if (!connected_ || receive_) return EFI_ACCESS_DENIED;
        // The close shows only after the last byte has been read; until then receives go on as
        // usual.
        if (serverClosed_ && delivered_ == stream_.size()) return EFI_CONNECTION_FIN;
        receive_ = token;
        Later([this] { Deliver(); }, trickle_);
        return EFI_SUCCESS;
    }

    // Serves at most one receive with at most one piece. With nothing to hand out, the receive
    // stays pending unless the server has closed.
    void Deliver() {
        if (!receive_ || !ReachesServer()) return;
        if (delivered_ == stream_.size()) return serverClosed_ ? Finish(receive_, EFI_CONNECTION_FIN) : void();
        EFI_TCP4_RECEIVE_DATA& data = *receive_->Packet.RxData;
        EFI_FRAGMENT_DATA& fragment = data.FragmentTable[0];
        size_t most = server_.segmentSize;
        // While trickling, the rest of the header comes as one piece whatever the segment size:
        // from 100 to 144 that is 44 bytes.
        if (trickle_ != Duration{}) most = delivered_ >= trickleFrom_ ? trickleSize_ : trickleFrom_ - delivered_;
        size_t size = std::min({stream_.size() - delivered_, most, size_t{fragment.FragmentLength}});
        // With the response at 100, an end of 20 cuts a piece of 44 bytes down to 20. The bounds
        // are strict, so no piece becomes empty, and as the size shrinks the nearest end wins in
        // whatever order they are listed.
        for (const size_t end : server_.segmentEnds) {
            const size_t at = responseStart_ + end;
            if (at > delivered_ && at < delivered_ + size) size = at - delivered_;
        }
        std::memcpy(fragment.FragmentBuffer, &stream_[delivered_], size);
        delivered_ += size;
        // Overwrites the buffer length in the caller's own table, so a caller that reuses the
        // token has to set it again.
        data.DataLength = fragment.FragmentLength = size;
        Finish(receive_, EFI_SUCCESS);
    }

    EFI_STATUS Close(EFI_TCP4_CLOSE_TOKEN* token) {
        if (!point_) return EFI_NOT_STARTED;
        if (close_) return EFI_ACCESS_DENIED;
        close_ = token;
        Later([this] {
            if (!ReachesServer()) return;
            connected_ = false;
            Finish(close_, EFI_SUCCESS);
        });
        return EFI_SUCCESS;
    }

    Instance<EFI_TCP4_PROTOCOL, TcpChild> protocol_{this};
    HttpServer& server_;
    std::optional<EFI_TCP4_ACCESS_POINT> point_;
    std::vector<Ip> gateways_;
    bool connected_ = false, serverClosed_ = false;
    Duration trickle_{};
    size_t trickleSize_ = 1, trickleFrom_ = 0;
    // Holds the responses one after another and is not trimmed, so delivered_, trickleFrom_ and
    // responseStart_ are all offsets from its beginning.
    Bytes stream_;
    size_t delivered_ = 0;
    size_t responseStart_ = 0;  // Of the last response in the stream.
    // The tokens belong to the caller and must outlive the operation. Null means that none of that
    // kind is pending.
    EFI_TCP4_CONNECTION_TOKEN* connect_ = nullptr;
    EFI_TCP4_IO_TOKEN *transmit_ = nullptr, *receive_ = nullptr;
    EFI_TCP4_CLOSE_TOKEN* close_ = nullptr;
};

}  // namespace

std::shared_ptr<Child> NewTcpChild(Adapter& adapter) { return std::make_shared<TcpChild>(adapter); }

}  // namespace sim
