// Shared fixture of the core tests: every test starts from the process defaults of Config.
#pragma once

#include "game/core/Config.h"

#include <gtest/gtest.h>

class CoreTest : public testing::Test {
protected:
    void SetUp() override { Config = ConfigState{}; }
    void TearDown() override { Config = ConfigState{}; }
};
