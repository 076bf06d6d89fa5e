# The window shell and the application configuration, and the program build/ovix-desktop.
file(GLOB OVIX_CONFIG_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/config/*.cpp)
ovix_library(ovix_config SOURCES ${OVIX_CONFIG_SOURCES} LINKS ovix_asset_table PkgConfig::GTK)
# product_web_origin.hpp, written from the OVIX_PRODUCT_WEB_ORIGIN cache variable.
target_include_directories(ovix_config PUBLIC ${CMAKE_BINARY_DIR}/generated/config)

# Platform-neutral pieces (src/shell/*.cpp) and the GTK backend (src/shell/gtk/). The start
# routine is left to the program, which also links the embedded page.
file(GLOB_RECURSE OVIX_SHELL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/shell/*.cpp)
list(FILTER OVIX_SHELL_SOURCES EXCLUDE REGEX "/src/shell/run\\.cpp$")
ovix_library(ovix_shell SOURCES ${OVIX_SHELL_SOURCES} LINKS ovix_config ovix_commands PkgConfig::GTK)

add_executable(ovix-desktop ${CMAKE_SOURCE_DIR}/src/main.cpp ${CMAKE_SOURCE_DIR}/src/shell/run.cpp)
target_link_libraries(ovix-desktop PRIVATE ovix_shell ovix_assets)
