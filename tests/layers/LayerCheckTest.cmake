# The layer check on a planted tree: every back-include is refused with a FATAL_ERROR that names
# it, and an include of a lower layer passes. Run with
#   cmake -DONDREL_SOURCE_DIR=<repository> -DLAYER_TREE=<scratch folder> -P LayerCheckTest.cmake
# The script calls itself with CHECK_FOLDER and CHECK_FILE set to run one check in a child, so a
# FATAL_ERROR ends only that child.
cmake_minimum_required(VERSION 3.25)

include(${ONDREL_SOURCE_DIR}/cmake/LayerCheck.cmake)

if(DEFINED CHECK_FILE)
  set(PROJECT_SOURCE_DIR ${LAYER_TREE})
  if(CHECK_FOLDER STREQUAL "app")
    ondrel_engine_private_check(${CHECK_FILE})
  else()
    ondrel_layer_check(${CHECK_FOLDER} ${CHECK_FILE})
  endif()
  return()
endif()

file(REMOVE_RECURSE ${LAYER_TREE})

set(failures 0)

# layer_case(<folder> <file below core/> <included header> <expected message, or PASS>)
function(layer_case folder file header expected)
  planted_case(${folder} core/${file} "#pragma once\n\n#include \"${header}\"\n" "${expected}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# planted_case(<folder, or "app"> <file below the tree> <its text> <expected message, or PASS>)
function(planted_case folder file text expected)
  set(path ${LAYER_TREE}/${file})
  file(WRITE ${path} "${text}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DONDREL_SOURCE_DIR=${ONDREL_SOURCE_DIR} -DLAYER_TREE=${LAYER_TREE}
            -DCHECK_FOLDER=${folder} -DCHECK_FILE=${path} -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(expected STREQUAL "PASS")
    if(NOT result EQUAL 0)
      message(SEND_ERROR "${file} was refused:\n${output}")
      math(EXPR failures "${failures} + 1")
    endif()
  else()
    # CMake wraps the lines of a message.
    string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
    string(FIND "${flat}" "${expected}" at)
    if(result EQUAL 0 OR at EQUAL -1 OR NOT output MATCHES "CMake Error")
      message(SEND_ERROR "${file}: expected a FATAL_ERROR with "
                         "\"${expected}\", got result ${result}:\n${output}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# A folder may not include a folder above it, nor a sub-folder one above its own.
layer_case(base base/Planted.h core/health/Health.h "includes core/health/, which is not below core/base")
layer_case(lists lists/naming/Planted.h core/lists/order/ManageOrder.h
           "includes core/lists/order/, which is not below core/lists/naming")
layer_case(sources sources/m3u/Planted.h core/sources/xtream/XtreamClient.h
           "includes core/sources/xtream/, which is not below core/sources/m3u")
layer_case(sources sources/http/Planted.h core/sources/catchup/ArchiveRule.h
           "includes core/sources/catchup/, which is not below core/sources/http")

# The same includes the other way round are sound.
layer_case(health health/Planted.h core/base/Paths.h PASS)
layer_case(lists lists/order/Planted.h core/lists/naming/ChannelTitle.h PASS)
layer_case(sources sources/xtream/Planted.h core/sources/m3u/M3UParser.h PASS)
layer_case(sources sources/m3u/Sibling.h core/sources/m3u/M3UText.h PASS)

# Outside app/engine nothing reads the player through the controller, and only the files that
# still hold the controller include its header; inside app/engine both are its own business.
planted_case(app app/settings/Planted.cpp "void f(Pc* pc) { libvlc_x(pc->mp()); }\n"
             "reads the player past the engine")
planted_case(app app/model/Planted.cpp "void f(Pc& pc) { use(pc.media()); }\n" "reads the player past the engine")
planted_case(app app/update/Planted.cpp "void f(Pc& pc) { use(pc.instance()); }\n"
             "reads the player past the engine")
planted_case(app app/live/Planted.h "#pragma once\n\n#include \"app/engine/PlayerController.h\"\n"
             "includes app/engine/PlayerController.h, which is private to app/engine")
planted_case(app app/engine/Planted.cpp
             "#include \"app/engine/PlayerController.h\"\nvoid f(Pc& pc) { use(pc.mp()); }\n" PASS)
planted_case(app app/update/VlcFilmPlayer.cpp "#include \"app/engine/PlayerController.h\"\n" PASS)
planted_case(app app/settings/Planted.cpp "void f() { QCoreApplication::instance(); }\n" PASS)

file(REMOVE_RECURSE ${LAYER_TREE})
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layer check case(s) failed")
endif()
