#pragma once
#include <memory>
#include <string>

#include "ipc/confirm.hpp"
#include "ipc/request.hpp"

namespace ovix {

// Serves one engine request from end to end; always answers the compact JSON text of an
// EngineResponse, failures included.
std::string ovix_run(std::shared_ptr<ConfirmStore> store, OvixRequest request);

}  // namespace ovix
