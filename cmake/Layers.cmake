# SPDX-License-Identifier: MIT
# The layers of the program and which may include which: one table, checked
# over every target's links at the end of the configuration, and over every
# include the compiler executes after the build (the test include_graph_test,
# cmake/include_graph.py), so that a link or an include across the rules
# fails, naming the rule it breaks. A target sees only the headers of the
# targets it links (cmake/IncludeTrees.cmake), so the links bound the
# includes as the compiler resolves them.
#
# kitab_layer(NAME PATHS path... [USES layer...] [TESTS_USE layer...] RULE text)
# A file belongs to the layer whose path is the longest start of its own.
# It may include its own layer's files and those of the layers it USES; a
# file under a tests/ folder may also include those of TESTS_USE.

function(kitab_layer name)
  # A rule may hold a ';', which the arguments as a list would split.
  cmake_parse_arguments(PARSE_ARGV 1 L "" "RULE" "PATHS;USES;TESTS_USE")
  foreach(path IN LISTS L_PATHS)
    list(APPEND kitab_layer_paths "${path}=${name}")
  endforeach()
  list(APPEND kitab_layer_names ${name})
  set(kitab_layer_paths "${kitab_layer_paths}" PARENT_SCOPE)
  set(kitab_layer_names "${kitab_layer_names}" PARENT_SCOPE)
  set(kitab_layer_${name}_uses "${L_USES}" PARENT_SCOPE)
  set(kitab_layer_${name}_tests_use "${L_TESTS_USE}" PARENT_SCOPE)
  set(kitab_layer_${name}_rule "${L_RULE}" PARENT_SCOPE)
endfunction()

set(kitab_layer_paths "")
set(kitab_layer_names "")

# The platform layer: the program's own window toolkit on Qt and POSIX, the
# readers and views; it knows no book and no window of the program.
kitab_layer(base PATHS platform/base
  RULE "the platform's base stands below every other layer")
kitab_layer(keyboard PATHS platform/keyboard
  RULE "the platform layer knows no book and no window, and the keyboard layout needs nothing of it")
kitab_layer(ui PATHS platform/ui USES base x11
  RULE "the platform layer knows no book and no window")
kitab_layer(x11 PATHS platform/ui/Display platform/ui/WindowManager
  RULE "the platform layer knows no book and no window, and its talk with the X server needs nothing of the rest of it")
kitab_layer(richtext PATHS platform/richtext USES base
  TESTS_USE richview
  RULE "the platform layer knows no book and no window, and the rich text's model, reader and fonts know nothing of its view or of printing")
kitab_layer(print PATHS platform/print USES base richtext
  TESTS_USE richview
  RULE "the platform layer knows no book and no window, and printing lays out the rich text's model, never its view")
kitab_layer(richview PATHS platform/richtext/RichView USES base richtext print
  RULE "the platform layer knows no book and no window")
kitab_layer(web PATHS platform/web USES base richtext
  RULE "the platform layer knows no book and no window; the HTML view may use the font table and the file reading of the rich text")

# The book.
kitab_layer(content PATHS content USES base
  TESTS_USE richtext
  RULE "the book's content stands on the platform's base alone: no Qt, no window")
kitab_layer(layouts PATHS layouts
  RULE "the layout tables are plain data, free of any layer")
kitab_layer(widgets PATHS layouts/Widgets USES layouts base ui
  RULE "a window's widgets come from its table and the platform's controls")

# The windows, and the shell that creates and runs them.
# Each window uses what it shows with; the bench and the probe, all of them.
set(window_layers base ui content layouts widgets)
kitab_layer(reader PATHS book USES ${window_layers} keyboard richtext richview
  TESTS_USE shell search viewer builder print
  RULE "a window knows no other window; the program unit wires what they share")
kitab_layer(search PATHS search USES ${window_layers} richtext richview scan
  TESTS_USE shell reader viewer builder
  RULE "a window knows no other window; the program unit wires what they share")
kitab_layer(scan PATHS search/scan USES base richtext richview content
  TESTS_USE builder
  RULE "the search run's work on the book stands below the search window: the content and the platform's base and rich text, no window")
kitab_layer(viewer PATHS html USES ${window_layers} web
  TESTS_USE shell reader search builder
  RULE "a window knows no other window; the program unit wires what they share")
kitab_layer(shell PATHS app USES ${window_layers} keyboard richtext richview web reader search viewer
  TESTS_USE builder
  RULE "the shell knows every window, and nothing of the builder")

# Around the program.
kitab_layer(builder PATHS tools USES base richtext web layouts
  RULE "the edition builder is no part of the program: it may use the platform's base, the RTF reader, the page preparation and the layout tables")
kitab_layer(bench PATHS bench USES ${window_layers} keyboard richtext richview web reader search scan viewer shell builder
  RULE "benchmarks drive the program's parts")
kitab_layer(publishing PATHS publishing USES ${window_layers} keyboard richtext richview web reader shell
  RULE "the publisher's probe drives the program's windows as a test does, and is no part of the program")
kitab_layer(fuzz PATHS fuzz USES base richtext web
  RULE "the fuzz targets drive the platform's readers and the page view")

# ---------------------------------------------------------------------------

# The layer of a path from the project's root, or "" when it has none.
function(kitab_layer_of path out)
  set(best "")
  set(bestLength 0)
  foreach(entry IN LISTS kitab_layer_paths)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 prefix)
    list(GET pair 1 layer)
    string(LENGTH "${prefix}" length)
    string(SUBSTRING "${path}" 0 ${length} start)
    if(start STREQUAL prefix AND length GREATER bestLength)
      string(SUBSTRING "${path}" ${length} 1 next)
      if(next STREQUAL "/" OR next STREQUAL "." OR next STREQUAL "")
        set(best ${layer})
        set(bestLength ${length})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The layer of a target: that of its first source file in a layer; one of
# generated files alone (the edition, the font names) or of none has none.
# tests says whether that file is a test's.
function(kitab_target_layer target out tests)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(${out} "" PARENT_SCOPE)
  set(${tests} FALSE PARENT_SCOPE)
  if(NOT sources)
    return()
  endif()
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}")
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${source}")
    kitab_layer_of("${relative}" layer)
    if(NOT layer STREQUAL "")
      set(${out} ${layer} PARENT_SCOPE)
      if(relative MATCHES "/tests/")
        set(${tests} TRUE PARENT_SCOPE)
      endif()
      return()
    endif()
  endforeach()
endfunction()

function(kitab_targets_under dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    kitab_targets_under("${subdirectory}" found)
    list(APPEND targets ${found})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The same rules over the link graph, at the end of the configuration: a
# target may link the libraries of its own layer and of those it may use.
function(kitab_check_layer_links)
  kitab_targets_under("${PROJECT_SOURCE_DIR}" targets)
  set(broken "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    kitab_target_layer(${target} own tests)
    if(own STREQUAL "")
      continue()
    endif()
    set(allowed ${own} ${kitab_layer_${own}_uses})
    if(tests)
      list(APPEND allowed ${kitab_layer_${own}_tests_use})
    endif()
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    foreach(link IN LISTS links)
      if(NOT TARGET "${link}")
        continue()
      endif()
      get_target_property(imported ${link} IMPORTED)
      if(imported)
        continue()
      endif()
      kitab_target_layer(${link} theirs ignored)
      if(NOT theirs STREQUAL "" AND NOT theirs IN_LIST allowed)
        list(APPEND broken "${target}: links ${link} of the ${theirs} layer, which the ${own} layer may not use: ${kitab_layer_${own}_rule}")
      endif()
    endforeach()
  endforeach()
  if(broken)
    list(JOIN broken "\n" text)
    message(FATAL_ERROR "Links across the layers (cmake/Layers.cmake):\n${text}")
  endif()
endfunction()

# The table as the include graph's check reads it: a line a layer, its name,
# paths, uses, tests' uses and rule apart by tabs.
function(kitab_write_layer_table path)
  set(text "")
  foreach(name IN LISTS kitab_layer_names)
    set(paths "")
    foreach(entry IN LISTS kitab_layer_paths)
      if(entry MATCHES "^(.*)=${name}$")
        list(APPEND paths "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    list(JOIN paths " " paths)
    list(JOIN kitab_layer_${name}_uses " " uses)
    list(JOIN kitab_layer_${name}_tests_use " " tests_use)
    string(APPEND text "${name}\t${paths}\t${uses}\t${tests_use}\t${kitab_layer_${name}_rule}\n")
  endforeach()
  file(CONFIGURE OUTPUT "${path}" CONTENT "${text}")
endfunction()
