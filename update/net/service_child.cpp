#include "update/net/service_child.h"

#include "update/net/addresses.h"

namespace {

void Announce(const char* message) {
    if (message) DebugWrite(message);
}

}  // namespace

EFI_STATUS ServiceChildBase::Open(EFI_HANDLE device, EFI_HANDLE agent) {
    Close();
    agent_ = agent;
    Announce(messages_.locate);
    EFI_STATUS status = HandleProtocol(device, &binding_, bindingGuid_);
    if (LogIfFailed(status, messages_.locateFailed)) return status;

    Announce(messages_.create);
    EFI_HANDLE child = nullptr;
    status = binding_->CreateChild(binding_, &child);
    if (!EFI_ERROR(status) && !child) status = EFI_LOAD_ERROR;
    if (LogIfFailed(status, messages_.createFailed)) return status;
    child_ = child;
    if (messages_.created) DebugPrint(messages_.created, child_);

    Announce(messages_.open);
    void* opened = nullptr;
    status = gBS->OpenProtocol(child_, &protocolGuid_, &opened, agent_, child_, EFI_OPEN_PROTOCOL_BY_DRIVER);
    if (!EFI_ERROR(status) && !opened) status = EFI_LOAD_ERROR;
    if (LogIfFailed(status, messages_.openFailed)) {
        Close();
        return status;
    }
    interface_ = opened;
    return status;
}

EFI_STATUS ServiceChildBase::Close() {
    if (!child_) return EFI_SUCCESS;
    const EFI_HANDLE child = std::exchange(child_, nullptr);
    if (std::exchange(interface_, nullptr)) {
        Announce(messages_.close);
        LogIfFailed(gBS->CloseProtocol(child, &protocolGuid_, agent_, child), messages_.closeFailed);
    }
    Announce(messages_.destroy);
    const EFI_STATUS status = binding_->DestroyChild(binding_, child);
    if (!LogIfFailed(status, messages_.destroyFailed)) Announce(messages_.destroyed);
    return status;
}

Completion::~Completion() {
    if (event_) gBS->CloseEvent(event_);
}

EFI_STATUS Completion::Create(EFI_EVENT& tokenEvent) {
    const EFI_STATUS status =
        event_ ? EFI_SUCCESS
               : gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, SetFlagCallback, const_cast<bool*>(&flag_), &event_);
    tokenEvent = event_;
    flag_ = false;
    return status;
}

bool Completion::Take() {
    if (!flag_) return false;
    flag_ = false;
    return true;
}

EFI_STATUS Completion::ReportMissingTimer() {
    DebugPrint("Create Time Event fail = %r\n", EFI_OUT_OF_RESOURCES);
    return EFI_OUT_OF_RESOURCES;
}

EFI_STATUS LocateDevices(const EFI_GUID& binding, const char* failureMessage, size_t* count, EFI_HANDLE** handles) {
    const EFI_STATUS status = gBS->LocateHandleBuffer(ByProtocol, &binding, nullptr, count, handles);
    LogIfFailed(status, failureMessage);
    return status;
}
