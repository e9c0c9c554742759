# A platform header named *_internal.h joins the parts of one platform folder
# and is not for code outside platform/. This script walks the sources of the
# tree (build trees and hidden folders left out) and fails, listing each
# offending file and line, when a file outside platform/ includes one.
#
#   cmake -DSOURCE_DIR=<tree> -P cmake/check_internal_includes.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_internal_includes: SOURCE_DIR is not set")
endif()

# Every folder of the top level but platform/ itself, the build trees and
# hidden folders, walked whole; and the sources lying at the top level.
file(GLOB top RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(patterns)
foreach(entry IN LISTS top)
  if(IS_DIRECTORY ${SOURCE_DIR}/${entry} AND NOT entry MATCHES "^(platform|build.*|out|\\..*)$")
    foreach(ext IN ITEMS h hpp c cc cpp)
      list(APPEND patterns ${SOURCE_DIR}/${entry}/*.${ext})
    endforeach()
  endif()
endforeach()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${patterns})
file(GLOB loose RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
list(APPEND sources ${loose})

# An include that reaches into platform/ for an internal header, by the path
# from the root or a relative one ("../platform/...").
set(internal_include "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*/)?platform/[^>\"]*_internal\\.h[>\"]")
set(offenders)
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "${internal_include}")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    list(APPEND offenders "  ${source}: ${line}")
  endforeach()
endforeach()

if(offenders)
  list(JOIN offenders "\n" report)
  message(FATAL_ERROR
    "Files outside platform/ include a platform header that is internal to its folder "
    "(*_internal.h); give them what they need through a public header:\n${report}")
endif()
list(LENGTH sources count)
message(STATUS "No file outside platform/ includes a platform *_internal.h header (${count} sources read).")
