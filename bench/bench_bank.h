// The benchmarks' question bank: the 74-question bank of the exam fingerprint.
#pragma once

#include "../tests/SEXAM/physics74_bank.h"

namespace mcexam::bench {

using fingerprint::kQuestions;
inline std::string MakeBank() { return fingerprint::Physics74Bank(); }

}  // namespace mcexam::bench
