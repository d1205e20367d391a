// SPDX-License-Identifier: MIT
// The DOS view of a host directory: giving every name its 8.3 name, and a whole search
// (FindFirst, then FindNext to the end) of "*.APP", at 10 to 100,000 names, first and again.
//
// Two kinds of directory, a quarter each of short *.app names, long *.app names, short other
// names and long other names: long names that share one stem ("application-000001.app"),
// so that their aliases all fall into one family and count up to the number of names, and
// long names each of its own stem ("000001-application.app").

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/short_names.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> HostNames(int count, bool sharedStem) {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(count));
  char name[64];
  for (int i = 0; i < count; ++i) {
    switch (i % 4) {
      case 0:
        std::snprintf(name, sizeof name, "a%07d.app", i);
        break;
      case 1:
        std::snprintf(name, sizeof name,
                      sharedStem ? "application-%06d.app" : "%06d-application.app", i);
        break;
      case 2:
        std::snprintf(name, sizeof name, "n%07d.txt", i);
        break;
      default:
        std::snprintf(name, sizeof name, sharedStem ? "notes-for-%06d.txt" : "%06d-notes.txt", i);
        break;
    }
    names.emplace_back(name);
  }
  return names;
}

// The directories of the search, made once and removed when the program ends.
class Directories {
 public:
  ~Directories() {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  const fs::path& of(int count, bool sharedStem) {
    const auto key = std::make_pair(count, sharedStem);
    if (auto found = made_.find(key); found != made_.end()) return found->second;
    if (root_.empty()) {
      std::string pattern = (fs::temp_directory_path() / "dos-names-bench-XXXXXX").string();
      if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a directory");
      root_ = pattern;
    }
    const fs::path directory =
        root_ / (std::to_string(count) + (sharedStem ? "-shared" : "-distinct"));
    fs::create_directory(directory);
    for (const auto& name : HostNames(count, sharedStem)) {
      const int fd = ::open((directory / name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd >= 0) ::close(fd);
    }
    return made_.emplace(key, directory).first->second;
  }

 private:
  fs::path root_;
  std::map<std::pair<int, bool>, fs::path> made_;
};

Directories directories;

void BM_AssignShortNames(benchmark::State& state) {
  const auto names = HostNames(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    auto entries = platform::assignShortNames(names);
    benchmark::DoNotOptimize(entries.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A fresh machine each time, as a new search after the names were forgotten.
void BM_WholeSearch(benchmark::State& state) {
  const fs::path& directory = directories.of(static_cast<int>(state.range(0)), state.range(1) != 0);
  std::size_t found = 0;
  for (auto _ : state) {
    platform::Dos dos(directory);
    std::string name(12, ' ');
    found = 0;
    for (dos.FindFirst(0, "*.APP", name); name[0] != ' '; dos.FindNext(name)) ++found;
    dos.EndSearch();
  }
  state.counters["found"] = static_cast<double>(found);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A search again on a machine that has handed out every name once, as the pick list does when
// it pages through a large directory: every alias shown is remembered and kept.
void BM_SearchAgain(benchmark::State& state) {
  const fs::path& directory = directories.of(static_cast<int>(state.range(0)), state.range(1) != 0);
  platform::Dos dos(directory);
  std::string name(12, ' ');
  for (dos.FindFirst(0, "*.APP", name); name[0] != ' '; dos.FindNext(name)) {
  }
  dos.EndSearch();
  std::size_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (dos.FindFirst(0, "*.APP", name); name[0] != ' '; dos.FindNext(name)) ++found;
    dos.EndSearch();
  }
  state.counters["found"] = static_cast<double>(found);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"names", "shared"});
  for (const int shared : {1, 0})
    for (const int count : {10, 1'000, 10'000, 100'000}) bench->Args({count, shared});
  bench->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_AssignShortNames)->Apply(Sizes);
BENCHMARK(BM_WholeSearch)->Apply(Sizes);
BENCHMARK(BM_SearchAgain)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
