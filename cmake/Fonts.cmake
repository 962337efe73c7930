# SPDX-License-Identifier: MIT
# The fonts the program is shown with, read from their one list,
# platform/richtext/fonts.txt: a line a face, "role package face".
#   kitab_font_header(path): a C++ header naming each face by its role
function(kitab_font_rows out)
  set(list "${PROJECT_SOURCE_DIR}/platform/richtext/fonts.txt")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list}")
  file(STRINGS "${list}" lines REGEX "^[^#]")
  set(rows "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([A-Za-z]+)[ \t]+([a-z0-9.+-]+)[ \t]+([^ \t].*[^ \t]|[^ \t])[ \t]*$")
      message(FATAL_ERROR "${list}: not \"role package face\": ${line}")
    endif()
    list(APPEND rows "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}|${CMAKE_MATCH_3}")
  endforeach()
  set(${out} "${rows}" PARENT_SCOPE)
endfunction()

# The header, in namespace fonts:
#   inline constexpr const char* naskh = "Amiri";
function(kitab_font_header path)
  kitab_font_rows(rows)
  set(text "#pragma once\n\n// Written by cmake/Fonts.cmake from platform/richtext/fonts.txt.\n\nnamespace fonts {\n\n")
  foreach(row IN LISTS rows)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 role)
    list(GET fields 2 face)
    string(APPEND text "inline constexpr const char* ${role} = \"${face}\";\n")
  endforeach()
  string(APPEND text "\n} // namespace fonts\n")
  file(CONFIGURE OUTPUT "${path}" CONTENT "${text}")
endfunction()
