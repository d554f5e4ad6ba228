# Copies one library into the device image with "$ORIGIN" as its only run path, so a copy of the
# image finds its own libraries wherever it lies. Run by DeviceImage.cmake: cmake -DSOURCE= -DDEST=.

# Inner call: file(RPATH_SET) prints a status line for every file, kept out of the build log.
if(DEFINED SET_ORIGIN)
  file(RPATH_SET FILE "${SET_ORIGIN}" NEW_RPATH "$ORIGIN")
  return()
endif()

set(staged "${DEST}.staging")
file(COPY_FILE "${SOURCE}" "${staged}")
execute_process(COMMAND ${CMAKE_COMMAND} -DSET_ORIGIN=${staged} -P ${CMAKE_CURRENT_LIST_FILE}
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  file(REMOVE "${staged}")
  message(FATAL_ERROR "could not set the run path of ${DEST}")
endif()
# An unchanged library keeps its time stamp; a changed one is renamed over the old, so a program
# that has the old one mapped keeps running.
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${staged}" "${DEST}"
                RESULT_VARIABLE differs OUTPUT_QUIET ERROR_QUIET)
if(differs)
  file(RENAME "${staged}" "${DEST}")
else()
  file(REMOVE "${staged}")
endif()
