#pragma once
#include "json_args.hpp"

namespace ovix::engine {

// The engine status probe: always answers an EngineStatus object.
Json ovix_engine_status();

}  // namespace ovix::engine
