# The layering of src/, checked whenever the build is configured: a library may neither link
# (directly or through another) nor include the layers it must not use. The local services take
# only the shared checks from beside the engine bridge; the bridge knows nothing of the services;
# neither knows the command table or the window shell above them. tests/layering links the
# services alone into a program, so that a call into the engine bridge fails the build as well.

# Every target that `target` links, itself included.
function(ovix_link_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(links ${current} LINK_LIBRARIES)
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# ovix_keep_apart(TARGET FOLDER TARGETS t... INCLUDES prefix...)
function(ovix_keep_apart target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "TARGETS;INCLUDES")
  ovix_link_closure(${target} closure)
  foreach(other ${arg_TARGETS})
    if(other IN_LIST closure)
      message(FATAL_ERROR "${target} links ${other}, which src/${folder} may not use")
    endif()
  endforeach()
  file(GLOB_RECURSE sources ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.hpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^#include \"")
    foreach(line ${includes})
      foreach(prefix ${arg_INCLUDES})
        string(FIND "${line}" "#include \"${prefix}" at)
        if(at EQUAL 0)
          message(FATAL_ERROR "${source}: ${line}: src/${folder} may not use ${prefix}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

set(ovix_above_both ovix_commands ovix_config ovix_shell)
ovix_keep_apart(ovix_services services TARGETS ovix_engine ${ovix_above_both}
  INCLUDES engine/ commands.hpp workers.hpp shell/ config/)
ovix_keep_apart(ovix_engine engine TARGETS ovix_services ${ovix_above_both}
  INCLUDES services/ commands.hpp workers.hpp shell/ config/ host.hpp)
ovix_keep_apart(ovix_checks checks TARGETS ovix_engine ovix_services ${ovix_above_both}
  INCLUDES engine/ services/ commands.hpp workers.hpp shell/ config/)
ovix_keep_apart(ovix_platform platform TARGETS ovix_checks ovix_engine ovix_services ${ovix_above_both}
  INCLUDES checks/ engine/ services/ commands.hpp workers.hpp shell/ config/)
