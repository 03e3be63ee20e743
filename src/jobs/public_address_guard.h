// The public-address guard of fetches made on a user's behalf: an address text is refused before
// any request when it carries login data, names this machine or a local name, or is an IP
// literal outside the public address space; and each address a name resolves to is checked
// again as its socket is about to connect, so a public-looking name that resolves to a private
// or loopback address is never dialled.
#pragma once

#include <string_view>

#include "jobs/job_messages.h"
#include "support/result.h"
#include "support/whatwg_url.h"

struct sockaddr;

namespace qv::jobs {

// Checks the text only; names are not resolved.
Result<url::Url> check_public_page_url(std::string_view text);
// The same checks of an already parsed address (a resolved redirect target).
Result<url::Url> check_public_page_url(const url::Url& address);

// True for dotted-decimal hosts and for bracketed IPv6 literals.
bool is_ip_literal_host(std::string_view host);
// True only for four decimal parts outside the private, loopback, link-local, shared (CGNAT),
// "this network", benchmarking, protocol-assignment, multicast, reserved and broadcast ranges.
bool is_public_ipv4(std::string_view host);

// The connect-time check, for the HTTP client's `check_address`: the ranges above, and any
// address that belongs to one of this machine's interfaces as they are at the moment of the check.
Status check_connect_address(const sockaddr& address);

}  // namespace qv::jobs
