// Program entry: one run on the process's keyboard, screen, working directory and command line.
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "driver/run_driver.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) args.emplace_back("mcexam");
  try {
    auto run = std::make_unique<mcexam::Run>(std::cin, std::cout, ".", mcexam::ProcessEnvironment(),
                                             std::move(args));
    return mcexam::RunProgram(*run);
  } catch (const std::exception& e) {
    std::cout.flush();
    // Before a run exists there is no record layer to report through.
    std::cerr << " INTERNAL ERROR: " << e.what() << "\n";
    return mcexam::exit_status::kInternalError;
  }
}
