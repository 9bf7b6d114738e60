#include "update/net/http_message.h"

#include <algorithm>

#include "platform/runtime/byte_reader.h"
#include "platform/runtime/fallible.h"
#include "platform/runtime/text.h"
#include "platform/uefi/private/flash.h"
#include "update/net/addresses.h"

namespace {

constexpr size_t kLongestPath = 127, kLongestRequest = 1023;
constexpr uint64_t kStatusOk = 200;
constexpr std::string_view kLineEnd = "\r\n", kHeaderEnd = "\r\n\r\n";
// How much of a body without a stated length is waited out before the server counts as endless.
constexpr uint64_t kMostDiscarded = 64 << 20;
// An archive of the largest update file, stored rather than compressed: deflate's stored blocks add 5 bytes to each
// 65,535, and the archive's headers, with a name and extra field of up to 65,535 bytes each, come twice.
constexpr uint64_t kLargestBody = kLargestUpdateFile + kLargestUpdateFile / UINT16_MAX * 5 + 4 * (64 << 10);

bool HasControlCharacter(std::string_view text) {
    return std::ranges::any_of(text, [](uint8_t character) { return character < ' '; });
}

std::optional<uint64_t> ContentLength(std::string_view header) {
    constexpr std::string_view kField = "\r\nContent-Length:";
    for (size_t line = header.find(kLineEnd); line != header.npos; line = header.find(kLineEnd, line + 1)) {
        if (!EqualsIgnoreCase(header.substr(line, kField.size()), kField)) continue;
        const size_t value = header.find_first_not_of(" \t", line + kField.size());
        if (value == header.npos || !IsDigit(header[value])) break;
        return DecimalValue(header.substr(value));
    }
    return std::nullopt;
}

// HTTP/1.1 keeps a connection unless a "Connection" field lists "close".
bool SaysClose(std::string_view header) {
    constexpr std::string_view kField = "\r\nConnection:", kClose = "close";
    for (size_t line = header.find(kLineEnd); line != header.npos; line = header.find(kLineEnd, line + 1)) {
        if (!EqualsIgnoreCase(header.substr(line, kField.size()), kField)) continue;
        std::string_view value = header.substr(line + kField.size());
        value = value.substr(0, value.find(kLineEnd));
        for (size_t at = 0; at + kClose.size() <= value.size(); ++at) {
            if (EqualsIgnoreCase(value.substr(at, kClose.size()), kClose)) return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> BuildGetRequest(std::string_view host, std::string_view path) {
    if (path.size() > kLongestPath || HasControlCharacter(path) || HasControlCharacter(host)) return std::nullopt;
    std::string request = FormatAscii(
        "GET %a HTTP/1.1\r\n"
        "Accept: */*\r\n"
        "Accept-Encoding: gzip, deflate\r\n"
        "Host: %a\r\n"
        "Connection: Keep-Alive\r\n"
        "\r\n",
        path, host);
    if (request.size() > kLongestRequest) return std::nullopt;
    return request;
}

uint64_t GetResponseCode(std::string_view text) {
    constexpr size_t kCodeOffset = std::string_view("HTTP/1.1 ").size(), kCodeLength = 3;
    const size_t start = text.find("HTTP/");
    if (start == text.npos || text.size() - start < kCodeOffset + kCodeLength) return 0;
    const std::string_view digits = text.substr(start + kCodeOffset, kCodeLength);
    for (size_t i = 0; i < kCodeLength; ++i) DebugPrint("code[%d] = %c\n", i, digits[i]);
    DebugPrint("GetResponseCode 2 code = %d\n", DecimalValue(digits));
    return DecimalValue(digits);
}

EFI_STATUS HttpResponseReader::ReadHeader(std::string_view header) {
    const std::string rule(55, '~');
    DebugPrint("%a\n%a\n%a\n", rule, header, rule);
    statusCode_ = GetResponseCode(header);
    keepsConnection_ = !SaysClose(header);
    if (statusCode_ != kStatusOk) return kHttpFailure;

    expected_ = ContentLength(header);
    DebugPrint("MediaDataSize = %d\n", static_cast<int64_t>(expected_.value_or(UINT64_MAX)));
    // Nothing larger can be flashed, so nothing larger is worth the memory.
    if (Expected() > kLargestBody) {
        DebugPrint("Content-Length %u is beyond the largest update\n", Expected());
        return kHttpFailure;
    }
    if (Expected() == 0) return EFI_SUCCESS;
    // Every byte of it is received before the body is used.
    body_ = PoolBuffer::AllocateUncleared(Expected());
    return body_ ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS HttpResponseReader::AddBody(std::string_view bytes) {
    if (!expected_) return (discarded_ += bytes.size()) > kMostDiscarded ? kHttpFailure : EFI_SUCCESS;
    bytes = bytes.substr(0, *expected_ - received_);
    if (received_ == 0 && !bytes.empty()) {
        ByteReader first(BytesOfRange(bytes));
        const uint8_t start[] = {first.U8(), first.U8(), first.U8(), first.U8()};
        DebugPrint("%x %x %x %x\n", start[0], start[1], start[2], start[3]);
    }
    if (!bytes.empty()) std::memcpy(body_.data() + received_, bytes.data(), bytes.size());
    received_ += bytes.size();
    return EFI_SUCCESS;
}

EFI_STATUS HttpResponseReader::Add(std::string_view segment) {
    if (headerSeen_) return AddBody(segment);
    // A header that the segment holds whole is read where it lies; one in pieces is collected.
    std::string_view response = segment;
    if (!header_.empty() || segment.find(kHeaderEnd) == segment.npos) {
        if (!TryAppend(header_, segment)) return EFI_OUT_OF_RESOURCES;
        response = header_;
    }
    const size_t end = response.find(kHeaderEnd);
    if (end == response.npos || end > kLongestHeader) {
        if (response.size() < kLongestHeader) return EFI_SUCCESS;
        DebugWrite("HTTP header too long\n");
        return kHttpFailure;
    }
    headerSeen_ = true;
    EFI_STATUS status = ReadHeader(response.substr(0, end));
    if (EFI_ERROR(status)) {
        expected_.reset();
        return status;
    }
    status = AddBody(response.substr(end + kHeaderEnd.size()));
    header_ = {};
    return status;
}
