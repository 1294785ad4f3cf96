/*
 * Runs the editor's HTTP server from binding to shutdown. Every request first passes the access
 * guard; then it gets a page file, or is turned into an API request whose answer goes back as
 * JSON. The order of the setup matters: signals are blocked before any thread exists, and the port
 * is bound before the guard is made, because the guard's host names and cookie name contain the
 * real port. Listening then blocks until the signal thread stops the server.
 */
#include "Server.hpp"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <optional>
#include <thread>

#include <httplib.h>

#include "Api.hpp"
#include "Command.hpp"
#include "EditSession.hpp"
#include "ModelLock.hpp"
#include "PageFiles.hpp"
#include "Security.hpp"
#include "Session.hpp"

namespace vantor_serve {

namespace {

// Each connection has a thread while it is kept alive, and a browser keeps several open per
// page; requests that touch the model wait for each other anyway.
constexpr std::size_t kHandlerThreads = 16;
constexpr time_t kKeepAliveSeconds = 2;

// The page runs only its own scripts and styles, and talks only to this server.
constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// SIGINT and SIGTERM stop the server: they are blocked in every thread and taken by one
// thread of their own, which stops the server once it listens.
class StopOnSignal {
 public:
  // A new thread inherits the mask of the one that creates it, so blocking here covers the
  // server's threads as well. The old mask is kept for the destructor.
  StopOnSignal() {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals_, &before_);
  }
  ~StopOnSignal() {
    if (watcher_.joinable()) {
      // If listening ended without a signal, the watcher still sits in sigwait; this SIGTERM wakes
      // it so that the join can finish.
      if (!signalled_) pthread_kill(watcher_.native_handle(), SIGTERM);
      watcher_.join();
    }
    // Only after the join, so that the signals stay blocked in this thread while the watcher is
    // being woken.
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  StopOnSignal(const StopOnSignal&) = delete;
  StopOnSignal& operator=(const StopOnSignal&) = delete;

  void watch(httplib::Server& server) {
    watcher_ = std::thread([this, &server] {
      int signal = 0;
      sigwait(&signals_, &signal);
      // Set before the wait below, so that the destructor does not send a second signal to a
      // watcher that already has one.
      signalled_ = true;
      // A signal between binding and listening waits until the server listens.
      while (!server.is_running() && !listenEnded_) std::this_thread::sleep_for(kPoll);
      server.stop();
    });
  }
  // Releases a watcher that polls for a server which has stopped listening or never started;
  // without it the join could wait forever.
  void listenEnded() { listenEnded_ = true; }

 private:
  static constexpr std::chrono::milliseconds kPoll{10};
  sigset_t signals_{};
  sigset_t before_{};
  std::thread watcher_;
  std::atomic<bool> signalled_{false};
  std::atomic<bool> listenEnded_{false};
};

RequestFacts factsOf(const httplib::Request& request) {
  RequestFacts facts{request.method,
                     request.get_header_value("Host"),
                     request.get_header_value("Origin"),
                     request.get_header_value("Cookie"),
                     request.get_header_value("X-Vantor-Token"),
                     std::nullopt};
  // The query token counts on the page's own address only; on other paths a "token" parameter is
  // ignored and the header or the cookie must carry it.
  if (request.path == "/" && request.has_param("token"))
    facts.queryToken = request.get_param_value("token");
  return facts;
}

void answerJson(httplib::Response& response, int status, const nlohmann::ordered_json& body) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

void servePageFile(httplib::Response& response, std::string_view name) {
  const PageFile* file = findPageFile(name);
  if (!file) {
    answerJson(response, 404, {{"error", "the page has no file '" + std::string(name) + "'"}});
    return;
  }
  // The body is a view with an explicit size, so it needs no terminating zero.
  response.set_content(file->body.data(), file->body.size(), std::string(file->contentType));
}

ApiRequest apiRequestOf(const httplib::Request& request) {
  ApiRequest api{request.method, request.matches[1], {}, request.body};
  // emplace keeps the first value of a repeated parameter: "?a=1&a=2" gives a = 1.
  for (const auto& [name, value] : request.params) api.query.emplace(name, value);
  return api;
}

// The handlers keep references to the guard and the API, so both must outlive the server's
// listening.
void route(httplib::Server& server, const AccessGuard& guard, Api& api) {
  // Runs ahead of all the routes below; Handled ends the request with the 403, Unhandled lets it
  // go on to its route.
  server.set_pre_routing_handler(
      [&guard](const httplib::Request& request, httplib::Response& response) {
        if (const std::optional<std::string> why = guard.refusal(factsOf(request))) {
          answerJson(response, 403, {{"error", *why}});
          return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
      });
  server.Get("/", [&guard](const httplib::Request& request, httplib::Response& response) {
    if (!request.has_param("token")) return servePageFile(response, "index.html");
    // The token leaves the address for a cookie, so that it stays out of the history.
    response.set_header("Set-Cookie", guard.sessionCookie());
    // The browser follows with a plain GET of "/", now with the cookie, and gets index.html.
    response.set_redirect("/", 303);
  });
  // Browsers ask for it unbidden; the page has none.
  server.Get("/favicon.ico",
             [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
  // The pattern has no slash, so a name cannot reach into another path.
  server.Get(R"(/page/([A-Za-z0-9_.-]+))",
             [](const httplib::Request& request, httplib::Response& response) {
               servePageFile(response, request.matches[1].str());
             });
  const auto answer = [&api](const httplib::Request& request, httplib::Response& response) {
    const ApiAnswer answered = api.answer(apiRequestOf(request));
    answerJson(response, answered.status, answered.body);
  };
  // The star lets an empty command through as well, so that the API answers it rather than the
  // server's plain 404.
  server.Get(R"(/api/([^/]*))", answer);
  server.Post(R"(/api/([^/]*))", answer);
}

int bindServer(httplib::Server& server, const ServeOptions& options) {
  // The two binding calls report differently, one with the port it chose and the other with a yes
  // or no; both are brought to a port, with -1 for failure.
  const int port = options.port == 0
                       ? server.bind_to_any_port(options.address)
                       : (server.bind_to_port(options.address, options.port) ? options.port : -1);
  if (port <= 0)
    throw vantor_cli::Failure(vantor_cli::kExitDiagnostic,
                              "cannot listen on " + hostWithPort(options.address, options.port) +
                                  ": " + std::strerror(errno));
  return port;
}

}  // namespace

void serve(vantor_cli::Session& session, const ServeOptions& options) {
  if (!isLoopback(options.address))
    std::cerr << "vantor: warning: --bind " << options.address
              << " serves beyond this machine: whoever reaches it with the address below can "
                 "edit and save the model\n";
  EditSession edits(session, options.output.empty() ? session.modelPath() : options.output);
  ModelLock lock{std::chrono::seconds(kModelWaitSeconds)};
  Api api(edits, lock);
  httplib::Server server;
  // Before any thread starts, so that each has the signals blocked; gone before the server.
  StopOnSignal stop;
  // httplib takes ownership of the pool it gets from here.
  server.new_task_queue = [] { return new httplib::ThreadPool(kHandlerThreads); };
  server.set_payload_max_length(kMaxBodyBytes);
  server.set_keep_alive_timeout(kKeepAliveSeconds);
  server.set_default_headers({{"Content-Security-Policy", kContentSecurityPolicy},
                              {"X-Content-Type-Options", "nosniff"},
                              {"Referrer-Policy", "no-referrer"},
                              {"Cache-Control", "no-store"},
                              {"X-Frame-Options", "DENY"}});
  const int port = bindServer(server, options);
  // Needs the port really bound: with --port 0 the options still say 0.
  const AccessGuard guard(newSessionToken(), options.address, port);
  route(server, guard, api);
  std::cout << "vantor: editing " << session.modelPath() << " at " << guard.pageAddress()
            << "\nvantor: saves write " << edits.savePath() << "; Ctrl-C stops" << std::endl;
  stop.watch(server);
  server.listen_after_bind();
  // Has to come before the destructor of the signal watcher, which waits for its thread.
  stop.listenEnded();
  std::cerr << (edits.unsaved() ? "vantor: unsaved changes discarded\n" : "vantor: stopped\n");
}

}  // namespace vantor_serve
