#include "ipc/platform_ocr/platform_ocr.hpp"

namespace ovix {

Result<PlatformOcrArgs> read_platform_ocr_args(const Json&) { return PlatformOcrArgs{}; }

Result<std::string> ovix_platform_ocr(PlatformOcrArgs) { return fail("ovix_platform_ocr is not built yet"); }

}  // namespace ovix
