// An instance of a network protocol, made through its service binding and destroyed with its owner.
#pragma once

#include "platform/runtime/scoped_event.h"
#include "platform/uefi/protocols/network.h"

// The debug line for each step of opening and closing; a null one is left out. Those for failures get the status.
struct ChildMessages {
    const char* locate;
    const char* locateFailed;
    const char* create;
    const char* createFailed;
    const char* created;  // Gets the handle.
    const char* open;
    const char* openFailed;
    const char* close;
    const char* closeFailed;
    const char* destroy;
    const char* destroyFailed;
    const char* destroyed;
};

class ServiceChildBase {
public:
    ServiceChildBase(const ServiceChildBase&) = delete;
    ServiceChildBase& operator=(const ServiceChildBase&) = delete;

    // Opens the protocol by driver on a new child of `device`.
    EFI_STATUS Open(EFI_HANDLE device, EFI_HANDLE agent);
    // Aborts whatever is pending. Does nothing when there is no child.
    EFI_STATUS Close();
    explicit operator bool() const { return interface_ != nullptr; }

protected:
    ServiceChildBase(const EFI_GUID& binding, const EFI_GUID& protocol, const ChildMessages& messages)
        : bindingGuid_(binding), protocolGuid_(protocol), messages_(messages) {}
    ~ServiceChildBase() { Close(); }

    void* interface_ = nullptr;

private:
    const EFI_GUID& bindingGuid_;
    const EFI_GUID& protocolGuid_;
    const ChildMessages& messages_;
    EFI_SERVICE_BINDING_PROTOCOL* binding_ = nullptr;
    EFI_HANDLE child_ = nullptr;
    EFI_HANDLE agent_ = nullptr;
};

template <typename Protocol>
class ServiceChild : public ServiceChildBase {
public:
    explicit ServiceChild(const ChildMessages& messages)
        : ServiceChildBase(Protocol::kServiceBindingGuid, Protocol::kGuid, messages) {}
    Protocol* get() const { return static_cast<Protocol*>(interface_); }
    Protocol* operator->() const { return get(); }
};

// What a wait asks between two polls: EFI_SUCCESS to go on waiting, an error to give up with.
class WaitGuard {
public:
    virtual EFI_STATUS Check() = 0;

protected:
    ~WaitGuard() = default;
};

// The event of a completion token, with the flag that it sets. It must outlive the child that holds the token.
class Completion {
public:
    Completion() = default;
    Completion(const Completion&) = delete;
    ~Completion();

    // Stores the event in the token too.
    EFI_STATUS Create(EFI_EVENT& tokenEvent);
    bool IsSet() const { return flag_; }
    // Whether the token has completed since the last call.
    bool Take();

    // Polls until the token completes, which it takes, the time is up or the guard gives up.
    template <typename Protocol>
    EFI_STATUS Await(Protocol* protocol, uint64_t seconds, WaitGuard* guard = nullptr) {
        const ScopedEvent timer = ScopedEvent::Timer(seconds * kTimerUnitsPerSecond);
        if (!timer) return ReportMissingTimer();
        EFI_STATUS verdict = EFI_SUCCESS;
        while (!flag_ && !timer.Signalled() && !EFI_ERROR(verdict = guard ? guard->Check() : EFI_SUCCESS)) {
            protocol->Poll(protocol);
        }
        if (Take()) return EFI_SUCCESS;
        return EFI_ERROR(verdict) ? verdict : EFI_TIMEOUT;
    }

private:
    static EFI_STATUS ReportMissingTimer();

    EFI_EVENT event_ = nullptr;
    volatile bool flag_ = false;
};

// The handles that carry a service binding, in a pool buffer that the caller frees. A failure is logged.
EFI_STATUS LocateDevices(const EFI_GUID& binding, const char* failureMessage, size_t* count, EFI_HANDLE** handles);
