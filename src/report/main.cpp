// Program entry of mcexam-report: the results report of a grading run as a PDF.
#include <iostream>
#include <string>
#include <vector>

#include "report/report_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return mcexam::report::RunReportTool(args, std::cout, std::cerr);
}
