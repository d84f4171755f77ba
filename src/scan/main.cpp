// Program entry of mcexam-scan: reads scanned answer sheets into the text sheet file.
#include <iostream>
#include <string>
#include <vector>

#include "scan/scan_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return mcexam::scan::RunScanTool(args, std::cout, std::cerr);
}
