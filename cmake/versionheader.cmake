# Writes the header with the program's version and the commit it was built from.
# Runs at every build (not only at configure time), so a new commit shows in the next
# build; the header is rewritten only when its text changes, so nothing recompiles
# for nothing. Called with -DSOURCE_DIR, -DOUTPUT and -DVERSION.
set(commit "unknown")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(NOT failed AND head)
    set(commit "${head}")
  endif()
endif()
set(text "// Made by the build from the project's version and the commit; do not edit.
#pragma once
#define SONIVEX_VERSION \"${VERSION}\"
#define SONIVEX_COMMIT \"${commit}\"
")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
