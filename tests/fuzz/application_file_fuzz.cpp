// Any bytes as an application file. Loading must not crash, must read a bounded amount, and
// must either take all 21 values from the file or leave every value as it was.

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "form/field_table.h"
#include "form/program.h"
#include "platform/headless/headless_backend.h"
#include "platform/pc_keys.h"

namespace {

const std::filesystem::path& scratchDirectory() {
  static const std::filesystem::path directory = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "nodeapp-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  return directory;
}

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "application file: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = scratchDirectory() / "FUZZ.APP";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  platform::headless::HeadlessBackend backend({.recordFrames = false});
  form::Program program(backend, scratchDirectory());
  form::FieldTable& fields = program.form.fields();
  fields.assign(form::kFieldCount, form::Field{});
  form::ResetFields(fields);
  const form::FieldTable before = fields;

  backend.type(platform::keys::kEnter);  // answers the error box, if one comes
  try {
    program.form.LoadApplication();
  } catch (const platform::headless::ScriptExhausted&) {
    require(false, "waited for more than one answer");
  }

  if (fields == before) return 0;
  // Taken from the file: every value is what stands after its prefix, so no value can be
  // longer than a line may be.
  for (const form::Field& field : fields) require(field.value.size() <= 255, "unbounded value");
  return 0;
}
