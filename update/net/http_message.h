// The GET request and the reading of its response.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/pool.h"
#include "platform/uefi/status.h"

// The HTTP client's own failures, as opposed to those of the network stack.
inline constexpr EFI_STATUS kHttpFailure = ~EFI_STATUS{0};

// Nothing when the path has more than 127 characters, the request more than 1023, or either text could end its line.
std::optional<std::string> BuildGetRequest(std::string_view host, std::string_view path);

// 0 when the text has no status line.
uint64_t GetResponseCode(std::string_view text);

// Takes a response segment by segment.
class HttpResponseReader {
public:
    // Servers and proxies may send the status line and the header fields in pieces; a header that has not ended
    // within this many bytes is no header.
    static constexpr size_t kLongestHeader = 16 << 10;

    // An error ends the transfer.
    EFI_STATUS Add(std::string_view segment);
    // Never true for a response that does not state its length.
    bool IsComplete() const { return expected_ && received_ == *expected_; }
    uint64_t Expected() const { return expected_.value_or(0); }
    uint64_t Received() const { return received_; }
    // 0 until the header has been read.
    uint64_t StatusCode() const { return statusCode_; }
    // False once the header has said that the server closes the connection after this response.
    bool KeepsConnection() const { return keepsConnection_; }
    PoolBuffer TakeBody() { return std::move(body_); }

private:
    EFI_STATUS ReadHeader(std::string_view header);
    EFI_STATUS AddBody(std::string_view bytes);

    bool headerSeen_ = false;
    std::string header_;  // What has come of a header that the first segment did not hold whole.
    bool keepsConnection_ = true;
    uint64_t statusCode_ = 0;
    std::optional<uint64_t> expected_;
    uint64_t received_ = 0;
    uint64_t discarded_ = 0;
    PoolBuffer body_;
};
