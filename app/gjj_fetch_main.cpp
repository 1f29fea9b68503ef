// The update helper: the version check and the rate-table fetch, started by gjj.
#include "FetchHelper.h"

int main(int argc, char** argv) {
  return gjj::FetchHelperMain(argc, argv);
}
