# SPDX-License-Identifier: MIT
# The compiler and linker options of every target the project builds, and
# the include trees of every library (cmake/IncludeTrees.cmake), given
# target by target at the end of the configuration (kitab_apply_options):
# no directory-wide setting.
include(${CMAKE_CURRENT_LIST_DIR}/IncludeTrees.cmake)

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
  kitab_give_include_trees()
  kitab_targets_under("${PROJECT_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    kitab_options(${target})
  endforeach()
endfunction()
