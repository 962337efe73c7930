# SPDX-License-Identifier: MIT
# The releases, read from NEWS: each begins with a line "VERSION (DATE)",
# newest first, and lists its changes as "- " items, continued on lines
# indented by two spaces. The first is the version of the program, the
# package and its changelog; the metainfo lists them all.
#
# Sets KITAB_VERSION, KITAB_RELEASE_DATE and KITAB_RELEASES (the metainfo's
# <release> elements).
set(news "${PROJECT_SOURCE_DIR}/NEWS")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${news}")
file(STRINGS "${news}" news_lines ENCODING UTF-8)

function(kitab_xml_text out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(KITAB_VERSION "")
set(KITAB_RELEASES "")
set(item "")
set(open_release FALSE)
# A trailing empty line closes the last item and release.
foreach(line IN LISTS news_lines ITEMS "")
  if(line MATCHES "^  +(.*)$" AND NOT item STREQUAL "")
    string(APPEND item " ${CMAKE_MATCH_1}")
    continue()
  endif()
  if(NOT item STREQUAL "")
    kitab_xml_text(item "${item}")
    string(APPEND KITAB_RELEASES "          <li>${item}</li>\n")
    set(item "")
  endif()
  if(line MATCHES "^- (.*)$")
    set(item "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$" OR line STREQUAL "")
    if(open_release)
      string(APPEND KITAB_RELEASES "        </ul>\n      </description>\n    </release>\n")
      set(open_release FALSE)
    endif()
    if(NOT line STREQUAL "")
      if(KITAB_VERSION STREQUAL "")
        set(KITAB_VERSION "${CMAKE_MATCH_1}")
        set(KITAB_RELEASE_DATE "${CMAKE_MATCH_2}")
      endif()
      string(APPEND KITAB_RELEASES
        "    <release version=\"${CMAKE_MATCH_1}\" date=\"${CMAKE_MATCH_2}\">\n"
        "      <description>\n        <ul>\n")
      set(open_release TRUE)
    endif()
  else()
    message(FATAL_ERROR "NEWS: a line that is no release, item or continuation: '${line}'")
  endif()
endforeach()
if(KITAB_VERSION STREQUAL "")
  message(FATAL_ERROR "NEWS names no release")
endif()
