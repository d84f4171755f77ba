// Program entry of mcexam-sheets: prints answer sheets for a question bank's exam.
#include <iostream>
#include <string>
#include <vector>

#include "sheets/sheets_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return mcexam::sheets::RunSheetsTool(args, std::cout, std::cerr);
}
