// SPDX-License-Identifier: MIT
// How fast the text file reader gets through a line far longer than any it keeps, through an
// application file of ordinary size, and how soon a load refuses a file of 2 GiB without a
// line end; what a save of an application file over an existing one, kept as the backup,
// costs (with its flushes to disk).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos.h"
#include "platform/text_file.h"

namespace {

namespace fs = std::filesystem;

// A scratch directory holding the files read, removed when the benchmarks end.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "nodeapp-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  fs::path path_;
};

Scratch& scratch() {
  static Scratch directory;
  return directory;
}

void ReadHundredMegabyteLine(benchmark::State& state) {
  constexpr std::size_t kBytes = 100'000'000;
  scratch().write("LONG.APP", std::string(kBytes, 'x') + "\r\nNEXT\r\n");
  platform::Dos dos(scratch().path());
  for (auto _ : state) {
    platform::TextFileReader file(dos, "LONG.APP");
    benchmark::DoNotOptimize(file.readLine());
    benchmark::DoNotOptimize(file.readLine());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(ReadHundredMegabyteLine)->Unit(benchmark::kMillisecond);

void ReadApplicationFile(benchmark::State& state) {
  std::string bytes;
  for (int line = 0; line < 22; ++line)
    bytes += "LABEL OF A LINE: " + std::string(40, 'v') + "\r\n";
  scratch().write("FORM.APP", bytes);
  platform::Dos dos(scratch().path());
  for (auto _ : state) {
    platform::TextFileReader file(dos, "FORM.APP");
    for (int line = 0; line < 22; ++line) benchmark::DoNotOptimize(file.readLine());
  }
}
BENCHMARK(ReadApplicationFile)->Unit(benchmark::kMicrosecond);

void RefuseTwoGibibyteFile(benchmark::State& state) {
  scratch().write("HUGE.APP", "");
  fs::resize_file(scratch().path() / "HUGE.APP", std::uintmax_t{2} << 30);  // sparse
  platform::Dos dos(scratch().path());
  constexpr std::size_t kLoadLimit = 64 * 1024;  // as the load command reads an .APP file
  for (auto _ : state) {
    platform::TextFileReader file(dos, "HUGE.APP", kLoadLimit);
    try {
      for (int line = 0; line < 22; ++line) benchmark::DoNotOptimize(file.readLine());
      state.SkipWithError("22 lines read");
    } catch (const platform::FileError&) {
    }
  }
}
BENCHMARK(RefuseTwoGibibyteFile)->Unit(benchmark::kMicrosecond);

void SaveOverAnApplicationKeepingTheBackup(benchmark::State& state) {
  const std::string line = "LABEL OF A LINE: " + std::string(40, 'v');
  scratch().write("SAVE.APP", line + "\r\n");
  platform::Dos dos(scratch().path());
  for (auto _ : state) {
    platform::TextFileWriter file(dos, "SAVE.APP", "SAVE.BAK");
    for (int i = 0; i < 22; ++i) file.writeLine(line);
    file.close();
  }
}
BENCHMARK(SaveOverAnApplicationKeepingTheBackup)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
