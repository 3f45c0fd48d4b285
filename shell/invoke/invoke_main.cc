// solvane-invoke COMMAND [JSON-ARGS]: placeholder until the dispatcher lands.
#include <cstdio>

int main() {
  std::fputs("solvane-invoke: not available yet\n", stderr);
  return 2;
}
