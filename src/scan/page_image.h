// One page of an input as the decoders hand it on: the grey image, or why there is none.
#pragma once

#include <string>

#include "scan/grey_image.h"

namespace mcexam::scan {

struct PageImage {
  GreyImage image;
  std::string error;  // empty when the page was decoded
  bool ok() const { return error.empty(); }
};

// Silences the messages that the image and PDF libraries print on standard error of their
// own accord: every problem they meet reaches the user through the reader's own messages,
// naming the file and page. Safe to call from any thread, any number of times.
void QuietDecoders();

}  // namespace mcexam::scan
