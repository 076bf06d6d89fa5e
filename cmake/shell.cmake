# The window shell and the application configuration, and the program build/ovix-desktop.
file(GLOB OVIX_CONFIG_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/config/*.cpp)
add_library(ovix_config STATIC ${OVIX_CONFIG_SOURCES})
target_include_directories(ovix_config PUBLIC ${CMAKE_SOURCE_DIR}/config)
target_link_libraries(ovix_config PUBLIC ovix_core PkgConfig::GTK)

# Platform-neutral pieces (src/shell/*.cpp) and the GTK backend (src/shell/gtk/). The start
# routine is left to the program, which also links the embedded page.
file(GLOB_RECURSE OVIX_SHELL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/shell/*.cpp)
list(FILTER OVIX_SHELL_SOURCES EXCLUDE REGEX "/src/shell/run\\.cpp$")
add_library(ovix_shell STATIC ${OVIX_SHELL_SOURCES})
target_link_libraries(ovix_shell PUBLIC ovix_config ovix_core PkgConfig::GTK)

add_executable(ovix-desktop ${CMAKE_SOURCE_DIR}/src/main.cpp ${CMAKE_SOURCE_DIR}/src/shell/run.cpp)
target_link_libraries(ovix-desktop PRIVATE ovix_shell ovix_assets)
