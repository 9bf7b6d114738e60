#include "update/net/pppoe/frame_port.h"

#include <cstring>

#include "platform/runtime/pool.h"
#include "update/net/addresses.h"

namespace {

constexpr ChildMessages kMnpMessages{
    .locateFailed = "Locate Mnp Service Binding Fail = %r\n",
    .create = "Create Mnp Child Handle\n",
    .createFailed = "Create Mnp Child Fail= %r\n",
    .openFailed = "Open Mnp Protocol Fail= %r\n",
};

constexpr ChildMessages kIpMessages{
    .locateFailed = "Locate Ip Service Binding Protocol Fail= %r\n",
    .createFailed = "Create Ip Child Handle Fail = %r\n",
    .openFailed = "Open Ip Protocol Fail= %r\n",
};

// A frame on its way out. It frees itself when the driver is done with it, which may be after the port has gone.
struct Transmission {
    ByteWriter frame;
    ScopedEvent done;
    EFI_MANAGED_NETWORK_TRANSMIT_DATA data;
    EFI_MANAGED_NETWORK_COMPLETION_TOKEN token;

    ~Transmission() { WipeMemory(frame.Written().data(), frame.Size()); }
};

void OnTransmitted(EFI_EVENT, void* transmission) { delete static_cast<Transmission*>(transmission); }

}  // namespace

FramePort::FramePort(FrameListener& listener) : listener_(listener), mnp_(kMnpMessages), ip_(kIpMessages) {}

EFI_STATUS FramePort::Open(EFI_HANDLE device, EFI_HANDLE agent) {
    EFI_STATUS status = mnp_.Open(device, agent);
    if (!EFI_ERROR(status)) status = ip_.Open(device, agent);
    if (EFI_ERROR(status)) return status;

    DebugWrite("Include Mnp Configuration Table\n");
    status = SetEtherType(kEtherTypeDiscovery);
    if (LogIfFailed(status, "Include Mnp Configuration Table Fail = %r\n")) return status;
    EFI_SIMPLE_NETWORK_MODE mode{};
    status = mnp_->GetModeData(mnp_.get(), nullptr, &mode);
    if (LogIfFailed(status, "Get Underlayer Mode(SnpMode) Fail = %r\n")) return status;
    address_ = ByteReader(mode.CurrentAddress.Addr).Read<MacAddress>();
    headerSize_ = static_cast<uint16_t>(mode.MediaHeaderSize);
    return status;
}

EFI_STATUS FramePort::SetEtherType(uint16_t etherType) {
    const EFI_MANAGED_NETWORK_CONFIG_DATA config{
        .ProtocolTypeFilter = etherType,
        .EnableUnicastReceive = true,
        .EnableBroadcastReceive = true,
        .FlushQueuesOnReset = true,
    };
    return mnp_->Configure(mnp_.get(), &config);
}

void FramePort::PPPOE_Send_Frame(const PppoeFrame& frame) {
    LogPppoeFrame("PPPOE_Send_Frame", frame);
    std::unique_ptr<Transmission> out(new (std::nothrow) Transmission{BuildPppoeFrame(frame)});
    if (!out || out->frame.Failed()) return DebugWrite("EFI OUT OF RESOURCES1\n");
    out->done = ScopedEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnTransmitted, out.get());
    if (!out->done) return DebugWrite("Create Event Fail\n");

    const auto size = static_cast<uint32_t>(out->frame.Size());
    out->data = {.DataLength = size - headerSize_,
                 .HeaderLength = headerSize_,
                 .FragmentCount = 1,
                 .FragmentTable = {{size, out->frame.Written().data()}}};
    out->token = {out->done.Get(), EFI_NOT_READY, {.TxData = &out->data}};
    Transmission* pending = out.release();
    if (LogIfFailed(mnp_->Transmit(mnp_.get(), &pending->token), "Mnp Transmit Fail\n")) delete pending;
}

EFI_STATUS FramePort::StartReceiving() {
    DebugWrite("PPPOE Pre Receive\n");
    if (received_) {
        DebugWrite("EFI ALREADY STARTED\n");
        return EFI_ALREADY_STARTED;
    }
    const auto notify = [](EFI_EVENT, void* port) { static_cast<FramePort*>(port)->Receive_PPPOE_Frame(); };
    received_ = ScopedEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, notify, this);
    if (!received_) {
        DebugWrite("EFI OUT OF RESOURCES\n");
        return EFI_OUT_OF_RESOURCES;
    }
    receiveToken_ = {received_.Get(), EFI_NOT_READY};
    const EFI_STATUS status = mnp_->Receive(mnp_.get(), &receiveToken_);
    if (EFI_ERROR(status)) received_.Close();
    return status;
}

void FramePort::StopReceiving() {
    if (!received_) return;
    // Held up so that a frame arriving just now cannot start another receive behind the cancellation.
    const ScopedTpl lock(TPL_CALLBACK);
    mnp_->Cancel(mnp_.get(), &receiveToken_);
    received_.Close();
}

uint32_t FramePort::TakeDropped() {
    const ScopedTpl lock(TPL_CALLBACK);
    const uint32_t dropped = dropped_;
    dropped_ = 0;
    return dropped;
}

bool FramePort::IsWanted(const EFI_MANAGED_NETWORK_RECEIVE_DATA& data) const {
    if (data.ProtocolType != kEtherTypeDiscovery && data.ProtocolType != kEtherTypeSession) return false;
    if (!peer_) return true;
    MacAddress source{};
    if (data.SourceAddress) std::memcpy(source.data(), data.SourceAddress, sizeof source);
    return data.SourceAddress && source == *peer_;
}

void FramePort::ReceiveNext() {
    receiveToken_ = {received_.Get(), EFI_NOT_READY};
    mnp_->Receive(mnp_.get(), &receiveToken_);
}

void FramePort::Receive_PPPOE_Frame() {
    const EFI_MANAGED_NETWORK_RECEIVE_DATA* data =
        EFI_ERROR(receiveToken_.Status) ? nullptr : receiveToken_.Packet.RxData;
    if (data && !IsWanted(*data)) {
        // The service logs the count now and then: one line a frame would flood the log on a busy network.
        dropped_ = dropped_ + 1;
        gBS->SignalEvent(data->RecycleEvent);
        return ReceiveNext();
    }
    DebugWrite("~~PPPOE Frame Received~~\n");
    if (!data) DebugPrint("Mnp error, Status=%r.\n", receiveToken_.Status);
    if (receiveToken_.Status == EFI_ABORTED) return DebugWrite("Frame Status Fail\n");

    if (data) {
        DebugWrite("PPPOE Input Frame\n");
        ByteWriter bytes;
        bytes.Bytes({static_cast<const uint8_t*>(data->DestinationAddress), sizeof(MacAddress)});
        bytes.Bytes({static_cast<const uint8_t*>(data->SourceAddress), sizeof(MacAddress)});
        bytes.U16BigEndian(data->ProtocolType).Bytes({static_cast<const uint8_t*>(data->PacketData), data->DataLength});
        gBS->SignalEvent(data->RecycleEvent);
        if (bytes.Failed()) {
            DebugWrite("No memory for a received frame, dropped\n");
        } else if (const std::optional<PppoeFrame> frame = ParsePppoeFrame(bytes.Written())) {
            LogPppoeFrame("Receive_PPPOE_Frame", *frame);
            listener_.OnFrame(*frame);
        }
    }
    ReceiveNext();
}
