// Program entry of mcexam-scan: reads scanned answer sheets into the text sheet file.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "scan/scan_tool.h"

int main(int argc, char** argv) {
  // Some of the image libraries print a line of their own on the C library's standard error
  // when a file is damaged (libpng, libjpeg). The program reports every such page itself,
  // naming file and page, so their stream goes to /dev/null; std::cerr, which the program
  // writes on, was bound to the terminal's stream when the program started and keeps it.
  if (std::FILE* null = std::fopen("/dev/null", "w")) stderr = null;
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return mcexam::scan::RunScanTool(args, std::cout, std::cerr);
}
