#include <unistd.h>

#include <cstdio>

int main() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("nodeapp: standard input and output must be a terminal; run it in a terminal window\n", stderr);
    return 2;
  }
  std::fputs("nodeapp: the terminal backend is not built yet\n", stderr);
  return 1;
}
