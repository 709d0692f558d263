// The live module is looked for beside the executable and where it is installed; a test
// binary has none beside it, so loading it fails with a message that says where it looked.
#include "host/process/live_module.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace host {
namespace {

TEST(LiveModule, OneThatIsNotThereIsAClearErrorNamingWhereItLooked) {
  try {
    LoadLiveModule();
    FAIL() << "loaded a live module beside the test";
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("the live front-ends cannot be loaded"), std::string::npos) << message;
    EXPECT_NE(message.find("/zunda-live.so: not there"), std::string::npos) << message;
    EXPECT_NE(message.find("/zunda/zunda-live.so: not there"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace host
