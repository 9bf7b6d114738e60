// The name servers and the web server that the simulated machine can reach.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "tests/sim/component.h"

namespace sim {

using Ip = EFI_IPv4_ADDRESS;
std::string IpText(const Ip& address);

class DnsServer {
public:
    // Addresses that swallow queries. Every other address is a name server.
    std::vector<Ip> silent;
    // Gets each reply before it is sent.
    std::function<void(Bytes& reply)> tamper;
    // Those that a reply gives for the web server, in order; none gives the web server's own.
    std::vector<Ip> addresses;

    struct Query {
        std::string server, name;
        Duration time;
    };
    std::vector<Query> queries;

    // Every name is an alias of the web server, so a reply has a CNAME record and then the address.
    std::optional<Bytes> Answer(const Ip& server, ByteSpan query, const Ip& webServer);
};

class HttpServer {
public:
    Ip address{{203, 0, 113, 80}};
    // By path; any other gives 404.
    std::map<std::string, Bytes> files;

    // How a response is sent. Where it is cut short the server closes the connection, or just falls silent.
    struct Response {
        Bytes bytes;
        bool close = false;
        // Where it is set, the response goes out a few bytes at a time, with this pause before each part.
        Duration trickle{};
        size_t trickleSize = 1;
    };
    std::function<void(const std::string& path, Response& response)> tamper;
    enum class Door { Open, Refusing, Silent };
    Door door = Door::Open;
    size_t segmentSize = 1460;
    // Where a segment of each response ends besides, by the offset in the response.
    std::vector<size_t> segmentEnds;

    std::vector<std::string> requests;  // Whole.
    std::vector<std::string> paths;

    Response Answer(const std::string& request);
};

// A ZIP archive of one entry, packed by the host's gzip.
Bytes ZipOf(const std::string& name, ByteSpan content);
Bytes Deflate(ByteSpan content, int level = 6);
// One release as the update index lists it.
std::string IndexEntry(const std::string& version, const std::string& path);

}  // namespace sim
