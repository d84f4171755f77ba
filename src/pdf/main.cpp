// Program entry of mcexam-pdf: turns a listing of the system into a PDF.
#include <iostream>
#include <string>
#include <vector>

#include "pdf/pdf_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return mcexam::pdf::RunPdfTool(args, std::cout, std::cerr);
}
