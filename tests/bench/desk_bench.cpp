// SPDX-License-Identifier: MIT
// The desk's --check, --list and --export on 1,000 to 100,000 applications, against the
// floor of reading the same files' bytes (open, read, close, as cat does), with the output
// counted and thrown away. (What a run holds at its peak: tests/bench/desk_timing.py.)

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "desk/desk_commands.h"
#include "form/application_lines.h"
#include "form/field_table.h"

namespace {

namespace fs = std::filesystem;

// Application `i`, as the form writes it: its own name and phones, a code page 437 letter in
// every seventh.
std::string application(int i) {
  char phone[32], bbsPhone[32], name[32], board[32];
  std::snprintf(phone, sizeof phone, "1-555-%03d-%04d", i / 10000, i % 10000);
  std::snprintf(bbsPhone, sizeof bbsPhone, "1-556-%03d-%04d", i / 10000, i % 10000);
  std::snprintf(name, sizeof name, "Sysop Number %d", i);
  std::snprintf(board, sizeof board, "Board %d, the BBS", i);
  const form::ApplicationValues values = {
      name,          "42",          "03/14/84",
      phone,         "12 Elm Road", i % 7 == 0 ? "Caf\x82 Street" : "Springfield",
      board,         bbsPhone,      "Wildcat 4.0",
      "ELMBBS",      "FrontDoor",   "YES",
      "US Robotics", "14400",       "YES",
      "24 hours",    "91/06",       "350",
      "NO",          "1:234/5",     ""};
  std::string file;
  for (const std::string& line : form::ToLines(form::buildFileLabels(), values)) {
    file += line;
    file += "\r\n";
  }
  return file;
}

// The directories, made once and removed when the program ends.
class Directories {
 public:
  ~Directories() {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  const fs::path& of(int count) {
    if (auto found = made_.find(count); found != made_.end()) return found->second;
    if (root_.empty()) {
      std::string pattern = (fs::temp_directory_path() / "desk-bench-XXXXXX").string();
      if (!::mkdtemp(pattern.data())) std::abort();
      root_ = pattern;
    }
    const fs::path directory = root_ / std::to_string(count);
    fs::create_directory(directory);
    char name[32];
    for (int i = 0; i < count; ++i) {
      std::snprintf(name, sizeof name, "S%07d.APP", i);
      const std::string bytes = application(i);
      const int fd = ::open((directory / name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
      ::close(fd);
    }
    return made_.emplace(count, directory).first->second;
  }

 private:
  fs::path root_;
  std::map<int, fs::path> made_;
};

Directories directories;

class CountingOutput : public desk::Output {
 public:
  void write(std::string_view text) override { bytes += text.size(); }
  std::size_t bytes = 0;
};

// The floor: every file's bytes read, as cat reads them.
void BM_ReadEveryFile(benchmark::State& state) {
  const fs::path& directory = directories.of(static_cast<int>(state.range(0)));
  std::vector<std::string> paths;
  for (const auto& entry : fs::directory_iterator(directory)) paths.push_back(entry.path());
  std::array<char, 64 * 1024> buffer{};
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (const std::string& path : paths) {
      const int fd = ::open(path.c_str(), O_RDONLY);
      for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
        bytes += static_cast<std::size_t>(got);
      ::close(fd);
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Command>
void runCommand(benchmark::State& state, Command command) {
  const std::vector<std::string> operands = {directories.of(static_cast<int>(state.range(0)))};
  std::size_t written = 0;
  for (auto _ : state) {
    CountingOutput out, errors;
    if (command(operands, out, errors) != 0 || errors.bytes != 0) state.SkipWithError("failed");
    written = out.bytes;
  }
  state.counters["output_bytes"] = static_cast<double>(written);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Check(benchmark::State& state) {
  runCommand(state, [](auto operands, auto& out, auto& errors) {
    return desk::checkApplications(operands, {.out = out, .errors = errors});
  });
}

void BM_List(benchmark::State& state) {
  runCommand(state, [](auto operands, auto& out, auto& errors) {
    return desk::listApplications(operands, 100, {.out = out, .errors = errors});
  });
}

void BM_ExportCsv(benchmark::State& state) {
  runCommand(state, [](auto operands, auto& out, auto& errors) {
    return desk::exportApplications(desk::ExportFormat::Csv, operands,
                                    {.out = out, .errors = errors});
  });
}

void BM_ExportJson(benchmark::State& state) {
  runCommand(state, [](auto operands, auto& out, auto& errors) {
    return desk::exportApplications(desk::ExportFormat::Json, operands,
                                    {.out = out, .errors = errors});
  });
}

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgName("applications");
  for (const int count : {1'000, 10'000, 100'000}) bench->Arg(count);
  bench->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ReadEveryFile)->Apply(Sizes);
BENCHMARK(BM_Check)->Apply(Sizes);
BENCHMARK(BM_List)->Apply(Sizes);
BENCHMARK(BM_ExportCsv)->Apply(Sizes);
BENCHMARK(BM_ExportJson)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
