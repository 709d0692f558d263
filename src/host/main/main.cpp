/*
 * Runs ProgramMain under the host and returns the exit status.
 */
#include "host/main/host_main.h"
#include "shell/program_main.h"

int main(int argc, char** argv) {
  return host::HostMain(argc, argv, ProgramMain);
}
