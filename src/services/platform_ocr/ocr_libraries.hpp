#pragma once
// Tesseract and Leptonica, loaded when the first image is read rather than at the start of the
// program: most sessions read no screenshot, and the two libraries bring some twenty others with
// them (archives, network clients, image codecs), which every start-up would otherwise load and
// relocate and keep resident.
#include <leptonica/allheaders.h>
#include <tesseract/capi.h>

#include "result.hpp"

namespace ovix::services {

// The functions of the two libraries that recognition uses.
struct OcrLibraries {
  decltype(&::setMsgSeverity) set_msg_severity = nullptr;
  decltype(&::findFileFormatStream) find_file_format_stream = nullptr;
  decltype(&::pixReadHeader) pix_read_header = nullptr;
  decltype(&::pixRead) pix_read = nullptr;
  decltype(&::pixDestroy) pix_destroy = nullptr;
  decltype(&::TessVersion) version = nullptr;
  decltype(&::TessBaseAPICreate) api_create = nullptr;
  decltype(&::TessBaseAPIDelete) api_delete = nullptr;
  decltype(&::TessBaseAPISetVariable) api_set_variable = nullptr;
  decltype(&::TessBaseAPIInit2) api_init = nullptr;
  decltype(&::TessBaseAPISetPageSegMode) api_set_page_seg_mode = nullptr;
  decltype(&::TessBaseAPISetImage2) api_set_image = nullptr;
  decltype(&::TessBaseAPIRecognize) api_recognize = nullptr;
  decltype(&::TessBaseAPIGetIterator) api_get_iterator = nullptr;
  decltype(&::TessResultIteratorDelete) iterator_delete = nullptr;
  decltype(&::TessResultIteratorNext) iterator_next = nullptr;
  decltype(&::TessResultIteratorGetUTF8Text) iterator_text = nullptr;
  decltype(&::TessResultIteratorGetPageIterator) iterator_page = nullptr;
  decltype(&::TessPageIteratorBlockType) page_block_type = nullptr;
  decltype(&::TessDeleteText) delete_text = nullptr;
};

// The libraries, loaded on the first call and kept to the end of the program; the error text
// when one of them, or one of its functions, cannot be found.
Result<const OcrLibraries*> ocr_libraries();

}  // namespace ovix::services
