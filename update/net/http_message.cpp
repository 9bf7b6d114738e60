#include "update/net/http_message.h"

#include <algorithm>

#include "platform/runtime/byte_reader.h"
#include "platform/runtime/text.h"
#include "update/net/addresses.h"

namespace {

constexpr size_t kLongestPath = 127, kLongestRequest = 1023;
constexpr uint64_t kStatusOk = 200;
constexpr std::string_view kLineEnd = "\r\n", kHeaderEnd = "\r\n\r\n";
// How much of a body without a stated length is waited out before the server counts as endless.
constexpr uint64_t kMostDiscarded = 64 << 20;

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

EFI_STATUS HttpResponseReader::ReadHeader(std::string_view& segment) {
    const size_t end = segment.find(kHeaderEnd);
    const std::string_view header = segment.substr(0, end);
    const std::string rule(55, '~');
    DebugPrint("%a\n%a\n%a\n", rule, header, rule);
    statusCode_ = GetResponseCode(header);
    keepsConnection_ = !SaysClose(header);
    if (statusCode_ != kStatusOk || end == segment.npos) return kHttpFailure;

    segment.remove_prefix(end + kHeaderEnd.size());
    expected_ = ContentLength(header);
    DebugPrint("MediaDataSize = %d\n", static_cast<int64_t>(expected_.value_or(UINT64_MAX)));
    if (Expected() == 0) return EFI_SUCCESS;
    ByteReader first(BytesOfRange(segment));
    const uint8_t bytes[] = {first.U8(), first.U8(), first.U8(), first.U8()};
    DebugPrint("%x %x %x %x\n", bytes[0], bytes[1], bytes[2], bytes[3]);
    body_ = PoolBuffer::Allocate(Expected());
    return body_ ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS HttpResponseReader::Add(std::string_view segment) {
    if (!std::exchange(headerSeen_, true)) {
        if (const EFI_STATUS status = ReadHeader(segment); EFI_ERROR(status)) {
            expected_.reset();
            return status;
        }
    }
    if (!expected_) return (discarded_ += segment.size()) > kMostDiscarded ? kHttpFailure : EFI_SUCCESS;
    segment = segment.substr(0, *expected_ - received_);
    if (!segment.empty()) std::memcpy(body_.data() + received_, segment.data(), segment.size());
    received_ += segment.size();
    return EFI_SUCCESS;
}
