/*
 * Sorts addresses by comparing their leading bytes in network order, the order in which both
 * socket structures and inet_pton hold them. Socket addresses and literals end in the same two
 * classifiers, so both get the same answer.
 */
#include "platform/net/AddressScope.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace qvs {

namespace {

AddressScope scopeOfV4(const std::uint8_t* a) {
    if (a[0] == 127 || a[0] == 0) return AddressScope::Loopback;
    // The masks keep the prefix bits of the second byte: 172.16 to 172.31 match the second test,
    // 100.64 to 100.127 the last.
    if (a[0] == 10 || (a[0] == 172 && (a[1] & 0xF0) == 16) || (a[0] == 192 && a[1] == 168) ||
        (a[0] == 100 && (a[1] & 0xC0) == 64))
        return AddressScope::Private;
    if (a[0] == 169 && a[1] == 254) return AddressScope::LinkLocal;
    if (a[0] >= 224) return AddressScope::Special;  // multicast, reserved, broadcast
    return AddressScope::Public;
}

AddressScope scopeOfV6(const std::uint8_t* a) {
    static const std::uint8_t mappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::memcmp(a, mappedPrefix, 12) == 0) return scopeOfV4(a + 12);
    static const std::uint8_t zero[15] = {};
    if (std::memcmp(a, zero, 15) == 0 && (a[15] == 0 || a[15] == 1)) return AddressScope::Loopback;
    if (a[0] == 0xFE && (a[1] & 0xC0) == 0x80) return AddressScope::LinkLocal;
    if ((a[0] & 0xFE) == 0xFC || (a[0] == 0xFE && (a[1] & 0xC0) == 0xC0)) return AddressScope::Private;
    if (a[0] == 0xFF) return AddressScope::Special;
    return AddressScope::Public;
}

}  // namespace

AddressScope addressScope(const sockaddr& address) {
    if (address.sa_family == AF_INET) {
        sockaddr_in v4;
        // The reference must be to a full address structure of its family, since more than
        // sizeof(sockaddr) may be read; IPv6 is the longer one.
        std::memcpy(&v4, &address, sizeof v4);
        return scopeOfV4(reinterpret_cast<const std::uint8_t*>(&v4.sin_addr));
    }
    if (address.sa_family == AF_INET6) {
        sockaddr_in6 v6;
        std::memcpy(&v6, &address, sizeof v6);
        return scopeOfV6(reinterpret_cast<const std::uint8_t*>(&v6.sin6_addr));
    }
    return AddressScope::Special;
}

std::optional<AddressScope> addressScopeOfLiteral(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    std::string text(host.substr(0, host.find('%')));  // a zone id ("fe80::1%eth0") is not part of it
    std::uint8_t bytes[16];
    // inet_pton wants all four decimal parts, so a short form such as "127.1" gives nothing.
    if (inet_pton(AF_INET, text.c_str(), bytes) == 1) return scopeOfV4(bytes);
    if (inet_pton(AF_INET6, text.c_str(), bytes) == 1) return scopeOfV6(bytes);
    return std::nullopt;
}

}  // namespace qvs
