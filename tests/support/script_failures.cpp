// Every test program reports the scripted backend's failures as failures of the running test.
#include <gtest/gtest.h>

#include "shell/scripted/scripted_backend.h"

namespace {

const bool Installed = [] {
    SetScriptFailureReporter([](const std::string& failure) { ADD_FAILURE() << failure; });
    return true;
}();

}  // namespace
