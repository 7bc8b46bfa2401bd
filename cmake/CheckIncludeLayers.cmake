# Fails when a file under src/<library> includes a library its own may not use.
# Run as: cmake -DSOURCE_DIR=<checkout> -P cmake/CheckIncludeLayers.cmake
#
# The foundation is a stack (docs/architecture.md): platform, platform/web/engine, core, shell,
# widgets; each may include itself and every library before it. The web engine module of the
# platform (platform/web/engine) sits just above the rest of the platform: only it and the
# libraries above the platform may include it. The feature libraries are peers above the
# foundation: each may include the whole foundation and itself, and another feature only along
# an edge listed below with its reason. A new edge is a design decision: list it here, with why,
# and link the library in its CMakeLists.txt.
set(foundation platform platform/web/engine core shell widgets)
set(features lists content media share account community settings weather chatui chat)

# "<feature>:<feature it may include>|<reason>"
set(edges
    "account:share|social sign-in drives the sharing library's Sina Weibo, QQ and QZone clients and reads its platform hosts"
    "settings:lists|the local favourites rows are made from the list item model (NewsListModel)"
    "chat:chatui|the chat's conversation screen derives from the conversation screen and reads its message cells (RCConversationViewController, RCMessageCell)"
    "chat:account|the chat signs in with the member's account and answers the account screens through their chat hooks (AccountChatHooks)"
)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(allowed_edges "")
foreach(edge ${edges})
  string(REGEX REPLACE "\\|.*$" "" pair "${edge}")
  string(REGEX REPLACE "^.*\\|" "" reason "${edge}")
  if(reason STREQUAL "" OR reason STREQUAL "${edge}")
    message(FATAL_ERROR "the edge ${pair} has no reason")
  endif()
  list(APPEND allowed_edges "${pair}")
endforeach()

function(library_of path out)
  # path: a path below src/ ("platform/web/engine/X.h", "lists/ListUI1.h")
  if(path MATCHES "^platform/web/engine/")
    set(name platform/web/engine)
  else()
    string(REGEX MATCH "^[^/]+" name "${path}")
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# Whether a file of library `own` may include library `used`.
function(may_include own used out)
  set(result FALSE)
  list(FIND foundation "${own}" own_floor)
  list(FIND foundation "${used}" used_floor)
  list(FIND features "${own}" own_feature)
  list(FIND features "${used}" used_feature)
  if(own STREQUAL used)
    set(result TRUE)
  elseif(NOT used_floor EQUAL -1)
    # The foundation: below one's own floor, or anything of it for a feature.
    if(NOT own_feature EQUAL -1 OR (NOT own_floor EQUAL -1 AND used_floor LESS own_floor))
      set(result TRUE)
    endif()
  elseif(NOT used_feature EQUAL -1 AND NOT own_feature EQUAL -1)
    list(FIND allowed_edges "${own}:${used}" edge)
    if(NOT edge EQUAL -1)
      set(result TRUE)
    endif()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(failures 0)
set(used_edges "")
foreach(file ${files})
  file(RELATIVE_PATH rel ${SOURCE_DIR}/src ${file})
  library_of("${rel}" own)
  list(FIND foundation "${own}" own_floor)
  list(FIND features "${own}" own_feature)
  if(own_floor EQUAL -1 AND own_feature EQUAL -1)
    message(SEND_ERROR "src/${rel}: the folder ${own} is neither a foundation nor a feature library")
    math(EXPR failures "${failures} + 1")
    continue()
  endif()
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    if(NOT IS_DIRECTORY ${SOURCE_DIR}/src/${included} AND NOT EXISTS ${SOURCE_DIR}/src/${included})
      continue() # not one of ours (a vendored or system header)
    endif()
    library_of("${included}" used)
    may_include("${own}" "${used}" allowed)
    if(NOT allowed)
      message(SEND_ERROR "src/${rel}: includes ${included}, but ${own} may not use ${used}")
      math(EXPR failures "${failures} + 1")
    elseif(NOT own STREQUAL used AND NOT own_feature EQUAL -1)
      list(FIND features "${used}" used_feature)
      if(NOT used_feature EQUAL -1)
        list(APPEND used_edges "${own}:${used}")
      endif()
    endif()
  endforeach()
endforeach()

# An edge nothing uses any more is taken out of the list.
list(REMOVE_DUPLICATES used_edges)
foreach(edge ${allowed_edges})
  list(FIND used_edges "${edge}" found)
  if(found EQUAL -1)
    message(SEND_ERROR "the edge ${edge} is listed but no file uses it: take it out")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

list(LENGTH files count)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) or edges break the library rules")
endif()
message(STATUS "${count} files keep to the library rules")
