# Assembles a complete device root in <build>/device: every library the device loads goes to
# FlashDisk/Vondrel/ under its soname with "$ORIGIN" as its only run path (the image names no
# folder of the build tree), and data/X is staged as FlashDisk/Vondrel/X (UTF-8 sources X.utf8 as
# the device's UTF-16 text X).

set(VONDREL_DEVICE_DIR ${CMAKE_BINARY_DIR}/device)
set(VONDREL_INSTALL_DIR ${VONDREL_DEVICE_DIR}/FlashDisk/Vondrel)
set_property(GLOBAL PROPERTY VONDREL_DEVICE_LIBRARIES "")
set_property(GLOBAL PROPERTY VONDREL_DEVICE_FILES "")

# Registers a shared library as part of the device image. "$ORIGIN" in its build run path gives
# every image library a run path entry, which the copy into the image then sets to "$ORIGIN" alone.
function(vondrel_device_library target)
  set_property(GLOBAL APPEND PROPERTY VONDREL_DEVICE_LIBRARIES ${target})
  set_property(TARGET ${target} APPEND PROPERTY BUILD_RPATH "$ORIGIN")
endfunction()

# The file names the image's libraries have there (their sonames), as a list of generator
# expressions, for tests that check the image.
function(vondrel_device_library_names out)
  get_property(libs GLOBAL PROPERTY VONDREL_DEVICE_LIBRARIES)
  set(names "")
  foreach(lib IN LISTS libs)
    list(APPEND names "$<TARGET_SONAME_FILE_NAME:${lib}>")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# Copies files into a device folder outside the install folder, e.g. "FlashDisk/TTS-DATA/x".
function(vondrel_device_files folder)
  foreach(file IN LISTS ARGN)
    get_filename_component(absolute ${file} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY VONDREL_DEVICE_FILES "${folder}|${absolute}")
  endforeach()
endfunction()

# Called once at the end of the top-level list, after every library has registered.
function(vondrel_finish_device_image)
  get_property(libs GLOBAL PROPERTY VONDREL_DEVICE_LIBRARIES)
  set(commands COMMAND ${CMAKE_COMMAND} -E make_directory ${VONDREL_INSTALL_DIR})
  # What the image is made of: it is assembled again only when one of them changed.
  set(inputs "")
  foreach(lib IN LISTS libs)
    list(APPEND inputs $<TARGET_FILE:${lib}>)
  endforeach()
  foreach(lib IN LISTS libs)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -DSOURCE=$<TARGET_FILE:${lib}>
         -DDEST=${VONDREL_INSTALL_DIR}/$<TARGET_SONAME_FILE_NAME:${lib}>
         -P ${PROJECT_SOURCE_DIR}/cmake/CopyDeviceLibrary.cmake)
  endforeach()
  get_property(files GLOBAL PROPERTY VONDREL_DEVICE_FILES)
  foreach(entry IN LISTS files)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 folder)
    list(GET parts 1 file)
    list(APPEND inputs ${file})
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E make_directory ${VONDREL_DEVICE_DIR}/${folder}
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${VONDREL_DEVICE_DIR}/${folder}/)
  endforeach()
  # data/languages and data/sounds keep the device's capitalised folder names.
  set(data ${PROJECT_SOURCE_DIR}/data)
  file(GLOB data_entries RELATIVE ${data} ${data}/*)
  foreach(entry IN LISTS data_entries)
    set(dest ${entry})
    if(entry STREQUAL "languages")
      set(dest Languages)
    elseif(entry STREQUAL "sounds")
      set(dest Sounds)
    endif()
    if(IS_DIRECTORY ${data}/${entry})
      list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_directory ${data}/${entry} ${VONDREL_INSTALL_DIR}/${dest})
    else()
      list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${data}/${entry} ${VONDREL_INSTALL_DIR}/${dest})
    endif()
  endforeach()
  # Texts authored as UTF-8 (<name>.utf8) reach the image as the device keeps them: <name> in
  # UTF-16LE with BOM and CRLF, made by tools/make-device-text; the source copy is dropped.
  file(GLOB_RECURSE utf8_sources CONFIGURE_DEPENDS RELATIVE ${data} ${data}/*.utf8)
  foreach(source IN LISTS utf8_sources)
    string(REGEX REPLACE "\\.utf8$" "" dest ${source})
    string(REGEX REPLACE "^languages/" "Languages/" dest ${dest})
    string(REGEX REPLACE "^sounds/" "Sounds/" dest ${dest})
    list(APPEND commands
         COMMAND $<TARGET_FILE:make-device-text> ${data}/${source} ${VONDREL_INSTALL_DIR}/${dest}
         COMMAND ${CMAKE_COMMAND} -E rm -f ${VONDREL_INSTALL_DIR}/${dest}.utf8)
  endforeach()
  # The sound cues are synthesised into the image; the Polish folder is then checked whole.
  list(APPEND commands
       COMMAND ${CMAKE_COMMAND} -E make_directory ${VONDREL_INSTALL_DIR}/Sounds
       COMMAND $<TARGET_FILE:make-sounds> ${VONDREL_INSTALL_DIR}/Sounds
       COMMAND $<TARGET_FILE:make-colours> ${VONDREL_DEVICE_DIR}
       COMMAND $<TARGET_FILE:langcheck> ${VONDREL_INSTALL_DIR}/Languages/Polish)
  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${data}/*)
  list(APPEND inputs ${data_files} $<TARGET_FILE:make-sounds> $<TARGET_FILE:make-colours>
       $<TARGET_FILE:langcheck>)
  if(utf8_sources)
    list(APPEND inputs $<TARGET_FILE:make-device-text>)
  endif()
  set(stamp ${CMAKE_BINARY_DIR}/device-image.stamp)
  add_custom_command(OUTPUT ${stamp} ${commands}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${inputs} ${PROJECT_SOURCE_DIR}/cmake/CopyDeviceLibrary.cmake
    COMMENT "Assembling the device image in ${VONDREL_DEVICE_DIR}" VERBATIM)
  add_custom_target(device-image ALL DEPENDS ${stamp})
  add_dependencies(device-image make-sounds make-colours langcheck)
  if(libs)
    add_dependencies(device-image ${libs})
  endif()
  if(utf8_sources)
    add_dependencies(device-image make-device-text)
  endif()
endfunction()
