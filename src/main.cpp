#include "shell/shell.hpp"

int main() {
  ovix::shell::run();
  return 0;
}
