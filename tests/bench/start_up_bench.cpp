// SPDX-License-Identifier: MIT
// What asking the terminal costs at start-up: taking over a pseudo-terminal whose far side
// answers the questions at once, one that answers nothing (the wait runs to its limit), and
// the Linux console's kind, which is asked nothing. The far side is a thread of this program,
// so a real terminal adds its own reply time (and a remote one the link's round trip).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "backends/terminal/terminal_backend.h"

namespace {

using platform::terminal::TerminalBackend;
using platform::terminal::TerminalEnvironment;

// The far side: reads what the program sends and, when `answer` is set, answers the last
// question (the device attributes) with the cursor style, the colour and the attributes.
class FarSide {
 public:
  explicit FarSide(int master, bool answer) : master_(master), answer_(answer) {
    thread_ = std::thread([this] { run(); });
  }
  ~FarSide() {
    stop_ = true;
    thread_.join();
  }
  FarSide(const FarSide&) = delete;
  FarSide& operator=(const FarSide&) = delete;

 private:
  void run() {
    std::string seen;
    char buffer[65536];
    while (!stop_) {
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 5) <= 0) continue;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      seen.append(buffer, static_cast<std::size_t>(n));
      if (answer_ && seen.find("\x1b[c") != std::string::npos) {
        const std::string reply = "\x1bP1$r2 q\x1b\\\x1b]12;rgb:0000/0000/0000\x1b\\\x1b[?62;22c";
        [[maybe_unused]] const ssize_t written = ::write(master_, reply.data(), reply.size());
        seen.clear();
      }
      if (seen.size() > 64) seen.erase(0, seen.size() - 64);
    }
  }

  int master_;
  bool answer_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void takeOver(benchmark::State& state, const char* term, bool answer) {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    state.SkipWithError("openpty");
    return;
  }
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  TerminalEnvironment environment;
  environment.term = term;
  environment.lang = "C.UTF-8";
  {
    FarSide far(master, answer);
    for (auto _ : state) {
      TerminalBackend backend(slave, slave, environment);
      backend.leave();
    }
  }
  ::close(slave);
  ::close(master);
}

void AskedAndAnswered(benchmark::State& state) {
  takeOver(state, "xterm-256color", true);
}
BENCHMARK(AskedAndAnswered)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void AskedAndNeverAnswered(benchmark::State& state) {
  takeOver(state, "xterm-256color", false);
}
BENCHMARK(AskedAndNeverAnswered)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

void NotAsked(benchmark::State& state) {
  takeOver(state, "linux", false);
}
BENCHMARK(NotAsked)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
