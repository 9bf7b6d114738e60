// The HTTP client, which fetches the update index and the firmware archive over one connection.
#pragma once

#include "update/net/http_message.h"
#include "update/net/tcp_session.h"
#include "update/net/update_index.h"

// There is one session at a time: it and its buffers live until the next HTTPInit.
struct HTTP_SESSION {
    HTTP_SESSION(EFI_HANDLE image, const EFI_IPv4_ADDRESS& station, const EFI_IPv4_ADDRESS& subnetMask)
        : ImageHandle(image), tcp(station, subnetMask) {}

    EFI_HANDLE ImageHandle;
    Tcp4pack tcp;
    UpdateIndex index;
    // The newest release once GET_Idx has succeeded. Its Name is empty when the index had no complete entry.
    const IdexData* IdexDataptr = nullptr;
    PoolBuffer zipRom;  // The file as it was downloaded.
    PoolBuffer Rom;     // What it unpacked to.
    std::u16string outFileName;
    // What the last download's copy on the USB drives is called; empty when it was left on none.
    std::u16string copyName;

    // Where the connection leads, so that it can be made again.
    EFI_HANDLE device = nullptr;
    EFI_IPv4_ADDRESS server{};
    std::optional<EFI_IP4_IPCONFIG_DATA> routes;
    PoolBuffer routeTable;
    // Whether the connection can take a request, and whether it has answered one already.
    bool isOpen = false;
    bool hasAnswered = false;
};

struct QuorHttpProtocol {
    static constexpr EFI_GUID kGuid = "91B026B9-6411-4E82-8426-3AB17C27FC56"_guid;

    EFI_HANDLE ImageHandle;
    EFI_HANDLE ControllerHandle;
    HTTP_SESSION* HTTPptr;  // Stored by the user once it is connected.
    // The caller frees the handles.
    EFI_STATUS (*DeviceHandle)(QuorHttpProtocol* self, size_t* count, EFI_HANDLE** handles);
    // Always succeeds, but writes the address only when the text is one.
    EFI_STATUS (*AsciiToIPv4)(const char16_t* text, EFI_IPv4_ADDRESS* address);
    EFI_STATUS(*HTTPInit)
    (QuorHttpProtocol* self, HTTP_SESSION** HTTPptr, const EFI_IPv4_ADDRESS* station,
     const EFI_IPv4_ADDRESS* subnetMask);
    // Connects to the address that the resolver found last. `routes` may be null.
    EFI_STATUS(*HTTPConnect)
    (QuorHttpProtocol* self, EFI_HANDLE device, const EFI_IP4_IPCONFIG_DATA* routes, HTTP_SESSION* HTTPptr);
    EFI_STATUS (*GET_Idx)(QuorHttpProtocol* self, HTTP_SESSION* HTTPptr, const char* host, const char* path);
    void* reserved;
    EFI_STATUS (*HTTPDisconnect)(QuorHttpProtocol* self, HTTP_SESSION* HTTPptr);
};

extern QuorHttpProtocol gHttpProtocol;

// Both are 0 unless a response is being received.
struct TransferProgress {
    uint64_t expected;
    uint64_t received;
};
TransferProgress CurrentTransfer();

// Gives EFI_SUCCESS or kHttpFailure.
EFI_STATUS HTTP_GET(HTTP_SESSION& session, std::string_view host, std::string_view path);
// Receives the body of one response, which must come whole within `seconds` and never stall. It is empty after a
// failure; EFI_ABORTED says that the transfer was cancelled.
EFI_STATUS HTTP_RecieveFile(HTTP_SESSION& session, PoolBuffer& body, uint64_t seconds);

// Requests a file and receives it as HTTP_RecieveFile does. A connection that the server has closed, or that fails
// before the first byte of the answer to a request after the first, is made again, once.
EFI_STATUS FetchFile(HTTP_SESSION& session, std::string_view host, std::string_view path, PoolBuffer& body,
                     uint64_t seconds);

// Asked between the polls of a transfer; true cancels it. Null asks nothing.
void SetTransferCancel(bool (*isCancelled)());

// How long a whole index and a whole archive may take.
inline constexpr uint64_t kIndexSeconds = 60;
inline constexpr uint64_t kArchiveSeconds = 600;
