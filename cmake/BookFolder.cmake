# SPDX-License-Identifier: MIT
# A publisher's folder reaches the builders as one argument. CMake reads a
# ';' in a value as the end of a list item, so a path holding one would
# reach them as two and give a usage text; it is refused here, by name.
function(kitab_check_book_folder path)
  string(FIND "${path}" ";" semicolon)
  if(NOT semicolon EQUAL -1)
    string(REPLACE ";" "\\;" shown "${path}")
    message(FATAL_ERROR
      "KITAB_BOOK_DIR (${shown}) holds a ';', which the build cannot pass on as one path: "
      "rename the folder or link to it from a path without one")
  endif()
endfunction()

# Run as a script (cmake -DKITAB_BOOK_DIR=... -P), it checks that value.
if(CMAKE_SCRIPT_MODE_FILE)
  kitab_check_book_folder("${KITAB_BOOK_DIR}")
endif()
