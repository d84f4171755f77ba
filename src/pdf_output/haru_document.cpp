// Making and saving libharu documents.
#include "pdf_output/haru_document.h"

#include <cstdio>

namespace mcexam::pdf_output {

Document NewDocument(const char* creator, const std::string& title) {
  Document doc(HPDF_New(nullptr, nullptr));
  if (!doc) return doc;
  HPDF_Doc d = doc.get();
  HPDF_SetCompressionMode(d, HPDF_COMP_ALL);
  // The page tree gets a node for every 1000 pages: one node alone takes at most 32767
  // pages, and the exams of a full run fill some 35000.
  HPDF_SetPagesConfiguration(d, 1000);
  HPDF_SetInfoAttr(d, HPDF_INFO_CREATOR, creator);
  if (!title.empty()) HPDF_SetInfoAttr(d, HPDF_INFO_TITLE, title.c_str());
  return doc;
}

bool SaveToMemory(HPDF_Doc d, std::string& pdf, std::string& error) {
  if (HPDF_GetError(d) == HPDF_OK) HPDF_SaveToStream(d);
  if (HPDF_STATUS status = HPDF_GetError(d); status != HPDF_OK) {
    char code[16];
    std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(status));
    error = std::string("THE PDF LIBRARY FAILED WITH ERROR ") + code;
    return false;
  }
  pdf.assign(HPDF_GetStreamSize(d), '\0');
  std::size_t done = 0;
  while (done < pdf.size()) {
    auto chunk = static_cast<HPDF_UINT32>(pdf.size() - done);
    HPDF_STATUS status =
        HPDF_ReadFromStream(d, reinterpret_cast<HPDF_BYTE*>(pdf.data() + done), &chunk);
    done += chunk;
    if (chunk == 0 || (status != HPDF_OK && status != HPDF_STREAM_EOF)) break;
  }
  if (done != pdf.size()) {
    error = "THE PDF LIBRARY DID NOT HAND OVER THE WHOLE FILE";
    return false;
  }
  return true;
}

}  // namespace mcexam::pdf_output
