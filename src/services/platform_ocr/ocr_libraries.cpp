#include "services/platform_ocr/ocr_libraries.hpp"

#include <dlfcn.h>

#include <mutex>
#include <optional>
#include <string>

#include <fmt/format.h>

namespace ovix::services {
namespace {

// The names the libraries' files answer to, taken by the build from the files it compiled
// against (OVIX_TESSERACT_SONAME, OVIX_LEPTONICA_SONAME).
constexpr const char* kTesseract = OVIX_TESSERACT_SONAME;
constexpr const char* kLeptonica = OVIX_LEPTONICA_SONAME;

std::string last_dl_error() {
  const char* error = ::dlerror();
  return error != nullptr ? error : "unknown error";
}

class Loader {
 public:
  Result<OcrLibraries> load() {
    // Tesseract loads Leptonica as its own dependency; both are opened by name so that each
    // function is looked up in the library that defines it. Neither is ever closed.
    leptonica_ = ::dlopen(kLeptonica, RTLD_NOW | RTLD_LOCAL);
    if (leptonica_ == nullptr) return fail(fmt::format("cannot load Leptonica: {}", last_dl_error()));
    tesseract_ = ::dlopen(kTesseract, RTLD_NOW | RTLD_LOCAL);
    if (tesseract_ == nullptr) return fail(fmt::format("cannot load Tesseract: {}", last_dl_error()));

    OcrLibraries libraries;
    find(leptonica_, "setMsgSeverity", libraries.set_msg_severity);
    find(leptonica_, "findFileFormatStream", libraries.find_file_format_stream);
    find(leptonica_, "pixReadHeader", libraries.pix_read_header);
    find(leptonica_, "pixRead", libraries.pix_read);
    find(leptonica_, "pixDestroy", libraries.pix_destroy);
    find(tesseract_, "TessVersion", libraries.version);
    find(tesseract_, "TessBaseAPICreate", libraries.api_create);
    find(tesseract_, "TessBaseAPIDelete", libraries.api_delete);
    find(tesseract_, "TessBaseAPISetVariable", libraries.api_set_variable);
    find(tesseract_, "TessBaseAPIInit2", libraries.api_init);
    find(tesseract_, "TessBaseAPISetPageSegMode", libraries.api_set_page_seg_mode);
    find(tesseract_, "TessBaseAPISetImage2", libraries.api_set_image);
    find(tesseract_, "TessBaseAPIRecognize", libraries.api_recognize);
    find(tesseract_, "TessBaseAPIGetIterator", libraries.api_get_iterator);
    find(tesseract_, "TessResultIteratorDelete", libraries.iterator_delete);
    find(tesseract_, "TessResultIteratorNext", libraries.iterator_next);
    find(tesseract_, "TessResultIteratorGetUTF8Text", libraries.iterator_text);
    find(tesseract_, "TessResultIteratorGetPageIterator", libraries.iterator_page);
    find(tesseract_, "TessPageIteratorBlockType", libraries.page_block_type);
    find(tesseract_, "TessDeleteText", libraries.delete_text);
    if (missing_) return fail(std::move(*missing_));
    return libraries;
  }

 private:
  template <class Function>
  void find(void* library, const char* name, Function& function) {
    ::dlerror();
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (function == nullptr && !missing_)
      missing_ = fmt::format("the OCR libraries lack {}: {}", name, last_dl_error());
  }

  void* leptonica_ = nullptr;
  void* tesseract_ = nullptr;
  std::optional<std::string> missing_;
};

}  // namespace

Result<const OcrLibraries*> ocr_libraries() {
  static std::once_flag once;
  static Result<OcrLibraries> loaded = fail("not loaded");
  std::call_once(once, [] { loaded = Loader().load(); });
  if (!loaded) return fail(loaded.error());
  return &*loaded;
}

}  // namespace ovix::services
