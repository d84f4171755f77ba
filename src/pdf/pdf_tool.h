// The command of mcexam-pdf: a listing of the system in, its PDF out, with the messages and
// exit status of the program.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace mcexam::pdf {

// Runs the tool on its command-line words after the program name: LISTING [OUTPUT.pdf]
// and --paper letter|a4. Returns the exit status, 0 when the PDF was written and 1 with a
// message on `err` otherwise.
int RunPdfTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The PDF's name when none is given: the listing's name with ".pdf" appended, so that the
// listings of one base name ("PHYS1.OUT", "PHYS1.ANS") never share a PDF and the listing
// itself is never overwritten.
std::string DefaultPdfName(const std::string& listing);

}  // namespace mcexam::pdf
