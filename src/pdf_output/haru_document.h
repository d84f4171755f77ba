// A libharu document for the tools that write PDF files (the listings, the answer sheets,
// the results report and the review of scanned sheets): made with every stream compressed
// and a page tree that holds any number of pages, and saved into memory whole, so that the
// tool writes the file itself, whole or not at all.
#pragma once

#include <hpdf.h>

#include <memory>
#include <string>
#include <type_traits>

namespace mcexam::pdf_output {

struct DocumentDeleter {
  void operator()(HPDF_Doc d) const { HPDF_Free(d); }
};
using Document = std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, DocumentDeleter>;

// A new document made by `creator`, titled `title` when it is not empty; empty when the
// library cannot start.
Document NewDocument(const char* creator, const std::string& title);

// The finished document's bytes into `pdf`. False when the library failed while the
// document was drawn or saved, with `error` saying so in capitals ("THE PDF LIBRARY FAILED
// WITH ERROR 1025").
bool SaveToMemory(HPDF_Doc d, std::string& pdf, std::string& error);

}  // namespace mcexam::pdf_output
