// The inputs the game takes from outside, each as a fuzz target: a name, seed inputs that are
// valid, and a function that feeds one input to the real parser or loader. Used by the fuzz driver.
#pragma once

#include "fuzz/Mutator.h"

#include <functional>
#include <string>
#include <vector>

namespace fuzz {

struct Target {
    std::string name;
    std::vector<Bytes> seeds;
    std::function<void(const Bytes&)> run;
};

// workDir: a private folder for targets that read files.
std::vector<Target> allTargets(const std::string& workDir);

}  // namespace fuzz
