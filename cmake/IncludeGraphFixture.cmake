# SPDX-License-Identifier: MIT
# Holds the include graph's check to a small tree of its own: an include
# across the layers, one made again after an allowed path already brought
# the header in (which the preprocessor skips), and a cycle, each of which
# it must name.
#   cmake -DPYTHON=... -DCHECK=include_graph.py -DDIR=scratch -DCXX=compiler -P IncludeGraphFixture.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${DIR}")
set(files
  "low/l.h|"
  "low/a.h|low/b.h"
  "low/b.h|low/a.h"
  "low/c.cpp|low/a.h top/t.h"
  "mid/m.h|low/l.h"
  "top/t.h|"
  "top/t.cpp|mid/m.h low/l.h top/t.h")
set(commands "")
foreach(row IN LISTS files)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 file)
  list(GET fields 1 includes)
  set(text "#pragma once\n")
  if(includes)
    string(REPLACE " " ";" includes "${includes}")
    foreach(included IN LISTS includes)
      string(APPEND text "#include \"${included}\"\n")
    endforeach()
  endif()
  file(WRITE "${DIR}/${file}" "${text}")
  if(file MATCHES "\\.cpp$")
    string(APPEND commands "{\"directory\": \"${DIR}/build\", \"file\": \"${DIR}/${file}\", "
      "\"arguments\": [\"${CXX}\", \"-I${DIR}\", \"-c\", \"${DIR}/${file}\", \"-o\", \"x.o\"]},")
  endif()
endforeach()
string(REGEX REPLACE ",$" "" commands "${commands}")
file(WRITE "${DIR}/build/compile_commands.json" "[${commands}]\n")
file(WRITE "${DIR}/layers.tsv"
  "low\tlow\t\t\tlow stands alone\nmid\tmid\tlow\t\tmid stands on low\ntop\ttop\tmid\t\ttop stands on mid alone\n")

execute_process(COMMAND "${PYTHON}" "${CHECK}" "${DIR}/build" "${DIR}" "${DIR}/layers.tsv"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(missing "")
foreach(expected
    "low/c.cpp: includes top/t.h of the top layer, which the low layer may not use: low stands alone"
    "top/t.cpp: includes low/l.h of the low layer, which the top layer may not use: top stands on mid alone"
    "a cycle of includes: low/a.h -> low/b.h -> low/a.h")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    list(APPEND missing "${expected}")
  endif()
endforeach()
if(result EQUAL 0 OR missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "the check (exit ${result}) did not name:\n  ${missing}\nit said:\n${output}")
endif()
message(STATUS "the check named the two includes across the layers and the cycle")
