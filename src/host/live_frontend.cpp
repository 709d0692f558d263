/*
 * Default behaviour for front-ends: notices go to standard error, and waiting is a plain sleep.
 */
#include "host/live_frontend.h"

#include <iostream>
#include <thread>

namespace host {

void LiveFrontend::ShowNotice(std::string_view line) {
  std::cerr << line << '\n';
}

void LiveFrontend::WaitForInput(std::chrono::steady_clock::duration time) {
  std::this_thread::sleep_for(time);
}

}  // namespace host
