# Fails when a file under src/<library> includes a library above its own.
# Run as: cmake -DSOURCE_DIR=<checkout> -P cmake/CheckIncludeLayers.cmake
#
# The order is the dependency order of docs/architecture.md: a library may include itself and
# every library before it. The web engine part of the platform (platform/web) sits just above
# the rest of the platform: only it and the libraries above the platform may include it.
set(order platform platform/web core shell widgets lists content media share account community
    settings weather chat)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

function(layer_of path out)
  # path: a path below src/ ("platform/web/X.h", "lists/ListUI1.h")
  if(path MATCHES "^platform/web/")
    set(name platform/web)
  else()
    string(REGEX MATCH "^[^/]+" name "${path}")
  endif()
  list(FIND order "${name}" index)
  set(${out} ${index} PARENT_SCOPE)
  set(${out}_name ${name} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(failures 0)
foreach(file ${files})
  file(RELATIVE_PATH rel ${SOURCE_DIR}/src ${file})
  layer_of("${rel}" own)
  if(own EQUAL -1)
    message(SEND_ERROR "src/${rel}: the folder ${own_name} has no place in the library order")
    math(EXPR failures "${failures} + 1")
    continue()
  endif()
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    if(NOT IS_DIRECTORY ${SOURCE_DIR}/src/${included} AND NOT EXISTS ${SOURCE_DIR}/src/${included})
      continue() # not one of ours (a vendored or system header)
    endif()
    layer_of("${included}" used)
    if(used EQUAL -1 OR used GREATER own)
      message(SEND_ERROR "src/${rel}: includes ${included}, but ${used_name} is above ${own_name}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) reach a library above their own")
endif()
message(STATUS "${count} files keep to the library order")
