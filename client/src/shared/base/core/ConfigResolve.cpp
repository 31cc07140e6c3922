// Host names of login servers: resolved at connection time, cycling through the host's IPv4
// addresses.
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Config.h"

namespace {
// One rotating index shared by every host name.
size_t g_rotation = 0;
}  // namespace

void ResetResolveServerAddressIndex() { g_rotation = 0; }

void ResolveServerAddress(const char* text, int* a, int* b, int* c, int* d, int* port) {
    int ra = 0, rb = 0, rc = 0, rd = 0, rport = 0;
    std::string s = text ? text : "";
    size_t comma = s.find(',');
    std::string host = s.substr(0, comma);
    if (comma != std::string::npos) rport = std::atoi(s.c_str() + comma + 1);

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (!host.empty() && getaddrinfo(host.c_str(), nullptr, &hints, &res) == 0 && res) {
        std::vector<uint32_t> addresses;
        for (addrinfo* p = res; p; p = p->ai_next) {
            if (p->ai_family != AF_INET || !p->ai_addr) continue;
            uint32_t v = ntohl(reinterpret_cast<sockaddr_in*>(p->ai_addr)->sin_addr.s_addr);
            bool seen = false;  // the resolver lists an address once per socket type
            for (uint32_t x : addresses) seen = seen || x == v;
            if (!seen) addresses.push_back(v);
        }
        freeaddrinfo(res);
        if (!addresses.empty()) {
            if (g_rotation >= addresses.size()) g_rotation = 0;
            uint32_t v = addresses[g_rotation++];
            ra = (v >> 24) & 0xFF;
            rb = (v >> 16) & 0xFF;
            rc = (v >> 8) & 0xFF;
            rd = v & 0xFF;
        }
    }
    if (a) *a = ra;
    if (b) *b = rb;
    if (c) *c = rc;
    if (d) *d = rd;
    if (port) *port = rport;
}
