#pragma once
// Which part of the network an IP address belongs to, for deciding where a redirect may lead:
// a reply from a server out there must not send the app to the phone itself, to the local
// network or to a link-local service (169.254.169.254 answers cloud metadata).

#include <optional>
#include <string_view>

struct sockaddr;

namespace qvs {

enum class AddressScope {
    Public,
    Loopback,   // 127/8, 0/8 (Linux connects 0.0.0.0 to itself), ::1, ::
    Private,    // 10/8, 172.16/12, 192.168/16, 100.64/10, fc00::/7, fec0::/10
    LinkLocal,  // 169.254/16, fe80::/10
    Special,    // multicast, broadcast and reserved blocks: nothing the app talks to
};

// An IPv4-mapped IPv6 address counts as its IPv4 address.
AddressScope addressScope(const sockaddr& address);
// Of a literal address ("10.0.0.1", "::1", "[fe80::1]"); nothing for a host name.
std::optional<AddressScope> addressScopeOfLiteral(std::string_view host);

}  // namespace qvs
