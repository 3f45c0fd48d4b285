#include "shell/app/run.h"

int main(int argc, char** argv) {
  solvane::run(argc, argv);
  return 0;
}
