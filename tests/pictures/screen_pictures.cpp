// SPDX-License-Identifier: MIT
// Draws the README's pictures: the program on the headless backend, run through a script
// (the opening, a filled form, the keyboard help, saving and quitting), and the screens the
// operator sees at three of its waits saved as SVG pictures. (The pick list is left out: its
// title names the directory of the run, a scratch directory of whichever machine drew it.)
//
//   screen_pictures DIRECTORY          writes the pictures into DIRECTORY
//   screen_pictures --check DIRECTORY  exits 1, naming each one, when a picture in DIRECTORY
//                                      differs from what the program draws now

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "backends/headless/screen_picture.h"
#include "backends/headless/screen_text.h"
#include "form/program.h"
#include "platform/pc_keys.h"

namespace {

namespace fs = std::filesystem;
using platform::KeyPress;
using platform::ScreenPage;

struct Picture {
  std::string file;
  std::string svg;
};

// A scratch directory for the run, removed with what it holds.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "nodeapp-pictures-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
    path_ = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::vector<KeyPress> fieldKeys(const std::vector<std::string>& values) {
  std::vector<KeyPress> keys;
  for (const std::string& value : values) {
    for (const KeyPress key : platform::keys::typed(value)) keys.push_back(key);
    keys.push_back(platform::keys::kEnter);
  }
  return keys;
}

const ScreenPage* firstShowing(const std::vector<ScreenPage>& screens, std::string_view text) {
  for (const ScreenPage& screen : screens)
    if (platform::screenText(screen).find(text) != std::string::npos) return &screen;
  return nullptr;
}

std::vector<Picture> drawPictures() {
  Scratch scratch;  // where the form is saved
  platform::headless::HeadlessBackend backend;
  form::Program program(backend, scratch.path());
  namespace keys = platform::keys;
  backend.type("c");  // the submission box
  backend.type("c");  // the payment box
  backend.type(
      fieldKeys({"Ann Lee", "37", "121175", "15550100142", "12 Harbour Road", "Port Ellis",
                 "The Lighthouse", "15550100199", "Harbour BBS 2.1", "LIGHTHSE", "HarbourMail",
                 "YES", "Lakeview", "14400", "YES", "24 hours", "8903", "250", "NO"}));
  backend.type(keys::kF1);
  backend.type("c");
  backend.type(keys::kCtrlF10);
  backend.type("y");  // save
  backend.type("y");  // quit
  backend.type("c");
  backend.type("c");
  if (const int code = program.run(); code != 0)
    throw std::runtime_error("the scripted run ended with " + std::to_string(code));

  const std::vector<ScreenPage>& screens = backend.idleScreens();
  const ScreenPage* help = firstShowing(screens, "KEYBOARD HELP");
  const ScreenPage* quit = firstShowing(screens, "QUIT (");
  if (!help || help == screens.data() || !quit)
    throw std::runtime_error("the scripted run did not show the help box and the quit question");
  const ScreenPage& form = *(help - 1);  // the filled form, as F1 was pressed

  return {
      {"form.svg", platform::screenPicture(form, "nodeapp: the filled form")},
      {"help-box.svg", platform::screenPicture(*help, "nodeapp: the keyboard help (F1)")},
      {"save-and-quit.svg",
       platform::screenPicture(*quit, "nodeapp: saved, and the quit question (Ctrl F10)")},
  };
}

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int usage() {
  std::fputs("usage: screen_pictures [--check] DIRECTORY\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const bool check = !arguments.empty() && arguments[0] == "--check";
  if (arguments.size() != (check ? 2u : 1u)) return usage();
  const fs::path directory(arguments.back());

  try {
    int stale = 0;
    for (const Picture& picture : drawPictures()) {
      const fs::path path = directory / picture.file;
      if (check) {
        if (readFile(path) != picture.svg) {
          std::fprintf(stderr, "%s differs from what the program draws now\n",
                       picture.file.c_str());
          ++stale;
        }
        continue;
      }
      std::ofstream out(path, std::ios::binary);
      out << picture.svg;
      if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
    }
    if (stale) {
      std::fputs("draw them again with: cmake --build --preset default --target pictures\n",
                 stderr);
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "screen_pictures: %s\n", error.what());
    return 1;
  }
  return 0;
}
