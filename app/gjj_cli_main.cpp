#include "CliMain.h"

int main(int argc, char** argv) {
  return gjj::cli::Main(argc, argv);
}
