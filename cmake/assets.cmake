# The page: built with npm into the build folder, then compiled into the static library
# `ovix_assets` (build_embedded_asset_table) by the host tool ovix-embed-assets.
#
# This file is also the build step itself when run as a script:
#   cmake -DOVIX_WEB_DIR=... -DOVIX_WEB_DIST=... -DOVIX_WEB_STAMP=... -DOVIX_NPM=...
#         -DOVIX_PRODUCT_WEB_ORIGIN=... -P assets.cmake

if(CMAKE_SCRIPT_MODE_FILE)
  # Installs the page's packages when they are missing or older than the lock file
  # (scripts/setup.sh normally has), then builds the page into OVIX_WEB_DIST.
  set(installed "${OVIX_WEB_DIR}/node_modules/.package-lock.json")
  if(NOT EXISTS "${installed}" OR "${OVIX_WEB_DIR}/package-lock.json" IS_NEWER_THAN "${installed}")
    message(STATUS "Installing the page's packages (npm ci)")
    execute_process(COMMAND "${OVIX_NPM}" ci --no-audit --no-fund
      WORKING_DIRECTORY "${OVIX_WEB_DIR}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "npm ci failed in ${OVIX_WEB_DIR}")
    endif()
  endif()
  # The page names the same product web origin as the program's policy (vite.config.ts reads it).
  set(ENV{OVIX_PRODUCT_WEB_ORIGIN} "${OVIX_PRODUCT_WEB_ORIGIN}")
  execute_process(COMMAND "${OVIX_NPM}" run build -- --outDir "${OVIX_WEB_DIST}" --emptyOutDir --logLevel warn
    WORKING_DIRECTORY "${OVIX_WEB_DIR}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the page's build failed")
  endif()
  file(TOUCH "${OVIX_WEB_STAMP}")
  return()
endif()

find_program(OVIX_NPM npm REQUIRED)

set(OVIX_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
set(OVIX_WEB_DIST ${CMAKE_BINARY_DIR}/web-dist)
set(OVIX_WEB_STAMP ${CMAKE_BINARY_DIR}/web-dist.stamp)
file(GLOB_RECURSE OVIX_WEB_SOURCES CONFIGURE_DEPENDS
  ${OVIX_WEB_DIR}/src/*
  ${OVIX_WEB_DIR}/public/*)
list(APPEND OVIX_WEB_SOURCES
  ${OVIX_WEB_DIR}/index.html
  ${OVIX_WEB_DIR}/package.json
  ${OVIX_WEB_DIR}/package-lock.json
  ${OVIX_WEB_DIR}/vite.config.ts
  ${OVIX_WEB_DIR}/tsconfig.json)

add_custom_command(
  OUTPUT ${OVIX_WEB_STAMP} ${OVIX_WEB_DIST}/index.html
  COMMAND ${CMAKE_COMMAND} -DOVIX_WEB_DIR=${OVIX_WEB_DIR} -DOVIX_WEB_DIST=${OVIX_WEB_DIST}
          -DOVIX_WEB_STAMP=${OVIX_WEB_STAMP} -DOVIX_NPM=${OVIX_NPM}
          -DOVIX_PRODUCT_WEB_ORIGIN=${OVIX_PRODUCT_WEB_ORIGIN} -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${OVIX_WEB_SOURCES} ${CMAKE_CURRENT_LIST_FILE} ${OVIX_PRODUCT_WEB_ORIGIN_HEADER}
  COMMENT "Building the page (web/)"
  VERBATIM)

# The host tool needs only the hashing code and brotli, not the rest of the core.
add_executable(ovix-embed-assets
  ${CMAKE_SOURCE_DIR}/src/assets/embed/embed_assets.cpp
  ${CMAKE_SOURCE_DIR}/src/assets/script_hash.cpp)
target_include_directories(ovix-embed-assets PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(ovix-embed-assets PRIVATE PkgConfig::GIO PkgConfig::BROTLI)
set_target_properties(ovix-embed-assets PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(OVIX_ASSETS_SOURCE ${CMAKE_BINARY_DIR}/generated/embedded_assets.cpp)
add_custom_command(
  OUTPUT ${OVIX_ASSETS_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ovix-embed-assets ${OVIX_WEB_DIST} ${OVIX_ASSETS_SOURCE}
  DEPENDS ovix-embed-assets ${OVIX_WEB_STAMP}
  COMMENT "Embedding the page"
  VERBATIM)

add_library(ovix_assets STATIC ${OVIX_ASSETS_SOURCE})
target_link_libraries(ovix_assets PUBLIC ovix_asset_table)
