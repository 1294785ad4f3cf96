#pragma once

#include <cstddef>
#include <string>

namespace vantor_cli {
class Session;
}

namespace vantor_serve {

struct ServeOptions {
  std::string address = "127.0.0.1";
  int port = 8765;     // 0: a free one
  std::string output;  // where a save writes; "" for the model's file
};

// The most bytes a request body may hold; a larger one is answered 413.
inline constexpr std::size_t kMaxBodyBytes = std::size_t{1} << 20;
// How long a request waits for the model while another has it, before it is answered 503.
inline constexpr int kModelWaitSeconds = 30;

// Serves the session's model until SIGINT or SIGTERM. Prints the address to open (with the
// session's token) on standard output once it listens; on stopping, says whether unsaved
// changes are discarded. Nothing is written but by a save from the page.
void serve(vantor_cli::Session& session, const ServeOptions& options);

}  // namespace vantor_serve
