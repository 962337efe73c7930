# SPDX-License-Identifier: MIT
# The compiler and linker options of every target the project builds, and
# the include path of every library, given target by target at the end of
# the configuration (kitab_apply_options): no directory-wide setting.

function(kitab_options target)
  set(compile -Wall -Wextra)
  set(link "")
  if(KITAB_WERROR)
    list(APPEND compile -Werror)
  endif()
  if(KITAB_SANITIZE)
    list(APPEND compile -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    list(APPEND link -fsanitize=address,undefined)
  endif()
  if(KITAB_FUZZ)
    # Coverage and the sanitizers for everything the fuzz targets link; only
    # the targets themselves link the fuzzer's main.
    list(APPEND compile -fsanitize=fuzzer-no-link,address,undefined)
    list(APPEND link -fsanitize=address,undefined)
  endif()
  target_compile_options(${target} BEFORE PRIVATE ${compile})
  if(link)
    target_link_options(${target} BEFORE PRIVATE ${link})
  endif()
endfunction()

function(kitab_apply_options)
  kitab_targets_under("${PROJECT_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    # The files of a library include by their path from the project's root,
    # and so do those of whatever links it.
    if(type STREQUAL "INTERFACE_LIBRARY")
      target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}")
    elseif(type MATCHES "_LIBRARY$")
      target_include_directories(${target} BEFORE PUBLIC "${PROJECT_SOURCE_DIR}")
    endif()
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    kitab_options(${target})
  endforeach()
endfunction()
