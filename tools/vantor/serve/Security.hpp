#pragma once

// Who may use the editor's server: a local server that writes files must not be reachable from
// other pages the browser shows, nor from other machines unless asked. Every request carries
// the session's token (from the printed address once, then a cookie or a header), names the
// server's own address as its Host (against DNS rebinding), and a change comes from the page's
// own origin.
#include <optional>
#include <string>
#include <vector>

namespace vantor_serve {

// 32 random bytes from the system's random source, as hex.
std::string newSessionToken();

// "127.0.0.1:8765", "[::1]:8765", "localhost:8765": how a Host header names an address.
std::string hostWithPort(const std::string& address, int port);

// Whether an address is a loopback one (127.0.0.0/8, ::1, localhost).
bool isLoopback(const std::string& address);

// What a request shows of itself to the checks.
struct RequestFacts {
  std::string method;  // GET, POST, ...
  std::string host;    // the Host header
  std::string origin;  // the Origin header, "" without one
  std::string cookie;  // the Cookie header
  std::string tokenHeader;
  std::optional<std::string> queryToken;  // ?token= of the printed address
};

class AccessGuard {
 public:
  AccessGuard(std::string token, const std::string& address, int port);

  const std::string& token() const { return token_; }
  // The cookie that carries the token; named after the port, since browsers share cookies
  // across a host's ports.
  const std::string& cookieName() const { return cookieName_; }
  // "Set-Cookie" for the token once the printed address has been opened.
  std::string sessionCookie() const;
  // The address to open: the page with the token.
  std::string pageAddress() const;

  // Why the request is refused (a 403), or nothing.
  std::optional<std::string> refusal(const RequestFacts& request) const;

 private:
  bool carriesToken(const RequestFacts& request) const;
  std::optional<std::string> cookieToken(const std::string& cookie) const;

  std::string token_;
  std::string cookieName_;
  std::vector<std::string> hosts_;  // the bound address and localhost, with the port
};

}  // namespace vantor_serve
